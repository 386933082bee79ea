#pragma once
// The area-by-material list of the attribute report dialog: the entries kept in numbered model-stored
// globals, shown in its list "list_box_2", and the actions that remove one or all of them. The report
// set-up command's area-by-material entry dialog stores its entries through the same writer.
#include <string>

namespace zln {

class cl_dynamic_dialog;
class cl_dialog_command;
struct cl_model_area_material;

// Declares entry n's nine numbered globals as kept in the model and sets them to the entry.
void write_area_material_entry(int index, const cl_model_area_material& entry);
// The list row of an entry: material, " - ", label, ", " and the description in double quotes.
std::string area_material_row_text(const cl_model_area_material& entry);
// Asks the model to take the changed globals (the two Ruby saves, in this order).
void save_area_globals_to_model();
// Refills the dialog's "list_box_2" from the common object's first "itplan_area_matls" entries, each
// row's value its position.
void show_area_by_material_rows(cl_dynamic_dialog* dialog);

// Fills the dialog's "list_box_2" and the common object's area-by-material list from the globals; an
// entry whose material global is empty is read back from the model's "zln_globals".
void fill_area_by_material_list(cl_dynamic_dialog* dialog);

// The attribute report command's actions on that list: "init_list_2", "clear_all_matls" and
// "remove_area_by_material"; false when the action is none of them.
bool run_area_by_material_action(cl_dialog_command& command, const std::string& action, int& result);

}  // namespace zln
