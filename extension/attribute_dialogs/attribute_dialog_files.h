#pragma once
// The dialog descriptions written at run time from the attribute definitions: the edit dialog, whose
// rows are bound to typed value globals named after each definition, and the select-by-attribute dialog.
// Texts from the model are written as data of the dialog language, never as its syntax.
#include <ruby.h>

#include <string>
#include <string_view>

namespace zln {

class cl_report_data;

inline constexpr const char* edit_attributes_dialog_name = "tmp_edit_attributes";
inline constexpr const char* select_entities_dialog_name = "tmp_select_entities_from_attributes";

// The control id of a definition: its name with a leading "$" made "DL_" and a leading "DC: " made "DC_".
std::string attribute_control_id(const std::string& name);
// Whether the name can stand inside an id, a global name and a quoted command parameter: no '"', '\',
// '%' and no byte below the blank.
bool is_safe_attribute_name(std::string_view name);
// The text as the inside of a quoted label: '"' escaped, every byte below the blank made a blank, and a
// trailing backslash followed by a blank so that it cannot escape the closing quote.
std::string dcl_label_text(std::string_view text);

// Writes "<name>.dcl" into the temporary folder: 0 when written, -1 when the file cannot be created.
// Mode 1 lists all definitions and marks the on-instance ones; 2 only the on-instance ones; 3 those with
// an update box per editable row; others all without marks. The entities (or nil) are asked for mappings.
int save_temp_attr_edit_dialog_file(const cl_report_data& data, const std::string& dialog_name, int mode,
                                    VALUE first_entity, VALUE second_entity);
int save_temp_select_entities_from_attributes_file(const cl_report_data& data, const std::string& dialog_name);

// The texts of both files, as they are written (line ends "\n").
std::string attr_edit_dialog_text(const cl_report_data& data, const std::string& dialog_name, int mode,
                                  VALUE first_entity, VALUE second_entity);
std::string select_entities_dialog_text(const cl_report_data& data, const std::string& dialog_name);

}  // namespace zln
