// Pictures through the libharu kit: PNG with alpha and JPEG straight to libharu, other formats through
// the installed decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

#include "pdf_tools.h"
#include "quillpress/pdf_kit/hpdf_kit.h"
#include "quillpress/pdf_kit/kit_image_decoder.h"

namespace quillpress {
namespace {

using namespace quillpress::testing;

// A file that cannot be opened gives an empty string, not an error.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stands in for the platform's decoder: uncompressed 24-bit BMP only, with a half-transparent alpha
// plane so that the soft-mask path is taken.
bool decode_bmp24(const std::string& path, cl_kit_raster& out) {
    const std::string b = read_bytes(path);
    // Reads four bytes, lowest first. Each goes through unsigned char because a plain char may be
    // negative, and the top byte is widened before its shift so that it cannot run into the sign
    // bit of an int. There is no bounds check, so the size has to be tested before a call.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) |
                                          static_cast<unsigned char>(b[at + 1]) << 8 |
                                          static_cast<unsigned char>(b[at + 2]) << 16 |
                                          static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
    };
    // The length test comes first because the others read inside the 54 bytes of the two BMP
    // headers. Byte 28 holds the bits per pixel and offset 30 the compression, 0 for none.
    if (b.size() < 54 || b.compare(0, 2, "BM") != 0 || b[28] != 24 || u32(30) != 0) return false;
    out.width = static_cast<int>(u32(18));
    out.height = static_cast<int>(u32(22));
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes (15 +
    // 3) / 4 * 4 = 16, while a width of 20 needs 60 and stays at 60.
    const std::size_t stride = (static_cast<std::size_t>(out.width) * 3 + 3) / 4 * 4;
    const std::size_t offset = u32(10);
    if (offset + stride * static_cast<std::size_t>(out.height) > b.size()) return false;
    // The file holds the bottom row first, so counting y down puts the top row first in out.rgb.
    // Pixels are stored blue, green, red and are turned round on the way; they are appended, so
    // out.rgb has to arrive empty.
    for (int y = out.height - 1; y >= 0; --y)
        for (int x = 0; x < out.width; ++x) {
            const std::size_t at = offset + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3;
            out.rgb.insert(out.rgb.end(), {static_cast<unsigned char>(b[at + 2]),
                                           static_cast<unsigned char>(b[at + 1]), static_cast<unsigned char>(b[at])});
        }
    // One alpha byte for each pixel, 128 of 255.
    out.alpha.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 128);
    return true;
}

// object is the number of the picture's PDF object: two rows with the same number show one stored
// picture used twice.
struct image_list_row {
    int page = 0, width = 0, height = 0, object = 0, x_ppi = 0, y_ppi = 0;
    std::string type, colour;
};

std::vector<image_list_row> image_list(const std::string& pdf) {
    std::vector<image_list_row> rows;
    const auto lines = lines_of(run_tool("pdfimages -list '" + pdf + "'").output);
    // The first two lines are the column headings and the rule under them.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        image_list_row row;
        // These columns are read only to step over them to the ones that are kept.
        int number, components, bits, generation;
        std::string encoding, interpolate;
        in >> row.page >> number >> row.type >> row.width >> row.height >> row.colour >> components >> bits >>
            encoding >> interpolate >> row.object >> generation >> row.x_ppi >> row.y_ppi;
        rows.push_back(row);
    }
    return rows;
}

class HpdfImages : public ::testing::Test {
protected:
    void SetUp() override {
        // The decoder is set outside the kit object and outlives it, so TearDown has to take it
        // out again or later tests would run with it.
        set_kit_image_decoder(decode_bmp24);
        kit = make_hpdf_kit();
        id = kit->CreateLibrary();
        kit->SetOrigin(id, 1);
    }
    void TearDown() override { set_kit_image_decoder({}); }
    std::unique_ptr<cl_pdf_kit> kit;
    int id = 0;
};

TEST_F(HpdfImages, PngWithAlphaJpegAndBmpOnOnePage) {
    struct picture {
        const char* file;
        int options, width, height;
    };
    // Pictures are drawn at two points to the pixel with 10 points between them, so they start at
    // 36, 36 + 60 + 10 = 106 and 106 + 96 + 10 = 212 and do not overlap.
    double y = 36;
    for (const auto& p : {picture{"alpha.png", 6, 40, 30}, picture{"photo.jpg", 0, 64, 48},
                          picture{"picture.bmp", 0, 20, 10}}) {
        EXPECT_GT(kit->AddImageFromFile(id, fixture_path(p.file), p.options), 0) << p.file;
        // No handle is passed: the size is that of the picture just added, which is also the one
        // DrawImage places.
        EXPECT_EQ(kit->ImageWidth(id), p.width) << p.file;
        EXPECT_EQ(kit->ImageHeight(id), p.height) << p.file;
        EXPECT_EQ(kit->DrawImage(id, 72, y, 2 * p.width, 2 * p.height), 1);
        y += 2 * p.height + 10;
    }
    const std::string pdf = temp_path("images.pdf");
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    EXPECT_EQ(run_tool("qpdf --check '" + pdf + "'").status, 0);
    const auto rows = image_list(pdf);
    // Three pictures make five rows, because alpha.png and the decoded BMP each bring a soft mask
    // and the JPEG has none.
    ASSERT_EQ(rows.size(), 5u);
    struct expected_row {
        int width, height;
        const char* type;
        const char* colour;
    };
    const expected_row expected[] = {{40, 30, "image", "rgb"}, {40, 30, "smask", "gray"}, {64, 48, "image", "rgb"},
                                      {20, 10, "image", "rgb"}, {20, 10, "smask", "gray"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].page, 1);
        EXPECT_EQ(rows[i].width, expected[i].width) << i;
        EXPECT_EQ(rows[i].height, expected[i].height) << i;
        EXPECT_EQ(rows[i].type, expected[i].type) << i;
        EXPECT_EQ(rows[i].colour, expected[i].colour) << i;
    }
}

TEST_F(HpdfImages, ThePicturePlacedIsWhereTheCallerAskedFromTheTop) {
    ASSERT_GT(kit->AddImageFromFile(id, fixture_path("photo.jpg"), 0), 0);
    kit->DrawImage(id, 100, 50, 64, 48);
    const std::string pdf = temp_path("placed.pdf");
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    // pdfimages -list gives the resolution from the placed size: 64 pixels on 64 points is 72 ppi.
    const auto rows = image_list(pdf);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].x_ppi, 72);
    EXPECT_EQ(rows[0].y_ppi, 72);
    // At 72 dpi one pixel is one point: the picture covers (100, 50) to (164, 98) from the top left.
    const grey_page page(pdf, 1);
    auto grey = [&](int x, int y) { return page.at(x, y); };
    // The centre of the picture, 100 + 32 and 50 + 24, must carry ink; the next three points lie
    // above, below and to the left of it and must stay white (255).
    EXPECT_LT(grey(132, 74), 250);
    EXPECT_EQ(grey(132, 30), 255);
    EXPECT_EQ(grey(132, 110), 255);
    EXPECT_EQ(grey(90, 74), 255);
    // The same height measured from the bottom of a 792 point page: ink here would mean that y had
    // been counted upwards.
    EXPECT_EQ(grey(132, 792 - 74), 255);
}

TEST_F(HpdfImages, APictureLoadedAgainIsStoredOnceAndBadFilesDoNotLoad) {
    const int first = kit->AddImageFromFile(id, fixture_path("photo.jpg"), 0);
    kit->DrawImage(id, 0, 0, 10, 10);
    kit->NewPage(id);
    // The second load must return the first handle, although a new page was started in between.
    EXPECT_EQ(kit->AddImageFromFile(id, fixture_path("photo.jpg"), 0), first);
    kit->DrawImage(id, 0, 0, 10, 10);

    // Truncated PNG and JPEG, a BMP when no decoder is installed, and text: none loads, and a failed
    // load leaves no picture selected to be drawn by mistake.
    const std::string png = read_bytes(fixture_path("alpha.png"));
    const std::string jpg = read_bytes(fixture_path("photo.jpg"));
    std::ofstream(temp_path("cut.png"), std::ios::binary) << png.substr(0, png.size() / 2);
    std::ofstream(temp_path("cut.jpg"), std::ios::binary) << jpg.substr(0, 40);
    std::ofstream(temp_path("text.gif")) << "not a picture";
    for (const char* name : {"cut.png", "cut.jpg", "text.gif"}) {
        EXPECT_EQ(kit->AddImageFromFile(id, temp_path(name), 0), 0) << name;
        // The JPEG was selected before these loads, so a 0 here shows that the failed load cleared
        // the selection and did not leave the old picture in place.
        EXPECT_EQ(kit->DrawImage(id, 0, 0, 10, 10), 0) << name;
        EXPECT_EQ(kit->ImageWidth(id), 0) << name;
    }
    // picture.bmp has not been loaded earlier in this test, so the failure below comes from the
    // decoder being gone.
    set_kit_image_decoder({});
    EXPECT_EQ(kit->AddImageFromFile(id, fixture_path("picture.bmp"), 0), 0);

    const std::string pdf = temp_path("once.pdf");
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    const auto rows = image_list(pdf);
    // One row for each page's use of the JPEG; the failed loads must add none.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].page, 1);
    EXPECT_EQ(rows[1].page, 2);
    EXPECT_EQ(rows[0].object, rows[1].object);  // one picture object drawn on both pages
}

}  // namespace
}  // namespace quillpress
