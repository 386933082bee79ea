#pragma once
// The pictures of ready-made components as the browser shows them: trimmed of their pure white border
// and centred on a white square.
#include "platform/gfx/afx_gdi.h"
#include "zln/foundation/image/fast_image.h"

namespace zln {

// The picture cut to the smallest rectangle that holds every pixel that is not pure white (0xFFFFFF),
// then copied into the middle of a white square whose side is the larger of the cut width and height.
// A picture without any such pixel is kept whole and squared. False (and the target untouched) for an
// empty picture.
bool trim_and_square_component_picture(cl_fast_image& picture, cl_fast_image& squared);

// What a component's picture box shows while it has no picture: white, framed in light grey, with the
// outline of a box in its middle, so the user sees where the picture will be.
void draw_component_placeholder(CDC* dc, const RECT& box);

}  // namespace zln
