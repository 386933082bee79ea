/*
 * Converts colours to and from hue, lightness and saturation, each scaled to 0..255. The packings
 * differ: color_to_hls takes red in the low byte and returns hue, saturation, lightness from high
 * to low, while hls_to_color expects lightness, saturation, hue and returns red in the high byte.
 * A round trip therefore needs repacking in between.
 */
#include "zln/foundation/text/hls_color.h"

#include <algorithm>

namespace zln {
namespace {

constexpr int hls_max = 255;
constexpr int grey_hue = 170;

float hls_value(float m1, float m2, float hue) {
    // One turn is enough, because the caller passes hues from -120 to 480.
    if (hue > 360) hue -= 360;
    else if (hue < 0) hue += 360;
    if (hue < 60) return m1 + (m2 - m1) * hue / 60;
    if (hue < 180) return m2;
    if (hue < 240) return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
}

}  // namespace

int color_to_hls(const COLORREF* color) {
    const int red = static_cast<int>(*color & 0xFF);
    const int green = static_cast<int>((*color >> 8) & 0xFF);
    const int blue = static_cast<int>((*color >> 16) & 0xFF);
    const int max = std::max({red, green, blue});
    const int min = std::min({red, green, blue});
    const int lightness = static_cast<int>((max + min + 1) * hls_max / 510.0);
    // Grey must leave here, since the hue formulas divide by max - min.
    if (max == min) return grey_hue << 16 | lightness;

    const int d = max - min;
    int saturation;
    // With max above min, neither divisor can be 0.
    if (lightness <= 127) saturation = static_cast<int>((d * hls_max + (max + min) * 0.5) / (max + min));
    else saturation = (d * hls_max + (510 - max - min) / 2) / (510 - max - min);

    auto delta = [&](int x) { return ((max - x) * 42 + d / 2) / d; };
    auto delta_exact = [&](int x) { return ((max - x) * 42.5 + d * 0.5) / d; };
    int hue;
    // Pure red, green and blue give 0, 85 and 170.
    if (red == max) hue = static_cast<int>(delta_exact(blue) - delta_exact(green));
    else if (green == max) hue = delta(red) - delta(blue) + 85;
    else hue = delta(green) - delta(red) + 170;
    // Wraps negative hues: red 255, green 0, blue 128 gives -21, stored as 235.
    hue &= 0xFF;
    return hue << 16 | saturation << 8 | lightness;
}

int hls_to_color(const int* packed_hls) {
    const float lightness = static_cast<float>((*packed_hls >> 16) & 0xFF) / hls_max;
    const float saturation = static_cast<float>((*packed_hls >> 8) & 0xFF) / hls_max;
    const float hue = static_cast<float>(*packed_hls & 0xFF) * 360 / hls_max;
    // The multiplication copies the grey level into all three bytes.
    if (saturation == 0) return static_cast<int>(lightness * hls_max) * 0x010101;
    const float m2 = lightness <= 0.5f ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const float m1 = 2 * lightness - m2;
    const int red = static_cast<int>(hls_value(m1, m2, hue + 120) * hls_max);
    const int green = static_cast<int>(hls_value(m1, m2, hue) * hls_max);
    const int blue = static_cast<int>(hls_value(m1, m2, hue - 120) * hls_max);
    return red << 16 | green << 8 | blue;
}

}  // namespace zln
