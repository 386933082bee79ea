/*
 * Collects the columns and rows of the report table and prepares its cells; columns and rows are
 * stored independently, so padding a row to the column count is left to the caller.
 */
#include "extension/reports/zlreports_data.h"

#include <string_view>

#include "zln/foundation/text/text_utilities.h"

namespace zln {

void cl_zlreports_data::remove_columns_and_rows() {
    fields.clear();
    rows.clear();
}

void cl_zlreports_data::add_field(const cl_zlreports_field& field) { fields.push_back(field); }

void cl_zlreports_data::add_row(const cl_zlreports_record& row) { rows.push_back(row); }

std::string report_cell_text(const std::string& value) {
    constexpr std::string_view mark = "&nbsp;";
    std::string text = trim_blanks(value);
    // Blanks inside a removed mark stay: "&nbsp; 7 " is trimmed to "&nbsp; 7" and ends as " 7".
    if (text.starts_with(mark)) text.erase(0, mark.size());
    if (text.ends_with(mark)) text.erase(text.size() - mark.size());
    return text;
}

void pad_report_row(cl_zlreports_record& row, int column_count) {
    while (static_cast<int>(row.values.size()) < column_count) row.values.emplace_back();
}

}  // namespace zln
