// Ordinary pictures are drawn whole: a chart of thousands of labels under its plot area's clip, made a
// clip rectangle, a rectangle clip path or an ellipse clip path, and a logo with its caption, each within
// the work allowed; under a rectangle clip path each is charged about what it is under a clip rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "drawing_kinds.h"

namespace zln::test::metafile::ordinary_pictures {
namespace {

using kinds::clip_path;
using kinds::font;

constexpr int width = 2400, height = 1600;  // logical units, played as as many pixels

enum class plot_clip { rectangle, rectangle_path, ellipse_path };

emf_builder& clip_to(emf_builder& e, plot_clip clip, int l, int t, int r, int b) {
    switch (clip) {
    case plot_clip::rectangle: return e.record(30, {l, t, r, b});  // IntersectClipRect
    case plot_clip::rectangle_path: return clip_path(e, [&](emf_builder& p) { p.rectangle(l, t, r, b); });
    case plot_clip::ellipse_path: return clip_path(e, [&](emf_builder& p) { p.record(42, {l, t, r, b}); });
    }
    return e;
}

// A chart: axes, 40 gridlines, 200 bars and that many labels "Label 1234" in a font of that height,
// all under the plot area's clip.
bytes chart(int labels, int font_height, plot_clip clip) {
    emf_builder e(width, height);
    e.pen(1, 0, 2, rgb(0, 0, 0)).select(1).solid_brush(2, rgb(40, 90, 200)).select(2);
    clip_to(e, clip, 150, 100, width - 100, height - 150);
    e.record(27, {150, 100}).record(54, {150, height - 150}).record(54, {width - 100, height - 150});  // axes
    for (int i = 1; i <= 40; ++i) e.record(27, {150, 100 + i * 33}).record(54, {width - 100, 100 + i * 33});
    for (int i = 0; i < 200; ++i) e.rectangle(160 + i * 10, height - 160 - (i * 37) % 1200, 168 + i * 10, height - 150);
    font(e, font_height).record(18, {1});  // transparent background
    const int columns = (width - 300) / (font_height * 4), rows = (height - 300) / font_height;
    for (int i = 0; i < labels; ++i) {
        const int cell = i % (columns * rows);
        text_record(e, 160 + (cell % columns) * font_height * 4, 110 + (cell / columns) * font_height, u"Label " + std::u16string(1, u'0' + i % 10) + u"234",
                    {});
    }
    return e.data();
}

// A logo (a ring of polygons) under an ellipse clip path, and its caption beside it.
bytes logo_with_caption(plot_clip clip) {
    emf_builder e(width, height);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, rgb(200, 40, 40)).select(2);
    e.record(33, {});  // save
    clip_to(e, clip, 100, 100, 900, 900);
    for (int i = 0; i < 12; ++i) kinds::polygon(e, {{500, 500}, {500 + 60 * i, 100}, {900, 100 + 60 * i}});
    e.record(34, {-1});  // restore
    font(e, 120).record(18, {1});
    text_record(e, 1000, 400, u"Tarnplan Surveying & Partners", {});
    return e.data();
}

TEST(OrdinaryPictures, ChartsOfThousandsOfLabelsAndALogoWithItsCaptionAreDrawnWholeAndABoxPathCostsWhatAClipRectangleDoes) {
    struct picture {
        std::string name;
        std::function<bytes(plot_clip)> data;
    };
    for (const picture& p : std::vector<picture>{{"a logo with its caption", logo_with_caption},
                                                 {"3,000 labels in 120 units", [](plot_clip c) { return chart(3000, 120, c); }},
                                                 {"5,000 labels in 60 units", [](plot_clip c) { return chart(5000, 60, c); }},
                                                 {"10,000 labels in 28 units", [](plot_clip c) { return chart(10'000, 28, c); }}}) {
        std::map<plot_clip, double> work;
        for (const plot_clip clip : {plot_clip::rectangle, plot_clip::rectangle_path, plot_clip::ellipse_path}) {
            SCOPED_TRACE(p.name + (clip == plot_clip::rectangle        ? " under a clip rectangle"
                                   : clip == plot_clip::rectangle_path ? " under a rectangle clip path"
                                                                       : " under an ellipse clip path"));
            const played drawn = play(p.data(clip), width, height);
            ASSERT_TRUE(drawn.ok);
            EXPECT_EQ(drawn.report.stopped, "") << drawn.report.summary();
            EXPECT_FALSE(drawn.report.cut_short);
            work[clip] = static_cast<double>(drawn.report.work);
        }
        // Cairo clips by boxes through a clip path of level and upright edges as through a clip rectangle:
        // neither its glyphs nor its bars pay a mask there.
        EXPECT_LT(work[plot_clip::rectangle_path], 1.25 * work[plot_clip::rectangle]) << p.name;
    }
}

}  // namespace
}  // namespace zln::test::metafile::ordinary_pictures
