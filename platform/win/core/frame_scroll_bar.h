#pragma once
// The scroll bars of a window's frame as the user works them: which bar lies under a point, and a press
// on one (an arrow, the trough, the thumb dragged) told to the window as WM_VSCROLL or WM_HSCROLL, as the
// default window procedure does it for every window that shows a bar.
#include <functional>

#include "platform/win/core/win_api.h"

namespace zln::win::detail {

// HTVSCROLL or HTHSCROLL where a bar of the window's frame lies under the screen point, else HTNOWHERE.
LRESULT frame_scroll_bar_at(HWND hwnd, POINT screen_point);
// A press on a bar (hit as frame_scroll_bar_at answers): an arrow scrolls a line, the trough a page; a
// press on the thumb follows the mouse (SB_THUMBTRACK) until the button goes up (SB_THUMBPOSITION). A
// bar with nothing to scroll does nothing.
void track_frame_scroll_bar(HWND hwnd, LRESULT hit, POINT screen_point);

// Where a dragged thumb's position is kept for the window to read whole (GetScrollInfo with
// SIF_TRACKPOS), since its messages carry only 16 bits of it; the window system's scroll store sets it
// for the window's bar (SB_VERT or SB_HORZ).
using track_position_keeper = std::function<void(HWND hwnd, int bar, int position)>;
void set_track_position_keeper(track_position_keeper keeper);

}  // namespace zln::win::detail
