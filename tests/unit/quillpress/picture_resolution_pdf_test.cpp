// Metafile pictures declared larger than the page: drawn at the size they are printed at once fitted to
// the text area (300 pixels to the inch), never at their declared size and then shrunk, so that a report
// of many such pictures keeps them all.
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
    int convert(const std::string& rtf) {
        test::write_file(folder_ / "args.txt",
                         "*@KEY:RTF;" + rtf + "\r\n*@KEY:PDF;" + pdf() + "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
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
            if (std::string(where) == "body") {
                EXPECT_NEAR(shown[0].width, 2250, 1) << "the text area's width at 300 to the inch";
            }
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
