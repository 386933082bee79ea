#pragma once
// Scroll bars as the window system draws them, for the bars of a window's frame and for scroll-bar
// controls alike: an arrow button at each end, the trough, and the thumb where the position stands. A bar
// with nothing to scroll (or with both arrows disabled) has grey arrows and no thumb.
#include <functional>

#include "platform/gfx/gdi_objects.h"

struct HWND__;
using HWND = HWND__*;

namespace zln::gfx {

enum class arrow_glyph { up, down, left, right };

// A filled triangle in the middle of the rectangle, in button text colour, or grey when disabled.
void draw_arrow_glyph(HDC dc, const RECT& r, arrow_glyph glyph, bool enabled);

// What a bar shows: its range, page and position, and which arrows are on.
struct scroll_bar_look {
    int minimum = 0, maximum = 0;
    unsigned page = 0;
    int position = 0;
    bool back_enabled = true, forward_enabled = true;
};

// True when the range is larger than a page and an arrow is on: the bar has a thumb.
bool scroll_bar_scrolls(const scroll_bar_look& look);

// The thumb along a bar of this length whose arrow buttons are `arrow` long: offset from the bar's start
// and size, for the given position.
struct thumb_span {
    int start = 0, size = 0;
};
thumb_span scroll_thumb(int length, int arrow, const scroll_bar_look& look, int position);

// How long a bar's arrow buttons are: square, at most half the bar.
int scroll_arrow_length(int length, int across);

// The parts of a bar along its length, as a press finds them.
enum class scroll_bar_part { none, arrow_back, page_back, thumb, page_forward, arrow_forward };
// The part at `offset` from the bar's start.
scroll_bar_part scroll_bar_part_at(int length, int arrow, const scroll_bar_look& look, int offset);
// The position a thumb dragged to start at `thumb_start` (from the bar's start) stands for.
int scroll_position_at(int length, int arrow, const scroll_bar_look& look, int thumb_start);

// Draws a whole bar in r (vertical or horizontal).
void draw_scroll_bar_look(HDC dc, const RECT& r, bool vertical, const scroll_bar_look& look);

// Where the frame painter learns how a window's own bars stand (SB_VERT when vertical, else SB_HORZ);
// the window system's scroll store fills it. False, or no source: a bar with nothing to scroll.
using scroll_bar_look_source = std::function<bool(HWND, bool vertical, scroll_bar_look&)>;
void set_scroll_bar_look_source(scroll_bar_look_source source);
bool window_scroll_bar_look(HWND window, bool vertical, scroll_bar_look& look);

}  // namespace zln::gfx
