// The scroll bars of a control's frame under the mouse.
#include "platform/win/controls/frame_scroll_bar.h"

#include "platform/win/controls/control_api.h"

namespace zln::win::detail {
namespace {

using zln::gfx::scroll_bar_part;

// One of a window's frame bars, in client coordinates, with how it stands.
struct frame_bar {
    RECT r{};
    bool vertical = true;
    zln::gfx::scroll_bar_look look;

    int length() const { return vertical ? r.bottom - r.top : r.right - r.left; }
    int arrow() const { return zln::gfx::scroll_arrow_length(length(), vertical ? r.right - r.left : r.bottom - r.top); }
    int offset(POINT p) const { return vertical ? p.y - r.top : p.x - r.left; }
};

// The bar of the window's frame (vertical or not) when its style shows one there.
bool find_bar(HWND hwnd, bool vertical, frame_bar& bar) {
    // The style bit decides first, so a window without this bar costs no rectangle work.
    auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    if (!(style & (vertical ? WS_VSCROLL : WS_HSCROLL))) return false;
    RECT client, window;
    GetClientRect(hwnd, &client);
    GetWindowRect(hwnd, &window);
    // GetWindowRect answers in screen coordinates; mapping both corners makes them comparable with
    // the bar, which lies just outside the client area.
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&window), 2);
    bar.vertical = vertical;
    bar.r = vertical ? RECT{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom}
                     : RECT{client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    // A window whose frame leaves the bar no room (a combo box's) shows none.
    if (bar.r.right > window.right || bar.r.bottom > window.bottom) return false;
    zln::gfx::window_scroll_bar_look(hwnd, vertical, bar.look);
    return true;
}

// Tries the vertical bar first. Only after true does bar describe a hit; after false it may hold
// the last bar looked at.
bool find_bar_at(HWND hwnd, POINT p, frame_bar& bar) {
    for (bool vertical : {true, false})
        if (find_bar(hwnd, vertical, bar) && PtInRect(&bar.r, p)) return true;
    return false;
}

}  // namespace

bool frame_scroll_tracker::press(HWND hwnd, POINT p) {
    frame_bar bar;
    if (!find_bar_at(hwnd, p, bar)) return false;
    vertical_ = bar.vertical;
    // A bar with nothing to scroll still takes the press and the capture, but as part none, so no
    // scroll code goes out until release sends SB_ENDSCROLL.
    part_ = zln::gfx::scroll_bar_scrolls(bar.look) ? zln::gfx::scroll_bar_part_at(bar.length(), bar.arrow(), bar.look, bar.offset(p))
                                                   : scroll_bar_part::none;
    tracking_ = true;
    SetCapture(hwnd);
    switch (part_) {
    case scroll_bar_part::arrow_back: tell(hwnd, SB_LINEUP); break;
    case scroll_bar_part::arrow_forward: tell(hwnd, SB_LINEDOWN); break;
    case scroll_bar_part::page_back: tell(hwnd, SB_PAGEUP); break;
    case scroll_bar_part::page_forward: tell(hwnd, SB_PAGEDOWN); break;
    case scroll_bar_part::thumb:
        // Keeps the distance from the thumb's start, so the thumb does not jump to the mouse: a
        // press at 46 on a thumb starting at 40 gives 6, and a drag to 60 puts its start at 54.
        grab_ = bar.offset(p) - zln::gfx::scroll_thumb(bar.length(), bar.arrow(), bar.look, bar.look.position).start;
        track_pos_ = bar.look.position;
        break;
    case scroll_bar_part::none: break;
    }
    return true;
}

void frame_scroll_tracker::drag(HWND hwnd, POINT p) {
    frame_bar bar;
    if (part_ != scroll_bar_part::thumb || !find_bar(hwnd, vertical_, bar)) return;
    int position = zln::gfx::scroll_position_at(bar.length(), bar.arrow(), bar.look, bar.offset(p) - grab_);
    // Mouse moves that leave the position unchanged send nothing.
    if (position == track_pos_) return;
    track_pos_ = position;
    tell(hwnd, SB_THUMBTRACK, position);
}

void frame_scroll_tracker::release(HWND hwnd) {
    // The part is saved before the state is cleared, because the messages below still depend on
    // it.
    scroll_bar_part was = part_;
    tracking_ = false;
    part_ = scroll_bar_part::none;
    // ReleaseCapture sends WM_CAPTURECHANGED before it returns, when tracking_ is already false;
    // this flag lets capture_changed still claim the message.
    releasing_ = true;
    ReleaseCapture();
    releasing_ = false;
    if (was == scroll_bar_part::thumb) tell(hwnd, SB_THUMBPOSITION, track_pos_);
    tell(hwnd, SB_ENDSCROLL);
}

bool frame_scroll_tracker::capture_changed() {
    bool ours = tracking_ || releasing_;
    // Losing the capture midway ends the drag here without sending any scroll code.
    tracking_ = false;
    part_ = scroll_bar_part::none;
    return ours;
}

void frame_scroll_tracker::tell(HWND hwnd, UINT code, int position) const {
    // The position travels in the high word, so only its low 16 bits reach the control.
    SendMessage(hwnd, vertical_ ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, unsigned(position) & 0xFFFF), 0);
}

}  // namespace zln::win::detail
