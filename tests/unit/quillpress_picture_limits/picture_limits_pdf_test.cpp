// The converter's metafile pictures on a busy machine: a costly picture is cut where its work, not the
// clock, says, so that conversions sharing one processor give the pictures of a conversion alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "one_processor.h"
#include "pdf_tools.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

using testing::run_tool;

class PictureLimitsPdf : public ::testing::Test {
protected:
    test::temp_folder folder;

    // Writes the argument file of NAME.rtf into NAME_COPY.pdf and answers its path.
    std::string arguments(const std::string& name, const std::string& copy) {
        const std::string args = folder / (name + "_" + copy + "_args.txt");
        test::write_file(args, "*@KEY:RTF;" + folder / (name + ".rtf") + "\r\n*@KEY:PDF;" + folder / (name + "_" + copy + ".pdf") +
                                   "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
        return args;
    }
    // The shell command that converts, its standard error into NAME_COPY_err.txt.
    std::string conversion(const std::string& name, const std::string& copy) {
        return "QUILLPRESS_OPENER= " + std::string(ZLN_BINARY_DIR) + "/bin/quillpress '" + arguments(name, copy) + "' 2>'" +
               folder / (name + "_" + copy + "_err.txt") + "'";
    }
    std::string err(const std::string& name, const std::string& copy) { return test::read_file(folder / (name + "_" + copy + "_err.txt")); }
    // The pictures of the PDF, each as the PNG file pdfimages writes of it.
    std::vector<std::string> pictures(const std::string& name, const std::string& copy) {
        const std::string prefix = folder / (name + "_" + copy + "_picture");
        EXPECT_EQ(run_tool("pdfimages -png '" + folder / (name + "_" + copy + ".pdf") + "' '" + prefix + "'").status, 0);
        std::vector<std::string> found;
        for (int n = 0; std::filesystem::exists(prefix + "-00" + std::to_string(n) + ".png"); ++n)
            found.push_back(test::read_file(prefix + "-00" + std::to_string(n) + ".png"));
        return found;
    }
};

using zln_test::one_processor;

TEST_F(PictureLimitsPdf, ACostlyPictureIsCutAtTheSamePlaceAloneAndWithThreeOtherConversionsOnOneProcessor) {
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer's build takes several times the processor time for the same work, so its pictures run
    // into their processor time, which this test is not about.
    GTEST_SKIP() << "the work is measured in the ordinary build";
#endif
    const std::string fixtures = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/";
    ASSERT_EQ(run_tool("python3 '" + fixtures + "make_unseen_cost_metafiles.py' '" + folder / "" +
                       "' poly_text comb_polygon comb_clip_path dotted_polyline dotted_bezier star_clip_squares clip_path_flood_fills")
                  .status,
              0);
    ASSERT_EQ(run_tool("python3 '" + fixtures + "make_child_limit_fixtures.py' '" + folder / "" + "' budget_picture.rtf").status, 0);
    // Text laid out character by character, pixels inverted over and over, polygons whose every edge
    // crosses the picture (a second's work in one call each), fills through such a clip path, lines
    // across the picture cut into millions of dots by a dotted pen, squares through a clip path of 10,000
    // points, and 400 flood fills, red and blue by turns, through a clip path of 5,000 points: each asks
    // for more than one picture's work.
    for (const std::string name : {"poly_text", "budget_picture", "comb_polygon", "comb_clip_path", "dotted_polyline",
                                   "dotted_bezier", "star_clip_squares", "clip_path_flood_fills"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(std::system(("sh -c \"" + conversion(name, "alone") + "\"").c_str()), 0) << err(name, "alone");
        EXPECT_NE(err(name, "alone").find("stopped before its end: its drawing passed the work allowed for one picture"),
                  std::string::npos)
            << err(name, "alone");
        const std::vector<std::string> alone = pictures(name, "alone");
        ASSERT_EQ(alone.size(), 1u);

        std::string together = "taskset -c " + std::to_string(one_processor()) + " sh -c \\\"";
        for (int n = 1; n <= 4; ++n) together += conversion(name, std::to_string(n)) + " & ";
        ASSERT_EQ(std::system(("sh -c \"" + together + "wait\\\"\"").c_str()), 0);
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(err(name, std::to_string(n)), err(name, "alone"));
            EXPECT_TRUE(pictures(name, std::to_string(n)) == alone) << "the same pixels as the conversion alone";
        }
    }
}

// The document's budget counts the work its pictures were reckoned, not the processor time they took:
// lowered to two and a half pictures' work, it keeps the first three of four costly pictures (each
// charged all the work allowed it), alone and four at once on one processor alike.
TEST_F(PictureLimitsPdf, ADocumentKeepsTheSamePicturesAloneAndFourAtOnceOnOneProcessor) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the work is measured in the ordinary build";
#endif
    const std::string fixtures = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/";
    ASSERT_EQ(run_tool("python3 '" + fixtures + "make_child_limit_fixtures.py' '" + folder / "" + "' cut_then_cheap_pictures.rtf").status, 0);
    const std::string name = "cut_then_cheap_pictures", budget = "ZLN_TEST_DOCUMENT_PICTURE_WORK=7500000000 ";
    ASSERT_EQ(std::system(("sh -c \"" + budget + conversion(name, "alone") + "\"").c_str()), 0) << err(name, "alone");
    const std::string said = err(name, "alone");
    EXPECT_NE(said.find("Metafile picture 3 is drawn only in part: "), std::string::npos) << said;
    EXPECT_NE(said.find("Metafile picture 4 is left out: the document's pictures have spent their budget (9.00 billion units of work)"),
              std::string::npos)
        << said;
    const std::vector<std::string> alone = pictures(name, "alone");
    EXPECT_EQ(alone.size(), 3u);

    std::string together = "taskset -c " + std::to_string(one_processor()) + " sh -c \\\"";
    for (int n = 1; n <= 4; ++n) together += budget + conversion(name, std::to_string(n)) + " & ";
    ASSERT_EQ(std::system(("sh -c \"" + together + "wait\\\"\"").c_str()), 0);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(err(name, std::to_string(n)), said);
        EXPECT_TRUE(pictures(name, std::to_string(n)) == alone) << "the same pictures as the conversion alone";
    }
}

// A report of 100 ordinary charts (1,000 labels each under the plot area's rectangle clip path, some
// hundredths of a second's drawing) keeps every one, drawn whole: none is cut, and none spends the
// document's budget for the charts after it.
TEST_F(PictureLimitsPdf, AReportOfAHundredChartsUnderAClipPathKeepsEveryChartWhole) {
    const std::string fixtures = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/";
    ASSERT_EQ(run_tool("python3 '" + fixtures + "make_child_limit_fixtures.py' '" + folder / "" + "' chart_report.rtf").status, 0);
    ASSERT_EQ(std::system(("sh -c \"" + conversion("chart_report", "alone") + "\"").c_str()), 0) << err("chart_report", "alone");
    const std::string said = err("chart_report", "alone");
    EXPECT_EQ(said.find("Metafile picture"), std::string::npos) << said;
    const auto images = testing::lines_of(run_tool("pdfimages -list '" + folder / "chart_report_alone.pdf" + "'").output);
    EXPECT_EQ(images.size(), 102u) << "the 100 charts, below the list's two heading lines";
}

}  // namespace
}  // namespace quillpress
