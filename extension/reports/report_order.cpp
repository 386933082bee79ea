// The report order of the attribute definitions.
#include "extension/tarn_plan_common.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

int cl_tarn_plan_common::get_sorted_report_field_indexes(bool keep_suppressed) {
    ZLN_TRACE("cl_tarn_plan_common::get_sorted_report_field_indexes", 0, 0);
    sorted_field_indexes.remove_all();
    for (int i = 0; i < report_data.report_fields.get_size(); ++i) {
        const auto& field = report_data.report_fields.element_at(i);
        if (trim_blanks(field.sname).empty() || !field.allow_report) continue;
        if (field.suppress_from_report && !keep_suppressed) continue;
        sorted_field_indexes.add(i);
        if (field.stitle.find("XXX") != std::string::npos) trace("STITLE: %s", field.stitle);
    }
    const int n = sorted_field_indexes.get_size();

    // Unplaced definitions go after every placed one, in list order; -2 after all of those.
    for (int p = 0; p < n; ++p) {
        auto& field = report_data.report_fields.element_at(sorted_field_indexes.element_at(p));
        if (field.report_order == -1) field.report_order = n + p;
        else if (field.report_order == -2) field.report_order = 2 * n + p;
    }

    // A stable exchange sort: equal orders keep list order.
    auto order_at = [&](int p) {
        return report_data.report_fields.element_at(sorted_field_indexes.element_at(p)).report_order;
    };
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int p = 1; p < n; ++p) {
            if (order_at(p - 1) > order_at(p)) {
                sorted_field_indexes.swap_elements(p - 1, p);
                swapped = true;
            }
        }
    }
    trace("after sort");
    return n;
}

}  // namespace zln
