#pragma once
// Inside the standard controls: each control window keeps its state in an object that its first extra
// window bytes point to, made at WM_NCCREATE and deleted at WM_NCDESTROY; fonts, notifications to the
// parent and the pieces of painting that several controls share.
#include <string>

#include "platform/gfx/afx_gdi.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/controls/control_api.h"
#include "platform/win/controls/owner_draw.h"
#include "platform/win/core/code_page.h"
#include "platform/win/core/win_api.h"

namespace zln::win::detail {

// What every control keeps: its window, its font (null: the default dialog font).
class control_base {
public:
    explicit control_base(HWND hwnd) : hwnd(hwnd) {}
    virtual ~control_base() = default;
    control_base(const control_base&) = delete;
    control_base& operator=(const control_base&) = delete;

    // A message the control handles; the default procedure gets the rest.
    virtual LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) {
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    // Paints the whole client area, background included.
    virtual void paint(HDC dc) = 0;

    HWND hwnd;
    HFONT font = nullptr;

    DWORD style() const { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
    int id() const { return GetDlgCtrlID(hwnd); }
    bool is_enabled() const { return IsWindowEnabled(hwnd) != FALSE; }
    bool has_focus() const { return GetFocus() == hwnd; }
    RECT client() const {
        RECT r;
        GetClientRect(hwnd, &r);
        return r;
    }
    std::string text() const;
    void set_text_silently(const std::string& text);  // the window's text, without the control's reactions
    // WM_COMMAND with the notification to the parent.
    void notify(UINT code) const;
    void redraw(bool erase = true) const { InvalidateRect(hwnd, nullptr, erase); }
    HFONT painting_font() const;
    // Measures in the painting font: the height of a line of text, a character's average width, and the
    // width of a text.
    int font_height() const;
    int average_char_width() const;
    int text_width(const std::string& text) const;

private:
    bool font_metrics(TEXTMETRIC& tm) const;
};

template <class T>
T* control_of(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowLongPtr(hwnd, 0));
}

// The window procedure of a control class whose state is T (constructed from the window and its
// CREATESTRUCT). WM_SETFONT, WM_GETFONT and painting are handled here for every control.
template <class T>
LRESULT control_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* made = new T(hwnd, *reinterpret_cast<const CREATESTRUCT*>(lparam));
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(made));
    }
    T* c = control_of<T>(hwnd);
    if (!c) return DefWindowProc(hwnd, message, wparam, lparam);
    switch (message) {
    case WM_NCDESTROY: {
        LRESULT r = c->handle(message, wparam, lparam);
        SetWindowLongPtr(hwnd, 0, 0);
        delete c;
        return r;
    }
    case WM_SETFONT:
        c->font = reinterpret_cast<HFONT>(wparam);
        if (LOWORD(static_cast<std::uintptr_t>(lparam))) c->redraw();
        return c->handle(message, wparam, lparam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(c->font);
    case WM_ERASEBKGND: return 1;  // the control's painting covers its background
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) static_cast<control_base*>(c)->paint(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return c->handle(message, wparam, lparam);
    }
}

// Whether the window is of the named class (ASCII, without case).
bool has_class(HWND hwnd, const char* class_name);

// The state of a control of the named class; null for any other window.
template <class T>
T* control_of_class(HWND hwnd, const char* class_name) {
    return has_class(hwnd, class_name) ? control_of<T>(hwnd) : nullptr;
}

template <class T>
void register_control_class(const char* name, UINT class_style = CS_DBLCLKS | CS_PARENTDC,
                            int background = -1) {
    WNDCLASS wc{};
    wc.style = class_style | CS_GLOBALCLASS;
    wc.lpfnWndProc = control_proc<T>;
    wc.cbWndExtra = sizeof(void*);
    wc.hbrBackground = background < 0 ? nullptr : reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(background + 1));
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

// A selection made by dragging with the left button, as the edit controls make it: the press begins it
// and takes the mouse; the release, or the mouse captured elsewhere, ends it.
class selecting_drag {
public:
    void begin(HWND hwnd) {
        SetCapture(hwnd);
        active_ = true;
    }
    bool is_active() const { return active_; }
    // For WM_LBUTTONUP and WM_CAPTURECHANGED.
    void end(UINT message) {
        bool release = message == WM_LBUTTONUP && active_;
        active_ = false;
        if (release) ReleaseCapture();
    }

private:
    bool active_ = false;
};

// The wheel as the controls scroll by it: so many units (lines, pixels) a notch of WHEEL_DELTA and a finer
// turn in proportion. What a turn leaves short of a whole unit is kept for the next one in the same
// direction, so that the small steps of a fine wheel or a touchpad add up; a turn back drops it.
class wheel_steps {
public:
    // The units a turn by delta scrolls towards the text's start (negative: towards its end).
    int units_for(int delta, int units_a_notch);

private:
    long long kept_ = 0;  // what was left over, in units of a delta times units_a_notch
};

// The rule every scroll bar keeps (the page at most the range, the position inside the range less the
// page), applied to the parts the mask names; and the parts asked for copied out.
void apply_scroll_info(SCROLLINFO& kept, const SCROLLINFO& given);
void copy_scroll_info(const SCROLLINFO& kept, SCROLLINFO& out);

// The registered message by which the scripted user chooses an entry of a combo box's drop-down list.
UINT choose_entry_message();

// Where the thumb of a trackbar has its centre when it stands at the position (client coordinates).
POINT trackbar_thumb_centre(HWND trackbar, int position);

// The registered message by which the scripted user sets a date-time picker's value: the date packed
// in the first parameter (year, month, day), the time of day in the second (hour, minute, second).
UINT picker_set_message();

// Painting pieces shared by the controls.
// A push button's face: raised, or sunken while pushed; the default button has a dark outer line.
void draw_push_face(HDC dc, RECT r, bool pushed, bool is_default);
// The square of a check box (checked: a tick; indeterminate: a grey tick) and the circle of a radio button.
void draw_check_mark_box(HDC dc, RECT box, WPARAM state, bool enabled);
void draw_radio_circle(HDC dc, RECT box, bool checked, bool enabled);
enum class arrow_direction { up, down, left, right };
// A small filled triangle centred in the rectangle.
void draw_arrow(HDC dc, const RECT& r, arrow_direction direction, bool enabled);
// A push-style button with an arrow on it (scroll bars, spins, the combo box's button).
void draw_arrow_button(HDC dc, RECT r, arrow_direction direction, bool pushed, bool enabled);
// Text in the control's font; a disabled control's text is embossed grey.
void draw_control_text(HDC dc, const std::string& text, RECT r, unsigned format, bool enabled);

}  // namespace zln::win::detail
