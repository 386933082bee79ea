// cl_ximage: format numbers, loading and saving, fills, display backgrounds, tiling, means, recolouring
// and the size limit. Rows count from the bottom here.
#include <gtest/gtest.h>

#include "image_test_support.h"
#include "zln/imaging/ximage.h"

namespace {

using namespace image_test;
using zln::cl_ximage;
using zln::COLORREF;

// The patterns count rows from the top and cl_ximage from the bottom, so y is mirrored: y = 0 asks
// for pattern row pattern_height - 1.
rgb_quad bottom_up_pattern(pattern p, int x, int y) { return pattern_pixel(p, x, pattern_height - 1 - y); }

// The whole extension has to match, without its dot and in any letter case. A near miss such as
// "jpe", "pngx" or ".png" gives 0, the value for no known type.
TEST(ximage_types, extensions_give_the_kits_format_numbers) {
    struct type_case {
        const char* extension;
        int type;
    };
    const type_case cases[] = {{"bmp", 1},  {"GIF", 2},  {"jpg", 3},  {"JPEG", 3}, {"png", 4},  {"ico", 5},
                               {"tif", 6},  {"Tiff", 6}, {"tga", 7},  {"pcx", 8},  {"wbmp", 9}, {"wmf", 10},
                               {"jp2", 11}, {"jpc", 12}, {"pgx", 13}, {"pnm", 14}, {"ras", 15}, {"jpe", 0},
                               {"", 0},     {".png", 0}, {"pngx", 0}};
    for (const auto& c : cases) EXPECT_EQ(zln::get_image_type_from_extension(c.extension), c.type) << c.extension;
}

TEST(ximage_loading, the_name_chooses_the_type_and_the_content_decides_when_it_fails) {
    image_environment env;
    // A type of 0 leaves the choice to the file name; any other number is the format to try first.
    struct load_case {
        const char* fixture;
        const char* stored_as;
        int type;
        bool loads;
    };
    const load_case cases[] = {
        {"color.tif", "Picture.TIF", 0, true},       // no type from ".TIF": recognised by content
        {"color.png", "Mixed Case.PNG", 0, true},    // opened as named, not in lower case
        {"color.png", "png_in_disguise.tga", 0, true},
        {"color.png", "typed_wrong.png", 1, true},   // BMP tried first, then the content
        {"color.png", "image.hdr", 0, false},        // HDR files are not read
        {"color.png", "image.HDR", 4, true},         // a given type is used as it is
        {"mono.wbmp", "no_extension", 0, true},
    };
    for (const auto& c : cases) {
        std::string path = env.place(fixture_path(c.fixture), c.stored_as);
        cl_ximage img;
        EXPECT_EQ(img.load_file(path, c.type), c.loads) << c.stored_as;
        // The return value and the state of the object have to agree, so a failed load may not
        // leave a valid image behind.
        EXPECT_EQ(img.is_valid(), c.loads) << c.stored_as;
    }
    cl_ximage missing;
    EXPECT_FALSE(missing.load_file((env.root / "missing.png").string(), 0));
    cl_ximage from_file(env.place(fixture_path("color.png"), "Bottom.png"));
    ASSERT_TRUE(from_file.is_valid());
    EXPECT_EQ(from_file.pixel_color(0, 0, false), bottom_up_pattern(pattern::color, 0, 0));  // bottom-left
    // The top row of the file is the highest y of the image, so pattern row 0 is read at
    // pattern_height - 1.
    EXPECT_EQ(from_file.pixel_color(3, pattern_height - 1, false), color_pattern(3, 0));
}

TEST(ximage_loading, buffers_decode_by_the_names_extension_or_by_content) {
    image_environment env;
    std::vector<std::uint8_t> png, garbage(50, 0x42);
    ASSERT_TRUE(::platform::image::read_file(fixture_path("color.png"), png));
    // All these names carry PNG data. The wrong or missing extensions show that the content still
    // decides when the name does not help.
    for (const char* name : {"a.png", "a.JPG", "noextension", ".png", "x.tiff"}) {
        cl_ximage img;
        img.load_image_buffer(png.data(), png.size(), name);
        EXPECT_TRUE(img.is_valid()) << name;
    }
    // The image starts out valid on purpose: a failed load has to drop the old picture rather than
    // keep it.
    cl_ximage img(4, 4, 24);
    img.load_image_buffer(garbage.data(), garbage.size(), "bad.png");
    EXPECT_FALSE(img.is_valid());
    EXPECT_TRUE(env.traced("Cannot load image: bad.png"));
    cl_ximage nothing(4, 4, 24);
    // A null pointer with a length of 10 must be refused without reading, and it also empties the
    // image.
    nothing.load_image_buffer(nullptr, 10, "x.png");
    EXPECT_FALSE(nothing.is_valid());
}

TEST(ximage_saving, the_extension_chooses_the_format_and_an_unknown_one_fails) {
    image_environment env;
    cl_ximage img;
    img.pixels() = make_pattern(pattern::color, 24);
    // The last name has a dot in its folder as well, so the format has to come from the end of the
    // name and not from the first dot.
    for (const char* name : {"out.png", "out.BMP", "out.tga", "dir.v2/out.pcx"}) {
        std::string path = (env.root / name).string();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(img.save_file(path, 0)) << name;
        cl_ximage back;
        // Type 0 makes the load go by the name again, so each format is checked both ways, and the
        // comparison needs every pixel back unchanged.
        ASSERT_TRUE(back.load_file(path, 0));
        EXPECT_EQ(first_difference(back.pixels(), pattern::color, false), "") << name;
    }
    EXPECT_FALSE(img.save_file((env.root / "out.xyz").string(), 0));
    EXPECT_FALSE(img.save_file((env.root / "noext").string(), 0));
    // "wmf" is a known extension with number 10, but it cannot be written, so the save fails like
    // one with an unknown extension.
    EXPECT_FALSE(img.save_file((env.root / "out.wmf").string(), 0));
    // A given type takes the place of the extension: 4 writes a PNG under a name that would fail
    // on its own.
    EXPECT_TRUE(img.save_file((env.root / "forced.xyz").string(), 4));
    // A refused save must not leave an empty or partial file.
    EXPECT_FALSE(std::filesystem::exists(env.root / "out.xyz"));
}

TEST(ximage_pixels, fill_rect_orders_corners_and_leaves_out_the_far_edges) {
    struct fill_case {
        int x1, y1, x2, y2;
        int filled;
        int min_x, min_y, max_x, max_y;
    };
    // Corners are sorted first, then clipped to the 10 by 6 image, and the larger x and y are left
    // out. (5,5)-(2,2) becomes 2 up to but not including 5 on both axes, so 9 pixels.
    // (-3,-3)-(2,1) keeps x 0 and 1 in row 0, so 2 pixels. Equal corners, or a rectangle wholly
    // outside, fill nothing.
    const fill_case cases[] = {
        {5, 5, 2, 2, 9, 2, 2, 4, 4},
        {0, 0, 0, 10, 0, 0, 0, 0, 0},
        {-3, -3, 2, 1, 2, 0, 0, 1, 0},
        {8, 5, 20, 20, 2, 8, 5, 9, 5},
        {-5, 0, -1, 5, 0, 0, 0, 0, 0},
        {10, 0, 12, 5, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        cl_ximage img(10, 6, 24);
        // A COLORREF holds red in its lowest byte, so 0x0000FF is pure red, and the scan below
        // looks for red = 255.
        img.fill_rect_colorref(c.x1, c.y1, c.x2, c.y2, 0x0000FF);
        // The limits start outside the image, so the first filled pixel replaces all four.
        int filled = 0, min_x = 99, min_y = 99, max_x = -1, max_y = -1;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x)
                if (img.pixel_color(x, y, false).red == 255) {
                    ++filled;
                    min_x = std::min(min_x, x), min_y = std::min(min_y, y), max_x = std::max(max_x, x), max_y = std::max(max_y, y);
                }
        EXPECT_EQ(filled, c.filled) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
        // When nothing was filled the limits still hold their start values of 99 and -1, which
        // would match no expected box.
        if (c.filled) {
            EXPECT_EQ(min_x, c.min_x);
            EXPECT_EQ(min_y, c.min_y);
            EXPECT_EQ(max_x, c.max_x);
            EXPECT_EQ(max_y, c.max_y);
        }
    }
    cl_ximage palette(4, 4, 4);
    for (int i = 0; i < 16; ++i) palette.set_palette_color(i, p16_color(i));
    // In a palette image the fill writes an index, not a colour: (250, 5, 5) comes out as entry 9
    // of the sixteen colours set above.
    palette.fill_rect(0, 0, 2, 2, rgb(250, 5, 5));
    EXPECT_EQ(palette.pixel_index(1, 1), 9);
    cl_ximage empty;
    // An image without pixels has nothing to fill; the check is simply that the call returns.
    empty.fill_rect(0, 0, 5, 5, rgb(1, 2, 3));
}

// In display type 3 light gray (192, 192, 192) becomes the system's face colour and other colours
// turn grey. The expected greys lie halfway between the smallest channel and 255: (10, 200, 30)
// gives (10 + 255) / 2 = 132. A second pass would give (132 + 255) / 2 = 193, so an entry must not
// be changed again for each pixel that uses it.
TEST(ximage_pixels, greyed_display_changes_each_palette_entry_once) {
    image_environment env;
    env.set_sys_color(COLOR_BTNFACE, 0x00F0E0D0);
    cl_ximage img(4, 1, 8);
    img.set_palette_color(0, rgb(0, 0, 0));
    img.set_palette_color(1, rgb(192, 192, 192));
    img.set_palette_color(2, rgb(10, 200, 30));
    // The remaining entries are white, which the greying leaves white, so entry 3 can stand for
    // them.
    for (int i = 3; i < 256; ++i) img.set_palette_color(i, rgb(255, 255, 255));
    img.swap_colors(3);
    EXPECT_EQ(img.palette_color(0), rgb(127, 127, 127));
    EXPECT_EQ(img.palette_color(1), rgb(0xD0, 0xE0, 0xF0));
    EXPECT_EQ(img.palette_color(2), rgb(132, 132, 132));  // once: twice would give 193
    EXPECT_EQ(img.palette_color(3), rgb(255, 255, 255));

    // A 24-bit image has no palette, so here the same rule has to work on the pixels: the smallest
    // channel of (100, 50, 0) is 0, which gives 127.
    cl_ximage rgb24(3, 1, 24);
    rgb24.set_pixel_color(0, 0, rgb(192, 192, 192));
    rgb24.set_pixel_color(1, 0, rgb(100, 50, 0));
    rgb24.swap_colors(3);
    EXPECT_EQ(rgb24.pixel_color(0, 0, false), rgb(0xD0, 0xE0, 0xF0));
    EXPECT_EQ(rgb24.pixel_color(1, 0, false), rgb(127, 127, 127));
}

TEST(ximage_pixels, display_colours_replace_only_the_light_gray) {
    image_environment env;
    struct swap_case {
        int type;
        COLORREF face;
        COLORREF expected;  // for a light-gray pixel
    };
    // Types 1 and 2 use a fixed colour of their own with this face colour, while types 0 and 7 put
    // the face colour itself in place of the light gray.
    const swap_case cases[] = {
        {1, 0x00F0F0F0, 0x64C7F9}, {2, 0x00F0F0F0, 0x96D2F8}, {0, 0x00F0E0D0, 0x00F0E0D0},
        {0, 0x00C0C0C0, 0x00C0C0C0}, {7, 0x00102030, 0x00102030},
    };
    for (const auto& c : cases) {
        env.set_sys_color(COLOR_BTNFACE, c.face);
        cl_ximage img(2, 1, 24);
        img.set_pixel_color(0, 0, rgb(192, 192, 192));
        // One step off in blue is enough to keep a pixel: the match with (192, 192, 192) is exact,
        // with no tolerance.
        img.set_pixel_color(1, 0, rgb(192, 192, 191));
        img.swap_colors(c.type);
        EXPECT_EQ(::platform::image::colorref_from_rgb(img.pixel_color(0, 0, false)), c.expected) << c.type;
        EXPECT_EQ(img.pixel_color(1, 0, false), rgb(192, 192, 191)) << c.type;
    }
}

TEST(ximage_pixels, alpha_display_types_blend_or_fill_transparent_pixels) {
    image_environment env;
    // Has to be set before swap_colors, which takes the background for the alpha types from this
    // global value.
    zln::set_global_COLORREF_value("calpha_display_color", 0x00FF0000, 0);  // blue
    struct alpha_case {
        int type;
        int alpha;
        rgb_quad expected;
        int expected_alpha;
    };
    const rgb_quad d = rgb(0, 0, 255), p = rgb(255, 0, 0);
    // Type 4 mixes the pixel p into the background d by alpha: 51 of 255 gives red 51 and blue
    // 204, and the alpha stays. Type 5 replaces a pixel only at alpha 0. Type 6 cuts at the
    // middle: 127 is replaced and 128 is kept. Wherever the pixel becomes pure background its
    // alpha is raised to 255, so it is drawn opaque.
    const alpha_case cases[] = {
        {4, 0, d, 255},   {4, 51, rgb(51, 0, 204), 51}, {4, 255, p, 255}, {5, 51, p, 51},
        {5, 0, d, 255},   {6, 127, d, 255},              {6, 128, p, 128},
    };
    for (const auto& c : cases) {
        // The size of 12 by 12 matters: the trace line checked after the loop reports pixel (10,
        // 10), which a smaller image would not have.
        cl_ximage img(12, 12, 24);
        img.alpha_create();
        img.fill_rect(0, 0, 12, 12, p);
        img.alpha_set(3, 4, static_cast<std::uint8_t>(c.alpha));
        img.swap_colors(c.type);
        EXPECT_EQ(img.pixel_color(3, 4, false), c.expected) << c.type << " a" << c.alpha;
        EXPECT_EQ(img.alpha_get(3, 4), c.expected_alpha) << c.type << " a" << c.alpha;
    }
    EXPECT_TRUE(env.traced("10, 10: AlphaIsValid: 1 AlphaGet(xx,yy): 255 rgb.rgbReserved: 255 RGBQ: 0xffff0000"));
    // The global value outlives this test, so it is put back to 0 for the tests that run after it.
    zln::set_global_COLORREF_value("calpha_display_color", 0, 0);
}

TEST(ximage_pixels, tiling_repeats_the_image) {
    image_environment env;
    cl_ximage img(10, 10, 24);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) img.set_pixel_color(x, y, rgb(x * 20, y * 20, 7));
    img.alpha_create();
    img.alpha_set(5, 5, 99);
    img.mean_red = 42;
    // Two copies across and three up turn 10 by 10 into 20 by 30. Pixel (15, 25) then repeats (5,
    // 5), whose colour is (100, 100, 7) and whose alpha is 99.
    ASSERT_TRUE(img.tile_for_decal(2, 3));
    EXPECT_EQ(img.width(), 20);
    EXPECT_EQ(img.height(), 30);
    EXPECT_EQ(img.pixel_color(15, 25, false), rgb(100, 100, 7));
    EXPECT_EQ(img.alpha_get(15, 25), 99);
    // Tiling replaces the pixels, but the stored means have to survive it.
    EXPECT_EQ(img.mean_red, 42);

    // A palette image is tiled by index and keeps its 4 bits per pixel: (5, 3) in the 6 by 4
    // result repeats (2, 1) of the 3 by 2 source.
    cl_ximage palette(3, 2, 4);
    palette.set_palette_color(5, rgb(1, 2, 3));
    palette.set_pixel_index(2, 1, 5);
    ASSERT_TRUE(palette.tile_for_decal(2, 2));
    EXPECT_EQ(palette.bits_per_pixel(), 4);
    EXPECT_EQ(palette.pixel_index(5, 3), 5);

    cl_ximage empty;
    EXPECT_FALSE(empty.tile_for_decal(2, 3));
    // A count of 0 is refused and leaves the image alone, so the width is still the 20 of the
    // earlier tiling. Both refusals count as errors, hence the two entries.
    EXPECT_FALSE(img.tile_for_decal(0, 3));
    ASSERT_EQ(env.errors.size(), 2u);
    EXPECT_EQ(env.errors[0], "2:Cannot create tiled image  - no pDib - mult: 2, 3");
    EXPECT_EQ(img.width(), 20);
}

TEST(ximage_pixels, means_are_cached_until_forced_and_black_is_never_cached) {
    cl_ximage img(2, 1, 24);
    img.set_pixel_color(0, 0, rgb(255, 0, 0));
    img.set_pixel_color(1, 0, rgb(0, 0, 100));
    // Red averages (255 + 0) / 2 = 127.5. The lightness is taken for each pixel in whole numbers
    // and then averaged: 128 for the red pixel and 50 for the blue one, so 89.
    img.compute_mean_colors(false);
    EXPECT_DOUBLE_EQ(img.mean_red, 127.5);
    EXPECT_DOUBLE_EQ(img.mean_blue, 50);
    EXPECT_DOUBLE_EQ(img.mean_lightness, (128 + 50) / 2.0);  // ((max + min) * 255 + 255) / 510
    // Changing a pixel does not clear the stored means, so without force the old value comes back.
    // Code that edits pixels has to ask for a forced run to see the new means.
    img.set_pixel_color(1, 0, rgb(255, 0, 0));
    img.compute_mean_colors(false);
    EXPECT_DOUBLE_EQ(img.mean_red, 127.5);  // cached
    img.compute_mean_colors(true);
    EXPECT_DOUBLE_EQ(img.mean_red, 255);

    cl_ximage black(3, 3, 24);
    black.compute_mean_colors(false);
    EXPECT_EQ(black.mean_lightness, 0);
    black.set_pixel_color(0, 0, rgb(90, 90, 90));
    black.compute_mean_colors(false);  // lightness 0 means "not computed": it runs again
    // One pixel of 90 among nine gives 10, which only a second computation can produce.
    EXPECT_DOUBLE_EQ(black.mean_red, 10);
}

TEST(ximage_pixels, recolouring_per_channel_and_by_lightness) {
    // The means are set by hand because colorize_color works from the stored values; this one
    // pixel is never read.
    cl_ximage img(1, 1, 24);
    img.mean_red = 100;
    img.mean_green = 255;
    img.mean_blue = 200;
    // Red: mean above the pixel scales; green: a mean of exactly 255 gives 255; blue: the mean at or below
    // the pixel reaches toward white.
    rgb_quad out = img.colorize_color(rgb(50, 255, 220), 0x00406080, 0);
    EXPECT_EQ(out.red, 64);                                    // 0x80 / 100 * 50
    EXPECT_EQ(out.green, 255);
    EXPECT_EQ(out.blue, static_cast<int>(255 - 35.0 / 55 * (255 - 0x40)));
    EXPECT_EQ(out.reserved, 0);

    // Mode 1 uses the lightness mean alone and ignores the channel means set above. A white pixel
    // has the full lightness of 255, so the target comes back unchanged.
    img.mean_lightness = 200;  // above 192: the target scaled by the pixel's lightness
    out = img.colorize_color(rgb(255, 255, 255), 0x00204080, 1);
    EXPECT_EQ(out, rgb(0x80, 0x40, 0x20));
    // The pixel's lightness is 50, half the mean of 100, so each channel of the target is halved:
    // 128, 64 and 32 become 64, 32 and 16.
    img.mean_lightness = 100;  // darker pixel than the mean: scaled by l / L
    out = img.colorize_color(rgb(50, 50, 50), 0x00204080, 1);
    EXPECT_EQ(out, rgb(64, 32, 16));
    // Lighter pixel than a mean of at most 192: the target's hue and saturation at a raised lightness.
    out = img.colorize_color(rgb(255, 255, 255), 0x000000FF, 1);
    // White stays white even for a pure red target, because full lightness leaves no room for a
    // hue.
    EXPECT_EQ(out, rgb(255, 255, 255));
}

TEST(ximage_pixels, colorize_recolours_every_pixel_and_refreshes_the_means) {
    image_environment env;
    cl_ximage img(2, 2, 24);
    img.fill_rect(0, 0, 2, 2, rgb(100, 100, 100));
    img.set_pixel_color(0, 0, rgb(200, 200, 200));
    // With the second argument true the size limit is not applied, as the missing trace line
    // confirms below. The means come from the image: (3 x 100 + 200) / 4 = 125. Red of the darker
    // pixels becomes 255 / 125 x 100 = 204. Green of the lighter one is 255 - 55 / 130 x 255, cut
    // to 147.
    img.colorize(0x000000FF, true, 0);
    // Means 125: darker channels scale by target / mean, lighter ones reach from the target toward white.
    EXPECT_EQ(img.pixel_color(1, 1, false), rgb(204, 0, 0));
    EXPECT_EQ(img.pixel_color(0, 0, false), rgb(255, 147, 147));
    // Only one of the four pixels has any green left, so 147 / 4 shows that the means were
    // computed again after the recolouring.
    EXPECT_DOUBLE_EQ(img.mean_green, 147 / 4.0);
    EXPECT_FALSE(env.traced("SET_MAX_SIZE"));
    img.colorize(0x000000FF, false, 0);  // no size limit set: traced, size kept
    EXPECT_TRUE(env.traced("SET_MAX_SIZE: width not set"));
    EXPECT_EQ(img.width(), 2);
}

TEST(ximage_pixels, the_size_limit_follows_the_quality_setting) {
    image_environment env;
    struct size_case {
        int quality;
        int width, height, bpp;
        double limit;
        int expected_width, expected_height;
    };
    // Quality 0, 1 and 2 cap the width at 200, 400 and 800, while 3 and 9 leave the size alone.
    // The height follows in proportion and is cut to a whole number: 300 x 400 / 900 gives 133. A
    // narrower image is never enlarged. The limit is 10 in every row, so the quality alone makes
    // the difference.
    const size_case cases[] = {
        {0, 300, 150, 24, 10, 200, 100}, {0, 150, 80, 24, 10, 150, 80}, {3, 300, 150, 24, 10, 300, 150},
        {1, 900, 300, 24, 10, 400, 133}, {2, 900, 300, 8, 10, 800, 266}, {9, 300, 150, 24, 10, 300, 150},
    };
    for (const auto& c : cases) {
        env.set_global("iroof_image_quality", c.quality);
        cl_ximage img(c.width, c.height, c.bpp);
        // The stored max_size is a field apart from the argument of set_max_size, and the call
        // must not overwrite it.
        img.max_size = 7;
        img.set_max_size(c.limit);
        EXPECT_EQ(img.width(), c.expected_width) << c.quality << " " << c.width;
        EXPECT_EQ(img.height(), c.expected_height) << c.quality << " " << c.width;
        EXPECT_EQ(img.max_size, 7);
    }
    cl_ximage palette(900, 300, 8);
    env.set_global("iroof_image_quality", 2);
    palette.set_max_size(10);
    // Shrinking an image with a palette makes it a 24-bit one, so palette indexes taken before the
    // call are no longer usable.
    EXPECT_EQ(palette.bits_per_pixel(), 24);
    cl_ximage img(10, 10, 24);
    // A limit of 0 counts as not set: the call only writes a trace line.
    img.set_max_size(0);
    EXPECT_TRUE(env.traced("SET_MAX_SIZE: width not set"));
}

// The means and max_size have to travel with the pixels and the alpha layer, both through the copy
// constructor and through assignment.
TEST(ximage_pixels, copies_carry_the_added_fields) {
    cl_ximage img(3, 3, 24);
    img.mean_lightness = 1, img.mean_red = 2, img.mean_green = 3, img.mean_blue = 4, img.max_size = 5;
    img.alpha_create();
    img.alpha_set(1, 1, 17);
    cl_ximage copy(img);
    EXPECT_EQ(copy.max_size, 5);
    EXPECT_EQ(copy.mean_blue, 4);
    EXPECT_EQ(copy.alpha_get(1, 1), 17);
    cl_ximage assigned;
    assigned = img;
    EXPECT_EQ(assigned.mean_lightness, 1);
}

}  // namespace
