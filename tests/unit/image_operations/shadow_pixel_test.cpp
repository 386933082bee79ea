// The shadow painter: one pixel by darkness, range, opacity and pattern; the pattern positions; the
// passes of each invert mode.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "extension/image_operations/shadow_layers.h"
#include "extension/image_operations/shadow_pixel.h"
#include "platform/gfx/win_types.h"

namespace zln {
namespace {

// The three channels differ, so swapped channels would show in a result. Half way to the grey base
// is (200 + 10) / 2 = 105, then 110 and 115.
constexpr COLORREF shadow_colour = RGB(10, 20, 30);
constexpr COLORREF base_colour = RGB(200, 200, 200);

cl_fast_image filled(int width, int height, COLORREF colour) {
    cl_fast_image image(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.set_pixel(x, y, colour);
    return image;
}

// The output pixel after painting one pixel of a source of that colour onto the base colour.
COLORREF paint(COLORREF source_colour, double opacity, double low, double high, cl_fast_image* pattern = nullptr,
               int mode = 0) {
    // The output starts as the plain base colour, so a result equal to base_colour means that
    // nothing was painted. A null pattern paints without one.
    cl_fast_image output = filled(1, 1, base_colour), source = filled(1, 1, source_colour);
    merge_shadow_pixel(0, 0, output, pattern, source, shadow_colour, mode, 1.0, opacity, low, high);
    return output.get_pixel(0, 0);
}

// The strength of the paint grows from 0 at darkness low to 1 at darkness high, is capped at 1,
// and is then multiplied by the opacity. Darkness is 1 - red / 255 and ignores green and blue:
// RGB(230, 0, 0) counts as light although two of its channels are 0. The last two rows are ranges
// without width, where dividing by high - low would give no usable strength.
TEST(merge_shadow_pixel, paints_by_darkness_range_and_opacity) {
    struct row {
        const char* what;
        COLORREF source;
        double opacity, low, high;
        COLORREF expected;
    } rows[] = {
        {"a black shadow at opacity 100 paints the colour exactly", RGB(0, 0, 0), 1.0, 0.1, 1.0, shadow_colour},
        {"red 230 is darkness 0.098, below 0.1", RGB(230, 0, 0), 1.0, 0.1, 1.0, base_colour},
        {"half opacity blends half way", RGB(0, 0, 0), 0.5, 0.1, 1.0, RGB(105, 110, 115)},
        {"opacity 150 paints no more than the colour", RGB(0, 0, 0), 1.5, 0.1, 1.0, shadow_colour},
        {"a negative opacity paints nothing", RGB(0, 0, 0), -0.5, 0.1, 1.0, base_colour},
        {"high equal to low paints nothing", RGB(0, 0, 0), 1.0, 0.5, 0.5, base_colour},
        {"high below low paints nothing", RGB(0, 0, 0), 1.0, 0.1, 0.0, base_colour},
    };
    for (const row& r : rows) EXPECT_EQ(paint(r.source, r.opacity, r.low, r.high), r.expected) << r.what;
}

// The pattern's own darkness, again read from red alone, is one more factor of the strength: black
// gives 1, white gives 0.
TEST(merge_shadow_pixel, a_pattern_lets_the_shadow_through_where_it_is_dark) {
    cl_fast_image black = filled(1, 1, RGB(0, 0, 0)), white = filled(1, 1, RGB(255, 255, 255));
    cl_fast_image half = filled(1, 1, RGB(153, 0, 0));  // p = 1 - 153 / 255 = 0.4
    EXPECT_EQ(paint(RGB(0, 0, 0), 1.0, 0.1, 1.0, &black), shadow_colour);
    EXPECT_EQ(paint(RGB(0, 0, 0), 1.0, 0.1, 1.0, &white), base_colour);
    // At strength 0.4 each channel moves 0.4 of the way from the base: 200 - 0.4 * 190 = 124, 200
    // - 0.4 * 180 = 128, 200 - 0.4 * 170 = 132.
    EXPECT_EQ(paint(RGB(0, 0, 0), 1.0, 0.1, 1.0, &half), RGB(124, 128, 132));
}

TEST(merge_shadow_pixel, criss_cross_at_cutoff_50_paints_darkness_075_in_two_passes) {
    shadow_settings settings;
    settings.shadow_color = shadow_colour;
    settings.use_criss_cross_shadows = true;
    cl_fast_image source = filled(1, 1, RGB(64, 64, 64));  // darkness 0.749
    // The pictures go in as first pattern, second pattern, shadow, inverted shadow. The cutoff of
    // 0.5 divides the darkness range between the two passes.
    std::vector<shadow_pass> passes = shadow_passes(settings, {nullptr, nullptr, &source, nullptr}, 0.5);
    ASSERT_EQ(passes.size(), 2u);
    // The second pattern's pass at strength (0.749 - 0.5) / 0.5, about half; the first's at full strength.
    EXPECT_EQ(paint(RGB(64, 64, 64), 1.0, passes[0].low, passes[0].high), RGB(105, 110, 115));
    // Darkness 0.749 lies above this pass's high bound of 0.5, so (0.749 - 0.1) / 0.4 = 1.62 is
    // capped at 1. Each paint call starts from a fresh base pixel, so the first pass leaves no
    // trace here.
    EXPECT_EQ(paint(RGB(64, 64, 64), 1.0, passes[1].low, passes[1].high), shadow_colour);
}

// A cutoff of 0 lies below the usual low bound of 0.1, so the range that ends at the cutoff can
// have its bounds reversed. The test runs the real passes over grey levels from black to white to
// show that no such range pushes a channel out of 0 to 255.
TEST(merge_shadow_pixel, cutoff_0_with_criss_cross_keeps_every_channel_a_byte) {
    cl_fast_image first = filled(1, 1, RGB(40, 40, 40)), second = filled(1, 1, RGB(90, 90, 90));
    // This is the invert mode, which selects the passes. The repeat mode of the pattern is the
    // separate literal 0 in the merge call below.
    for (int mode : {0, 1, 2}) {
        shadow_settings settings;
        settings.shadow_color = shadow_colour;
        settings.shadow_color_inverted = RGB(250, 240, 230);
        settings.use_criss_cross_shadows = true;
        settings.shadow_invert_mode = mode;
        for (int red = 0; red <= 255; red += 15) {
            cl_fast_image shadow = filled(1, 1, RGB(red, red, red)), inverted = filled(1, 1, RGB(255 - red, 0, 0));
            // One output serves all passes of a round, so each pass blends over the result of the
            // one before, as in a real painting run.
            cl_fast_image output = filled(1, 1, base_colour);
            for (const shadow_pass& pass : shadow_passes(settings, {&first, &second, &shadow, &inverted}, 0.0))
                merge_shadow_pixel(0, 0, output, pass.pattern, *pass.source, pass.color, 0, 1.0, 1.0, pass.low, pass.high);
            // Every channel lies between the base and the painted colours: no wrapped byte.
            COLORREF result = output.get_pixel(0, 0);
            // The bounds are the smallest and largest value of each channel among the base, the
            // shadow colour and the inverted colour: 200, 10 and 250 for red. A blend stays
            // between them, while a value just below 0 would wrap to near 255 and one just above
            // 255 to near 0, both outside.
            for (auto [channel, low, high] : {std::tuple{GetRValue(result), 10, 250}, {GetGValue(result), 20, 240},
                                              {GetBValue(result), 30, 230}}) {
                EXPECT_GE(channel, low) << mode << " " << red;
                EXPECT_LE(channel, high) << mode << " " << red;
            }
        }
    }
}

// Tiling divides by the scale, rounds, then takes the remainder by the pattern's size. Halves go
// to the even number: 5 / 2 = 2.5 gives 2, and 9 / 2 = 4.5 gives 4, which wraps to 1 in a pattern
// of 3. Stretching maps the output onto the pattern and cuts the fraction: 9 * 3 / 10 = 2.7 gives
// 2.
TEST(merge_shadow_pixel, pattern_positions_by_repeat_mode) {
    struct row {
        const char* what;
        int x, y, output_width, output_height, pattern_width, pattern_height, mode;
        double scale;
        // The position may lie outside the pattern, as -24 and -1 below show, so it has to be
        // checked against the pattern's size before a pixel is read there.
        pattern_position expected;
    } rows[] = {
        {"tiled, scale 2: x 5 rounds to 2", 5, 1, 10, 10, 3, 3, 0, 2.0, {2, 0}},
        {"tiled, scale 2: x 6 rounds to 3, which wraps", 6, 9, 10, 10, 3, 3, 0, 2.0, {0, 1}},
        {"tiled, scale 0 counts as 1", 4, 5, 10, 10, 3, 3, 0, 0.0, {1, 2}},
        {"tiled, a negative scale counts as 1", 4, 5, 10, 10, 3, 3, 0, -2.0, {1, 2}},
        {"stretched", 9, 5, 10, 10, 3, 2, 1, 1.0, {2, 1}},
        {"centred: the pattern's first pixel at the middle", 24, 25, 50, 50, 2, 2, 2, 1.0, {0, 1}},
        {"centred: left of the pattern", 0, 0, 50, 50, 2, 2, 2, 1.0, {-24, -24}},
        {"centred at scale 2, the formula as it stands", 10, 0, 10, 10, 2, 2, 2, 2.0, {2, -3}},
        {"any other mode: the top-left pixel", 7, 3, 10, 10, 3, 3, 7, 1.0, {0, 0}},
        {"a scale too small for any position", 5, 5, 10, 10, 3, 3, 0, 1e-300, {-1, -1}},
    };
    for (const row& r : rows)
        EXPECT_EQ(find_pattern_position(r.x, r.y, r.output_width, r.output_height, r.pattern_width, r.pattern_height,
                                        r.mode, r.scale),
                  r.expected)
            << r.what;
}

// Mode 0 paints the shadow, mode 1 the inverted shadow, mode 2 both, and other modes give no pass.
// The order of the passes is part of the expectation, because later passes blend over earlier
// ones.
TEST(shadow_passes, follow_the_invert_mode_and_criss_cross) {
    // The images stay empty: only their addresses are compared. The colours 1 and 2 likewise just
    // tell the two settings apart.
    cl_fast_image p1, p2, sh, inv;
    shadow_settings settings;
    settings.shadow_color = 1;
    settings.shadow_color_inverted = 2;
    struct pass_row {
        cl_fast_image* pattern;
        cl_fast_image* source;
        COLORREF color;
        double low, high;
    };
    // With criss-cross, the second pattern takes the dark end of the range and the first the rest,
    // meeting at the cutoff of 0.4. In mode 1 the range starts at 0.5 and the split lies at 0.5 +
    // 0.4 / 2 = 0.7.
    struct row {
        int mode;
        bool criss_cross;
        std::vector<pass_row> expected;
    } rows[] = {
        {0, false, {{&p1, &sh, 1, 0.1, 1.0}}},
        {0, true, {{&p2, &sh, 1, 0.4, 1.0}, {&p1, &sh, 1, 0.1, 0.4}}},
        {1, false, {{&p1, &inv, 2, 0.5, 1.0}}},
        {1, true, {{&p2, &inv, 2, 0.7, 1.0}, {&p1, &inv, 2, 0.5, 0.7}}},
        {2, false, {{&p1, &sh, 1, 0.1, 1.0}, {&p2, &inv, 2, 0.1, 1.0}}},
        {2, true, {{&p2, &sh, 1, 0.4, 1.0}, {&p2, &inv, 2, 0.4, 1.0}, {&p1, &inv, 2, 0.1, 0.4}, {&p1, &sh, 1, 0.1, 0.4}}},
        {3, true, {}},
        {-1, false, {}},
    };
    for (const row& r : rows) {
        settings.shadow_invert_mode = r.mode;
        settings.use_criss_cross_shadows = r.criss_cross;
        std::vector<shadow_pass> passes = shadow_passes(settings, {&p1, &p2, &sh, &inv}, 0.4);
        // A differing count has to stop the test here, since the loop below indexes the expected
        // passes by the actual count.
        ASSERT_EQ(passes.size(), r.expected.size()) << r.mode << r.criss_cross;
        for (size_t i = 0; i < passes.size(); ++i) {
            const pass_row& e = r.expected[i];
            EXPECT_EQ(passes[i].pattern, e.pattern) << r.mode << r.criss_cross << i;
            EXPECT_EQ(passes[i].source, e.source) << r.mode << r.criss_cross << i;
            EXPECT_EQ(passes[i].color, e.color) << r.mode << r.criss_cross << i;
            // The bounds may come out of arithmetic on the cutoff, so they are compared with a
            // tolerance for rounding.
            EXPECT_DOUBLE_EQ(passes[i].low, e.low) << r.mode << r.criss_cross << i;
            EXPECT_DOUBLE_EQ(passes[i].high, e.high) << r.mode << r.criss_cross << i;
        }
    }
}

}  // namespace
}  // namespace zln
