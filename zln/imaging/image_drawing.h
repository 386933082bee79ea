#pragma once
// Drawing the library's images onto a device context, stretched into a rectangle in the context's
// stretch mode (the half-tone mode averages). The alpha of an image is not blended here: its owner
// puts a display colour in first.
#include "platform/gfx/afx_gdi.h"
#include "platform/image/pixel_image.h"
#include "zln/imaging/ximage.h"

namespace zln {

// A 24-bit device-independent bitmap section holding a copy of the image's pixels.
HBITMAP make_dib_section(const cl_ximage& image);

// The header of a top-down 32-bit bitmap of that size (blue, green, red and a spare byte a pixel).
BITMAPINFO top_down_32_bit_info(int width, int height);

// Top-down pixels of any depth into (x, y, width, height); a negative width mirrors.
void draw_pixels_stretched(CDC* dc, const ::platform::image::pixel_image& pixels, int x, int y, int width, int height);

}  // namespace zln
