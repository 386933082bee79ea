// Trimming and squaring the pictures of ready-made components.
#include "zln/components/component_picture.h"

#include <algorithm>

namespace zln {

// The bounds start inverted, left and top past the far edges and right and bottom at -1, so the
// first non-white pixel sets all four. A right of -1 after the scan therefore means that no such
// pixel was found.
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
    // Both edges are inside the cut, hence the added 1. Columns 10 to 49 and rows 0 to 19 give a
    // cut of 40 by 20, a side of 40, and offsets dx 0 and dy 10 below.
    const int cut_width = right - left + 1, cut_height = bottom - top + 1;
    const int side = std::max(cut_width, cut_height);
    cl_fast_image square(side, side, 24);
    if (square.IsNull()) return false;
    // The copy below covers only the cut rectangle, so the margins around it must be white
    // beforehand.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) square.set_pixel(x, y, 0xFFFFFF);
    const int dx = (side - cut_width) / 2, dy = (side - cut_height) / 2;
    for (int y = 0; y < cut_height; ++y)
        for (int x = 0; x < cut_width; ++x)
            square.set_pixel(dx + x, dy + y, picture.get_pixel_or_white(left + x, top + y) & 0xFFFFFF);
    // The target is assigned only after the last failure exit, which keeps it unchanged whenever
    // false is returned.
    squared = square;
    return true;
}

void draw_component_placeholder(CDC* dc, const RECT& box) {
    if (!dc || box.right <= box.left || box.bottom <= box.top) return;
    dc->FillSolidRect(&box, RGB(255, 255, 255));
    CBrush frame(RGB(200, 200, 200));
    dc->FrameRect(&box, &frame);
    // A box seen from above one corner, a third of the shorter side across.
    const int side = std::min(box.right - box.left, box.bottom - box.top) / 3;
    // A box whose shorter side is under 36 pixels gets only the white ground and the frame.
    if (side < 12) return;
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int half = side / 2, quarter = side / 4;
    const POINT top{cx, cy - half}, left{cx - half, cy - quarter}, right{cx + half, cy - quarter};
    const POINT middle{cx, cy}, left_low{cx - half, cy + quarter}, right_low{cx + half, cy + quarter},
        bottom{cx, cy + half};
    CPen pen(PS_SOLID, 2, RGB(190, 190, 190));
    CPen* old = dc->SelectObject(&pen);
    auto line = [dc](POINT a, POINT b) {
        dc->MoveTo(a);
        dc->LineTo(b);
    };
    line(top, right), line(right, right_low), line(right_low, bottom), line(bottom, left_low), line(left_low, left);
    line(left, top), line(left, middle), line(middle, right), line(middle, bottom);
    // The old pen goes back before the local pen is destroyed, since a pen must not be deleted
    // while a device context holds it.
    dc->SelectObject(old);
}

}  // namespace zln
