#pragma once
// Preparing a selection list box: one column under the title, no header, the check pictures, rows
// added by the callers (the row operations are the item's own, in dialog_item.h).
#include <string>

namespace zln {

class cl_dialog_item;
class cl_dynamic_dialog;

// Nothing when the item is missing, is no selection list box or has no window yet.
void init_selection_list_box_control(cl_dynamic_dialog* dialog, cl_dialog_item* item, const std::string& title);

}  // namespace zln
