// One pixel of shadow, through an optional hatch pattern.
#include "extension/image_operations/shadow_pixel.h"

#include <cmath>
#include <limits>

#include "extension/image_operations/image_operations.h"
#include "platform/gfx/win_types.h"

namespace zln {
namespace {

constexpr pattern_position outside_every_pattern{-1, -1};

// Truncated toward zero; false when the value is no whole number of int's range (a tiny scale).
bool truncate_to_int(double value, int& out) {
    if (!(value > std::numeric_limits<int>::min() - 1.0 && value < std::numeric_limits<int>::max() + 1.0)) return false;
    out = static_cast<int>(value);
    return true;
}

double limit_to_unit(double value) {
    if (!(value > 0)) return 0;  // also NaN
    return value > 1 ? 1 : value;
}

}  // namespace

pattern_position find_pattern_position(int x, int y, int output_width, int output_height, int pattern_width,
                                       int pattern_height, int mode, double scale) {
    if (!(scale > 0)) scale = 1;
    int u = 0, v = 0;
    switch (mode) {
        case pattern_tiled:
            if (!truncate_to_int(std::floor(x / scale + 0.49999), u) || !truncate_to_int(std::floor(y / scale + 0.49999), v))
                return outside_every_pattern;
            return {u % pattern_width, v % pattern_height};
        case pattern_stretched:
            return {static_cast<int>(static_cast<long long>(pattern_width) * x / output_width),
                    static_cast<int>(static_cast<long long>(pattern_height) * y / output_height)};
        case pattern_centred:
            // Exact at scale 1 only: the offset is taken in picture pixels, the position in pattern pixels.
            if (!truncate_to_int(x / scale - (output_width - pattern_width * scale) * 0.5, u) ||
                !truncate_to_int(y / scale - (output_height - pattern_height * scale) * 0.5, v))
                return outside_every_pattern;
            return {u, v};
        default:
            return {0, 0};
    }
}

void merge_shadow_pixel(int x, int y, cl_fast_image& output, cl_fast_image* pattern, cl_fast_image& source,
                        COLORREF color, int mode, double scale, double opacity, double low, double high) {
    const double darkness = 1 - GetRValue(source.get_pixel_or_white(x, y)) / 255.0;
    if (low > darkness || !(high > low)) return;
    const double strength = limit_to_unit((darkness - low) / (high - low));
    double pattern_factor = 1;
    if (pattern) {
        pattern_position at = find_pattern_position(x, y, output.GetWidth(), output.GetHeight(), pattern->GetWidth(),
                                                    pattern->GetHeight(), mode, scale);
        // Dark pattern pixels let the shadow through; outside the pattern is white, which lets none.
        pattern_factor = 1 - GetRValue(pattern->get_pixel_or_white(at.u, at.v)) / 255.0;
    }
    const double weight = limit_to_unit(pattern_factor * strength * opacity);
    const COLORREF old = output.get_pixel(x, y);
    auto mix = [weight](int paint, int under) { return channel_from(paint * weight + under * (1 - weight)); };
    output.set_pixel_rgb_parts(x, y, mix(GetRValue(color), GetRValue(old)), mix(GetGValue(color), GetGValue(old)),
                               mix(GetBValue(color), GetBValue(old)));
}

}  // namespace zln
