/*
 * Runs the colour conversions over tables of worked inputs. Two byte orders meet here: a COLORREF
 * holds red in its low byte, while the rgb integers hold it in the high one, so 0x0080FF and
 * 0xFF8000 are the same orange. The two hue, lightness and saturation packings differ in order as
 * well.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/text/color_text.h"
#include "zln/foundation/text/hls_color.h"

namespace zln {
namespace {

// Incomplete texts have fixed results: two components give 0x0AFFFF, in which the second number,
// 20, does not survive, and a lone component or a colour name gives 0.
TEST(color_text, reads_rgb_texts_as_0xRRGGBB) {
    struct row {
        const char* text;
        int rgb;
    } rows[] = {
        {"#FF8000", 0xFF8000},     {"#00FF8000", 0xFF8000},  {"(255, 128, 0)", 0xFF8000},
        {"(1, 2, 3)  ", 0x010203}, {"(10, 20)", 0x0AFFFF},   {"16744448", 0xFF8000},
        {"33554431", 0xFFFFFF},    {"red", 0},                {"(255)", 0},
    };
    for (const auto& r : rows) EXPECT_EQ(r.rgb, get_rgb_from_text(r.text)) << r.text;
}

TEST(color_text, reads_colorref_texts_with_hex_kept_as_written) {
    struct row {
        const char* text;
        COLORREF color;
    } rows[] = {
        // "#RRGGBB" lands unchanged, so Windows draws #FF8000 as blue 255, green 128, red 0.
        {"#FF8000", 0xFF8000},
        {"255,128,0", 0x0080FF},
        {"1,2", 0x000201},
        {"300,,-1", 0xFF002C},
        {"1,2,3,4", 0x030201},
        {"", 0},
    };
    for (const auto& r : rows) {
        // The non-zero start value shows that an empty text writes 0 instead of leaving the colour
        // alone. In the table, 300 is 0x12C and keeps its low byte 0x2C, while -1 becomes 0xFF.
        COLORREF color = 0x123456;
        get_colorref_from_text(color, r.text);
        EXPECT_EQ(r.color, color) << r.text;
    }
}

TEST(color_text, writes_colour_texts) {
    EXPECT_EQ("(255, 128, 0)", color_to_text(0x0080FF));
    EXPECT_EQ("#ff8000", colorref_to_hex_text(0x0080FF));
    EXPECT_EQ(0x112233, get_rgb_from_bytes(0x11, 0x22, 0x33));
    for (COLORREF color : {0x000000u, 0x0080FFu, 0xFFFFFFu, 0x0A0B0Cu})
        EXPECT_EQ(color, parse_color_text(colorref_to_hex_text(color))) << color;
}

TEST(hls_color, packs_hue_saturation_lightness_from_a_colorref) {
    struct row {
        COLORREF color;
        int hls;
    } rows[] = {
        {0x000000, 0xAA0000},  // greys: hue 170, saturation 0
        {0x808080, 0xAA0080},
        {0xFFFFFF, 0xAA00FF},
        {0x0000FF, 0x00FF80},  // red
        {0x00FF00, 0x55FF80},  // green
        {0xFF0000, 0xAAFF80},  // blue
        {0x8000FF, 0xEBFF80},  // red at the maximum with a negative hue wraps to 235
        {0x000064, 0x00FF32},  // dark: the floating-point saturation branch
    };
    for (const auto& r : rows) EXPECT_EQ(r.hls, color_to_hls(&r.color)) << std::hex << r.color;
}

// Lightness 102 is 0.4 of 255; at full saturation the strongest primary is twice that, 0.8 or 204,
// hence 0xCC.
TEST(hls_color, converts_lightness_first_packing_to_0xRRGGBB) {
    struct row {
        int packed;
        int rgb;
    } rows[] = {
        {0x000000, 0x000000},
        {0xFF0000, 0xFFFFFF},
        {0x66FF55, 0x00CC00},  // lightness 102, saturation 255, hue 85: green
        // Lightness 128 lies just above one half, so the other primaries keep 1; in single precision the
        // strongest one ends just below 255.
        {0x80FF00, 0xFE0101},
        {0x80FFAA, 0x0101FE},
    };
    for (const auto& r : rows) EXPECT_EQ(r.rgb, hls_to_color(&r.packed)) << std::hex << r.packed;
}

TEST(hls_color, round_trips_with_hue_and_lightness_swapped) {
    for (COLORREF color : {0x0000FFu, 0x00FF00u, 0xFF0000u, 0x0080FFu, 0x404040u, 0x3C78C8u, 0xC8643Cu, 0x102030u}) {
        int hls = color_to_hls(&color);
        // color_to_hls puts hue in the top byte, where hls_to_color expects lightness, so green's
        // 0x55FF80 has to become 0x80FF55.
        int swapped = (hls & 0xFF) << 16 | (hls & 0xFF00) | ((hls >> 16) & 0xFF);
        int rgb = hls_to_color(&swapped);
        int red = static_cast<int>(color & 0xFF), green = static_cast<int>((color >> 8) & 0xFF),
            blue = static_cast<int>((color >> 16) & 0xFF);
        // Rounding to whole bytes in both directions costs a few units, so exact equality would
        // fail.
        EXPECT_NEAR(red, (rgb >> 16) & 0xFF, 3) << std::hex << color;
        EXPECT_NEAR(green, (rgb >> 8) & 0xFF, 3) << std::hex << color;
        EXPECT_NEAR(blue, rgb & 0xFF, 3) << std::hex << color;
    }
}

}  // namespace
}  // namespace zln
