#pragma once
// The drawing functions of owner-drawn dialog items: bevelled frames, colour swatches and centred
// texts. Each draws inside the rectangle it is given (the device context's coordinates).
#include <string>

#include "platform/gfx/afx_gdi.h"

namespace zln {

inline constexpr int frame_sunken = 1;
inline constexpr int frame_raised = 2;
inline constexpr int frame_plain = 4;

// Frames and bevels by style bits; the rectangle shrinks by every frame drawn, so the caller goes on
// drawing inside it.
void draw_3d_frame(CDC* dc, RECT& rect, int style);
// Fills the rectangle with the colour (its low 24 bits) and moves its left edge to its middle.
void fill_colour_swatch(CDC* dc, RECT& rect, COLORREF colour);
// One line, centred both ways, transparent; the text colour is put back afterwards.
void draw_centred_text(CDC* dc, const RECT& rect, const std::string& text, COLORREF colour);
// Every two-character "\n" becomes a line break; the lines are centred horizontally.
void draw_multiline_text(CDC* dc, const RECT& rect, const std::string& text, COLORREF colour);

}  // namespace zln
