// The keyboard interface of dialogs: Tab order, groups, Enter and Escape.
#include <algorithm>

#include "platform/win/dialogs/dialog_state.h"
#include "platform/win/core/window_store.h"

namespace zln::win::detail {
namespace {

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
DWORD ex_style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE)); }

// The control's own flags: a dialog that is not shown yet still has its order of controls.
bool can_take_focus(HWND hwnd) { return (style_of(hwnd) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

std::vector<HWND> children_of(HWND parent) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// The controls in tab order: the children of the dialog, and in place of a child that holds controls
// of its own (WS_EX_CONTROLPARENT) its controls.
void collect_controls(HWND parent, std::vector<HWND>& out) {
    for (HWND c : children_of(parent)) {
        if ((ex_style_of(c) & WS_EX_CONTROLPARENT) && can_take_focus(c))
            collect_controls(c, out);
        else
            out.push_back(c);
    }
}

// Where a window stands in the list: itself, or the listed control that holds it (a combo box's edit).
std::ptrdiff_t position_in(const std::vector<HWND>& controls, HWND hwnd) {
    for (HWND h = hwnd; h; h = GetParent(h)) {
        auto it = std::find(controls.begin(), controls.end(), h);
        if (it != controls.end()) return it - controls.begin();
        if (!(style_of(h) & WS_CHILD)) break;
    }
    return -1;
}

bool wants(HWND control, const MSG& msg, LRESULT flags) {
    LRESULT code = SendMessage(control, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    return (code & flags) != 0;
}

LRESULT dialog_code(HWND control) { return control ? SendMessage(control, WM_GETDLGCODE, 0, 0) : 0; }

void press_button(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return;  // a disabled button cannot be pressed
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(unsigned(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Enter: the focused push button, else the default button, else IDOK.
void press_enter(HWND dialog) {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus) && (dialog_code(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        press_button(GetParent(focus), GetDlgCtrlID(focus));
        return;
    }
    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    press_button(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
}

void move_in_group(HWND dialog, HWND from, bool previous) {
    HWND next = GetNextDlgGroupItem(GetParent(from) ? GetParent(from) : dialog, from, previous ? TRUE : FALSE);
    if (!next || next == from) return;
    SetFocus(next);
    if (find_dialog(GetParent(next))) find_dialog(GetParent(next))->saved_focus = next;
    // An automatic radio button is chosen by moving onto it.
    if ((dialog_code(next) & DLGC_RADIOBUTTON) && (style_of(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        SendMessage(next, BM_CLICK, 0, 0);
}

}  // namespace

HWND navigation_root(HWND dialog) {
    HWND root = dialog;
    while ((style_of(root) & WS_CHILD) && (ex_style_of(root) & WS_EX_CONTROLPARENT) && GetParent(root))
        root = GetParent(root);
    return root;
}

bool handle_dialog_key(HWND dialog, const MSG& msg) {
    HWND control = msg.hwnd;
    if (msg.message == WM_KEYDOWN) {
        if (wants(control, msg, DLGC_WANTALLKEYS)) return false;
        switch (msg.wParam) {
        case VK_TAB:
            if (wants(control, msg, DLGC_WANTTAB)) return false;
            SendMessage(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (wants(control, msg, DLGC_WANTARROWS)) return false;
            if (control != dialog) move_in_group(dialog, control, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
            return true;
        case VK_RETURN:
            press_enter(dialog);
            return true;
        case VK_ESCAPE:
            press_button(dialog, IDCANCEL);
            return true;
        default: return false;
        }
    }
    if (msg.message == WM_CHAR) {
        if (wants(control, msg, DLGC_WANTCHARS | DLGC_WANTALLKEYS)) return false;
        // The characters of keys the dialog took go nowhere.
        return msg.wParam == '\t' || msg.wParam == '\r' || msg.wParam == 0x1B;
    }
    return false;
}

}  // namespace zln::win::detail

using namespace zln::win::detail;

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog) || !msg->hwnd) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    if (!handle_dialog_key(dialog, *msg)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) return nullptr;
    std::vector<HWND> controls;
    collect_controls(dialog, controls);
    if (controls.empty()) return nullptr;
    auto n = static_cast<std::ptrdiff_t>(controls.size());
    std::ptrdiff_t at = control ? position_in(controls, control) : -1;
    if (at < 0) at = previous ? 0 : n - 1;  // so that the search starts at the first (last) control
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        std::ptrdiff_t i = ((previous ? at - step : at + step) % n + n) % n;
        HWND c = controls[static_cast<size_t>(i)];
        if ((style_of(c) & WS_TABSTOP) && can_take_focus(c)) return c;
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) return nullptr;
    std::vector<HWND> siblings = children_of(dialog);
    auto it = std::find(siblings.begin(), siblings.end(), control);
    if (it == siblings.end()) return GetNextDlgTabItem(dialog, nullptr, FALSE);
    // The group: from the nearest WS_GROUP window at or before the control to the next one.
    auto first = it;
    while (first != siblings.begin() && !(style_of(*first) & WS_GROUP)) --first;
    auto last = it + 1;
    while (last != siblings.end() && !(style_of(*last) & WS_GROUP)) ++last;
    std::vector<HWND> group(first, last);
    auto n = static_cast<std::ptrdiff_t>(group.size());
    std::ptrdiff_t at = std::find(group.begin(), group.end(), control) - group.begin();
    for (std::ptrdiff_t step = 1; step < n; ++step) {
        HWND c = group[static_cast<size_t>(((previous ? at - step : at + step) % n + n) % n)];
        if (can_take_focus(c)) return c;
    }
    return control;
}
