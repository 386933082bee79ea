// The converter's metafile pictures drawn through clip paths on a busy machine: a costly picture is cut
// where its work, not the clock, says, and a picture of many drawings through a clip of many edges is
// whole, so that conversions sharing one processor give the pictures of a conversion alone.
#include <gtest/gtest.h>

#include "picture_limits.h"

namespace quillpress {
namespace {

TEST_F(PictureLimitsPdf, ACostlyDrawingThroughAClipPathIsCutAtTheSamePlaceAloneAndWithThreeOtherConversionsOnOneProcessor) {
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer's build takes several times the processor time for the same work, so its pictures run
    // into their processor time, which this test is not about.
    GTEST_SKIP() << "the work is measured in the ordinary build";
#endif
    make_fixtures("make_unseen_cost_metafiles.py", "comb_clip_path star_clip_squares clip_path_flood_fills");
    // The picture filled through a clip path whose every edge crosses it, selected again before each
    // fill (its mask made anew each time), and 400 flood fills, red and blue by turns, through a clip
    // path of 5,000 points: each asks for more than one picture's work.
    for (const std::string name : {"comb_clip_path", "clip_path_flood_fills"}) expect_cut_by_its_work_alone_and_loaded(name);
    // 20,000 squares through a clip path of 10,000 points: the clip is made a mask once, and each square
    // costs its own box.
    expect_whole_alone_and_loaded("star_clip_squares");
}

}  // namespace
}  // namespace quillpress
