#pragma once
// Inside the dialog manager: what it keeps for each dialog besides the window's own data.
#include "platform/win/dialogs/dialog_api.h"

namespace zln::win::detail {

struct dialog_record {
    HFONT font = nullptr;     // the template's font (null: the system font)
    bool owns_font = false;
    SIZE base_units{};
    int default_id = 0;       // 0: none, and Enter sends IDOK
    HWND saved_focus = nullptr;  // the control that had the focus when the dialog was deactivated
};

// The record of a dialog, or null for other windows.
dialog_record* find_dialog(HWND dialog);
dialog_record& add_dialog(HWND dialog);

// Makes a dialog from a template: the window, its controls with the template's font, then
// WM_INITDIALOG and the first focus; shown at the end when the template asks for it and show_when_made.
HWND create_dialog_window(LPCDLGTEMPLATE bytes, HINSTANCE instance, HWND parent, DLGPROC proc, LPARAM init_param,
                          bool show_when_made);

// The dialog's keyboard interface for one key message; true when it took the key.
bool handle_dialog_key(HWND dialog, const MSG& msg);
// The window whose controls Tab moves through: the dialog, or the outermost dialog that holds it as
// a control (WS_EX_CONTROLPARENT children are part of their parent's tab order).
HWND navigation_root(HWND dialog);

}  // namespace zln::win::detail
