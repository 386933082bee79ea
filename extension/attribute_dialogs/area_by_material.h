#pragma once
// The area-by-material list of the attribute report dialog: the entries kept in numbered model-stored
// globals, shown in its list "list_box_2", and the actions that remove one or all of them.
#include <string>

namespace zln {

class cl_dynamic_dialog;
class cl_dialog_command;

// Fills the dialog's "list_box_2" and the common object's area-by-material list from the globals; an
// entry whose material global is empty is read back from the model's "zln_globals".
void fill_area_by_material_list(cl_dynamic_dialog* dialog);

// The attribute report command's actions on that list: "init_list_2", "clear_all_matls" and
// "remove_area_by_material"; false when the action is none of them.
bool run_area_by_material_action(cl_dialog_command& command, const std::string& action, int& result);

}  // namespace zln
