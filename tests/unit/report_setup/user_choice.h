#pragma once
// A user's choice in a list or combo box of an open dialog: the entry selected and the change notified
// to the dialog as the control notifies it, so the dialog stores its values before the item's commands.
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/items/dynamic_dialog.h"

namespace zln {

// index -1 selects nothing.
inline void choose_entry(cl_dynamic_dialog& dialog, const char* sid, int index) {
    cl_dialog_item* item = dialog.get_control(sid);
    const bool combo = item->control_type == 4;
    ::SendMessage(item->m_hWnd, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(item->control_id, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(item->m_hWnd));
}

}  // namespace zln
