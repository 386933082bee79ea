#pragma once
// The dialog manager: dialogs made from templates (modal and modeless), the default dialog procedure,
// the keyboard interface of dialogs (Tab and Shift+Tab through the tab stops, arrows through a group,
// Enter to the default button or IDOK, Escape to IDCANCEL) and the calls on dialog items.
//
// Dialog units: a horizontal unit is a quarter of the dialog font's average character width, a vertical
// unit an eighth of its height. The fonts are fixed, so the units are the same on every machine.
#include "platform/win/controls/control_api.h"
#include "platform/win/core/dialog_template.h"
#include "platform/win/core/resources.h"
#include "platform/win/core/win_api.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog_template, HWND parent, DLGPROC proc,
                               LPARAM init_param);
inline HWND CreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialog_template, HWND parent, DLGPROC proc) {
    return CreateDialogIndirectParam(instance, dialog_template, parent, proc, 0);
}
// The template is a registered resource (MAKEINTRESOURCE of its id).
HWND CreateDialogParam(HINSTANCE instance, const char* name, HWND parent, DLGPROC proc, LPARAM init_param);
// Modal: the owner's top-level window is disabled while the dialog runs; the result is what EndDialog
// was given, or -1 when the dialog could not be made.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog_template, HWND owner, DLGPROC proc,
                               LPARAM init_param);
INT_PTR DialogBoxParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM init_param);

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Performs the dialog's keyboard interface for a message meant for the dialog or one of its controls,
// and otherwise translates and dispatches it; FALSE for messages of other windows.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
BOOL MapDialogRect(HWND dialog, RECT* rect);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id);

namespace zln::win {

// The base units of a dialog (its font's, or the system's for a window that is not a dialog).
SIZE dialog_base_units_of(HWND dialog);
// A window whose class procedure handles messages through DefDlgProc.
bool is_dialog_window(HWND hwnd);

}  // namespace zln::win
