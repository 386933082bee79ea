// The scroll-bar control: it keeps its range, page and position and tells its parent what the user
// asks (line, page, thumb dragged, top or bottom); the parent moves the position.
#include <algorithm>

#include "platform/gfx/scroll_bar_drawing.h"
#include "platform/win/controls/control_support.h"

namespace zln::win::detail {
namespace {

using part = zln::gfx::scroll_bar_part;

// Each mouse or key message becomes a WM_HSCROLL or WM_VSCROLL code for the parent through
// tell_parent, and info_.nPos stays as it is until the parent answers with an SBM_ message, which
// set_info passes through apply_scroll_info. Between button down and button up, pressed_ holds the
// part in use and the mouse is captured. A dragged thumb moves only info_.nTrackPos, and paint
// draws from that during the drag. The geometry comes from the zln::gfx helpers, fed by look(), so
// painting and hit testing measure the same bar.
class scroll_bar : public control_base {
public:
    scroll_bar(HWND hwnd, const CREATESTRUCT&) : control_base(hwnd) {}

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    // Every change to range, page and nPos goes through set_info, so they obey the rule in
    // apply_scroll_info; a drag writes nTrackPos directly.
    SCROLLINFO info_{};
    // Mask of ESB_DISABLE_ bits: a set bit means that arrow is off, so paint and look() test for
    // the bit being absent.
    UINT disabled_arrows_ = ESB_ENABLE_BOTH;
    part pressed_ = part::none;
    // Distance from the thumb's start to the point where it was grabbed, valid only while pressed_
    // is the thumb.
    int drag_offset_ = 0;

    bool is_vertical() const { return style() & SBS_VERT; }
    // A size grip shares this window class but has no parts: paint gives it a plain face and
    // button presses on it do nothing.
    bool is_grip() const { return style() & (SBS_SIZEBOX | SBS_SIZEGRIP); }
    int length() const {
        RECT r = client();
        return is_vertical() ? r.bottom - r.top : r.right - r.left;
    }
    int arrow_size() const {
        RECT r = client();
        return zln::gfx::scroll_arrow_length(length(), is_vertical() ? r.right - r.left : r.bottom - r.top);
    }
    // The number of steps the position can take. With a range of 0 to 100 and a page of 10 it is
    // 100 - 0 - 9 = 91; with a page of 101 it is 0, and paint then shows the bar as disabled.
    int span() const { return info_.nMax - info_.nMin - std::max<int>(static_cast<int>(info_.nPage) - 1, 0); }
    zln::gfx::scroll_bar_look look() const;
    int thumb_size() const;
    int thumb_start(int position) const;
    // Turns a stretch along the bar into a rectangle across its full thickness, so callers need
    // not care which way the bar runs.
    RECT along(int from, int to) const;
    part part_at(POINT p) const;
    int position_at(int offset) const;
    void tell_parent(UINT code, int position = 0) const;
    void set_info(const SCROLLINFO& given, bool redraw_now);
    void paint(HDC dc) override;
};

zln::gfx::scroll_bar_look scroll_bar::look() const {
    zln::gfx::scroll_bar_look l;
    l.minimum = info_.nMin, l.maximum = info_.nMax, l.page = info_.nPage, l.position = info_.nPos;
    l.back_enabled = !(disabled_arrows_ & ESB_DISABLE_LTUP);
    l.forward_enabled = !(disabled_arrows_ & ESB_DISABLE_RTDN);
    return l;
}

int scroll_bar::thumb_size() const { return zln::gfx::scroll_thumb(length(), arrow_size(), look(), info_.nPos).size; }

int scroll_bar::thumb_start(int position) const {
    return zln::gfx::scroll_thumb(length(), arrow_size(), look(), position).start;
}

RECT scroll_bar::along(int from, int to) const {
    RECT r = client();
    if (is_vertical()) return RECT{r.left, from, r.right, to};
    return RECT{from, r.top, to, r.bottom};
}

part scroll_bar::part_at(POINT p) const {
    return zln::gfx::scroll_bar_part_at(length(), arrow_size(), look(), is_vertical() ? p.y : p.x);
}

int scroll_bar::position_at(int offset) const {
    return zln::gfx::scroll_position_at(length(), arrow_size(), look(), offset);
}

// Only the low 16 bits of the position fit in the message: 70000 arrives as 4464. A parent with a
// larger range has to read nTrackPos or nPos by SBM_GETSCROLLINFO instead. The control's own
// handle goes in lparam, which tells it apart from a window's frame bar.
void scroll_bar::tell_parent(UINT code, int position) const {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessage(parent, is_vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, unsigned(position) & 0xFFFF),
                reinterpret_cast<LPARAM>(hwnd));
}

void scroll_bar::set_info(const SCROLLINFO& given, bool redraw_now) {
    apply_scroll_info(info_, given);
    if (redraw_now) redraw();
}

void scroll_bar::paint(HDC dc) {
    RECT r = client();
    if (is_grip()) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    FillRect(dc, &r, GetSysColorBrush(COLOR_SCROLLBAR));
    // A bar with nothing to scroll looks just like a disabled window: both arrows are greyed and
    // the thumb is left out.
    bool enabled = is_enabled() && span() > 0;
    int a = arrow_size();
    draw_arrow_button(dc, along(0, a), is_vertical() ? arrow_direction::up : arrow_direction::left,
                      pressed_ == part::arrow_back, enabled && !(disabled_arrows_ & ESB_DISABLE_LTUP));
    draw_arrow_button(dc, along(length() - a, length()), is_vertical() ? arrow_direction::down : arrow_direction::right,
                      pressed_ == part::arrow_forward, enabled && !(disabled_arrows_ & ESB_DISABLE_RTDN));
    if (!enabled) return;
    // During a drag the thumb follows the mouse even if the parent has not set a new position yet.
    // After release it is drawn at nPos again, so it falls back unless the parent has taken up the
    // tracked position.
    int start = thumb_start(pressed_ == part::thumb ? info_.nTrackPos : info_.nPos);
    draw_push_face(dc, along(start, start + thumb_size()), false, false);
}

LRESULT scroll_bar::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case SBM_SETPOS: {
        int old = info_.nPos;
        // Only the fields named in fMask are read by apply_scroll_info, so the others may stay
        // unset.
        SCROLLINFO si;
        si.fMask = SIF_POS;
        si.nPos = static_cast<int>(wparam);
        set_info(si, lparam != 0);
        return old;
    }
    case SBM_GETPOS: return info_.nPos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // The caller gets the position from before the change, although the new range may move it:
        // at 80, a new range of 0 to 50 with no page returns 80 and keeps 50.
        int old = info_.nPos;
        SCROLLINFO si;
        si.fMask = SIF_RANGE;
        si.nMin = static_cast<int>(wparam);
        si.nMax = static_cast<int>(lparam);
        set_info(si, message == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE:
        if (wparam) *reinterpret_cast<int*>(wparam) = info_.nMin;
        if (lparam) *reinterpret_cast<int*>(lparam) = info_.nMax;
        return 0;
    case SBM_SETSCROLLINFO:
        if (lparam) set_info(*reinterpret_cast<const SCROLLINFO*>(lparam), wparam != 0);
        // Unlike SBM_SETPOS, this returns the position after clamping, so the caller learns where
        // the bar really stands.
        return info_.nPos;
    case SBM_GETSCROLLINFO:
        if (!lparam) return FALSE;
        // The caller's own fMask chooses which fields are filled in.
        copy_scroll_info(info_, *reinterpret_cast<SCROLLINFO*>(lparam));
        return TRUE;
    case SBM_ENABLE_ARROWS:
        disabled_arrows_ = static_cast<UINT>(wparam);
        redraw();
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (is_grip()) return 0;
        if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        pressed_ = part_at(p);
        SetCapture(hwnd);
        switch (pressed_) {
        case part::arrow_back: tell_parent(SB_LINEUP); break;
        case part::arrow_forward: tell_parent(SB_LINEDOWN); break;
        case part::page_back: tell_parent(SB_PAGEUP); break;
        case part::page_forward: tell_parent(SB_PAGEDOWN); break;
        case part::thumb:
            // Remembering the grab point keeps the thumb from jumping under the mouse. If the
            // thumb starts at 40 and is pressed at 46, the offset is 6, and a mouse at 56 later
            // asks for a thumb start of 50.
            drag_offset_ = (is_vertical() ? p.y : p.x) - thumb_start(info_.nPos);
            info_.nTrackPos = info_.nPos;
            break;
        case part::none: break;
        }
        redraw();
        return 0;
    }
    case WM_MOUSEMOVE:
        if (pressed_ == part::thumb) {
            int at = (is_vertical() ? GET_Y_LPARAM(lparam) : GET_X_LPARAM(lparam)) - drag_offset_;
            int track_pos = position_at(at);
            // Many mouse moves map to the same position, so the parent hears only of real changes.
            if (track_pos != info_.nTrackPos) {
                info_.nTrackPos = track_pos;
                redraw();
                tell_parent(SB_THUMBTRACK, track_pos);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        if (pressed_ == part::none) return 0;
        part was = pressed_;
        // ReleaseCapture brings WM_CAPTURECHANGED back into this handler, which clears pressed_,
        // so the part is saved in was first. The final position is sent before SB_ENDSCROLL, which
        // closes the exchange.
        pressed_ = part::none;
        ReleaseCapture();
        redraw();
        if (was == part::thumb) tell_parent(SB_THUMBPOSITION, info_.nTrackPos);
        tell_parent(SB_ENDSCROLL);
        return 0;
    }
    // When another window takes the capture the drag is dropped: the thumb returns to nPos, and a
    // later button up finds nothing pressed.
    case WM_CAPTURECHANGED: pressed_ = part::none; redraw(); return 0;
    // Both pairs of arrow keys work whichever way the bar runs; tell_parent picks the message from
    // the style.
    case WM_KEYDOWN: {
        switch (wparam) {
        case VK_UP:
        case VK_LEFT: tell_parent(SB_LINEUP); break;
        case VK_DOWN:
        case VK_RIGHT: tell_parent(SB_LINEDOWN); break;
        case VK_PRIOR: tell_parent(SB_PAGEUP); break;
        case VK_NEXT: tell_parent(SB_PAGEDOWN); break;
        case VK_HOME: tell_parent(SB_TOP); break;
        case VK_END: tell_parent(SB_BOTTOM); break;
        default: break;
        }
        return 0;
    }
    // The same keys as in WM_KEYDOWN, so that a key scroll also ends with SB_ENDSCROLL; a key
    // added there belongs here too.
    case WM_KEYUP:
        if (wparam == VK_UP || wparam == VK_DOWN || wparam == VK_LEFT || wparam == VK_RIGHT || wparam == VK_PRIOR ||
            wparam == VK_NEXT || wparam == VK_HOME || wparam == VK_END)
            tell_parent(SB_ENDSCROLL);
        return 0;
    case WM_ENABLE: redraw(); return 0;
    default: return control_base::handle(message, wparam, lparam);
    }
}

// Initialising this constant registers the class without any call from outside; the comma
// expression supplies the value true.
[[maybe_unused]] const bool registered = (register_control_class<scroll_bar>(WC_SCROLLBAR), true);

}  // namespace
}  // namespace zln::win::detail
