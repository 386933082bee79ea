#pragma once
// The structures and calls of the standard and common controls, and the scripted user's actions on
// them: choosing a list or combo entry, dragging a trackbar, clicking an up-down control.
#include <string>
#include <vector>

#include "platform/win/core/window_queries.h"
#include "platform/win/core/win_api.h"

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};

struct UDACCEL {
    UINT nSec;
    UINT nInc;
};

struct PBRANGE {
    int iLow;
    int iHigh;
};

// Window scroll bars (SB_HORZ, SB_VERT) are kept per window; SB_CTL asks the scroll-bar control.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

namespace zln::win {

// The buttons of the radio group the button belongs to: from the nearest WS_GROUP sibling at or
// before it to the next WS_GROUP sibling, radio buttons only, in order.
std::vector<HWND> radio_group_of(HWND button);

// The scripted user chooses the entry (by its text when text is given, else by index): a click on it
// in a list box (scrolled into view first), the choice from the drop-down list of a combo box.
void queue_choose_entry(const window_query& target, int index, const std::string& text = {});
// Drags the trackbar's thumb to the position.
void queue_drag_slider(const window_query& target, int position);
// Clicks the up (or right) arrow of an up-down control, or its down (left) arrow.
void queue_spin_click(const window_query& target, bool up);

}  // namespace zln::win
