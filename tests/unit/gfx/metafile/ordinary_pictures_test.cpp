// Ordinary pictures are drawn whole: a chart of thousands of labels under its plot area's clip, made a
// clip rectangle, a rectangle clip path, an ellipse clip path or a round outline with a fine jagged edge
// (a star of hundreds or thousands of points), and a logo with its caption, each within the work
// allowed, alone and four at once on one processor; under a rectangle clip path each is charged about
// what it is under a clip rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "ordinary_pictures.h"
#include "played_together.h"

namespace zln::test::metafile::ordinary_pictures {
namespace {

using namespace ordinary;

TEST(OrdinaryPictures, ChartsOfThousandsOfLabelsAndALogoWithItsCaptionAreDrawnWholeAndABoxPathCostsWhatAClipRectangleDoes) {
    for (const std::string name : {"a logo with its caption", "a chart of 3,000 labels in 120 units", "a chart of 5,000 labels in 60 units",
                                   "a chart of 10,000 labels in 28 units"}) {
        const picture& p = *std::find_if(pictures().begin(), pictures().end(), [&](const picture& q) { return q.name == name; });
        std::map<std::string, double> work;
        for (const char* clip : {"clip rectangle", "rectangle clip path", "ellipse clip path"}) {
            SCOPED_TRACE(p.name + " under a " + clip);
            const played drawn = play(p.data(plot_clip_named(clip)), width, height);
            ASSERT_TRUE(drawn.ok);
            EXPECT_EQ(drawn.report.stopped, "") << drawn.report.summary();
            EXPECT_FALSE(drawn.report.cut_short);
            work[clip] = static_cast<double>(drawn.report.work);
        }
        // Cairo clips by boxes through a clip path of level and upright edges as through a clip rectangle:
        // neither its glyphs nor its bars pay a mask there.
        EXPECT_LT(work["rectangle clip path"], 1.25 * work["clip rectangle"]) << p.name;
    }
}

TEST(OrdinaryPictures, AChartUnderAStarOfHundredsOrThousandsOfPointsIsDrawnWholeAloneAndFourAtOnceOnOneProcessor) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the work is measured in the ordinary build";
#endif
    // Each of the star's edges crosses few rows, but a drawing through its clip would meet all of them in
    // its rows: the star is made a mask once, and each bar, gridline and label drawn through it pays its
    // own box.
    for (const auto& [labels, star] : {std::pair{500, "star clip path, 200 points"}, {500, "star clip path, 1,000 points"},
                                       {5000, "star clip path, 200 points"}}) {
        SCOPED_TRACE(std::to_string(labels) + " labels under a " + star);
        const played drawn = alone_and_four_at_once_alike(chart(labels, 60, plot_clip_named(star)), width, height, {});
        EXPECT_EQ(drawn.report.stopped, "") << drawn.report.summary();
        EXPECT_FALSE(drawn.report.cut_short);
    }
}

}  // namespace
}  // namespace zln::test::metafile::ordinary_pictures
