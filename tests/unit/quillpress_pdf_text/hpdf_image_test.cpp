// Pictures through the libharu kit: PNG with alpha and JPEG straight to libharu, other formats through
// the installed decoder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "pdf_tools.h"
#include "quillpress/pdf_kit/hpdf_kit.h"
#include "quillpress/pdf_kit/kit_image_decoder.h"

namespace quillpress {
namespace {

using namespace quillpress::testing;

// Pictures are loaded into a fresh document, drawn, and checked by what the kit answers; where the
// stored result matters, the PDF is saved and read back with pdfimages, qpdf or a rendered page.
// Loading a picture also selects it, so the size and draw calls take no picture id and act on the
// current selection. A failed load or selection clears that selection. The decoder is set for the
// whole process rather than for one kit, so it has to be put back after each test.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One row of the pdfimages listing, cut down to the columns the tests compare. The numbers start
// at 0.
struct image_list_row {
    int page = 0, width = 0, height = 0, object = 0, x_ppi = 0, y_ppi = 0;
    std::string type, colour;
};

std::vector<image_list_row> image_list(const std::string& pdf) {
    std::vector<image_list_row> rows;
    const auto lines = lines_of(run_tool("pdfimages -list '" + pdf + "'").output);
    // The first two lines are the column titles and the rule under them, so pictures start at
    // index 2. Shorter output gives no rows, which the size checks in the tests then catch.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        image_list_row row;
        // Read only to step over their columns: extraction goes by position, so leaving one out
        // would shift every later field.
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
        kit = make_hpdf_kit();
        id = kit->CreateLibrary();
        kit->SetOrigin(id, 1);
    }
    // An empty function brings back the platform's decoder. Done here rather than at the end of a
    // test, it also happens when an ASSERT leaves the test early.
    void TearDown() override { set_kit_image_decoder({}); }
    std::unique_ptr<cl_pdf_kit> kit;
    int id = 0;
};

TEST_F(HpdfImages, PngWithAlphaJpegAndBmpOnOnePage) {
    struct picture {
        const char* file;
        int options, width, height;
    };
    // Each picture is drawn at two points per pixel with a gap of 10 below it, so none overlap:
    // the tops are 36, then 36 + 60 + 10 = 106, then 106 + 96 + 10 = 212.
    double y = 36;
    for (const auto& p : {picture{"alpha.png", 6, 40, 30}, picture{"photo.jpg", 0, 64, 48},
                          picture{"picture.bmp", 0, 20, 10}}) {
        EXPECT_GT(kit->AddImageFromFile(id, fixture_path(p.file), p.options), 0) << p.file;
        EXPECT_EQ(kit->ImageWidth(id), p.width) << p.file;
        EXPECT_EQ(kit->ImageHeight(id), p.height) << p.file;
        EXPECT_EQ(kit->DrawImage(id, 72, y, 2 * p.width, 2 * p.height), 1);
        y += 2 * p.height + 10;
    }
    const std::string pdf = temp_path("images.pdf");
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    EXPECT_EQ(run_tool("qpdf --check '" + pdf + "'").status, 0);
    const auto rows = image_list(pdf);
    // Three pictures give four rows, because the PNG's alpha is stored as a grey soft mask of its
    // own, listed after its picture. This must stop the test on a mismatch, since the loop below
    // indexes expected by row and a fifth row would read past its end.
    ASSERT_EQ(rows.size(), 4u);
    struct expected_row {
        int width, height;
        const char* type;
        const char* colour;
    };
    const expected_row expected[] = {{40, 30, "image", "rgb"}, {40, 30, "smask", "gray"}, {64, 48, "image", "rgb"},
                                      {20, 10, "image", "rgb"}};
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
    // The middle of the picture: 100 + 32 and 50 + 24. The points after it lie 20 above, 12 below
    // and 10 left of the picture, where the paper must stay white.
    EXPECT_LT(grey(132, 74), 250);
    EXPECT_EQ(grey(132, 30), 255);
    EXPECT_EQ(grey(132, 110), 255);
    EXPECT_EQ(grey(90, 74), 255);
    // Where the middle would land if y were measured from the bottom of the page.
    EXPECT_EQ(grey(132, 792 - 74), 255);
}

TEST_F(HpdfImages, APictureLoadedAgainIsStoredOnceAndBadFilesDoNotLoad) {
    const int first = kit->AddImageFromFile(id, fixture_path("photo.jpg"), 0);
    kit->DrawImage(id, 0, 0, 10, 10);
    kit->NewPage(id);
    // The same path gives the same id, even from another page, and selects the picture for the
    // draw that follows.
    EXPECT_EQ(kit->AddImageFromFile(id, fixture_path("photo.jpg"), 0), first);
    kit->DrawImage(id, 0, 0, 10, 10);

    // Truncated PNG and JPEG, and text: none loads, and a failed load leaves no picture selected to be
    // drawn by mistake.
    const std::string png = read_bytes(fixture_path("alpha.png"));
    const std::string jpg = read_bytes(fixture_path("photo.jpg"));
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the kit opens the file.
    std::ofstream(temp_path("cut.png"), std::ios::binary) << png.substr(0, png.size() / 2);
    std::ofstream(temp_path("cut.jpg"), std::ios::binary) << jpg.substr(0, 40);
    std::ofstream(temp_path("text.gif")) << "not a picture";
    for (const char* name : {"cut.png", "cut.jpg", "text.gif"}) {
        EXPECT_EQ(kit->AddImageFromFile(id, temp_path(name), 0), 0) << name;
        // The photo is still selected when the first bad file is tried, so a 0 here shows that the
        // failed load cleared the selection rather than keeping the earlier picture.
        EXPECT_EQ(kit->DrawImage(id, 0, 0, 10, 10), 0) << name;
        EXPECT_EQ(kit->ImageWidth(id), 0) << name;
    }

    const std::string pdf = temp_path("once.pdf");
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    const auto rows = image_list(pdf);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].page, 1);
    EXPECT_EQ(rows[1].page, 2);
    EXPECT_EQ(rows[0].object, rows[1].object);  // one picture object drawn on both pages
}

TEST_F(HpdfImages, ALoadedPictureIsSelectedAgainByItsId) {
    const int photo = kit->AddImageFromFile(id, fixture_path("photo.jpg"), 0);
    const int bitmap = kit->AddImageFromFile(id, fixture_path("picture.bmp"), 0);
    ASSERT_GT(photo, 0);
    // Ids grow with each new picture, which makes bitmap + 1 below an id that was not given out.
    ASSERT_GT(bitmap, photo);
    EXPECT_EQ(kit->SelectImage(id, photo), 1);
    EXPECT_EQ(kit->ImageWidth(id), 64);
    EXPECT_EQ(kit->SelectImage(id, bitmap), 1);
    EXPECT_EQ(kit->ImageWidth(id), 20);
    // The bitmap is selected when this loop starts, so the refused draw shows that a bad id drops
    // the selection as well as answering 0.
    for (int no_picture : {0, bitmap + 1, -1}) {
        EXPECT_EQ(kit->SelectImage(id, no_picture), 0) << no_picture;
        EXPECT_EQ(kit->DrawImage(id, 0, 0, 10, 10), 0) << "nothing selected after " << no_picture;
    }
}

TEST_F(HpdfImages, AnInstalledDecoderServesEveryFormatButJpeg) {
    // A 2 x 1 picture, red and half-transparent blue, whatever the file holds.
    set_kit_image_decoder([](const std::string&, cl_kit_raster& out) {
        // Width, height, three colour bytes per pixel, then one alpha byte per pixel: 2 x 1 pixels
        // need 6 and 2 bytes.
        out = {2, 1, {255, 0, 0, 0, 0, 255}, {255, 128}};
        return true;
    });
    EXPECT_GT(kit->AddImageFromFile(id, fixture_path("alpha.png"), 6), 0);
    // The decoder's width, not the 40 pixels of the file, shows that the decoder was asked.
    EXPECT_EQ(kit->ImageWidth(id), 2);
    kit->DrawImage(id, 0, 0, 20, 10);
    EXPECT_GT(kit->AddImageFromFile(id, fixture_path("photo.jpg"), 0), 0);
    // The photo's true width, not the decoder's 2, shows that JPEG went past it.
    EXPECT_EQ(kit->ImageWidth(id), 64);
    // A decoder answer whose planes do not fit its size is refused.
    set_kit_image_decoder([](const std::string&, cl_kit_raster& out) {
        // This size needs 3,000,000 colour bytes and gets 3. Returning true does not save the
        // answer.
        out = {1000, 1000, {1, 2, 3}, {}};
        return true;
    });
    EXPECT_EQ(kit->AddImageFromFile(id, fixture_path("picture.bmp"), 0), 0);
    set_kit_image_decoder({});  // the platform's again
    // The path that was just refused loads now, so a failure is not remembered for the file.
    EXPECT_GT(kit->AddImageFromFile(id, fixture_path("picture.bmp"), 0), 0);
    EXPECT_EQ(kit->ImageWidth(id), 20);
}

}  // namespace
}  // namespace quillpress
