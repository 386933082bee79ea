// The per-pixel rules of the image operations, the content box and the washes, as tables.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>

#include "extension/image_operations/image_operations.h"
#include "extension/image_operations/image_pixel_rules.h"
#include "extension/image_operations/shadow_layers.h"
#include "platform/gfx/win_types.h"

namespace zln {
namespace {

constexpr COLORREF white = RGB(255, 255, 255);

// The threshold is the percentage of 255, cut to a whole number, plus 1: 10 gives 25 + 1 = 26. It
// stops at 256, and even the largest int must reach that limit without overflowing on the way.
TEST(image_pixel_rules, colour_key_threshold_and_tolerance) {
    EXPECT_EQ(alpha_swap_threshold(0), 1);
    EXPECT_EQ(alpha_swap_threshold(10), 26);
    EXPECT_EQ(alpha_swap_threshold(100), 256);
    EXPECT_EQ(alpha_swap_threshold(std::numeric_limits<int>::max()), 256);
    const COLORREF key = RGB(100, 100, 100);
    // Each channel is compared by itself and may differ by up to the threshold, in either
    // direction. At 26 a difference of 26 still matches and 27 does not, and one channel too far
    // is enough to fail.
    struct row {
        COLORREF pixel;
        int threshold;
        bool within;
    } rows[] = {
        {RGB(101, 101, 101), 1, true},  {RGB(99, 99, 99), 1, true},    {RGB(102, 102, 102), 1, false},
        {RGB(100, 100, 102), 1, false}, {RGB(126, 74, 126), 26, true}, {RGB(100, 127, 100), 26, false},
    };
    for (const row& r : rows) EXPECT_EQ(is_within_key(r.pixel, key, r.threshold), r.within) << std::hex << r.pixel;
}

TEST(image_pixel_rules, alpha_from_one_or_two_renderings) {
    const COLORREF key = RGB(1, 2, 3), colour = RGB(7, 8, 9), other = RGB(9, 9, 9);
    // A transparent pixel does not keep the key colour: it gets the fixed colour 0x96FF96 with
    // alpha 0.
    EXPECT_EQ(alpha_from_key(key, key), (alpha_pixel{0x96FF96, 0, false}));
    EXPECT_EQ(alpha_from_key(colour, key), (alpha_pixel{colour, 255, true}));
    // With two renderings, the key in the first makes the pixel transparent whatever the second
    // shows. Equal colours are opaque, and different ones take the second colour with alpha 100.
    EXPECT_EQ(alpha_from_two_renderings(key, other, key), (alpha_pixel{0x96FF96, 0, false}));
    EXPECT_EQ(alpha_from_two_renderings(colour, colour, key), (alpha_pixel{colour, 255, true}));
    EXPECT_EQ(alpha_from_two_renderings(colour, other, key), (alpha_pixel{other, 100, true}));
}

TEST(image_pixel_rules, overlay_alpha_keeps_blends_or_replaces) {
    const COLORREF base = RGB(100, 100, 100), overlay = RGB(200, 0, 50);
    // Up to 4 the base is kept and from 251 the overlay replaces it; between them the channels are
    // mixed by alpha / 255 and cut. At 5, red is 100 + 100 x 5 / 255 = 101 and green is 100 - 100
    // x 5 / 255 = 98.
    EXPECT_EQ(blend_overlay(base, overlay, 4), base);
    EXPECT_EQ(blend_overlay(base, overlay, 5), RGB(101, 98, 99));
    EXPECT_EQ(blend_overlay(base, overlay, 250), RGB(198, 1, 50));
    EXPECT_EQ(blend_overlay(base, overlay, 251), overlay);
}

TEST(image_pixel_rules, edges_near_white_and_their_weight) {
    EXPECT_TRUE(is_near_white(RGB(193, 193, 193)));
    // Every channel has to be above 192, so a single one at 192 is enough to fail.
    EXPECT_FALSE(is_near_white(RGB(192, 255, 255)));
    EXPECT_FALSE(is_near_white(RGB(255, 255, 192)));
    const COLORREF image = RGB(100, 100, 100), edge = RGB(0, 200, 255);
    struct row {
        double weight;
        COLORREF expected;
    } rows[] = {{0.5, RGB(50, 150, 177)},
                {1.0, edge},
                {2.0, edge},
                {-1.0, image},
                {std::numeric_limits<double>::quiet_NaN(), image}};
    for (const row& r : rows) EXPECT_EQ(blend_edge(image, edge, r.weight), r.expected) << r.weight;
}

TEST(image_pixel_rules, combinations_by_name) {
    EXPECT_EQ(find_combine_operation("AVERAGE"), combine_operation::average);
    EXPECT_EQ(find_combine_operation("MASK_SHADOW"), combine_operation::mask_shadow);
    // Names match only in capitals, and an unknown or empty one gives no operation rather than a
    // default.
    EXPECT_EQ(find_combine_operation("average"), std::nullopt);
    EXPECT_EQ(find_combine_operation(""), std::nullopt);
    const COLORREF p1 = RGB(100, 100, 100);
    struct row {
        combine_operation operation;
        COLORREF second, expected;
    } rows[] = {
        {combine_operation::average, RGB(21, 40, 61), RGB(60, 70, 80)},
        {combine_operation::keep_differences, RGB(131, 131, 131), white},
        {combine_operation::keep_differences, RGB(132, 132, 132), p1},
        {combine_operation::keep_differences, RGB(68, 68, 68), p1},
        // Luminance 0: all of the second; 191: (64 x 191 + 191 x 100) / 255 = 122.
        {combine_operation::merge_shadow, RGB(0, 0, 0), RGB(0, 0, 0)},
        {combine_operation::merge_shadow, RGB(191, 191, 191), RGB(122, 122, 122)},
        {combine_operation::merge_shadow, RGB(192, 192, 192), p1},
        {combine_operation::mask_shadow, RGB(191, 191, 191), white},
        {combine_operation::mask_shadow, RGB(192, 192, 192), p1},
    };
    // The rows sit on both sides of each limit. keep_differences turns a pixel white when the
    // second differs by 31 and keeps it at 32, whether lighter or darker. Both shadow operations
    // act only while the second pixel's luminance is below 192.
    for (const row& r : rows)
        EXPECT_EQ(combine_pixels(r.operation, p1, r.second), r.expected) << static_cast<int>(r.operation) << std::hex << r.second;
}

TEST(image_pixel_rules, washes_toward_white_black_or_grey_within_a_byte) {
    const COLORREF pixel = RGB(100, 0, 255);
    struct row {
        int mode;
        double wash;
        COLORREF expected;
    } rows[] = {
        {0, 0.5, RGB(177, 127, 255)}, {1, 0.5, RGB(50, 0, 127)},     {2, 0.5, RGB(114, 64, 191)},
        {3, 0.5, pixel},              {0, 2.0, RGB(255, 255, 255)}, {1, 2.0, RGB(0, 0, 0)},
    };
    // Mode 0 moves toward 255, mode 1 toward 0 and mode 2 toward 128: at 0.5 the red of 100
    // becomes 177, 50 and 114. Another mode changes nothing. A wash of 2.0 overshoots, so 100 + 2
    // x 155 = 410 has to be held at 255.
    for (const row& r : rows) EXPECT_EQ(wash_pixel(pixel, r.mode, r.wash), r.expected) << r.mode << " " << r.wash;
}

TEST(content_box, starts_with_the_all_white_answer_and_grows_with_content) {
    content_box box(5, 4);
    EXPECT_TRUE(box.is_empty());
    // The box starts inside out, with the smallest values at the far corner (4, 3) and the largest
    // at 0, so that the first content pixel can pull in each side.
    EXPECT_EQ((std::array{box.xmin, box.ymin, box.xmax, box.ymax}), (std::array{4, 3, 0, 0}));
    // In an image of one pixel the starting box already has the corners (0, 0) and (0, 0), the
    // same as after add, so the corners alone cannot tell whether there is content.
    content_box one(1, 1);
    one.add(0, 0);
    EXPECT_FALSE(one.is_empty());
    EXPECT_EQ(one.width(), 1);
    EXPECT_EQ(one.height(), 1);
    box.add(3, 1);
    box.add(1, 2);
    EXPECT_EQ((std::array{box.xmin, box.ymin, box.xmax, box.ymax}), (std::array{1, 1, 3, 2}));
    // Both edges belong to the box, so columns 1 to 3 make a width of 3 - 1 + 1 = 3.
    EXPECT_EQ(box.width(), 3);
    EXPECT_EQ(box.height(), 2);
}

// Fractions are dropped toward zero. The range has to be checked before the conversion, because
// turning a double that is too large or not a number into an integer is undefined in C++; not a
// number gives 0.
TEST(channel_from, truncates_and_limits_to_a_byte) {
    EXPECT_EQ(channel_from(12.9), 12);
    EXPECT_EQ(channel_from(-0.5), 0);
    EXPECT_EQ(channel_from(-300), 0);
    EXPECT_EQ(channel_from(255.5), 255);
    EXPECT_EQ(channel_from(1e300), 255);
    EXPECT_EQ(channel_from(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace zln
