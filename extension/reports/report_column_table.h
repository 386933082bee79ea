#pragma once
// The two fixed tables of reports, built at load: the 21 properties of an attribute definition as the
// attribute dialogs show them (columns of the define-attributes grid, rows of the report format
// dialog), and the 9 sections of a report document.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zln {

class cl_report_data;

// Data types of a column: text, number, yes/no (called FDT_BOOL in the library's messages).
enum report_column_data_type : int { FDT_TEXT = 0, FDT_NUMBER = 1, FDT_BOOL = 2 };

// A choice list is shared: a grid cell that keeps a pointer to it holds it alive while the field
// list rebuilds the table's lists.
using report_choice_list = std::shared_ptr<const std::vector<std::string>>;

struct report_column_descriptor {
    int column_id;
    std::string header_text;
    int data_type;
    int width;  // pixels; 0 lets the dialog size the column
    report_choice_list choices;
    int edit_in_place;
    int in_format_dialog;
};

inline constexpr int report_column_count = 21;
using report_column_array = std::array<report_column_descriptor, report_column_count>;

// The process-wide table, indexed by column_id; every choice list is null until the first rebuild.
report_column_array& report_column_table();

// Makes every entry's choice list anew from the definitions (the "Extend from" and "List_In" columns
// offer the names of the definitions that extend no other); the previous lists are released.
void rebuild_report_column_choices(report_column_array& table, const cl_report_data& definitions);

struct report_section {
    std::string section_name;
    std::string image_file;
    bool section_flag;
    std::string section_text;
    int size_level;
    int section_value;
};

inline constexpr int report_style_table_count = 9;
using report_section_array = std::array<report_section, report_style_table_count>;

report_section_array& report_style_table();

// The entry of that exact (case-sensitive) section name; null when the table has none.
report_section* find_report_section(report_section_array& table, std::string_view section_name);

}  // namespace zln
