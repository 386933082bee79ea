// Dialogs from templates, the default dialog procedure and dialog units.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "platform/gfx/draw.h"
#include "platform/gfx/gfx_constants.h"
#include "platform/gfx/text.h"
#include "platform/gfx/system_values.h"
#include "platform/win/dialogs/dialog_state.h"
#include "platform/win/core/modal_loop.h"
#include "platform/win/core/window_system.h"

namespace zln::win::detail {
namespace {

// Turns dialog templates into windows with controls and answers the messages their dialog
// procedures leave alone. Creation runs from the template's bytes through placement to the window,
// its record, its controls and last WM_INITDIALOG. Messages reach DefDlgProc, which asks the
// dialog's own procedure first and falls back on default_dialog_message. The record, found by
// window handle, carries font, base units, default button and last focus between these calls. A
// message sent from here can run code that destroys the dialog, so creation looks up window and
// record again as it goes.
class dialog_table : public window_listener {
public:
    // An unordered_map leaves its elements in place when others are added, so a pointer from
    // find_dialog stays good until that dialog's own record is erased.
    std::unordered_map<HWND, dialog_record> records;

    dialog_table() { add_window_listener(this); }

    void window_destroyed(HWND hwnd) override {
        auto it = records.find(hwnd);
        if (it == records.end()) return;
        if (it->second.owns_font) DeleteObject(it->second.font);
        records.erase(it);
    }
};

dialog_table& table() {
    static dialog_table t;
    return t;
}

LRESULT dialog_class_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefDlgProc(hwnd, message, wparam, lparam);
}

// Runs while statics are initialised. Calling table() first puts the listener in place before the
// class is registered. The extra window bytes hold DWLP_MSGRESULT, DWLP_DLGPROC and DWLP_USER.
[[maybe_unused]] const bool dialog_class_registered = [] {
    table();
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = dialog_class_proc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_3DFACE + 1));
    wc.lpszClassName = WC_DIALOG;
    RegisterClass(&wc);
    return true;
}();

// Messages whose dialog-procedure result is the answer itself rather than DWLP_MSGRESULT.
bool answers_directly(UINT message) {
    switch (message) {
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return true;
    default: return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    }
}

void select_all_if_edit(HWND control) {
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
}

// The record is looked up after SetFocus, whose focus messages can run code that destroys the
// dialog. A parent that is no dialog has nothing saved.
void focus_control(HWND dialog, HWND control) {
    if (!control) return;
    select_all_if_edit(control);
    SetFocus(control);
    if (dialog_record* d = find_dialog(dialog)) d->saved_focus = control;
}

// Moves the default style from the old button to the new one. Only plain push buttons change, so a
// check box or owner-drawn button keeps its type. The id is stored even when no such control
// exists.
void set_default_button(HWND dialog, dialog_record& d, int id) {
    auto button_type = [](HWND b) { return GetWindowLongPtr(b, GWL_STYLE) & BS_TYPEMASK; };
    auto is_button = [](HWND b) { return (SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) != 0; };
    if (HWND old = d.default_id ? GetDlgItem(dialog, d.default_id) : nullptr;
        old && is_button(old) && button_type(old) == BS_DEFPUSHBUTTON)
        SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    d.default_id = id;
    if (HWND now = GetDlgItem(dialog, id); now && is_button(now) && button_type(now) == BS_PUSHBUTTON)
        SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// Reached when the dialog procedure is absent or answered zero. The record is still null while
// CreateWindowEx runs, since create_dialog adds it afterwards, so the cases that use it test for
// that.
LRESULT default_dialog_message(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    dialog_record* d = find_dialog(dialog);
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_ERASEBKGND: {
        // Sent to the dialog itself so that its procedure can choose the brush; without one
        // DefWindowProc gets the message.
        auto brush = reinterpret_cast<HBRUSH>(SendMessage(dialog, WM_CTLCOLORDLG, wparam, reinterpret_cast<LPARAM>(dialog)));
        if (!brush) break;
        RECT r;
        GetClientRect(dialog, &r);
        FillRect(reinterpret_cast<HDC>(wparam), &r, brush);
        return TRUE;
    }
    case WM_ACTIVATE:
        if (!d) break;
        if (LOWORD(wparam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus)) d->saved_focus = focus;
        } else {
            // The saved control may have been destroyed or moved elsewhere since. Then the first
            // tab stop is used, and failing that the dialog itself, so that keys still have a
            // window to go to.
            HWND target = d->saved_focus && IsWindow(d->saved_focus) && IsChild(dialog, d->saved_focus)
                              ? d->saved_focus
                              : GetNextDlgTabItem(dialog, nullptr, FALSE);
            if (target)
                SetFocus(target);
            else
                SetFocus(dialog);
        }
        return 0;
    // The dialog itself got the focus and hands it on to a control. With no target it keeps it,
    // which is how SetFocus(dialog) above comes to rest.
    case WM_SETFOCUS: {
        if (!d) break;
        HWND target = d->saved_focus && IsWindow(d->saved_focus) && IsChild(dialog, d->saved_focus)
                          ? d->saved_focus
                          : GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (target) SetFocus(target);
        return 0;
    }
    case WM_CLOSE: {
        // The close box does what the Cancel button does, unless that button is disabled.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) return 0;
        // Without a Cancel control the command is still sent, with a null handle, so the procedure
        // still hears of the close box.
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID:
        if (d && d->default_id) return MAKELRESULT(unsigned(d->default_id), DC_HASDEFID);
        return 0;
    case DM_SETDEFID:
        if (d) set_default_button(dialog, *d, static_cast<int>(wparam));
        return TRUE;
    case WM_NEXTDLGCTL: {
        // Starting from the outermost dialog lets Tab walk out of a nested one into its parent's
        // controls.
        HWND root = navigation_root(dialog);
        // A non-zero low word of lparam means that wparam is the control itself; otherwise wparam
        // is the direction, non-zero for backwards.
        HWND target = LOWORD(lparam) ? reinterpret_cast<HWND>(wparam)
                                     : GetNextDlgTabItem(root, GetFocus(), wparam != 0 ? TRUE : FALSE);
        if (target && IsWindow(target)) focus_control(GetParent(target), target);
        return 0;
    }
    case WM_GETFONT: return d ? reinterpret_cast<LRESULT>(d->font) : 0;
    case WM_SETFONT:
        if (d) d->font = reinterpret_cast<HFONT>(wparam);
        return 0;
    default: break;
    }
    return DefWindowProc(dialog, message, wparam, lparam);
}

// Horizontal units are quarters of the base width, vertical ones eighths of the base height. With
// base units of 6 by 13, 50 by 14 becomes 75 by 23: 50 * 6 / 4 = 75, and 14 * 13 / 8 = 22.75,
// which MulDiv rounds.
POINT dlu_point(SIZE units, int x, int y) { return POINT{MulDiv(x, units.cx, 4), MulDiv(y, units.cy, 8)}; }

// The screen area a top-level dialog is kept inside.
RECT work_area() {
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

HFONT make_template_font(const dialog_template& t) {
    LOGFONT lf;
    // Points to pixels; the minus sign asks for the character height rather than the cell height.
    // 8 points at 96 dpi give 10.67, rounded to 11, so -11.
    lf.lfHeight = -MulDiv(t.point_size, zln::gfx::screen_dpi(), 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", t.face_name.c_str());
    return CreateFontIndirect(&lf);
}

// Returns the outer rectangle. The template's size is that of the client area, so the frame is
// added before the dialog is positioned. A child keeps its place relative to the parent's client
// area; a top-level dialog ends in screen coordinates.
RECT placement(const dialog_template& t, DWORD style, DWORD ex_style, SIZE units, HWND parent) {
    POINT size = dlu_point(units, t.cx, t.cy);
    RECT r{0, 0, size.x, size.y};
    AdjustWindowRectEx(&r, style, FALSE, ex_style);
    int width = r.right - r.left, height = r.bottom - r.top;
    POINT at = dlu_point(units, t.x, t.y);
    bool is_child = style & WS_CHILD;
    if (!is_child) {
        if (style & DS_CENTER) {
            RECT area = work_area();
            at = POINT{area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
        } else if (style & DS_CENTERMOUSE) {
            GetCursorPos(&at);
            at.x -= width / 2;
            at.y -= height / 2;
        } else if (parent && !(style & DS_ABSALIGN)) {
            ClientToScreen(parent, &at);
        }
        // A top-level dialog is kept on the screen.
        RECT area = work_area();
        // The upper limit is applied first, so the top left corner wins when the dialog is larger
        // than the screen: 1100 wide on a screen of 1024, x is first held to -76 and then raised
        // to 0.
        at.x = std::max<int>(area.left, std::min<int>(at.x, area.right - width));
        at.y = std::max<int>(area.top, std::min<int>(at.y, area.bottom - height));
    }
    return RECT{at.x, at.y, at.x + width, at.y + height};
}

// Gives null when the dialog cannot be made or is destroyed on the way. Until the record is filled
// the font belongs to this function; from then on window_destroyed deletes it.
HWND create_dialog(const dialog_template& t, HINSTANCE instance, HWND parent, DLGPROC proc, LPARAM init_param,
                   bool show_when_made) {
    DWORD style = t.style;
    DWORD ex_style = t.ex_style;
    if (style & DS_MODALFRAME) ex_style |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTROL) ex_style |= WS_EX_CONTROLPARENT;
    if (style & DS_SYSMODAL) ex_style |= WS_EX_TOPMOST;

    HFONT font = (style & DS_SETFONT) ? make_template_font(t) : nullptr;
    SIZE units = font ? zln::gfx::font_base_units(font) : zln::gfx::dialog_base_units();
    RECT at = placement(t, style, ex_style, units, parent);
    const char* class_name = t.class_name.empty() ? WC_DIALOG : t.class_name.c_str();
    // Made hidden even if the template asks for WS_VISIBLE, so that controls and WM_INITDIALOG are
    // done before it shows. The local style keeps the flag for the tests below.
    HWND dialog = CreateWindowEx(ex_style, class_name, t.title.c_str(), style & ~WS_VISIBLE, at.left, at.top,
                                 at.right - at.left, at.bottom - at.top, parent, nullptr, instance,
                                 reinterpret_cast<void*>(init_param));
    if (!dialog) {
        if (font) DeleteObject(font);
        return nullptr;
    }
    dialog_record& d = add_dialog(dialog);
    d.font = font;
    d.owns_font = font != nullptr;
    d.base_units = units;
    // Set only after the record is filled, so MapDialogRect already works in the first message the
    // procedure gets.
    SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (font) SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    for (const auto& item : t.items) {
        if (!IsWindow(dialog)) return nullptr;
        POINT p = dlu_point(units, item.x, item.y);
        POINT s = dlu_point(units, item.cx, item.cy);
        HWND control = CreateWindowEx(item.ex_style | WS_EX_NOPARENTNOTIFY, item.class_name.c_str(),
                                      item.text.c_str(), item.style | WS_CHILD, p.x, p.y, s.x, s.y, dialog,
                                      reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id)), instance,
                                      item.creation_data.empty() ? nullptr
                                                                 : const_cast<std::uint8_t*>(item.creation_data.data()));
        if (!control) {
            if (style & DS_NOFAILCREATE) continue;
            // This takes the controls made so far with it, and the record and font through
            // window_destroyed.
            DestroyWindow(dialog);
            return nullptr;
        }
        if (font) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
            if (dialog_record* rec = find_dialog(dialog)) rec->default_id = item.id;
        }
    }
    if (!IsWindow(dialog)) return nullptr;

    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A non-zero answer asks for the default focus; zero means that the procedure has set the
    // focus or wants it left alone.
    LRESULT set_focus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init_param);
    if (!IsWindow(dialog)) return nullptr;
    bool is_child = GetWindowLongPtr(dialog, GWL_STYLE) & WS_CHILD;
    if (set_focus && (!is_child || (style & WS_VISIBLE))) {
        // Searched again because WM_INITDIALOG may have hidden, disabled or added controls.
        HWND target = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (target) {
            select_all_if_edit(target);
            // A hidden dialog gets its focus when it is shown and activated.
            if (IsWindowVisible(dialog) || is_child) SetFocus(target);
            // WM_ACTIVATE takes the focus from here when a hidden dialog is shown and activated.
            if (dialog_record* rec = find_dialog(dialog)) rec->saved_focus = target;
        }
    }
    if (show_when_made && (style & WS_VISIBLE) && IsWindow(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
    return IsWindow(dialog) ? dialog : nullptr;
}

bool read_template(LPCDLGTEMPLATE bytes, dialog_template& t) {
    if (read_dialog_template(bytes, SIZE_MAX, t)) return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

LPCDLGTEMPLATE resource_template(const char* name) {
    // The integer is carried in the pointer itself. A name given as a string finds no template.
    return IS_INTRESOURCE(name) ? find_dialog_resource(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)))
                                : nullptr;
}

}  // namespace

dialog_record* find_dialog(HWND dialog) {
    auto it = table().records.find(dialog);
    return it == table().records.end() || !IsWindow(dialog) ? nullptr : &it->second;
}

dialog_record& add_dialog(HWND dialog) { return table().records[dialog]; }

HWND create_dialog_window(LPCDLGTEMPLATE bytes, HINSTANCE instance, HWND parent, DLGPROC proc, LPARAM init_param,
                          bool show_when_made) {
    dialog_template t;
    if (!read_template(bytes, t)) return nullptr;
    return create_dialog(t, instance, parent, proc, init_param, show_when_made);
}

}  // namespace zln::win::detail

using namespace zln::win::detail;

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
    if (proc) {
        // Cleared first, so a procedure that answers TRUE without setting a result gives 0. A
        // message sent to the same dialog from inside the procedure clears it again, so the result
        // has to be set last.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR answer = proc(dialog, message, wparam, lparam);
        // WM_INITDIALOG returns even a zero, which create_dialog needs to decide on the focus. A
        // zero for the others, such as no brush for WM_CTLCOLORDLG, goes on to the default.
        if (answers_directly(message) && (answer || message == WM_INITDIALOG)) return answer;
        if (answer) return IsWindow(dialog) ? GetWindowLongPtr(dialog, DWLP_MSGRESULT) : 0;
        if (!IsWindow(dialog)) return 0;
    }
    return default_dialog_message(dialog, message, wparam, lparam);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog_template, HWND parent, DLGPROC proc,
                               LPARAM init_param) {
    return create_dialog_window(dialog_template, instance, parent, proc, init_param, true);
}

HWND CreateDialogParam(HINSTANCE instance, const char* name, HWND parent, DLGPROC proc, LPARAM init_param) {
    LPCDLGTEMPLATE t = resource_template(name);
    return t ? CreateDialogIndirectParam(instance, t, parent, proc, init_param) : nullptr;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog_template, HWND owner, DLGPROC proc,
                               LPARAM init_param) {
    // An owner has to be a top-level window, so a control passed here stands for the window that
    // holds it.
    HWND top_owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND dialog = create_dialog_window(dialog_template, instance, top_owner, proc, init_param, false);
    if (!dialog) return -1;
    zln::win::modal_loop_options options;
    options.message_filter = [dialog](MSG& m) { return IsDialogMessage(dialog, &m) != FALSE; };
    INT_PTR result = -1;
    try {
        result = zln::win::run_modal_dialog(dialog, top_owner, options);
    } catch (...) {
        // The caller never gets the handle, so the dialog is removed before the exception goes on.
        if (IsWindow(dialog)) DestroyWindow(dialog);
        throw;
    }
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}

INT_PTR DialogBoxParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM init_param) {
    LPCDLGTEMPLATE t = resource_template(name);
    return t ? DialogBoxIndirectParam(instance, t, owner, proc, init_param) : -1;
}

// Converts the edges in place by the units of this dialog's font: with 6 by 13, a right edge of 54
// becomes 81 and a bottom of 22 becomes 36. On failure the rectangle is left as it was.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
    dialog_record* d = find_dialog(dialog);
    if (!d || !rect) return FALSE;
    rect->left = MulDiv(rect->left, d->base_units.cx, 4);
    rect->right = MulDiv(rect->right, d->base_units.cx, 4);
    rect->top = MulDiv(rect->top, d->base_units.cy, 8);
    rect->bottom = MulDiv(rect->bottom, d->base_units.cy, 8);
    return TRUE;
}

namespace zln::win {

SIZE dialog_base_units_of(HWND dialog) {
    dialog_record* d = find_dialog(dialog);
    return d ? d->base_units : zln::gfx::dialog_base_units();
}

bool is_dialog_window(HWND hwnd) { return find_dialog(hwnd) != nullptr; }

}  // namespace zln::win
