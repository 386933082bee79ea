/*
 * Builds the two tables on first use and hands out references to them, so what a caller changes
 * stays for the rest of the process. The fixed part of a column comes from compile-time rows; its
 * choice list is made separately, because the name lists depend on the current definitions.
 * fill_report_fields_array rebuilds the choices after it has sorted the list, so the names are
 * offered in display order.
 */
#include "extension/reports/report_column_table.h"

#include "extension/reports/report_data.h"
#include "extension/reports/type_words.h"
#include "zln/foundation/text/text_utilities.h"

namespace zln {
namespace {

// What a column offers to choose from.
enum class choice_kind { none, alignments, type_words, decimals, yes_no, definition_names };

// The part of a column that never changes; choices says how make_choices builds the list instead
// of holding one.
struct column_row {
    std::string_view header_text;
    int data_type;
    int width;
    int edit_in_place;
    int in_format_dialog;
    choice_kind choices;
};

// Indexed by column id.
constexpr column_row column_rows[report_column_count] = {
    {"Attribute", FDT_TEXT, 0, 1, 1, choice_kind::none},
    {"Header Text", FDT_TEXT, 150, 1, 1, choice_kind::none},
    {"Width", FDT_NUMBER, 0, 1, 1, choice_kind::none},
    {"Align", FDT_TEXT, 60, 0, 1, choice_kind::alignments},
    {"Format", FDT_TEXT, 80, 0, 1, choice_kind::type_words},
    {"Dec.", FDT_NUMBER, 40, 0, 1, choice_kind::decimals},
    {"Multi-line", FDT_BOOL, 0, 0, 0, choice_kind::yes_no},
    {"Blank if Zero", FDT_BOOL, 0, 0, 1, choice_kind::yes_no},
    {"Total", FDT_BOOL, 0, 0, 1, choice_kind::yes_no},
    {"Extend from", FDT_TEXT, 100, 0, 0, choice_kind::definition_names},
    {"View", FDT_BOOL, 0, 0, 0, choice_kind::yes_no},
    {"Edit", FDT_BOOL, 0, 0, 0, choice_kind::yes_no},
    {"Report", FDT_BOOL, 0, 0, 0, choice_kind::yes_no},
    {"Suppress", FDT_BOOL, 0, 0, 0, choice_kind::yes_no},
    {"Substitutions", FDT_BOOL, 0, 0, 0, choice_kind::yes_no},
    {"On_Instance", FDT_BOOL, 0, 0, 0, choice_kind::yes_no},
    {"Skip_If", FDT_BOOL, 0, 0, 0, choice_kind::yes_no},
    {"No_Drill", FDT_BOOL, 0, 0, 0, choice_kind::yes_no},
    {"Is_List", FDT_BOOL, 0, 0, 0, choice_kind::yes_no},
    {"Calculation", FDT_TEXT, 0, 1, 0, choice_kind::none},
    {"List_In", FDT_TEXT, 100, 0, 0, choice_kind::definition_names},
};

// Yes/no choices are only offered for yes/no columns.
constexpr bool yes_no_columns_are_bool() {
    // The check runs one way, at compile time: a yes/no list on a column of another type fails the
    // build, a yes/no column with another list does not.
    for (const auto& row : column_rows)
        if (row.choices == choice_kind::yes_no && row.data_type != FDT_BOOL) return false;
    return true;
}
static_assert(yes_no_columns_are_bool());

// Every choice text begins with one blank.
std::string choice(std::string_view text) { return " " + std::string(text); }

std::vector<std::string> make_choices(choice_kind kind, const cl_report_data& definitions) {
    std::vector<std::string> list;
    switch (kind) {
    case choice_kind::none: break;
    case choice_kind::alignments: list = {choice(left_alignment_word), choice(right_alignment_word)}; break;
    case choice_kind::type_words:
        for (auto word : attribute_type_words) list.push_back(choice(word));
        break;
    case choice_kind::decimals: list = {" All", " 0", " 1", " 2", " 3", " 4", " 5", " 6", " "}; break;
    case choice_kind::yes_no: list = {" False", " True"}; break;
    case choice_kind::definition_names:
        // The lone blank comes first, as the entry that names no definition.
        list.push_back(" ");
        for (const auto& field : definitions) {
            // Separator rows have names of blanks only, which trim to nothing and drop out here; a
            // definition that extends another is left out too.
            std::string name = trim_blanks(field.sname);
            if (!name.empty() && name != "$count" && field.extend_from.empty()) list.push_back(choice(name));
        }
        break;
    }
    return list;
}

report_column_array build_column_table() {
    report_column_array table;
    for (int id = 0; id < report_column_count; ++id) {
        const auto& row = column_rows[id];
        table[id] = {id, std::string(row.header_text), row.data_type, row.width, nullptr, row.edit_in_place,
                     row.in_format_dialog};
    }
    return table;
}

report_section_array build_style_table() {
    auto section = [](std::string_view name, bool flag, int size_level) {
        return report_section{std::string(name), {}, flag, {}, size_level, 0};
    };
    // std::array fills missing entries with empty sections, so a shorter list would still compile;
    // keep it at report_style_table_count entries.
    return {section("LOGO_AND_TITLE", false, 0), section("LOGO", true, 0),    section("IMAGE", false, 0),
            section("TITLE", true, 7),           section("HEADING", true, 6), section("INTRO", true, 4),
            section("CAPTION", true, 4),         section("BODY", true, 4),    section("TRAILER", true, 2)};
}

}  // namespace

report_column_array& report_column_table() {
    static report_column_array table = build_column_table();
    return table;
}

void rebuild_report_column_choices(report_column_array& table, const cl_report_data& definitions) {
    // Columns of kind none get an empty list, not a null one, so null means that no rebuild has
    // run yet.
    for (int id = 0; id < report_column_count; ++id)
        table[id].choices = std::make_shared<const std::vector<std::string>>(
            make_choices(column_rows[id].choices, definitions));
}

report_section_array& report_style_table() {
    static report_section_array table = build_style_table();
    return table;
}

// The pointer leads into the caller's table and is valid only as long as that table.
report_section* find_report_section(report_section_array& table, std::string_view section_name) {
    for (auto& section : table)
        if (section.section_name == section_name) return &section;
    return nullptr;
}

}  // namespace zln
