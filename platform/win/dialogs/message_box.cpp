// The message box: its layout, its buttons and icon, and how it ends.
#include "platform/win/dialogs/message_box.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/afx_gdi.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/dialogs/dialog_state.h"
#include "platform/win/core/modal_loop.h"
#include "platform/win/core/scripted_user.h"

namespace zln::win {
namespace {

// Shows a modal message box: a dialog made from a template without controls and filled in once its
// text can be measured. MessageBox keeps a box_state on its stack and hands its address to
// box_proc through WM_INITDIALOG, where lay_out creates the children and sizes the window.
// EndDialog is called for a button, a scripted answer or the unanswered case, and its id becomes
// the return value. The outcome then joins a process-wide list. The dialog has to be gone before
// MessageBox returns, because it holds that address.
constexpr int icon_size = 32;
constexpr int margin = 11;
constexpr int button_width = 75, button_height = 23, button_gap = 6;
constexpr int max_text_width = 420;
// These differ from the button ids, so GetDlgItem for a button cannot find the icon or the text.
constexpr int text_id = 0xFFFF, icon_id = 20;
constexpr const char* icon_class = "zln_message_icon";

struct box_button {
    int id;
    const char* label;
};

// The order is that on the screen, left to right, and the one in which the default button is
// counted. An unknown type gives a single OK, so the list is never empty and MessageBox can fall
// back on its first entry.
std::vector<box_button> buttons_of(UINT type) {
    std::vector<box_button> b;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: b = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}; break;
    case MB_ABORTRETRYIGNORE: b = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}; break;
    case MB_YESNOCANCEL: b = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}; break;
    case MB_YESNO: b = {{IDYES, "&Yes"}, {IDNO, "&No"}}; break;
    case MB_RETRYCANCEL: b = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}; break;
    case MB_CANCELTRYCONTINUE: b = {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}}; break;
    default: b = {{IDOK, "OK"}}; break;
    }
    if (type & MB_HELP) b.push_back({IDHELP, "Help"});
    return b;
}

struct box_state {
    std::string text;
    UINT type = 0;
    std::vector<box_button> buttons;
    int default_id = IDOK;
    int cancel_id = 0;  // 0: Escape and the close box do nothing
    message_box_end how = message_box_end::clicked;
};

std::vector<message_box_record>& records() {
    static std::vector<message_box_record> r;
    return r;
}

bool has_button(const box_state& box, int id) {
    return std::any_of(box.buttons.begin(), box.buttons.end(), [id](const box_button& b) { return b.id == id; });
}

// The icon, drawn with the system colours of its kind.
void paint_icon(HDC dc, UINT kind) {
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    COLORREF fill = kind == MB_ICONHAND ? RGB(200, 0, 0) : kind == MB_ICONEXCLAMATION ? RGB(255, 200, 0) : RGB(0, 70, 200);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    if (kind == MB_ICONEXCLAMATION) {
        POINT triangle[3] = {{16, 1}, {31, 30}, {1, 30}};
        Polygon(dc, triangle, 3);
    } else {
        Ellipse(dc, 1, 1, 31, 31);
    }
    // A GDI object has to be out of the device context before it is deleted, so the old brush goes
    // back first.
    SelectObject(dc, old_brush);
    DeleteObject(brush);
    SelectObject(dc, old_pen);
    LOGFONT lf;
    lf.lfHeight = -20;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kind == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255));
    const char* sign = kind == MB_ICONHAND ? "X" : kind == MB_ICONQUESTION ? "?" : kind == MB_ICONEXCLAMATION ? "!" : "i";
    // The triangle is widest at the bottom, so its sign is centred lower, at y = (6 + 32) / 2 = 19
    // instead of 16.
    RECT r{0, kind == MB_ICONEXCLAMATION ? 6 : 0, icon_size, icon_size};
    DrawText(dc, sign, 1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old_font);
    DeleteObject(font);
}

LRESULT icon_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // lay_out stores the kind after it creates the control; the box is still hidden then, so
        // painting finds it set.
        if (dc) paint_icon(dc, static_cast<UINT>(GetWindowLongPtr(hwnd, GWLP_USERDATA)));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

[[maybe_unused]] const bool icon_class_registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = icon_proc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_3DFACE + 1));
    wc.lpszClassName = icon_class;
    RegisterClass(&wc);
    return true;
}();

// Measures with the font and wrapping the static control will use, so that the text breaks at the
// same places when drawn. DT_CALCRECT draws nothing and fits the rectangle to the text, so a short
// text gives a width below max_text_width.
SIZE measure_text(HWND dialog, const std::string& text) {
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0)));
    RECT r{0, 0, max_text_width, 0};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

HWND make_child(HWND dialog, const char* cls, const char* text, DWORD style, RECT r, int id) {
    HWND child = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr,
                                nullptr);
    // The template lists no items, so create_dialog has no controls to give the font to and it is
    // passed on here.
    SendMessage(child, WM_SETFONT, SendMessage(dialog, WM_GETFONT, 0, 0), FALSE);
    return child;
}

// Lays the box out: the icon at the top left, the text beside it, the buttons centred below.
void lay_out(HWND dialog, const box_state& box) {
    UINT icon = box.type & MB_ICONMASK;
    SIZE text = measure_text(dialog, box.text);
    int text_left = margin + (icon ? icon_size + margin : 0);
    int top_height = std::max<int>(icon ? icon_size : 0, text.cy);
    int row_width = static_cast<int>(box.buttons.size()) * (button_width + button_gap) - button_gap;
    int width = std::max(text_left + text.cx + margin, row_width + 2 * margin);
    int height = margin + top_height + margin + button_height + margin;
    if (icon) {
        HWND i = make_child(dialog, icon_class, "", 0, RECT{margin, margin, margin + icon_size, margin + icon_size}, icon_id);
        SetWindowLongPtr(i, GWLP_USERDATA, static_cast<LONG_PTR>(icon));
    }
    int text_top = margin + (top_height - text.cy) / 2;
    make_child(dialog, WC_STATIC, box.text.c_str(), SS_LEFT | SS_NOPREFIX,
               RECT{text_left, text_top, text_left + text.cx, text_top + text.cy}, text_id);
    int x = (width - row_width) / 2, y = height - margin - button_height;
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        const box_button& b = box.buttons[i];
        // WS_GROUP on the first button alone makes the row one group, so the arrow keys go round
        // all the buttons.
        DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (b.id == box.default_id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        make_child(dialog, WC_BUTTON, b.label, style, RECT{x, y, x + button_width, y + button_height}, b.id);
        x += button_width + button_gap;
    }
    // The template gave no size, so the frame is added to the client size found above and the
    // result is centred on the screen.
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtr(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtr(dialog, GWL_EXSTYLE)));
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR box_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Zero until WM_INITDIALOG stores the address, hence the null test under WM_COMMAND.
    auto* box = reinterpret_cast<box_state*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        box = reinterpret_cast<box_state*>(lparam);
        SetWindowLongPtr(dialog, DWLP_USER, lparam);
        lay_out(dialog, *box);
        // create_dialog looks for a default button among the template's items only, so this one
        // has to be named here.
        SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(box->default_id), 0);
        // WM_ACTIVATE reads this when the box is shown. Returning FALSE keeps create_dialog from
        // replacing it with the first tab stop, which would be wrong when the default is, say, the
        // second button.
        if (detail::dialog_record* d = detail::find_dialog(dialog)) d->saved_focus = GetDlgItem(dialog, box->default_id);
        return FALSE;  // the default button has the focus
    }
    case WM_COMMAND: {
        if (!box) return FALSE;
        int id = LOWORD(wparam);
        // Escape and the close box come as IDCANCEL; a box without Cancel ignores them, unless OK is
        // its only answer.
        if (id == IDCANCEL && !has_button(*box, IDCANCEL)) id = box->cancel_id;
        // Help and unknown ids count as handled but leave the box open.
        if (id == 0 || id == IDHELP || !has_button(*box, id)) return TRUE;
        EndDialog(dialog, id);
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace

// Returns a copy, so boxes shown later do not change what the caller holds.
std::vector<message_box_record> message_box_records() { return records(); }
void clear_message_box_records() { records().clear(); }

}  // namespace zln::win

using namespace zln::win;

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    box_state box;
    box.text = text ? text : "";
    box.type = type;
    box.buttons = buttons_of(type);
    // The default-button flags go up in steps of 0x100: MB_DEFBUTTON2 gives 0x100 >> 8 = 1, the
    // second button. An index past the last button falls back on the first.
    size_t default_index = (type & MB_DEFMASK) >> 8;
    box.default_id = box.buttons[default_index < box.buttons.size() ? default_index : 0].id;
    box.cancel_id = has_button(box, IDCANCEL) ? IDCANCEL : (type & MB_TYPEMASK) == MB_OK ? IDOK : 0;
    std::string title = caption ? caption : "Error";
    HWND top_owner = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;

    dialog_template t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.ex_style = (type & (MB_SYSTEMMODAL | MB_TOPMOST)) ? WS_EX_TOPMOST : 0;
    t.title = title;
    t.point_size = 8;
    t.face_name = "MS Shell Dlg";
    std::vector<std::uint8_t> bytes = build_dialog_template(t);

    message_box_record record{box.text, title, type, top_owner, 0, message_box_end::clicked};
    HWND dialog = detail::create_dialog_window(reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), nullptr, top_owner,
                                               box_proc, reinterpret_cast<LPARAM>(&box), false);
    // A box that could not be made returns 0 and leaves no record.
    if (!dialog) return 0;
    // Unanswered, the box takes its cancel action, or the default button when it has none.
    int unanswered = box.cancel_id ? box.cancel_id : box.default_id;
    modal_loop_options options;
    options.message_filter = [dialog](MSG& m) { return IsDialogMessage(dialog, &m) != FALSE; };
    options.on_idle = [&](HWND) {
        if (!next_action_is_answer(answer_kind::message_box)) return false;
        auto answer = take_answer(answer_kind::message_box, title + ": " + box.text);
        // An answer naming a button the box lacks is used up and noted, and the box stays open.
        if (!has_button(box, answer->value)) {
            note_in_script_record("message box \"" + title + "\": it has no button " + std::to_string(answer->value));
            return true;
        }
        box.how = message_box_end::answered;
        EndDialog(dialog, answer->value);
        return true;
    };
    options.cancel_action = [&](HWND) {
        note_in_script_record("message box \"" + title + "\": unanswered, takes " + std::to_string(unanswered));
        box.how = message_box_end::unanswered;
        EndDialog(dialog, unanswered);
    };
    if (type & MB_SETFOREGROUND) SetForegroundWindow(dialog);
    INT_PTR result = 0;
    try {
        result = run_modal_dialog(dialog, top_owner, options);
    } catch (...) {
        // The dialog still points at box, which goes out of scope as the exception leaves.
        if (IsWindow(dialog)) DestroyWindow(dialog);
        throw;
    }
    if (IsWindow(dialog)) DestroyWindow(dialog);
    record.answer = static_cast<int>(result);
    record.how = box.how;
    // Added only after the loop has returned normally; an exception leaves no record.
    records().push_back(record);
    return static_cast<int>(result);
}
