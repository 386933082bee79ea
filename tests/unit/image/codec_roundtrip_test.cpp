// What our encoders write, our decoders read back: exact for the lossless formats, within a bound for
// JPEG, quantised to the fixed palette for colour GIFs.
#include <gtest/gtest.h>

#include <filesystem>

#include "image_patterns.h"
#include "platform/image/image_codec.h"

namespace {

using namespace image_test;
using ::platform::image::image_format;

struct source_kind {
    const char* name;
    pattern drawn;
    int depth;
    bool alpha;
};

// The order matters, since the depths in the formats table are matched to these entries by
// position.
const source_kind sources[] = {
    {"1-bit", pattern::mono, 1, false},  {"4-bit", pattern::p16, 4, false},     {"8-bit gray", pattern::gray, 8, false},
    {"8-bit palette", pattern::p16, 8, false}, {"24-bit", pattern::color, 24, false}, {"24-bit alpha", pattern::color, 24, true},
    {"32-bit alpha", pattern::color, 32, true},
};

// Per format: the depth read back for each source (in the order above; 0: not exact, checked apart) and
// whether alpha survives.
struct format_case {
    image_format format;
    // Needs one entry per source. A new source without a new column here would reach past the
    // array, and an entry left out of a longer row would become 0 and skip the checks.
    int depth[7];
    bool keeps_alpha;
};

// Formats widen what they cannot hold: TGA turns 1 and 4 bits into 8, and JPEG 2000 turns palette
// pictures into 24-bit colour while gray stays at 8. The 32-bit source comes back as 24 bits, with
// its alpha kept apart where the format has any.
const format_case formats[] = {
    {image_format::bmp, {1, 4, 8, 8, 24, 24, 24}, true},
    {image_format::png, {1, 4, 8, 8, 24, 24, 24}, true},
    {image_format::tiff, {1, 4, 8, 8, 24, 24, 24}, true},
    {image_format::tga, {8, 8, 8, 8, 24, 24, 24}, true},
    {image_format::pcx, {1, 4, 8, 8, 24, 24, 24}, true},
    {image_format::ico, {1, 4, 8, 8, 24, 24, 24}, true},
    {image_format::gif, {1, 4, 8, 8, 0, 0, 0}, false},
    {image_format::jp2, {8, 24, 8, 24, 24, 24, 24}, true},
    {image_format::jpc, {8, 24, 8, 24, 24, 24, 24}, true},
    {image_format::ras, {1, 8, 8, 8, 24, 24, 24}, false},
    {image_format::pnm, {1, 24, 8, 24, 24, 24, 24}, false},
};

TEST(image_round_trip, lossless_formats_give_back_every_colour_at_the_expected_depth) {
    for (const format_case& f : formats) {
        for (std::size_t i = 0; i < std::size(sources); ++i) {
            const source_kind& s = sources[i];
            SCOPED_TRACE(std::to_string(static_cast<int>(f.format)) + " " + s.name);
            pixel_image original = make_pattern(s.drawn, s.depth, s.alpha);
            // Checks the drawn source before any coding, so that a mistake in the pattern is not
            // taken for one in a codec.
            ASSERT_EQ(first_difference(original, s.drawn, s.alpha), "");
            std::vector<std::uint8_t> data;
            std::string error;
            ASSERT_TRUE(::platform::image::encode(original, f.format, data, {}, &error)) << error;
            EXPECT_EQ(::platform::image::detect_format(data), f.format);
            pixel_image back;
            ASSERT_TRUE(::platform::image::decode(data, f.format, back, &error)) << error;
            // Colour GIFs still have to encode, be detected and decode. Only the depth and pixel
            // comparisons are skipped.
            if (f.depth[i] == 0) continue;  // quantised: see the GIF test
            EXPECT_EQ(back.bits_per_pixel(), f.depth[i]);
            // For RAS and PNM the alpha is expected to be gone, and then the colours alone are
            // compared.
            bool alpha = s.alpha && f.keeps_alpha;
            EXPECT_EQ(back.has_alpha(), alpha);
            EXPECT_EQ(first_difference(back, s.drawn, alpha), "");
        }
    }
}

// A packed bitmap is a bitmap file without its 14-byte file header, and reads the same in place.
TEST(image_round_trip, packed_bitmaps_read_as_their_bitmap_files) {
    for (const auto& s : sources) {
        pixel_image original = make_pattern(s.drawn, s.depth, s.alpha);
        std::vector<std::uint8_t> file;
        ASSERT_TRUE(::platform::image::encode(original, image_format::bmp, file)) << s.name;
        // A view into file, not a copy, so file has to stay alive and unchanged while packed is in
        // use.
        const std::span<const std::uint8_t> packed = std::span<const std::uint8_t>(file).subspan(14);
        pixel_image from_file, in_place;
        ASSERT_TRUE(::platform::image::decode(file, image_format::bmp, from_file)) << s.name;
        ASSERT_TRUE(::platform::image::decode_packed_dib(packed, in_place)) << s.name;
        EXPECT_EQ(in_place.bits_per_pixel(), from_file.bits_per_pixel()) << s.name;
        EXPECT_EQ(first_difference(in_place, s.drawn, s.alpha), "") << s.name;
        std::string error;
        // One byte too few is enough for a refusal. in_place held a good picture from the call
        // above, so finding it empty afterwards shows that the failed decode cleared it.
        EXPECT_FALSE(::platform::image::decode_packed_dib(packed.first(packed.size() - 1), in_place, &error)) << s.name;
        EXPECT_TRUE(in_place.empty() && !error.empty()) << s.name << ": a cut bitmap leaves nothing";
    }
}

TEST(image_round_trip, one_bit_only_formats_keep_black_and_white) {
    for (image_format f : {image_format::wbmp, image_format::pnm, image_format::ras}) {
        pixel_image original = make_pattern(pattern::mono, 1);
        std::vector<std::uint8_t> data;
        ASSERT_TRUE(::platform::image::encode(original, f, data));
        pixel_image back;
        // Decoding with unknown also proves that these small headers are recognised by their
        // content.
        ASSERT_TRUE(::platform::image::decode(data, image_format::unknown, back));
        EXPECT_EQ(back.bits_per_pixel(), 1);
        EXPECT_EQ(first_difference(back, pattern::mono, false), "") << static_cast<int>(f);
    }
}

TEST(image_round_trip, pgx_keeps_gray_and_writes_colour_as_its_luminance) {
    pixel_image gray = make_pattern(pattern::gray, 8);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(::platform::image::encode(gray, image_format::pgx, data));
    pixel_image back;
    ASSERT_TRUE(::platform::image::decode(data, image_format::pgx, back));
    EXPECT_EQ(first_difference(back, pattern::gray, false), "");

    pixel_image color = make_pattern(pattern::color, 24);
    ASSERT_TRUE(::platform::image::encode(color, image_format::pgx, data));
    ASSERT_TRUE(::platform::image::decode(data, image_format::pgx, back));
    rgb_quad c = color_pattern(3, 2);
    // The weights add up to 1000 and the 500 rounds to the nearest whole number. Pure red of 255
    // would give (76245 + 500) / 1000 = 76.
    int expected = (c.red * 299 + c.green * 587 + c.blue * 114 + 500) / 1000;
    EXPECT_EQ(back.color(3, 2).red, expected);
}

TEST(image_round_trip, jpeg_stays_within_its_quality_bound) {
    // The pattern changes colour every pixel, which 4:2:0 chroma costs dearly; swapped channels or rows
    // fall far below the bound.
    for (int depth : {24, 32}) {
        // The 32-bit source carries alpha, which JPEG cannot store, so it must come back as plain
        // 24-bit colour.
        pixel_image original = make_pattern(pattern::color, depth, depth == 32);
        std::vector<std::uint8_t> data;
        ASSERT_TRUE(::platform::image::encode(original, image_format::jpeg, data, {95}));
        pixel_image back;
        ASSERT_TRUE(::platform::image::decode(data, image_format::jpeg, back));
        EXPECT_EQ(back.bits_per_pixel(), 24);
        EXPECT_FALSE(back.has_alpha());
        EXPECT_GE(psnr(back, pattern::color), 22.0) << depth;
    }
    pixel_image gray = make_pattern(pattern::gray, 8);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(::platform::image::encode(gray, image_format::jpeg, data, {95}));
    pixel_image back;
    ASSERT_TRUE(::platform::image::decode(data, image_format::jpeg, back));
    EXPECT_EQ(back.bits_per_pixel(), 8);
    // Gray has no chroma to lose, so the bound is higher than for colour.
    EXPECT_GE(psnr(back, pattern::gray), 30.0);
}

TEST(image_round_trip, a_reduced_decode_gives_the_smallest_scale_the_caller_accepts_and_the_files_own_size) {
    // An 800 x 500 picture: its left half red, its right half blue.
    pixel_image picture;
    ASSERT_TRUE(picture.create(800, 500, 24));
    // rgb_quad lists blue first, then green and red, so {0, 0, 230, 0} is red.
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 800; ++x)
            picture.set_color(x, y, x < 400 ? ::platform::image::rgb_quad{0, 0, 230, 0} : ::platform::image::rgb_quad{230, 0, 0, 0});
    std::vector<std::uint8_t> jpeg, png;
    ASSERT_TRUE(::platform::image::encode(picture, image_format::jpeg, jpeg));
    ASSERT_TRUE(::platform::image::encode(picture, image_format::png, png));
    struct reduce_case {
        const char* name;
        const std::vector<std::uint8_t>* data;
        // The smallest size the caller accepts, in pixels of the decoded picture. Both sides have
        // to be reached.
        int at_least_width, at_least_height;
        int width, height;  // decoded
    };
    // Reduced sides are rounded up, so an eighth of 500 is 63. With 100 x 100 wanted, that height
    // is too small and the quarter of 200 x 125 is taken. The PNG rows also use factors that are
    // no power of two: 250 x 150 fits a third, 267 x 167, but not a quarter. When even the full
    // size is too small, the picture comes whole.
    const reduce_case cases[] = {
        {"an eighth", &jpeg, 100, 60, 100, 63},
        {"a quarter: an eighth is not tall enough", &jpeg, 100, 100, 200, 125},
        {"a half", &jpeg, 300, 10, 400, 250},
        {"whole: no scale is enough", &jpeg, 801, 1, 800, 500},
        {"a PNG an eighth: the largest whole factor enough", &png, 100, 60, 100, 63},
        {"a PNG a third", &png, 250, 150, 267, 167},
        {"a PNG whole: no factor is enough", &png, 801, 1, 800, 500},
    };
    for (const auto& c : cases) {
        pixel_image back;
        ::platform::image::image_size full;
        // The decoder asks this about the sizes it could produce, so the caller sets the limit
        // without knowing which scales a format offers.
        auto enough = [&](int width, int height) { return width >= c.at_least_width && height >= c.at_least_height; };
        ASSERT_TRUE(::platform::image::decode_reduced(*c.data, image_format::unknown, enough, back, &full)) << c.name;
        EXPECT_EQ(c.width, back.width()) << c.name;
        EXPECT_EQ(c.height, back.height()) << c.name;
        EXPECT_EQ(800, full.width) << c.name;
        EXPECT_EQ(500, full.height) << c.name;
        // Sampled in the middle of each half, away from the edge where reducing and JPEG coding
        // mix the two colours. The bound of 180 leaves room for loss from the original 230.
        EXPECT_GT(back.color(back.width() / 4, back.height() / 2).red, 180) << c.name;
        EXPECT_GT(back.color(back.width() * 3 / 4, back.height() / 2).blue, 180) << c.name;
    }
    // A file cut short fails as a whole decode does, and leaves nothing.
    for (const auto* data : {&jpeg, &png}) {
        // Half the bytes still begin like a proper file, so the decoder cannot refuse it by its
        // signature.
        std::vector<std::uint8_t> cut(data->begin(), data->begin() + static_cast<std::ptrdiff_t>(data->size() / 2));
        pixel_image back;
        EXPECT_FALSE(::platform::image::decode_reduced(cut, image_format::unknown, [](int, int) { return true; }, back));
        EXPECT_TRUE(back.empty());
    }
    // A file of more pixels than the caller allows is refused from its header, its size told.
    for (const auto* data : {&jpeg, &png}) {
        pixel_image back;
        ::platform::image::image_size full;
        std::string error;
        auto any = [](int, int) { return true; };
        // 800 x 500 is 400000 pixels, one more than allowed here. The limit applies to the file's
        // own size, not to the reduced one: any would accept even the smallest scale, and the file
        // is refused all the same.
        EXPECT_FALSE(::platform::image::decode_reduced(*data, image_format::unknown, any, back, &full, &error, 399999));
        EXPECT_TRUE(back.empty());
        EXPECT_EQ("the picture has more pixels than allowed", error);
        EXPECT_EQ(800, full.width);
        EXPECT_EQ(500, full.height);
        // The limit is inclusive, so exactly 400000 pixels pass.
        EXPECT_TRUE(::platform::image::decode_reduced(*data, image_format::unknown, any, back, &full, &error, 400000));
    }
}

// A PNG with transparency comes reduced with its colour and alpha averaged per block: each pixel of
// a 2 x 2 block of opaque red and clear blue columns is half of each.
TEST(image_round_trip, a_reduced_png_averages_colour_and_alpha_per_block) {
    pixel_image picture;
    ASSERT_TRUE(picture.create(64, 30, 8));
    picture.palette()[1] = {0, 0, 240, 0};
    picture.palette()[2] = {240, 0, 0, 0};
    picture.create_alpha_plane();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 64; ++x) {
            // Even columns are opaque red and odd ones clear blue, so each 2 x 2 block holds two
            // pixels of either sort.
            picture.set_index(x, y, x % 2 ? 2 : 1);
            picture.set_alpha(x, y, x % 2 ? 0 : 255);
        }
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(::platform::image::encode(picture, image_format::png, png));
    pixel_image back;
    // A factor of 2 gives a width of 32. A factor of 3 would give 22, which the caller refuses.
    ASSERT_TRUE(::platform::image::decode_reduced(png, image_format::png, [](int w, int) { return w >= 32; }, back));
    ASSERT_EQ(32, back.width());
    ASSERT_EQ(15, back.height());
    const ::platform::image::rgb_quad c = back.color(10, 7);
    // The colour average ignores alpha: red and blue are both (240 + 0) / 2 = 120. Weighting by
    // alpha would have given 240 and 0. The alpha of 127.5 rounds up to 128.
    EXPECT_EQ(120, c.red);
    EXPECT_EQ(120, c.blue);
    EXPECT_EQ(128, back.alpha(10, 7));
}

TEST(image_round_trip, colour_gif_takes_the_nearest_fixed_colour_and_transparent_pixels_the_last_entry) {
    auto palette = ::platform::image::fixed_gif_palette();
    pixel_image original = make_pattern(pattern::color, 24, true);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(::platform::image::encode(original, image_format::gif, data));
    pixel_image back;
    ASSERT_TRUE(::platform::image::decode(data, image_format::gif, back));
    ASSERT_EQ(back.bits_per_pixel(), 8);
    ASSERT_TRUE(back.has_alpha());
    for (int y = 0; y < pattern_height; ++y)
        for (int x = 0; x < pattern_width; ++x) {
            rgb_quad c = color_pattern(x, y);
            // GIF pixels are either shown or clear, so alpha is cut at 128: anything below takes
            // index 255 whatever its colour, and the rest comes back fully opaque.
            if (alpha_pattern(x, y) < 128) {
                EXPECT_EQ(back.index(x, y), 255);
                EXPECT_EQ(back.alpha(x, y), 0);
                continue;
            }
            // No palette entry is nearer than the one written.
            rgb_quad got = back.color(x, y);
            auto distance = [&](rgb_quad q) {
                return (q.red - c.red) * (q.red - c.red) + (q.green - c.green) * (q.green - c.green) +
                       (q.blue - c.blue) * (q.blue - c.blue);
            };
            // Larger than any possible distance, since three channels give at most 3 * 255 * 255 =
            // 195075.
            int best = 1 << 30;
            // Entry 255 is left out because it marks transparent pixels. Comparing distances
            // instead of indices accepts whichever of two equally near entries was written.
            for (std::size_t i = 0; i < 255; ++i) best = std::min(best, distance(palette[i]));
            EXPECT_EQ(distance(got), best) << x << "," << y;
            EXPECT_EQ(back.alpha(x, y), 255);
        }
}

TEST(image_round_trip, wmf_and_unknown_are_refused_both_ways) {
    pixel_image img = make_pattern(pattern::color, 24);
    std::vector<std::uint8_t> data;
    EXPECT_FALSE(::platform::image::encode(img, image_format::wmf, data));
    EXPECT_FALSE(::platform::image::encode(img, image_format::unknown, data));
    // An image without pixels is refused even for a format that can be written.
    EXPECT_FALSE(::platform::image::encode(pixel_image(), image_format::png, data));
    const std::uint8_t placeable_wmf[] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0, 0};
    // The format is known by its content although it cannot be decoded, so a caller can still tell
    // such a file from an unknown one.
    EXPECT_EQ(::platform::image::detect_format(placeable_wmf), image_format::wmf);
    // img still holds the colour pattern here, so finding it empty afterwards shows that a refused
    // decode clears its target.
    EXPECT_FALSE(::platform::image::decode(placeable_wmf, image_format::unknown, img));
    EXPECT_TRUE(img.empty());
}

TEST(image_round_trip, saving_replaces_the_file_whole_and_a_failed_save_leaves_the_old_one) {
    // The test needs ZLN_TEMP in its environment and works in a folder of its own below it, so
    // that the count of files further down sees nothing else.
    std::string folder = std::string(std::getenv("ZLN_TEMP")) + "/save_test";
    std::filesystem::create_directories(folder);
    std::string path = folder + "/picture.png";
    pixel_image img = make_pattern(pattern::color, 24);
    ASSERT_TRUE(::platform::image::save_file(path, image_format::png, img));
    std::vector<std::uint8_t> before;
    ASSERT_TRUE(::platform::image::read_file(path, before));
    // Encoding to WMF is refused, so this save fails. The bytes on disk must then be the same as
    // before.
    EXPECT_FALSE(::platform::image::save_file(path, image_format::wmf, img));
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(::platform::image::read_file(path, after));
    EXPECT_EQ(before, after);
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);  // no temporary file left behind
    // Saving does not create a missing folder; it reports failure.
    EXPECT_FALSE(::platform::image::save_file(folder + "/missing/picture.png", image_format::png, img));
}

}  // namespace
