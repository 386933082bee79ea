// cl_fast_image: the row cache, pixel reads and writes, copies, crops, loading and the free helpers.
#include <gtest/gtest.h>

#include "image_test_support.h"
#include "zln/foundation/image/fast_image.h"
#include "zln/foundation/image/is_single_char.h"

namespace {

using namespace image_test;
using zln::cl_fast_image;

// A 24-bit fast image of the colour pattern (rows from the top).
cl_fast_image pattern_image(int bpp = 24) {
    // Colours are written as separate red, green and blue parts, so the picture does not depend on
    // the byte order of a packed colour value.
    cl_fast_image img(pattern_width, pattern_height, bpp);
    for (int y = 0; y < pattern_height; ++y)
        for (int x = 0; x < pattern_width; ++x) {
            rgb_quad c = color_pattern(x, y);
            img.set_pixel_rgb_parts(x, y, c.red, c.green, c.blue);
        }
    return img;
}

COLORREF colorref(rgb_quad c) { return ::platform::image::colorref_from_rgb(c); }

TEST(fast_image, rgb_order_writes_red_to_the_third_byte_and_reads_back_as_colorref) {
    cl_fast_image img(4, 3, 24);
    img.set_pixel_rgb(1, 2, 0xFF0000);
    // Row 2 counted from the top, then one pixel of three bytes. The bytes lie as blue, green,
    // red, so the 255 of 0xFF0000 is at p[2]; a COLORREF keeps red in its low byte, so the same
    // pixel reads back as 0x0000FF.
    const std::uint8_t* p = img.GetBits() + 2 * img.GetPitch() + 3;
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(img.get_pixel(1, 2), 0x0000FFu);
    // Filled with 9 so that a byte left unwritten shows up. The fourth byte must come back as 0
    // even though the image has only three bytes a pixel.
    std::uint8_t bytes[4] = {9, 9, 9, 9};
    img.get_pixel_bytes(bytes, 1, 2);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[2], 255);
    EXPECT_EQ(bytes[3], 0);
    // Pixel access leaves its row in the cache, here row 2 from the calls above.
    EXPECT_EQ(img.cached_row(), 2);
}

TEST(fast_image, reads_outside_give_white_and_one_message_per_image) {
    image_environment env;
    cl_fast_image img = pattern_image();
    // One step beyond each edge: left, right, top and bottom.
    for (auto [x, y] : {std::pair{-1, 0}, {pattern_width, 0}, {0, -1}, {0, pattern_height}})
        EXPECT_EQ(img.get_pixel(x, y), 0xFFFFFFu) << x << "," << y;
    // A loop over a larger area than the image: still one box.
    for (int y = 0; y < pattern_height + 5; ++y)
        for (int x = 0; x < pattern_width + 5; ++x) img.get_pixel(x, y);
    // The loop makes 18 * 12 = 216 reads, 91 of them inside. With the four reads before it that is
    // 129 outside reads and still one box.
    EXPECT_EQ(env.message_boxes("Error in GetPixel"), 1);
    EXPECT_EQ(zln::recorded_message_boxes().back().caption, "");
    // The message is counted for each image object, so a new image speaks again and the total
    // rises to 2.
    cl_fast_image other = pattern_image();
    other.get_pixel(-1, -1);
    EXPECT_EQ(env.message_boxes("Error in GetPixel"), 2);
}

// White is also a valid pixel value, so a caller of the silent read can't tell from the result
// alone that it was outside.
TEST(fast_image, the_silent_read_gives_white_outside_without_a_message) {
    image_environment env;
    cl_fast_image img = pattern_image();
    EXPECT_EQ(img.get_pixel_or_white(3, 2), img.get_pixel(3, 2));
    for (auto [x, y] : {std::pair{-1, 0}, {pattern_width, 0}, {0, -1}, {0, pattern_height}})
        EXPECT_EQ(img.get_pixel_or_white(x, y), 0xFFFFFFu) << x << "," << y;
    EXPECT_EQ(env.message_boxes("Error in GetPixel"), 0);
    // The loud read still speaks once afterwards: the silent one used up nothing.
    img.get_pixel(-1, -1);
    EXPECT_EQ(env.message_boxes("Error in GetPixel"), 1);
}

TEST(fast_image, writes_outside_the_image_are_ignored) {
    for (int bpp : {24, 32, 8}) {
        cl_fast_image img(pattern_width, pattern_height, bpp);
        // This works only because a copy owns its pixels; with a shared buffer the comparison
        // below would compare the bytes with themselves.
        cl_fast_image before = img;
        // A row of 13 pixels at 24 bits fills bytes 0 to 38, so an unchecked write at x = 13 would
        // go to bytes 39 to 41, past the row's own pixels.
        for (auto [x, y] : {std::pair{-1, 0}, {pattern_width, 0}, {0, -1}, {0, pattern_height}, {1000, 1000}}) {
            img.set_pixel(x, y, 0x123456);
            img.set_pixel_rgb(x, y, 0x123456);
            img.set_pixel_rgb_parts(x, y, 1, 2, 3);
            img.set_alpha(x, y, 7);
            zln::set_pixel(img, x, y, 0x654321);
        }
        EXPECT_EQ(img.pixels().bits_size(), before.pixels().bits_size());
        // Compares the whole buffer rather than pixel by pixel, so a stray write into row padding
        // or a neighbouring row is caught too.
        EXPECT_TRUE(std::equal(img.GetBits(), img.GetBits() + img.pixels().bits_size(), before.GetBits())) << bpp;
    }
}

TEST(fast_image, alpha_bytes_and_row_selection_at_32_bits) {
    cl_fast_image img;
    ASSERT_TRUE(img.create_image(5, 4, 32, CImage::createAlphaChannel));
    img.set_pixel(2, 3, 0x00FF00);
    img.set_alpha(2, 3, 77);
    // At 32 bits a pixel takes four bytes: blue, green, red, alpha. Green is therefore p[1] and
    // alpha p[3].
    const std::uint8_t* p = img.GetBits() + 3 * img.GetPitch() + 2 * 4;
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[3], 77);
    img.set_pixel(2, 3, 0x0000FF);  // colour writes leave alpha alone
    EXPECT_EQ(p[3], 77);
    EXPECT_EQ(img.get_alpha(2, 3), 77);
    // Two defaults to keep apart: outside the image alpha reads as 0, but inside an image without
    // alpha bytes it reads as 255.
    EXPECT_EQ(img.get_alpha(5, 3), 0) << "outside";
    img.set_current_row(1);
    EXPECT_EQ(img.cached_row(), 1);
    cl_fast_image rgb(5, 4, 24);
    EXPECT_EQ(rgb.get_alpha(1, 1), 255) << "no alpha byte: opaque";
    cl_fast_image before = rgb;
    // Pixel (1, 1) takes bytes 3 to 5 of its row; a fourth byte would be byte 6, the blue of pixel
    // (2, 1).
    rgb.set_alpha(1, 1, 9);  // no alpha byte at 24 bits: the neighbour's blue stays
    EXPECT_TRUE(std::equal(rgb.GetBits(), rgb.GetBits() + rgb.pixels().bits_size(), before.GetBits()));
}

TEST(fast_image, copies_own_their_pixels) {
    cl_fast_image source = pattern_image();
    cl_fast_image copy(source);
    // Writing to the copy must leave the source as it was; both sides are read back below.
    copy.set_pixel(0, 0, 0x111111);
    EXPECT_EQ(source.get_pixel(0, 0), colorref(color_pattern(0, 0)));
    EXPECT_EQ(copy.get_pixel(0, 0), 0x111111u);
    EXPECT_NE(copy.GetBits(), source.GetBits());
    cl_fast_image assigned;
    assigned = source;
    EXPECT_EQ(assigned.get_pixel(5, 5), source.get_pixel(5, 5));
}

TEST(fast_image, copy_fast_image_keeps_alpha_and_widens_palette_images) {
    cl_fast_image source;
    ASSERT_TRUE(source.create_image(pattern_width, pattern_height, 32, CImage::createAlphaChannel));
    for (int y = 0; y < pattern_height; ++y)
        for (int x = 0; x < pattern_width; ++x) {
            source.set_pixel(x, y, colorref(color_pattern(x, y)));
            source.set_alpha(x, y, alpha_pattern(x, y));
        }
    cl_fast_image target = pattern_image();  // a bitmap already there is given up
    ASSERT_TRUE(zln::copy_fast_image(target, source));
    ASSERT_EQ(target.GetBPP(), 32);
    for (int y = 0; y < pattern_height; ++y)
        for (int x = 0; x < pattern_width; ++x) {
            EXPECT_EQ(target.get_pixel(x, y), colorref(color_pattern(x, y)));
            // Reads the alpha byte straight from the buffer, so the check does not rest on
            // get_alpha.
            EXPECT_EQ(target.GetBits()[y * target.GetPitch() + x * 4 + 3], alpha_pattern(x, y));
        }
    cl_fast_image palette;
    // Puts an 8-bit palette image directly under the fast image. Pixel (3, 4) has index 3 + 2 * 4
    // = 11, which is yellow, and must come out as that colour in the 24-bit copy, not as the
    // index.
    palette.pixels() = make_pattern(pattern::p16, 8);
    ASSERT_TRUE(zln::copy_fast_image(target, palette));
    EXPECT_EQ(target.GetBPP(), 24);
    EXPECT_EQ(target.get_pixel(3, 4), colorref(p16_pattern(3, 4)));
    cl_fast_image empty;
    EXPECT_FALSE(zln::copy_fast_image(target, empty));
}

TEST(fast_image, crop_counts_y_from_the_bottom_and_refuses_empty_rectangles) {
    cl_fast_image img = pattern_image();
    cl_fast_image target;
    // The arguments are left, lower y, right, upper y, and the last two are exclusive, so 4 to 4
    // has no width.
    EXPECT_FALSE(img.crop(4, 0, 4, 5, &target));
    EXPECT_FALSE(img.crop(0, -3, 10, 0, &target));                    // both y clamp to the bottom edge
    EXPECT_FALSE(img.crop(0, pattern_height, 10, 100, &target));      // both y clamp to the top edge
    // A refused crop leaves both the target and the source as they were.
    EXPECT_TRUE(target.IsNull());
    EXPECT_EQ(img.GetHeight(), pattern_height);

    // With height 7, the upper bound 3 becomes top row 7 - 3 = 4 and the lower bound 1 ends before
    // row 6. The width is 6 - 2 = 4.
    ASSERT_TRUE(img.crop(2, 1, 6, 3, &target));  // from the bottom: rows 1 and 2, i.e. rows 4 and 5 from the top
    ASSERT_EQ(target.GetWidth(), 4);
    ASSERT_EQ(target.GetHeight(), 2);
    EXPECT_EQ(target.get_pixel(0, 0), colorref(color_pattern(2, pattern_height - 3)));
    EXPECT_EQ(target.get_pixel(3, 1), colorref(color_pattern(5, pattern_height - 2)));

    int half = pattern_height / 2;
    // A null target makes the image crop itself. Half is 3 here, so rows 4 to 6 from the top
    // remain and new row 0 is old row 4.
    ASSERT_TRUE(img.crop(0, 0, pattern_width, half, nullptr));  // keeps the lower half, in place
    ASSERT_EQ(img.GetHeight(), half);
    for (int y = 0; y < half; ++y)
        EXPECT_EQ(img.get_pixel(7, y), colorref(color_pattern(7, pattern_height - half + y)));
}

TEST(fast_image, load_widens_palette_files_and_keeps_alpha) {
    image_environment env;
    cl_fast_image img;
    EXPECT_GE(img.Load(fixture_path("p16_rle8.bmp")), 0);
    EXPECT_EQ(img.GetBPP(), 24);
    EXPECT_EQ(img.get_pixel(6, 3), colorref(p16_pattern(6, 3)));
    // The trace is written on both sides of the widening, first with the file's own depth and then
    // with the new one.
    EXPECT_TRUE(env.traced("MAKE HIGH COLOR: BPP: 8 Size: 13,7"));
    EXPECT_TRUE(env.traced("AFTER MAKE HIGH COLOR: BPP: 24 Size: 13,7"));

    EXPECT_GE(img.Load(fixture_path("rgba.png")), 0);
    EXPECT_EQ(img.GetBPP(), 32);
    EXPECT_TRUE(img.HasAlphaChannel());
    // Byte 3 of pixel (5, 2) is its alpha: (5 * 40 + 2 * 30) % 256 = 4.
    EXPECT_EQ(img.GetBits()[2 * img.GetPitch() + 5 * 4 + 3], alpha_pattern(5, 2));

    // Targa is not among the platform's decoders; a failed load leaves the image empty.
    EXPECT_LT(img.Load(fixture_path("color.tga")), 0);
    // The image still held rgba.png before this call, so a failed load also gives up the earlier
    // picture.
    EXPECT_TRUE(img.IsNull());
    EXPECT_TRUE(env.traced("Failed to load image: " + fixture_path("color.tga")));
    EXPECT_EQ(img.get_info_text(), "NOT VALID pbase: 0 pbuf: 0 BMP: 0 DC: 0");
}

TEST(fast_image, gray_background_becomes_the_button_face) {
    image_environment env;
    env.set_sys_color(COLOR_BTNFACE, 0x00E0D0C0);
    cl_fast_image img(3, 2, 24);
    img.set_pixel(0, 0, 0xC0C0C0);
    img.set_pixel(1, 1, 0xC0C0C0);
    // One step away from the gray in the red channel. Only an exact match is replaced, so this
    // pixel must keep its value.
    img.set_pixel(2, 1, 0xC0C0C1);
    img.replace_gray_with_button_face();
    EXPECT_EQ(img.get_pixel(0, 0), 0x00E0D0C0u);
    EXPECT_EQ(img.get_pixel(1, 1), 0x00E0D0C0u);
    EXPECT_EQ(img.get_pixel(2, 1), 0xC0C0C1u);
    // Never written: a new image starts out black, and the replacement leaves black alone.
    EXPECT_EQ(img.get_pixel(1, 0), 0u);
}

TEST(fast_image, pixel_intensity_and_single_characters) {
    struct intensity_case {
        COLORREF color;
        int mode;
        double expected;
    };
    // Mode 0 weighs the channels, and the three full channels add up to white: 77 + 150 + 28 =
    // 255. For 0x00102030, mode 1 gives the low byte, red 0x30, and mode 2 gives blue 0x10. Modes
    // 3 and -1 stand for values outside the known ones and give 0.
    const intensity_case cases[] = {
        {0x000000FF, 0, 77},  {0x0000FF00, 0, 150}, {0x00FF0000, 0, 28}, {0x00FFFFFF, 0, 255},
        {0x00102030, 1, 0x30}, {0x00102030, 2, 0x10}, {0x00102030, 3, 0},  {0x00102030, -1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(zln::get_pixel_intensity(c.color, c.mode), c.expected) << c.color << " " << c.mode;
    EXPECT_TRUE(zln::is_single_char("x", 'x'));
    // The string must be exactly one character long; starting with the right one is not enough,
    // and an empty string is refused as well.
    EXPECT_FALSE(zln::is_single_char("xx", 'x'));
    EXPECT_FALSE(zln::is_single_char("", 'x'));
    EXPECT_FALSE(zln::is_single_char("y", 'x'));
}

}  // namespace
