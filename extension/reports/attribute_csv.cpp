// The CSV file of the report's columns that the extension's Ruby side reads before it makes a report.
// Its reader takes the values by position: the header is kept as that reader knows it, although it has
// no name for the seventh value.
#include "extension/reports/attribute_stores.h"
#include "extension/tarn_plan_common.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

constexpr char separator = ',';
constexpr const char* header_line =
    "Attribute,Label,Type,Decimal,MinWidth,Blank,Alignment,Substitutions,Calculation,Multi_Line,Is_List\n";

void write_definition_line(cl_output_file& file, const cl_report_field& field) {
    file.write_field_csv(field.sname, true, separator);
    file.write_field_csv(field.stitle, false, separator);
    file.write_field_csv(field.sformat, false, separator);
    file.write_field_csv_int(field.idecimals, false, separator);
    file.write_field_csv_int(field.imin_width, false, separator);
    file.write_field_csv_int(field.blank_if_zero ? 1 : 0, false, separator);
    file.write_field_csv_int(field.indent_by_level ? 1 : 0, false, separator);
    // The reader wants the word in lower case; the definition keeps its own.
    file.write_field_csv(to_lower_ascii(field.alignment), false, separator);
    file.write_field_csv_int(field.do_substitutions ? 1 : 0, false, separator);
    file.write_field_csv(field.calculation, false, separator);
    file.write_field_csv_int(field.multi_line ? 1 : 0, false, separator);
    file.write_field_csv_int(field.is_list ? 1 : 0, false, separator);
    file.write_string("\n");
}

}  // namespace

void write_attribute_definitions_csv() {
    ZLN_TRACE("write_attribute_definitions_csv", 0, 0);
    auto& common = Tarnplan_Common();
    int count = common.get_sorted_report_field_indexes(false);
    std::string path = get_temporary_directory() + "ZLN_tplan_attdef.csv";
    global_variables().set_global_String("szln_tplan_attdef", path, 0);
    cl_output_file file;
    if (!file.open(path, 0)) return;
    file.write_string(header_line);
    for (int p = 0; p < count; ++p) {
        const auto& field = common.report_data.report_fields.element_at(common.sorted_field_indexes.element_at(p));
        if (trim_blanks(field.sname).empty() || !field.list_in.empty()) continue;
        write_definition_line(file, field);
    }
    if (!file.close()) trace("Could not write the attribute CSV file: %s", path);
}

}  // namespace zln
