// Outside input: cut-short and damaged files are refused, sizes are checked before memory is taken,
// and nothing crashes (this file is meant to run under ./run test --asan too).
#include <gtest/gtest.h>

#include <filesystem>

#include "image_patterns.h"
#include "platform/image/image_codec.h"

namespace {

using namespace image_test;
using ::platform::image::image_format;

std::vector<std::uint8_t> fixture(const std::string& name) {
    std::vector<std::uint8_t> data;
    EXPECT_TRUE(::platform::image::read_file(fixture_path(name), data)) << name;
    return data;
}

TEST(image_robustness, every_fixture_cut_short_is_refused) {
    for (auto& entry : std::filesystem::directory_iterator(fixture_path(""))) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".sh") continue;
        auto data = fixture(name);
        image_format format = ::platform::image::detect_format(data);
        // Cuts inside the header and the pixel data; a last byte that is only a trailer or padding may go.
        for (std::size_t cut : {std::size_t(0), std::size_t(3), std::size_t(17), data.size() / 2, data.size() * 3 / 4}) {
            if (cut >= data.size()) continue;
            std::span<const std::uint8_t> part(data.data(), cut);
            ::platform::image::pixel_image img;
            EXPECT_FALSE(::platform::image::decode(part, format, img)) << name << " cut at " << cut;
            EXPECT_TRUE(img.empty());
            ::platform::image::decode(part, image_format::unknown, img);  // must not crash either
        }
    }
}

TEST(image_robustness, damaged_bytes_never_crash) {
    // Every byte of the first hundred, in turn, set to a few bad values; the result may be either.
    for (const char* name : {"color.bmp", "p16_rle8.bmp", "color.png", "p16.gif", "color.tif", "color_rle.tga",
                             "p16.pcx", "color.ras", "rgba.ico", "mono.wbmp", "gray.pgx", "color_ascii.ppm",
                             "color.jpg", "color.jp2", "color.jpc"}) {
        auto data = fixture(name);
        image_format format = ::platform::image::detect_format(data);
        for (std::size_t i = 0; i < std::min<std::size_t>(data.size(), 100); ++i) {
            for (std::uint8_t bad : {0x00, 0x7F, 0x80, 0xFF}) {
                auto damaged = data;
                damaged[i] = bad;
                ::platform::image::pixel_image img;
                if (::platform::image::decode(damaged, format, img)) {
                    EXPECT_GT(img.width(), 0);
                    EXPECT_GT(img.height(), 0);
                }
            }
        }
    }
}

// Headers that promise an image of 8000 x 8000 pixels (inside the size limit) over a few bytes of data:
// refused by the data-length checks, before the pixel memory is taken.
std::vector<std::uint8_t> bytes_of(std::initializer_list<int> values) {
    std::vector<std::uint8_t> v;
    for (int b : values) v.push_back(static_cast<std::uint8_t>(b));
    return v;
}

TEST(image_robustness, large_sizes_over_short_data_are_refused_by_the_length_checks) {
    std::vector<std::uint8_t> bmp = bytes_of({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                              0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0});
    bmp.resize(80, 0);
    std::vector<std::uint8_t> bmp_rle = bmp;
    bmp_rle[28] = 8;
    bmp_rle[30] = 1;
    std::string pnm_text = "P6\n8000 8000\n255\n......";
    std::vector<std::uint8_t> pnm(pnm_text.begin(), pnm_text.end());
    std::vector<std::uint8_t> tga = bytes_of({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x1F, 0x40, 0x1F, 24, 0});
    tga.resize(64, 0);
    std::vector<std::uint8_t> tga_rle = tga;
    tga_rle[2] = 10;
    std::vector<std::uint8_t> ras = bytes_of({0x59, 0xA6, 0x6A, 0x95, 0, 0, 0x1F, 0x40, 0, 0, 0x1F, 0x40, 0, 0, 0, 24,
                                              0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0});
    ras.resize(64, 0);
    std::vector<std::uint8_t> wbmp = bytes_of({0, 0, 0xBE, 0x40, 0xBE, 0x40, 0, 0});
    std::string pgx_text = "PG ML + 8 8000 8000\n......";
    std::vector<std::uint8_t> pgx(pgx_text.begin(), pgx_text.end());
    std::vector<std::uint8_t> pcx(128, 0);
    pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[8] = 0x3F, pcx[9] = 0x1F, pcx[10] = 0x3F, pcx[11] = 0x1F;
    pcx[65] = 3, pcx[66] = 0x40, pcx[67] = 0x1F;
    std::vector<std::uint8_t> gif = bytes_of({'G', 'I', 'F', '8', '9', 'a', 0x40, 0x1F, 0x40, 0x1F, 0x80, 0, 0,
                                              0, 0, 0, 255, 255, 255, ',', 0, 0, 0, 0, 0x40, 0x1F, 0x40, 0x1F, 0,
                                              2, 2, 0x4C, 0x01, 0, ';'});
    for (const auto& [name, data] : std::vector<std::pair<std::string, std::vector<std::uint8_t>>>{
             {"bmp", bmp}, {"bmp rle", bmp_rle}, {"pnm", pnm}, {"tga", tga}, {"tga rle", tga_rle}, {"ras", ras},
             {"wbmp", wbmp}, {"pgx", pgx}, {"pcx", pcx}, {"gif", gif}}) {
        ::platform::image::pixel_image img;
        std::string error;
        EXPECT_FALSE(::platform::image::decode(data, image_format::unknown, img, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_NE(error, "image size out of range") << name;
    }
}

TEST(image_robustness, the_pixel_core_checks_width_times_height_for_overflow) {
    ::platform::image::pixel_image img;
    EXPECT_FALSE(img.create(0, 10, 24));
    EXPECT_FALSE(img.create(10, -1, 24));
    EXPECT_FALSE(img.create(10, 10, 16));
    EXPECT_FALSE(img.create(1 << 20, 1 << 20, 32));          // 4 TiB
    EXPECT_FALSE(img.create(65536, 65536, 1));               // 512 MiB of bits plus the alpha margin
    EXPECT_FALSE(img.create(2147483647, 2147483647, 24));
    EXPECT_TRUE(img.empty());
    EXPECT_TRUE(img.create(1, 1, 1));
    EXPECT_EQ(img.pitch(), 4u);
}

TEST(image_robustness, corrupt_files_of_each_library_are_refused) {
    auto png = fixture("color.png");
    png[30] ^= 0xFF;  // inside IHDR: its checksum no longer matches
    auto jpeg = fixture("color.jpg");
    std::vector<std::uint8_t> jpeg_garbage(jpeg.begin(), jpeg.begin() + 2);
    jpeg_garbage.insert(jpeg_garbage.end(), 200, 0x55);
    auto tiff = fixture("color.tif");
    tiff[4] = tiff[5] = tiff[6] = tiff[7] = 0xFF;  // first directory far past the end
    auto gif = fixture("p16.gif");
    gif[10] &= 0x7F;  // no global colour table, and the image has none either
    auto jp2 = fixture("color.jp2");
    jp2.resize(jp2.size() - 40);
    for (const auto& [name, data] : std::vector<std::pair<std::string, std::vector<std::uint8_t>>>{
             {"png", png}, {"jpeg", jpeg_garbage}, {"tiff", tiff}, {"gif", gif}, {"jp2", jp2}}) {
        ::platform::image::pixel_image img;
        EXPECT_FALSE(::platform::image::decode(data, image_format::unknown, img)) << name;
    }
}

}  // namespace
