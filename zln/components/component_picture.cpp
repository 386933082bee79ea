// Trimming and squaring the pictures of ready-made components.
#include "zln/components/component_picture.h"

#include <algorithm>

namespace zln {

bool trim_and_square_component_picture(cl_fast_image& picture, cl_fast_image& squared) {
    const int width = picture.GetWidth(), height = picture.GetHeight();
    if (picture.IsNull() || width <= 0 || height <= 0) return false;
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((picture.get_pixel_or_white(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // An all-white picture has no trimming rectangle: it stays whole.
    if (right < 0) left = 0, top = 0, right = width - 1, bottom = height - 1;
    const int cut_width = right - left + 1, cut_height = bottom - top + 1;
    const int side = std::max(cut_width, cut_height);
    cl_fast_image square(side, side, 24);
    if (square.IsNull()) return false;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) square.set_pixel(x, y, 0xFFFFFF);
    const int dx = (side - cut_width) / 2, dy = (side - cut_height) / 2;
    for (int y = 0; y < cut_height; ++y)
        for (int x = 0; x < cut_width; ++x)
            square.set_pixel(dx + x, dy + y, picture.get_pixel_or_white(left + x, top + y) & 0xFFFFFF);
    squared = square;
    return true;
}

}  // namespace zln
