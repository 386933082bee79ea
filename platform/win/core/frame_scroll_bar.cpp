// The scroll bars of a window's frame under the mouse: hit-testing and the press that scrolls.
#include "platform/win/core/frame_scroll_bar.h"

#include "platform/gfx/scroll_bar_drawing.h"
#include "platform/win/core/window_store.h"

namespace zln::win::detail {
namespace {

// A bar's rectangle on the screen, beside the client area as the frame painter draws it.
RECT bar_rect_on_screen(HWND hwnd, bool vertical) {
    RECT c{};
    GetClientRect(hwnd, &c);
    POINT o = client_origin_on_screen(hwnd);
    if (vertical) return RECT{o.x + c.right, o.y, o.x + c.right + GetSystemMetrics(SM_CXVSCROLL), o.y + c.bottom};
    return RECT{o.x, o.y + c.bottom, o.x + c.right, o.y + c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

// A bar's geometry and how it stands, measured along it.
struct window_frame_bar {
    bool vertical = true;
    RECT r{};
    int length = 0, arrow = 0;
    zln::gfx::scroll_bar_look look;

    window_frame_bar(HWND hwnd, bool is_vertical) : vertical(is_vertical), r(bar_rect_on_screen(hwnd, is_vertical)) {
        length = vertical ? r.bottom - r.top : r.right - r.left;
        arrow = zln::gfx::scroll_arrow_length(length, vertical ? r.right - r.left : r.bottom - r.top);
        zln::gfx::window_scroll_bar_look(hwnd, vertical, look);
    }
    int offset_of(POINT screen_point) const { return vertical ? screen_point.y - r.top : screen_point.x - r.left; }
};

track_position_keeper& keeper() {
    static track_position_keeper k;
    return k;
}

void tell_window(HWND hwnd, bool vertical, UINT code, int position = 0) {
    SendMessage(hwnd, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, unsigned(position) & 0xFFFF), 0);
}

// A thumb's message, its whole position kept first where the window reads it.
void tell_thumb(HWND hwnd, bool vertical, UINT code, int position) {
    if (keeper()) keeper()(hwnd, vertical ? SB_VERT : SB_HORZ, position);
    tell_window(hwnd, vertical, code, position);
}

// The thumb follows the mouse while the button is held; other messages go on as the loop finds them.
// With no input left the drag ends where it stands: nothing waits for a person that is not there.
void drag_frame_thumb(HWND hwnd, const window_frame_bar& bar, POINT pressed_at) {
    int grab = bar.offset_of(pressed_at) - zln::gfx::scroll_thumb(bar.length, bar.arrow, bar.look, bar.look.position).start;
    int position = bar.look.position;
    SetCapture(hwnd);
    MSG msg;
    while (GetCapture() == hwnd && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            int now = zln::gfx::scroll_position_at(bar.length, bar.arrow, bar.look, bar.offset_of(msg.pt) - grab);
            if (now != position) tell_thumb(hwnd, bar.vertical, SB_THUMBTRACK, position = now);
            if (msg.message == WM_LBUTTONUP) break;
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    if (IsWindow(hwnd)) tell_thumb(hwnd, bar.vertical, SB_THUMBPOSITION, position);
}

}  // namespace

void set_track_position_keeper(track_position_keeper k) { keeper() = std::move(k); }

LRESULT frame_scroll_bar_at(HWND hwnd, POINT screen_point) {
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    RECT bar = bar_rect_on_screen(hwnd, true);
    if ((style & WS_VSCROLL) && PtInRect(&bar, screen_point)) return HTVSCROLL;
    bar = bar_rect_on_screen(hwnd, false);
    if ((style & WS_HSCROLL) && PtInRect(&bar, screen_point)) return HTHSCROLL;
    return HTNOWHERE;
}

void track_frame_scroll_bar(HWND hwnd, LRESULT hit, POINT screen_point) {
    if (hit != HTVSCROLL && hit != HTHSCROLL) return;
    window_frame_bar bar(hwnd, hit == HTVSCROLL);
    if (!zln::gfx::scroll_bar_scrolls(bar.look)) return;
    switch (zln::gfx::scroll_bar_part_at(bar.length, bar.arrow, bar.look, bar.offset_of(screen_point))) {
    case zln::gfx::scroll_bar_part::arrow_back:
        if (bar.look.back_enabled) tell_window(hwnd, bar.vertical, SB_LINEUP);
        break;
    case zln::gfx::scroll_bar_part::arrow_forward:
        if (bar.look.forward_enabled) tell_window(hwnd, bar.vertical, SB_LINEDOWN);
        break;
    case zln::gfx::scroll_bar_part::page_back: tell_window(hwnd, bar.vertical, SB_PAGEUP); break;
    case zln::gfx::scroll_bar_part::page_forward: tell_window(hwnd, bar.vertical, SB_PAGEDOWN); break;
    case zln::gfx::scroll_bar_part::thumb: drag_frame_thumb(hwnd, bar, screen_point); break;
    case zln::gfx::scroll_bar_part::none: return;
    }
    if (IsWindow(hwnd)) tell_window(hwnd, bar.vertical, SB_ENDSCROLL);
}

}  // namespace zln::win::detail
