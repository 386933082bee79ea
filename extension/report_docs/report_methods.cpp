// The Ruby method by which the extension's scripts have the filled report made.
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "extension/tarn_plan_common.h"
#include "platform/process/step_gate.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"

namespace zln {

VALUE dll_call_create_report(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_create_report", {
        platform::pass_step_gate("making");
        Tarnplan_Common().zlreports.make_report();
        return Qnil;
    });
}

}  // namespace zln
