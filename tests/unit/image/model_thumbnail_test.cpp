// The model-thumbnail provider: a fake provider replaces the back ends while it lives, a missing file
// gives nothing, and pictures are fitted into the requested size without being enlarged. The embedded
// back end: the first PNG inside the model file, found by its signature, at most 4 MB.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "image_patterns.h"
#include "platform/image/image_codec.h"
#include "platform/image/model_thumbnail.h"
#include "trace_capture.h"

namespace {

using namespace image_test;
using platform::image::get_model_thumbnail;
using platform::image::model_thumbnail_size;
using platform::image::scoped_model_thumbnail_provider;

TEST(model_thumbnail, a_fake_provider_answers_while_it_lives_and_nesting_restores_the_previous_one) {
    std::string asked;
    // The provider writes to a captured local, so that string is declared first and outlives it.
    // The size is passed on as requested, and the return value decides whether the lookup
    // succeeds.
    scoped_model_thumbnail_provider outer([&](const std::string& path, model_thumbnail_size size, pixel_image& out) {
        asked = path + " " + std::to_string(size.width) + "x" + std::to_string(size.height);
        return out.create(4, 3, 24);
    });
    pixel_image got;
    ASSERT_TRUE(get_model_thumbnail("/nowhere/chair.skp", {120, 90}, got));
    EXPECT_EQ(asked, "/nowhere/chair.skp 120x90");
    EXPECT_EQ(got.width(), 4);
    {
        // Takes over from the outer provider until the closing brace. Its refusal is final: the
        // outer one is not asked, and the 4 x 3 picture from the earlier call is cleared.
        scoped_model_thumbnail_provider inner([](const std::string&, model_thumbnail_size, pixel_image&) { return false; });
        EXPECT_FALSE(get_model_thumbnail("/nowhere/chair.skp", {120, 90}, got));
        EXPECT_TRUE(got.empty());
    }
    EXPECT_TRUE(get_model_thumbnail("/nowhere/chair.skp", {120, 90}, got));
}

TEST(model_thumbnail, a_missing_or_empty_path_gives_nothing_from_the_back_ends) {
    pixel_image got;
    // Starts with a filled picture, so that the check for emptiness below shows that the failed
    // call cleared it.
    ASSERT_TRUE(got.create(2, 2, 24));
    EXPECT_FALSE(get_model_thumbnail("", {10, 10}, got));
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(get_model_thumbnail("/nowhere/at/all.skp", {10, 10}, got));
}

TEST(model_thumbnail, fitting_keeps_the_aspect_and_never_enlarges) {
    struct fit_case {
        int width, height;
        model_thumbnail_size box;
        int want_width, want_height;
    };
    // The smaller of the two ratios sets the scale: 200 x 100 in 66 x 66 is limited by its width
    // to 0.33 and becomes 66 x 33. For 300 x 1 the height would be 0.1 and is held at 1. A box of
    // 0 x 0 sets no limit, so 80 x 60 stays.
    for (const fit_case& c : {fit_case{200, 100, {66, 66}, 66, 33}, fit_case{100, 200, {66, 66}, 33, 66},
                              fit_case{40, 20, {66, 66}, 40, 20}, fit_case{300, 1, {30, 30}, 30, 1},
                              fit_case{80, 60, {0, 0}, 80, 60}}) {
        pixel_image img;
        ASSERT_TRUE(img.create(c.width, c.height, 24));
        platform::image::fit_model_thumbnail(img, c.box);
        EXPECT_EQ(img.width(), c.want_width) << c.width << "x" << c.height;
        EXPECT_EQ(img.height(), c.want_height) << c.width << "x" << c.height;
    }
}

std::string png_bytes_of(pattern p, int bits) {
    std::vector<std::uint8_t> bytes;
    // A non-fatal check, because fatal assertions cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(platform::image::encode(make_pattern(p, bits), platform::image::image_format::png, bytes));
    return std::string(bytes.begin(), bytes.end());
}

// A big-endian chunk header: length and type.
std::string chunk_header(std::uint32_t length, const char* type) {
    // The braces build the string from four raw bytes, zeros included, with the most significant
    // first.
    std::string h{char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
    return h + type;
}

TEST(model_thumbnail, the_embedded_back_end_takes_the_first_whole_png_of_the_file) {
    zln_test::temp_tree tree;
    const std::string color = png_bytes_of(pattern::color, 24);
    const std::string gray = png_bytes_of(pattern::gray, 8);
    const std::string filler(70000, 'k');  // puts the picture across the scanner's block boundary
    // The closing PNG chunk is 12 bytes long: length, type and checksum of four each. Without the
    // last five, all the pixel data is still there but the end of the picture is not, and the
    // scanner must refuse it.
    const std::string truncated = color.substr(0, color.size() - 5);
    struct embed_case {
        const char* name;
        std::string bytes;
        bool found;
    };
    const std::string signature = color.substr(0, 8);
    // In the second case the picture starts at offset 65530, so its 8-byte signature runs over
    // offset 65536. The fifth announces a header chunk of 5 x 1048576 bytes, more than the 4 MB
    // allowed. In the first, the colour picture comes before the gray one and has to win.
    for (const embed_case& c : {
             embed_case{"first of two", "model head\x01" + color + "junk" + gray, true},
             embed_case{"across a block boundary", filler.substr(0, 65530) + color + filler, true},
             embed_case{"none", filler, false},
             embed_case{"cut short", filler + truncated, false},
             embed_case{"over the cap", signature + chunk_header(5u << 20, "IHDR") + filler, false},
             embed_case{"signature only", filler + signature, false},
         }) {
        const std::string path = tree.file(std::string(c.name) + ".skp", c.bytes);
        pixel_image got;
        EXPECT_EQ(platform::image::model_thumbnail_from_embedded_png(path, {}, got), c.found) << c.name;
        if (!c.found) continue;
        ASSERT_EQ(got.width(), pattern_width) << c.name;
        // The pixel tells the colour picture from the gray one that follows it in the first case.
        EXPECT_EQ(got.color(3, 2), color_pattern(3, 2)) << c.name;
    }
}

TEST(model_thumbnail, the_chain_finds_the_embedded_picture_fitted_and_in_colour) {
    zln_test::temp_tree tree;
    const std::string path = tree.file("gray.skp", "head" + png_bytes_of(pattern::gray, 8) + "tail");
    pixel_image got;
    ASSERT_TRUE(get_model_thumbnail(path, {6, 6}, got));
    EXPECT_EQ(got.width(), 6);
    EXPECT_EQ(got.height(), 3);
    // The embedded PNG has 8-bit gray pixels, so the lookup has to turn it into direct colour as
    // well as shrink it.
    EXPECT_FALSE(got.is_indexed());
}

}  // namespace
