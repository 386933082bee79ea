// The input box and its template: a prompt above a one-line edit, OK and Cancel below.
#include "zln/dialog_runtime/special_windows/input_box.h"

#include "platform/win/afx/afx_controls.h"
#include "platform/win/core/resources.h"

namespace zln {
namespace {

// Positions are dialog units: both buttons are 50 wide and end 7 units from the right edge, as 163
// + 50 + 7 = 220.
win::dialog_template input_template() {
    win::dialog_template t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.title = "Input";
    t.point_size = 8;
    t.face_name = "MS Shell Dlg";
    t.cx = 220, t.cy = 66;
    t.items = {
        win::child_item(WC_STATIC, "", input_box_prompt_id, SS_LEFT, 7, 7, 206, 10),
        win::child_item(WC_EDIT, "", input_box_edit_id, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 20, 206, 14),
        win::child_item(WC_BUTTON, "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 109, 43, 50, 14),
        win::child_item(WC_BUTTON, "Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 163, 43, 50, 14),
    };
    return t;
}

// Registers the template during static initialisation, before a box can ask for it by number; the
// comma expression only supplies a value for the constant.
[[maybe_unused]] const bool input_box_template_registered = (win::register_dialog_resource(input_box_template, input_template()), true);

}  // namespace

cl_input_box::cl_input_box(CWnd* parent) : CDialog(input_box_template, parent) {}

BOOL cl_input_box::OnInitDialog() {
    // Has to come first: the base class runs DoDataExchange, which puts the prompt and the text
    // into the controls, so there is something to select below.
    CDialog::OnInitDialog();
    SetWindowText(title);
    RECT r{};
    GetWindowRect(&r);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // Only the corner moves to the cursor; the size comes from the rectangle just read.
    MoveWindow(cursor.x, cursor.y, r.right - r.left, r.bottom - r.top);
    if (CWnd* edit = GetDlgItem(input_box_edit_id)) {
        edit->SendMessage(EM_SETSEL, 0, -1);
        edit->SetFocus();
    }
    // FALSE keeps the focus set above; TRUE would let the dialog choose the control itself.
    return FALSE;
}

void cl_input_box::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, input_box_prompt_id, prompt);
    DDX_Text(dx, input_box_edit_id, text);
}

}  // namespace zln
