#pragma once
// One pixel of shadow painted into a picture, through an optional hatch pattern.
#include "zln/foundation/image/fast_image.h"

namespace zln {

// How a pattern covers the picture: 0 tiled, 1 stretched, 2 centred; any other mode uses the pattern's
// top-left pixel everywhere.
enum shadow_pattern_mode { pattern_tiled = 0, pattern_stretched = 1, pattern_centred = 2 };

// The pattern pixel that covers picture pixel (x, y) of an output of that size; scale 0 or less counts as
// 1. A position outside int's range comes back as (-1, -1), outside every pattern.
struct pattern_position {
    int u;
    int v;
    friend bool operator==(const pattern_position&, const pattern_position&) = default;
};
pattern_position find_pattern_position(int x, int y, int output_width, int output_height, int pattern_width,
                                       int pattern_height, int mode, double scale);

// Paints shadow at (x, y) of the output: the source's darkness d = 1 - red / 255 between low and high
// gives the strength (0..1), a pattern (none: null) lets the shadow through where it is dark, and the
// colour is blended in by strength x pattern x opacity, limited to 0..1. A darkness below low, or high
// not above low, paints nothing. Reads outside the source or the pattern see white.
void merge_shadow_pixel(int x, int y, cl_fast_image& output, cl_fast_image* pattern, cl_fast_image& source,
                        COLORREF color, int mode, double scale, double opacity, double low, double high);

}  // namespace zln
