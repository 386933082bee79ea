#pragma once
// The scroll bars a control's WS_VSCROLL and WS_HSCROLL styles put in its frame, under the mouse: a press
// on an arrow or on the track sends the control WM_VSCROLL (WM_HSCROLL for the bar below) with a line or a
// page, a drag of the thumb SB_THUMBTRACK as it moves and SB_THUMBPOSITION where it is let go, and every
// release SB_ENDSCROLL, as the platform's frame bars do; the control moves its position itself.
#include "platform/gfx/scroll_bar_drawing.h"
#include "platform/win/core/win_api.h"

namespace zln::win::detail {

class frame_scroll_tracker {
public:
    // A left-button press at a client point: true when it fell on one of the bars, which then has the mouse.
    bool press(HWND hwnd, POINT client_point);
    bool is_tracking() const { return tracking_; }
    // The mouse moved (client point) while the bar has it.
    void drag(HWND hwnd, POINT client_point);
    // The button let go while the bar has the mouse.
    void release(HWND hwnd);
    // WM_CAPTURECHANGED: true when it ends (or comes of) the bar's hold on the mouse, which the control never saw.
    bool capture_changed();

private:
    bool tracking_ = false, releasing_ = false;
    bool vertical_ = true;
    zln::gfx::scroll_bar_part part_ = zln::gfx::scroll_bar_part::none;
    int grab_ = 0;        // where along the thumb the press took it
    int track_pos_ = 0;   // the position the dragged thumb stands for

    void tell(HWND hwnd, UINT code, int position = 0) const;
};

}  // namespace zln::win::detail
