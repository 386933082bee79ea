// The pixel core: packed indices, palettes, alpha in a plane or in the fourth byte, depth changes,
// cropping, resampling, the kit's HSL and the bridge to Cairo surfaces.
#include <gtest/gtest.h>

#include "image_patterns.h"
#include "platform/image/cairo_bridge.h"

namespace {

using namespace image_test;

TEST(pixel_core, indices_pack_from_the_high_bits_and_rows_are_padded_to_four_bytes) {
    pixel_image one;
    ASSERT_TRUE(one.create(9, 2, 1));
    // Nine one-bit pixels need two bytes, which are padded to four.
    EXPECT_EQ(one.pitch(), 4u);
    one.set_index(0, 0, 1);
    one.set_index(8, 0, 1);
    one.set_index(1, 1, 1);
    // Pixel 0 is the top bit of the first byte, 0x80, and pixel 8 the top bit of the second. Pixel
    // 1 of the next row is one bit lower, 0x40.
    EXPECT_EQ(one.row(0)[0], 0x80);
    EXPECT_EQ(one.row(0)[1], 0x80);
    EXPECT_EQ(one.row(1)[0], 0x40);
    pixel_image four;
    ASSERT_TRUE(four.create(3, 1, 4));
    four.set_index(0, 0, 0xA);
    four.set_index(1, 0, 0x5);
    four.set_index(2, 0, 0xF);
    // The left pixel of each pair takes the high half of the byte: A and 5 give 0xA5. The third
    // pixel, F, stands alone in the next byte, whose low half stays 0.
    EXPECT_EQ(four.row(0)[0], 0xA5);
    EXPECT_EQ(four.row(0)[1], 0xF0);
    EXPECT_EQ(four.index(1, 0), 5);
    pixel_image rgb24;
    ASSERT_TRUE(rgb24.create(5, 1, 24));
    // Five pixels of three bytes make 15, padded to 16.
    EXPECT_EQ(rgb24.pitch(), 16u);
}

// A picture of few bits per pixel may hold many pixels in a small buffer; the library turns every picture
// into full colour, so the size is capped by its pixels as well as by its buffer.
TEST(pixel_core, sizes_are_refused_past_the_pixel_limit_whatever_the_depth) {
    using namespace ::platform::image;
    struct size_case {
        int width, height, bits;
        bool allowed;
    };
    // The cases close in on a limit of 2^27 = 134217728 pixels: 8192 x 16384 is exactly that and
    // passes, while one more row fails even at one bit. Likewise 11585 squared is 134212225 and
    // passes, 11586 squared is 134235396 and does not. A long side alone is no reason to refuse,
    // but a side of zero is.
    const size_case cases[] = {
        {11585, 11585, 32, true},  {11585, 11585, 1, true},   {11586, 11586, 1, false},
        {60000, 60000, 1, false},  {1 << 20, 1, 32, true},    {1 << 20, 200, 1, false},
        {8192, 16384, 32, true},   {8192, 16385, 1, false},   {0, 10, 24, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.allowed, is_size_allowed(c.width, c.height, c.bits)) << c.width << " x " << c.height << " at " << c.bits;
    pixel_image image;
    // At one bit this would take only about 113 MB, yet it has 900 million pixels.
    EXPECT_FALSE(image.create(30000, 30000, 1)) << "refused before any memory is taken";
    EXPECT_TRUE(image.empty());
}

TEST(pixel_core, outside_reads_give_zero_and_outside_writes_are_ignored) {
    pixel_image img = make_pattern(pattern::color, 24);
    pixel_image before = img;
    // One point just past each of the four edges. The right and bottom ones use the width and
    // height themselves, the first invalid coordinates.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {pattern_width, 0}, {0, pattern_height}}) {
        EXPECT_EQ(img.color(x, y), rgb_quad{});
        img.set_color(x, y, rgb(1, 2, 3));
        img.set_alpha(x, y, 7);
    }
    // An empty string means that no pixel differs from the pattern, so none of the writes landed
    // on a neighbouring pixel or row.
    EXPECT_EQ(first_difference(img, pattern::color, false), "");
}

TEST(pixel_core, indexed_writes_take_the_nearest_palette_entry) {
    pixel_image img;
    ASSERT_TRUE(img.create(2, 1, 4));
    for (int i = 0; i < 16; ++i) img.palette()[static_cast<std::size_t>(i)] = p16_color(i);
    img.set_color(0, 0, rgb(250, 10, 5));  // nearest: pure red, entry 9
    // Differs from entry 7, (192, 192, 192), by only 2, 3 and 2, so that entry is stored. Reading
    // goes through the palette and gives the entry's colour, not the one written.
    img.set_color(1, 0, rgb(190, 195, 190));
    EXPECT_EQ(img.index(0, 0), 9);
    EXPECT_EQ(img.index(1, 0), 7);
    EXPECT_EQ(img.color(1, 0), rgb(192, 192, 192));
}

TEST(pixel_core, alpha_moves_between_the_plane_and_the_fourth_byte) {
    pixel_image planar = make_pattern(pattern::color, 24, true);
    EXPECT_TRUE(planar.has_alpha_plane());
    pixel_image inline32 = planar.converted_to(32);
    EXPECT_TRUE(inline32.inline_alpha());
    EXPECT_FALSE(inline32.has_alpha_plane());
    // Byte 3 of the second pixel: four bytes per pixel, with alpha last.
    EXPECT_EQ(inline32.row(0)[1 * 4 + 3], alpha_pattern(1, 0));
    EXPECT_EQ(first_difference(inline32, pattern::color, true), "");
    // A 24-bit pixel has no fourth byte, so the alpha values have to move out into a plane again.
    pixel_image back = inline32.converted_to(24);
    EXPECT_TRUE(back.has_alpha_plane());
    EXPECT_EQ(first_difference(back, pattern::color, true), "");
    pixel_image no_alpha = make_pattern(pattern::color, 24).converted_to(32);
    // Without alpha in the source, the fourth byte is filled with 255, but the picture still
    // reports that it has none. Code must ask the picture and not judge by the bytes.
    EXPECT_FALSE(no_alpha.has_alpha());
    EXPECT_EQ(no_alpha.alpha(3, 3), 255);
    EXPECT_EQ(no_alpha.row(0)[3], 255);
}

TEST(pixel_core, depth_changes_keep_every_colour_the_target_can_hold) {
    pixel_image p16 = make_pattern(pattern::p16, 4);
    EXPECT_EQ(first_difference(p16.converted_to(24), pattern::p16, false), "");
    EXPECT_EQ(first_difference(p16.converted_to(8), pattern::p16, false), "");  // the palette comes along
    pixel_image gray = make_pattern(pattern::gray, 24).converted_to(8);
    // Going down to 8 bits, a picture of grays gets a gray palette, which holds each of its
    // colours exactly.
    EXPECT_TRUE(gray.is_gray_palette());
    EXPECT_EQ(first_difference(gray, pattern::gray, false), "");
}

TEST(pixel_core, crop_clamps_to_the_image_and_an_empty_rectangle_gives_nothing) {
    pixel_image img = make_pattern(pattern::p16, 4, true);
    // The arguments are left, top, right and bottom, with right and bottom exclusive. Here -5
    // becomes 0 and 100 becomes the height, which leaves columns 0 to 3 and the rows from 2 down.
    pixel_image part = img.cropped(-5, 2, 4, 100);
    ASSERT_EQ(part.width(), 4);
    ASSERT_EQ(part.height(), pattern_height - 2);
    EXPECT_EQ(part.bits_per_pixel(), 4);
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
            // The crop starts at column 0 and row 2 of the source, so only y is shifted.
            EXPECT_EQ(part.color(x, y).red, p16_pattern(x, y + 2).red);
            EXPECT_EQ(part.alpha(x, y), alpha_pattern(x, y + 2));
        }
    // Left equals right, so no column remains; in the next case the left edge is already past the
    // picture.
    EXPECT_TRUE(img.cropped(3, 3, 3, 5).empty());
    EXPECT_TRUE(img.cropped(20, 0, 30, 5).empty());
}

TEST(pixel_core, resampling_nearest_doubles_pixels_and_bilinear_blends_neighbours) {
    pixel_image img;
    ASSERT_TRUE(img.create(2, 1, 24));
    img.set_color(0, 0, rgb(0, 0, 0));
    img.set_color(1, 0, rgb(200, 100, 50));
    pixel_image big = img.resampled(4, 2, ::platform::image::resample_mode::nearest);
    ASSERT_EQ(big.width(), 4);
    // Doubling the width takes target columns 0 and 1 from source column 0, and columns 2 and 3
    // from column 1.
    EXPECT_EQ(big.color(1, 1), rgb(0, 0, 0));
    EXPECT_EQ(big.color(2, 0), rgb(200, 100, 50));
    pixel_image blend = img.resampled(1, 1, ::platform::image::resample_mode::bilinear);
    // The single target pixel lies midway between the two sources and takes half of each: 200,
    // 100, 50 and black give 100, 50, 25.
    EXPECT_EQ(blend.color(0, 0), rgb(100, 50, 25));
    EXPECT_TRUE(img.resampled(0, 5, ::platform::image::resample_mode::bilinear).empty());
}

TEST(pixel_core, mirror_and_flip_move_pixels_and_alpha_together) {
    pixel_image img = make_pattern(pattern::color, 24, true);
    img.mirror();
    img.flip();
    // Both steps together turn the picture by half a circle, so the first pixel comes from the
    // opposite corner.
    EXPECT_EQ(img.color(0, 0).red, color_pattern(pattern_width - 1, pattern_height - 1).red);
    EXPECT_EQ(img.alpha(0, 0), alpha_pattern(pattern_width - 1, pattern_height - 1));
    // At one bit per pixel, mirroring has to move single bits within the packed bytes.
    pixel_image mono = make_pattern(pattern::mono, 1);
    mono.mirror();
    EXPECT_EQ(mono.color(pattern_width - 1, 0), mono_pattern(0, 0));
}

TEST(pixel_core, hsl_uses_lightness_in_blue_saturation_in_green_hue_in_red) {
    struct hsl_case {
        rgb_quad rgb;
        int hue, saturation, lightness;
    };
    // Hue runs over 0 to 255, so green, a third of the way round, is 85 and blue is 170. Grays
    // have no hue of their own: they get 170 with saturation 0.
    const hsl_case cases[] = {
        {rgb(255, 0, 0), 0, 255, 128},   {rgb(0, 255, 0), 85, 255, 128}, {rgb(0, 0, 255), 170, 255, 128},
        {rgb(0, 0, 0), 170, 0, 0},       {rgb(255, 255, 255), 170, 0, 255}, {rgb(192, 192, 192), 170, 0, 192},
    };
    for (const hsl_case& c : cases) {
        rgb_quad hsl = ::platform::image::rgb_to_hsl(c.rgb);
        EXPECT_EQ(hsl.red, c.hue) << describe(c.rgb);
        EXPECT_EQ(hsl.green, c.saturation) << describe(c.rgb);
        EXPECT_EQ(hsl.blue, c.lightness) << describe(c.rgb);
        // The integer scale puts full colours at lightness 128, a step above the middle: back within one.
        rgb_quad back = ::platform::image::hsl_to_rgb(hsl);
        // The limit of 2 holds for the three channel differences added together.
        EXPECT_LE(std::abs(back.red - c.rgb.red) + std::abs(back.green - c.rgb.green) + std::abs(back.blue - c.rgb.blue), 2)
            << describe(c.rgb) << " " << describe(back);
    }
}

TEST(pixel_core, cairo_surfaces_carry_colours_and_alpha_both_ways) {
    pixel_image img = make_pattern(pattern::color, 24, true);
    cairo_surface_t* surface = ::platform::image::make_cairo_surface(img);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_ARGB32);
    pixel_image back = ::platform::image::from_cairo_surface(surface);
    // The picture read back is used after this point, so it must hold its own copy of the pixels.
    // The surface belongs to the caller, who has to destroy it.
    cairo_surface_destroy(surface);
    ASSERT_EQ(back.bits_per_pixel(), 32);
    EXPECT_TRUE(back.inline_alpha());
    // Premultiplying loses low bits at small alpha; opaque pixels come back exactly.
    for (int y = 0; y < pattern_height; ++y)
        for (int x = 0; x < pattern_width; ++x) {
            EXPECT_EQ(back.alpha(x, y), alpha_pattern(x, y));
            // For example, red 200 at alpha 10 is stored as 200 x 10 / 255, about 8, and comes
            // back as 204. At alpha 255 nothing is scaled.
            if (alpha_pattern(x, y) == 255) {
                EXPECT_EQ(back.color(x, y).red, color_pattern(x, y).red);
            }
        }
    pixel_image opaque = make_pattern(pattern::p16, 4);
    surface = ::platform::image::make_cairo_surface(opaque);
    // A picture without alpha gives the format without alpha, so no opacity has to be made up on
    // the way back.
    EXPECT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_RGB24);
    EXPECT_EQ(first_difference(::platform::image::from_cairo_surface(surface), pattern::p16, false), "");
    cairo_surface_destroy(surface);
}

}  // namespace
