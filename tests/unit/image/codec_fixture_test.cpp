// Files written by outside tools (ImageMagick, cjpeg) decode to the patterns they were made from.
#include <gtest/gtest.h>

#include "image_patterns.h"
#include "platform/image/image_codec.h"

namespace {

using namespace image_test;
using ::platform::image::image_format;

// One file on disk and what decoding it must give.
struct fixture_case {
    const char* file;
    image_format format;
    pattern drawn;
    // This need not be the depth of the drawing: the 16-colour pattern comes back as 4 bits from
    // one BMP but as 8 from the run-length coded one, and the two-colour pattern as 24 bits from
    // PCX and RAS. Files with alpha decode to 24 bits plus alpha, not to 32.
    int depth;          // of the decoded image
    bool alpha;         // the file carries the alpha pattern
    // A lower bound on the signal-to-noise ratio in decibels, where higher means closer. Only the
    // JPEG rows need one, since that coding loses detail. The JPEG 2000 rows must match exactly.
    double min_psnr;    // 0: exact
};

const fixture_case fixture_cases[] = {
    {"color.bmp", image_format::bmp, pattern::color, 24, false, 0},
    {"color.png", image_format::png, pattern::color, 24, false, 0},
    {"color.tif", image_format::tiff, pattern::color, 24, false, 0},
    {"color_lzw.tif", image_format::tiff, pattern::color, 24, false, 0},
    {"color.tga", image_format::tga, pattern::color, 24, false, 0},
    {"color_rle.tga", image_format::tga, pattern::color, 24, false, 0},
    {"color.pcx", image_format::pcx, pattern::color, 24, false, 0},
    {"color.ppm", image_format::pnm, pattern::color, 24, false, 0},
    {"color_ascii.ppm", image_format::pnm, pattern::color, 24, false, 0},
    {"color.ras", image_format::ras, pattern::color, 24, false, 0},
    {"color.jp2", image_format::jp2, pattern::color, 24, false, 0},
    {"color.jpc", image_format::jpc, pattern::color, 24, false, 0},
    {"color.jpg", image_format::jpeg, pattern::color, 24, false, 22},
    {"color_progressive.jpg", image_format::jpeg, pattern::color, 24, false, 22},
    {"p16.bmp", image_format::bmp, pattern::p16, 4, false, 0},
    {"p16_rle8.bmp", image_format::bmp, pattern::p16, 8, false, 0},
    {"p16.png", image_format::png, pattern::p16, 8, false, 0},
    {"p16.gif", image_format::gif, pattern::p16, 4, false, 0},
    {"p16.tif", image_format::tiff, pattern::p16, 4, false, 0},
    {"p16.pcx", image_format::pcx, pattern::p16, 8, false, 0},
    {"p16.tga", image_format::tga, pattern::p16, 8, false, 0},
    {"mono.bmp", image_format::bmp, pattern::mono, 1, false, 0},
    {"mono.pbm", image_format::pnm, pattern::mono, 1, false, 0},
    {"mono_ascii.pbm", image_format::pnm, pattern::mono, 1, false, 0},
    {"mono.wbmp", image_format::wbmp, pattern::mono, 1, false, 0},
    {"mono.tif", image_format::tiff, pattern::mono, 1, false, 0},
    {"mono.pcx", image_format::pcx, pattern::mono, 24, false, 0},
    {"mono.ras", image_format::ras, pattern::mono, 24, false, 0},
    {"mono.png", image_format::png, pattern::mono, 1, false, 0},
    {"gray.pgm", image_format::pnm, pattern::gray, 8, false, 0},
    {"gray.png", image_format::png, pattern::gray, 8, false, 0},
    {"gray16.png", image_format::png, pattern::gray, 8, false, 0},
    {"gray.pgx", image_format::pgx, pattern::gray, 8, false, 0},
    {"gray12_signed.pgx", image_format::pgx, pattern::gray, 8, false, 0},
    {"gray.jpg", image_format::jpeg, pattern::gray, 8, false, 30},
    {"rgba.png", image_format::png, pattern::color, 24, true, 0},
    {"rgba.tga", image_format::tga, pattern::color, 24, true, 0},
    {"rgba.tif", image_format::tiff, pattern::color, 24, true, 0},
    {"rgba.ico", image_format::ico, pattern::color, 24, true, 0},
    {"rgba.bmp", image_format::bmp, pattern::color, 24, true, 0},
};

TEST(image_fixtures, outside_files_decode_to_their_pattern_by_format_and_by_content) {
    for (const fixture_case& c : fixture_cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::uint8_t> data;
        // Stops the whole test when a file cannot be read, because the checks below would
        // otherwise judge an empty buffer.
        ASSERT_TRUE(::platform::image::read_file(fixture_path(c.file), data));
        // Detection gets the bytes without the file name, so an extension cannot help it. That
        // matters for formats like TGA, which have no signature at their start.
        EXPECT_EQ(::platform::image::detect_format(data), c.format);
        // Each file is decoded twice, first with its format named and then with unknown, where the
        // decoder has to find the format from the content. The image is new in each pass, so the
        // second result cannot lean on the first.
        for (image_format f : {c.format, image_format::unknown}) {
            ::platform::image::pixel_image img;
            std::string error;
            ASSERT_TRUE(::platform::image::decode(data, f, img, &error)) << error;
            EXPECT_EQ(img.bits_per_pixel(), c.depth);
            EXPECT_EQ(img.has_alpha(), c.alpha);
            // first_difference answers with an empty string when nothing differs, so a failure
            // prints the text it returned.
            if (c.min_psnr == 0) {
                EXPECT_EQ(first_difference(img, c.drawn, c.alpha), "");
            } else {
                EXPECT_GE(psnr(img, c.drawn), c.min_psnr);
            }
        }
    }
}

// A named format is binding: the decoder must not look at the content and quietly decode the PNG
// after all.
TEST(image_fixtures, a_file_given_the_wrong_format_is_refused) {
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(::platform::image::read_file(fixture_path("color.png"), data));
    ::platform::image::pixel_image img;
    for (image_format f : {image_format::bmp, image_format::jpeg, image_format::gif, image_format::tiff,
                           image_format::tga, image_format::pcx, image_format::wbmp, image_format::jp2,
                           image_format::pgx, image_format::pnm, image_format::ras, image_format::ico,
                           image_format::wmf}) {
        // The enumeration value is printed as a number to tell which format accepted the data.
        EXPECT_FALSE(::platform::image::decode(data, f, img)) << static_cast<int>(f);
        // The same image object goes through every attempt, and each refusal has to leave it
        // empty, without a half-filled picture.
        EXPECT_TRUE(img.empty());
    }
}

}  // namespace
