#pragma once
// Questions the value exchange asks about an item's class: value boxes and tab boxes exchange through
// their own value operations, rich-edit items through RTF files.
#include "zln/dialog_language/dialog_item.h"

class CRichEditCtrl;

namespace zln {

bool is_value_box_item(const cl_dialog_item* item);
bool is_tabs_box_item(const cl_dialog_item* item);
// The rich-edit control that is the item's window; null when the item's window is none.
CRichEditCtrl* richedit_control_of(const cl_dialog_item* item);

}  // namespace zln
