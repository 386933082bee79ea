#pragma once
// Internal: draws with a context's current pen (thin pens pixel by pixel with their dash pattern, wide
// pens through Cairo), shared by lines, rectangles and polygons.
#include "platform/gfx/gdi_internal.h"

namespace zln::gfx {

struct pen_painter {
    explicit pen_painter(draw_scope& scope);
    // Logical coordinates; the end point is not drawn.
    void line(POINT from, POINT to);
    // One pixel of a thin line, surface coordinates, taking the next step of the dash pattern.
    void plot(int sx, int sy);

    draw_scope& s;
    pen_object pen;
    int phase = 0;
};

void set_cairo_colour(cairo_t* cr, COLORREF c);
RECT normalised(int left, int top, int right, int bottom);

}  // namespace zln::gfx
