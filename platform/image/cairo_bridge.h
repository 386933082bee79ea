#pragma once
// Conversion between the pixel core and Cairo image surfaces, the bitmaps of the graphics layer. Only
// code inside platform/ includes this header. Both sides keep rows top-down.
#include <cairo.h>

#include "platform/image/pixel_image.h"

namespace platform::image {

// A new surface holding a copy of the pixels: ARGB32 (premultiplied, as Cairo wants it) when the image
// has alpha, else RGB24. Null for an empty image or when Cairo cannot make the surface. The caller owns it.
cairo_surface_t* make_cairo_surface(const pixel_image& image);

// A copy of an ARGB32 or RGB24 surface: 32 bits with inline alpha (unpremultiplied) for ARGB32, 24 bits
// for RGB24; empty for any other format.
pixel_image from_cairo_surface(cairo_surface_t* surface);

}  // namespace platform::image
