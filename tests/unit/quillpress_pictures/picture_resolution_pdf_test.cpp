// Metafile pictures drawn at 300 pixels to the inch of the size they are printed at: small ones as sharp
// as large ones, and pictures declared larger than the page at the size they are printed at once fitted
// to the text area, never at their declared size and then shrunk, so that a report of many such
// pictures keeps them all.
#include <gtest/gtest.h>

#include <sstream>

#include "pdf_tools.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

using testing::lines_of;
using testing::run_tool;

class PictureResolutionPdf : public ::testing::Test {
protected:
    // Converts the report into report.pdf; answers the exit status, standard error in err_.
    // The records come after the RTF and PDF paths.
    int convert(const std::string& rtf, const std::string& records = "") {
        test::write_file(folder_ / "args.txt",
                         "*@KEY:RTF;" + rtf + "\r\n*@KEY:PDF;" + pdf() + "\r\n*@KEY:LAUNCH_PDF;0\r\n" + records + "\r\n");
        return testing::run_converter(folder_ / "args.txt", folder_ / "err.txt", err_);
    }
    std::string pdf() const { return folder_ / "report.pdf"; }
    std::string fixture(const std::string& name) {
        const std::string script = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/make_child_limit_fixtures.py";
        EXPECT_EQ(run_tool("python3 '" + script + "' '" + std::string(folder_ / "") + "' " + name).status, 0);
        return folder_ / name;
    }

    struct image {
        int width = 0, height = 0, x_ppi = 0, y_ppi = 0;
    };
    // The images of the PDF as pdfimages lists them.
    std::vector<image> images() const {
        std::vector<image> out;
        for (const std::string& line : lines_of(run_tool("pdfimages -list '" + pdf() + "'").output)) {
            std::istringstream fields(line);
            std::string page, num, type, colour, comp, bpc, enc, interp, object, generation;
            image i;
            if (fields >> page >> num >> type >> i.width >> i.height >> colour >> comp >> bpc >> enc >> interp >> object >>
                    generation >> i.x_ppi >> i.y_ppi &&
                type == "image")
                out.push_back(i);
        }
        return out;
    }

    test::temp_folder folder_;
    std::string err_;
};

// A picture of 40 by 30 inches on a letter page whose text area is 7.5 by 10 inches: printed at most
// 7.5 by 5.625 inches wherever it stands, so drawn on no more than 2,250 by 1,688 pixels, and at least
// as finely as 300 to the inch where it is printed (narrower in a cell, a header's room).
TEST_F(PictureResolutionPdf, APictureFarLargerThanThePageIsDrawnAtTheResolutionItIsPrintedAt) {
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    for (const std::string kind : {"wmf", "emf"}) {
        const std::string picture = test::read_file(fixture("huge_" + kind + "_picture.txt"));
        struct placing {
            const char* where;
            std::string rtf;
        };
        for (const auto& [where, rtf] : {
                 placing{"body", head + "Before the picture\\par " + picture + "\\par After the picture\\par}"},
                 placing{"cell", head + "\\trowd\\cellx4000\\cellx8000\\pard\\intbl left " + picture +
                                     "\\cell right\\cell\\row\\pard After the table\\par}"},
                 placing{"header", head + "{\\header\\pard " + picture + "\\par}\\pard Body text\\par}"},
                 placing{"footer", head + "{\\footer\\pard " + picture + "\\par}\\pard Body text\\par}"},
                 placing{"note", head + "The text{\\chftn{\\footnote\\pard\\fs20 The note. " + picture + "}}\\par}"},
             }) {
            SCOPED_TRACE(kind + " in the " + where);
            test::write_file(folder_ / "picture.rtf", rtf);
            ASSERT_EQ(convert(folder_ / "picture.rtf"), 0) << err_;
            EXPECT_EQ(err_, "");
            const std::vector<image> shown = images();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_LE(shown[0].width, 2251);
            EXPECT_LE(shown[0].height, 1689);
            EXPECT_GE(shown[0].x_ppi, 299) << "as fine as the printed size needs";
            EXPECT_GE(shown[0].y_ppi, 299);
            if (std::string(where) != "cell") {  // a cell prints it narrower than the text area
                EXPECT_LE(shown[0].x_ppi, 301) << "no finer: a header's or footer's picture at the size its room leaves it";
                EXPECT_LE(shown[0].y_ppi, 301);
            }
            if (std::string(where) == "body") {
                EXPECT_NEAR(shown[0].width, 2250, 1) << "the text area's width at 300 to the inch";
            }
        }
    }
}

// On a page of 20 by 20 inches the 40 by 30 inch picture is printed 19 by 14.25 inches, past the 13.65
// inches that 4,096 pixels cover at 300 to the inch: it is drawn on 4,096 pixels across, no more, and
// whole.
TEST_F(PictureResolutionPdf, APicturePrintedLargerThanFourThousandPixelsCoverIsDrawnOnThatManyASide) {
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    for (const std::string kind : {"wmf", "emf"}) {
        SCOPED_TRACE(kind);
        const std::string picture = test::read_file(fixture("huge_" + kind + "_picture.txt"));
        test::write_file(folder_ / "picture.rtf", head + "Before the picture\\par " + picture + "\\par After\\par}");
        ASSERT_EQ(convert(folder_ / "picture.rtf", "*@KEY:PAGE_WIDTH;1440\r\n*@KEY:PAGE_HEIGHT;1440\r\n"), 0) << err_;
        EXPECT_EQ(err_, "");
        const std::vector<image> shown = images();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].width, 4096);
        EXPECT_NEAR(shown[0].height, 3072, 1);
        const std::vector<testing::word_box> boxes = testing::image_boxes(pdf(), 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NEAR(boxes[0].x_max - boxes[0].x_min, 19 * 72, 1) << "printed across the text area";
    }
}

// Small pictures as sharp as large ones, and no picture on more pixels than it is printed at needs: each
// at 300 pixels to the inch of its printed size (a picture taller than the text area printed at its
// height); one recorded in pixels of the screen is stretched over its bitmap, not drawn in its corner.
TEST_F(PictureResolutionPdf, EveryMetafileIsDrawnAtThreeHundredPixelsToTheInchOfItsPrintedSize) {
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 Before the picture\\par ";
    struct case_ {
        const char* fixture;
        int width, height;  // pixels
    };
    for (const auto& [name, width, height] : {
             case_{"small_wmf_picture.txt", 300, 150},       // 1 by 0.5 inches
             case_{"fixed_mode_wmf_picture.txt", 300, 150},  // 1 by 0.5 inches
             case_{"small_emf_picture.txt", 600, 450},       // 2 by 1.5 inches
             case_{"tall_wmf_picture.txt", 300, 3000},       // 2 by 20 inches, printed 1 by 10
         }) {
        SCOPED_TRACE(name);
        test::write_file(folder_ / "picture.rtf", head + test::read_file(fixture(name)) + "\\par After the picture\\par}");
        ASSERT_EQ(convert(folder_ / "picture.rtf"), 0) << err_;
        EXPECT_EQ(err_, "");
        const std::vector<image> shown = images();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NEAR(shown[0].width, width, 1);
        EXPECT_NEAR(shown[0].height, height, 1);
        EXPECT_GE(shown[0].x_ppi, 299);
        EXPECT_GE(shown[0].y_ppi, 299);
        EXPECT_LE(shown[0].x_ppi, 301);
        EXPECT_LE(shown[0].y_ppi, 301);
        const int on = testing::image_boxes(pdf(), 1).empty() ? 2 : 1;  // a picture too tall for the rest of the first page
        const std::vector<testing::word_box> boxes = testing::image_boxes(pdf(), on);
        ASSERT_EQ(boxes.size(), 1u);
        const testing::colour_page page(pdf(), on);
        const testing::word_box& b = boxes[0];
        EXPECT_EQ(page.at(static_cast<int>((b.x_min + b.x_max) / 2), static_cast<int>((b.y_min + b.y_max) / 2)), "0 64 128")
            << "the navy box in the middle";
        if (std::string(name) == "fixed_mode_wmf_picture.txt") {
            EXPECT_EQ(page.at(static_cast<int>(b.x_max) - 3, static_cast<int>(b.y_max) - 3), "0 64 128")
                << "and to the picture's lower right corner";
        }
    }
}

// A hundred pictures declared 13.7 inches wide, one box each: each drawn on the pixels its printed size
// needs, so the document's budget keeps every one of them.
TEST_F(PictureResolutionPdf, AHundredPicturesWiderThanThePageAreAllKept) {
    ASSERT_EQ(convert(fixture("wide_pictures.rtf")), 0) << err_;
    EXPECT_EQ(err_.find("left out"), std::string::npos) << err_;
    EXPECT_EQ(err_.find("drawn only in part"), std::string::npos) << err_;
    const std::vector<image> shown = images();
    EXPECT_EQ(shown.size(), 100u);
    for (const image& i : shown) EXPECT_NEAR(i.width, 2250, 1) << "the text area's width at 300 to the inch";
    const std::string text = run_tool("pdftotext '" + pdf() + "' -").output;
    EXPECT_NE(text.find("Picture 100 follows."), std::string::npos);
}

}  // namespace
}  // namespace quillpress
