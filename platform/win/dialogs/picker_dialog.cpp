/*
 * Runs a small modal dialog built in memory, with an edit field for the choice, OK and Cancel. The
 * caller's picker_dialog is the shared state: its address arrives with WM_INITDIALOG and stays in
 * DWLP_USER, so it must outlive the run. Typing updates the choice, OK asks accept before ending
 * the dialog, and a scripted answer fills the same field and sends the same OK command. The window
 * still exists when on_close is called and is destroyed after it.
 */
#include "platform/win/dialogs/picker_dialog.h"

#include "platform/win/dialogs/dialog_state.h"
#include "platform/win/core/modal_loop.h"

namespace zln::win::detail {
namespace {

INT_PTR picker_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* p = reinterpret_cast<picker_dialog*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        p = reinterpret_cast<picker_dialog*>(lparam);
        SetWindowLongPtr(dialog, DWLP_USER, lparam);
        p->hwnd = dialog;
        SetDlgItemText(dialog, picker_choice_id, p->choice.c_str());
        return TRUE;
    }
    // Messages sent while the window is being created, before WM_INITDIALOG, find no stored
    // pointer and get default handling.
    if (!p) return FALSE;
    LRESULT result = 0;
    // The picker's own handler goes first, so it can take over OK, Cancel or edit changes. Its
    // result travels through DWLP_MSGRESULT, because the return value here only says that the
    // message was handled.
    if (p->on_message && p->on_message(dialog, message, wparam, lparam, &result)) {
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, result);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wparam) == picker_choice_id && HIWORD(wparam) == EN_CHANGE) {
        char text[1040] = "";
        GetDlgItemText(dialog, picker_choice_id, text, sizeof text);
        p->choice = text;
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
        if (!p->accept || p->accept(*p)) EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

dialog_template picker_template(const std::string& title) {
    dialog_template t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.title = title;
    t.point_size = 8;
    t.face_name = "MS Shell Dlg";
    t.cx = 260;
    t.cy = 64;
    auto item = [](DWORD style, short x, short y, short cx, short cy, WORD id, const char* cls, const char* text) {
        dialog_item_template i;
        i.style = WS_CHILD | WS_VISIBLE | style;
        i.x = x, i.y = y, i.cx = cx, i.cy = cy, i.id = id;
        i.class_name = cls;
        i.text = text;
        return i;
    };
    t.items = {item(SS_LEFT, 7, 7, 246, 10, static_cast<WORD>(picker_status_id), WC_STATIC, ""),
               item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 20, 246, 14, static_cast<WORD>(picker_choice_id), WC_EDIT, ""),
               item(WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 149, 43, 50, 14, IDOK, WC_BUTTON, "OK"),
               item(WS_TABSTOP | BS_PUSHBUTTON, 203, 43, 50, 14, IDCANCEL, WC_BUTTON, "Cancel")};
    return t;
}

}  // namespace

bool run_picker(picker_dialog& picker) {
    std::vector<std::uint8_t> bytes = build_dialog_template(picker_template(picker.title));
    // A child window given as owner is replaced by its top-level window; a handle that is no
    // longer a window counts as none.
    HWND owner = picker.owner && IsWindow(picker.owner) ? GetAncestor(picker.owner, GA_ROOT) : nullptr;
    HWND dialog = create_dialog_window(reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), nullptr, owner, picker_proc,
                                       reinterpret_cast<LPARAM>(&picker), false);
    if (!dialog) return false;
    if (picker.on_open) picker.on_open(dialog);
    modal_loop_options options;
    options.message_filter = [dialog](MSG& m) { return IsDialogMessage(dialog, &m) != FALSE; };
    // False leaves a next action that is not an answer of this kind untouched; true reports that
    // an answer was used, even one that cancelled or met a disabled OK button.
    options.on_idle = [&](HWND) {
        if (!next_action_is_answer(picker.kind)) return false;
        auto answer = take_answer(picker.kind, picker.title);
        if (!picker.take_answer(*answer, picker)) {
            EndDialog(dialog, IDCANCEL);
            return true;
        }
        SetDlgItemText(dialog, picker_choice_id, picker.choice.c_str());
        HWND ok = GetDlgItem(dialog, IDOK);
        if (!IsWindowEnabled(ok)) {
            note_in_script_record(picker.title + ": OK is disabled; the choice is not taken");
            return true;
        }
        // Pressing OK by message runs the accept check in picker_proc, so a refused answer leaves
        // the dialog open just as a refused click does.
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        return true;
    };
    INT_PTR result = IDCANCEL;
    try {
        result = run_modal_dialog(dialog, owner, options);
    } catch (...) {
        if (IsWindow(dialog)) DestroyWindow(dialog);
        throw;
    }
    if (picker.on_close && IsWindow(dialog)) picker.on_close(dialog);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result == IDOK;
}

}  // namespace zln::win::detail
