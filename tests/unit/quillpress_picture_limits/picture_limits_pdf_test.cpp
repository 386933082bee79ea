// The converter's metafile pictures on a busy machine: a costly picture is cut where its work, not the
// clock, says, so that conversions sharing one processor give the pictures of a conversion alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "picture_limits.h"

namespace quillpress {
namespace {

using testing::run_tool;

TEST_F(PictureLimitsPdf, ACostlyPictureIsCutAtTheSamePlaceAloneAndWithThreeOtherConversionsOnOneProcessor) {
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer's build takes several times the processor time for the same work, so its pictures run
    // into their processor time, which this test is not about.
    GTEST_SKIP() << "the work is measured in the ordinary build";
#endif
    make_fixtures("make_unseen_cost_metafiles.py", "poly_text comb_polygon dotted_polyline dotted_bezier");
    make_fixtures("make_child_limit_fixtures.py", "budget_picture.rtf");
    // Text laid out character by character, pixels inverted over and over, polygons whose every edge
    // crosses the picture (a second's work in one call each), and lines across the picture cut into
    // millions of dots by a dotted pen: each asks for more than one picture's work. (Drawings through
    // clip paths are a program of their own, for the time they take.)
    for (const std::string name : {"poly_text", "budget_picture", "comb_polygon", "dotted_polyline", "dotted_bezier"})
        expect_cut_by_its_work_alone_and_loaded(name);
}

// A report of 100 ordinary charts (1,000 labels each under the plot area's rectangle clip path, some
// hundredths of a second's drawing) keeps every one, drawn whole: none is cut, and none spends the
// document's budget for the charts after it.
TEST_F(PictureLimitsPdf, AReportOfAHundredChartsUnderAClipPathKeepsEveryChartWhole) {
    make_fixtures("make_child_limit_fixtures.py", "chart_report.rtf");
    ASSERT_EQ(std::system(("sh -c \"" + conversion("chart_report", "alone") + "\"").c_str()), 0) << err("chart_report", "alone");
    const std::string said = err("chart_report", "alone");
    EXPECT_EQ(said.find("Metafile picture"), std::string::npos) << said;
    const auto images = testing::lines_of(run_tool("pdfimages -list '" + folder / "chart_report_alone.pdf" + "'").output);
    EXPECT_EQ(images.size(), 102u) << "the 100 charts, below the list's two heading lines";
}

}  // namespace
}  // namespace quillpress
