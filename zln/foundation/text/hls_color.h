#pragma once
// Hue, lightness and saturation on a 0 to 255 scale, for changing the lightness of pixels. The two
// directions pack their bytes differently; callers rely on both packings as they are.
#include "zln/foundation/text/color_text.h"

namespace zln {

// Of a COLORREF: hue in bits 16-23, saturation in bits 8-15, lightness in bits 0-7.
int color_to_hls(const COLORREF* color);

// Of a packed value with lightness in bits 16-23, saturation in bits 8-15 and hue in bits 0-7 (the
// opposite order of color_to_hls): the colour as 0xRRGGBB.
int hls_to_color(const int* packed_hls);

}  // namespace zln
