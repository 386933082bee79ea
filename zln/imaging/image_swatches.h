#pragma once
// The three drawings next to the image class: the colour swatch of a menu entry, the corner marker of
// a thumbnail of a transparent material, and a material swatch put into an image list. Coordinates on
// device contexts count from the top-left.
#include <memory>

#include "platform/gfx/afx_gdi.h"

namespace zln {

// A 13 x 13 bitmap: the 12 x 12 square at the bottom-left in the colour, the top row and right column in
// the menu colour. It becomes the entry's swatch (a swatch it held before is released) and is returned.
CBitmap* make_color_swatch_bitmap(std::unique_ptr<CBitmap>& entry_swatch, COLORREF color);

// The lower-right triangle in a lighter form of the colour, outlined in gray.
void draw_thumbnail_corner_marker(CDC* dc, COLORREF color, int width, int height);

// Paints a material swatch of width x height at the context's origin: the colour plain, framed, oval,
// quartered (daylight) or as a glowing bulb, with the marks of reflective (a dot), transparent (the corner
// marker) and glowing materials and the green bar of a marked one. Without body only the lines and marks
// are painted over what is there.
void paint_material_swatch(CDC& dc, COLORREF color, double transparency, double highlight, int width, int height,
                           double glow, bool quartered, bool oval, bool framed, bool marked, bool body);

// Draws a swatch of width x height and puts it at `index` of the list (replacing) or at its end. The
// drawing bitmap is made compatible with window_dc (the window's client context; null: the screen).
// Always true.
bool draw_material_swatch_to_image_list(HDC window_dc, CImageList* list, int index, int unused_1, int unused_2,
                                        COLORREF color, double transparency, double highlight, int width,
                                        int height, double glow, bool quartered, bool oval, bool framed,
                                        bool marked);

}  // namespace zln
