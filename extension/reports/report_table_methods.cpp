// The Ruby methods by which the extension's scripts feed a report to the library.
#include <stdexcept>

#include "extension/report_docs/report_handover.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "extension/tarn_plan_common.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln {

VALUE dll_call_start_report(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_start_report", {
        // The scripts hand the report's table over before they have the report made; a report that
        // could not take the hand-over must not go on to overwrite another's table.
        if (!hold_report_handover_for_new_report()) throw dll_call_error(report_handover_failure());
        Tarnplan_Common().start_report(cl_ruby::value_to_int(argv[0]));
        return Qtrue;
    });
}

VALUE dll_call_add_attribute_field(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_add_attribute_field", {
        Tarnplan_Common().add_attribute_field(value_to_charp(argv[0]), value_to_charp(argv[1]), value_to_charp(argv[2]),
                                              cl_ruby::value_to_int(argv[3]), cl_ruby::value_to_int(argv[4]),
                                              value_to_CString(argv[5]), value_to_charp(argv[6]));
        return Qtrue;
    });
}

VALUE dll_call_start_report_row(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_start_report_row", {
        Tarnplan_Common().start_report_row();
        return Qtrue;
    });
}

VALUE dll_call_add_attribute_field_to_report_row(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_add_attribute_field_to_report_row", {
        Tarnplan_Common().add_attribute_field_to_report_row(value_to_charp(argv[0]));
        return Qtrue;
    });
}

VALUE dll_call_add_report_row(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_add_report_row", {
        Tarnplan_Common().add_report_row();
        return Qtrue;
    });
}

}  // namespace zln
