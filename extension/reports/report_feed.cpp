// The report table as the extension's Ruby side feeds it while it walks the model.
#include "extension/tarn_plan_common.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

void trace_marked_title(const std::string& title) {
    if (title.find("XXX") == std::string::npos) return;
    ZLN_TRACE("Tarnplan_calls::dll_call_add_attribute_field", 0, 0);
    trace("STITLE: %s", title);
}

}  // namespace

// The row being filled keeps its cells: only start_report_row empties it.
void cl_tarn_plan_common::start_report(int column_count) {
    report_column_count = column_count;
    // A quantity column is made ready and dropped: the Ruby side sends every column it wants. Making it
    // declares its title's global, which the report settings name.
    cl_zlreports_field quantity;
    quantity.name = "CNT";
    quantity.type_code = report_column_type::other;
    quantity.title = global_variables().get_global_String("szlreports_quantity_field_label", 0, 0);
    trace_marked_title(quantity.title);
    zlreports.remove_columns_and_rows();
}

void cl_tarn_plan_common::add_attribute_field(const std::string& name, const std::string& title,
                                              const std::string& type_word, int decimals, int min_width,
                                              const std::string& extra, const std::string& justification) {
    cl_zlreports_field field;
    field.name = name;
    field.title = title;
    field.decimals = decimals;
    field.min_width = min_width;
    field.extra = extra;
    field.justification = justification;
    field.type_code = report_column_type_for_word(type_word);
    trace_marked_title(title);
    zlreports.add_field(field);
}

void cl_tarn_plan_common::start_report_row() { current_report_row.values.clear(); }

void cl_tarn_plan_common::add_attribute_field_to_report_row(const std::string& value) {
    current_report_row.values.push_back(report_cell_text(value));
}

// The row itself is padded, so cells added without a new start follow the padded ones.
void cl_tarn_plan_common::add_report_row() {
    pad_report_row(current_report_row, report_column_count);
    zlreports.add_row(current_report_row);
}

}  // namespace zln
