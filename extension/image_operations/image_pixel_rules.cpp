// The per-pixel rules of the image operations.
#include "extension/image_operations/image_pixel_rules.h"

#include <cstdlib>

#include "extension/image_operations/image_operations.h"
#include "platform/gfx/win_types.h"

namespace zln {
namespace {

// Decides for single pixels what the image operations write: whether a pixel is key, which colour
// and alpha it gets, and how two pixels blend or combine. The functions keep no state and see no
// positions, so callers may apply them in any order. Blends run one formula over red, green and
// blue through per_channel, while the shadow and difference rules first judge pixels by their
// whole-number luminance.
int luminance(COLORREF color) { return static_cast<int>(get_pixel_intensity(color, 0)); }

template <class F>
COLORREF per_channel(COLORREF a, COLORREF b, F&& channel) {
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
               channel(GetBValue(a), GetBValue(b)));
}

}  // namespace

int alpha_swap_threshold(int tolerance_percent) {
    // Wide arithmetic: a huge setting must not overflow.
    long long threshold = static_cast<long long>(tolerance_percent) * 255 / 100 + 1;
    // Channels differ by 0 to 255, so 256 already matches every pixel and -1 matches none;
    // limiting to these loses nothing and makes the narrowing to int harmless.
    if (threshold > 256) return 256;
    if (threshold < -1) return -1;
    return static_cast<int>(threshold);
}

// The limit is inclusive and applies to each channel alone: key value 200 with threshold 26
// accepts 174 to 226, and one channel outside its range is enough to make the pixel content.
bool is_within_key(COLORREF pixel, COLORREF key, int threshold) {
    return std::abs(GetRValue(pixel) - GetRValue(key)) <= threshold &&
           std::abs(GetGValue(pixel) - GetGValue(key)) <= threshold &&
           std::abs(GetBValue(pixel) - GetBValue(key)) <= threshold;
}

alpha_pixel alpha_from_key(COLORREF pixel, COLORREF key) {
    if (pixel == key) return {alpha_key_fill, 0, false};
    return {pixel, 255, true};
}

alpha_pixel alpha_from_two_renderings(COLORREF first, COLORREF second, COLORREF key) {
    if (first == key) return {alpha_key_fill, 0, false};
    if (first == second) return {first, 255, true};
    return {second, 100, true};
}

COLORREF blend_overlay(COLORREF base, COLORREF overlay, int alpha) {
    if (alpha < 5) return base;
    if (alpha > 250) return overlay;
    // The weights add up to 255, so the result stays within 0..255 without a limit. Alpha 100 with
    // base 200 and overlay 50 gives (155 * 200 + 100 * 50) / 255 = 141.
    return per_channel(base, overlay, [alpha](int b, int o) { return ((255 - alpha) * b + alpha * o) / 255; });
}

bool is_near_white(COLORREF color) { return GetRValue(color) > 192 && GetGValue(color) > 192 && GetBValue(color) > 192; }

COLORREF blend_edge(COLORREF image, COLORREF edge, double weight) {
    if (!(weight > 0)) weight = 0;  // also NaN
    if (weight > 1) weight = 1;
    return per_channel(image, edge, [weight](int i, int e) { return channel_from(i * (1 - weight) + e * weight); });
}

std::optional<combine_operation> find_combine_operation(const std::string& name) {
    if (name == "AVERAGE") return combine_operation::average;
    if (name == "KEEP_DIFFERENCES") return combine_operation::keep_differences;
    if (name == "MERGE_SHADOW") return combine_operation::merge_shadow;
    if (name == "MASK_SHADOW") return combine_operation::mask_shadow;
    return std::nullopt;
}

COLORREF combine_pixels(combine_operation operation, COLORREF first, COLORREF second) {
    switch (operation) {
        case combine_operation::average:
            return per_channel(first, second, [](int a, int b) { return (a + b) / 2; });
        case combine_operation::keep_differences:
            // Pixels of nearly equal luminance turn white, so what remains of the first image is
            // where the two differ by 32 or more.
            return std::abs(luminance(first) - luminance(second)) < 32 ? image_white : first;
        case combine_operation::merge_shadow: {
            int l2 = luminance(second);
            if (l2 >= 192) return first;
            // The darker the second pixel, the more of it shows. With l2 = 100, a = 200 and b =
            // 100 the result is (155 * 100 + 100 * 200) / 255 = 139.
            return per_channel(first, second, [l2](int a, int b) { return ((255 - l2) * b + l2 * a) / 255; });
        }
        case combine_operation::mask_shadow:
            return luminance(second) < 192 ? image_white : first;
    }
    return first;
}

}  // namespace zln
