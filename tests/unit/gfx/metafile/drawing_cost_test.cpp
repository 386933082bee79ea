// What a drawing costs Cairo, reckoned before it is drawn: a costly stroke of any pen and figure is cut
// by the work allowed, never by the processor time; a pen's outline costs more than a fill of the same
// figure, a figure of level and upright lines less than one of slanted lines (but stairs no less) and a
// box on whole pixels less than one off them; a dash of a wide pen more than its part of the solid line,
// and one beyond the picture only a step; a drawing through a clip path meets only the clip's edges within
// its own rows, counted once, and one through a clip of many edges has the clip's mask made only in its
// own rows.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "metafile_builder.h"
#include "platform/gfx/metafile/drawing_cost.h"

namespace zln::test::metafile::drawing_cost {
namespace {

constexpr int side = 800;  // the pictures' size in pixels
constexpr const char* work_passed = "its drawing passed the work allowed for one picture";

// Points spread over the picture in no order, each segment running far across it.
std::vector<std::array<int, 2>> scattered(int count, int seed) {
    std::vector<std::array<int, 2>> points;
    for (int i = 0; i < count; ++i)
        points.push_back({5 + (i * 7919 + seed * 613) % (side - 10), 5 + (i * 4273 + seed * 911) % (side - 10)});
    return points;
}

// A record of 16-bit points (a polyline, polygon or poly-Bézier) with their bounds.
emf_builder& points_record(emf_builder& e, std::uint32_t type, const std::vector<std::array<int, 2>>& points) {
    bytes tail;
    for (const auto& [x, y] : points) put16(tail, x), put16(tail, y);
    return e.record(type, {0, 0, side, side, static_cast<std::int64_t>(points.size())}, tail);
}

// The pens of the table: the plain pen's styles at one pixel, a user style, a geometric dotted pen and
// a wide pen. Each is object 1, selected, with a null brush as object 2.
struct pen_case {
    const char* name;
    std::vector<std::int64_t> record;  // the record's fields after its object number
    std::uint32_t type = 38;  // a plain pen; 95: an extended one
};
const std::vector<pen_case>& pens() {
    static const std::vector<pen_case> table = {
        {"solid", {0, 1, 0, 0}},
        {"dash", {1, 1, 0, 0}},
        {"dot", {2, 1, 0, 0}},
        {"dash-dot", {3, 1, 0, 0}},
        {"dash-dot-dot", {4, 1, 0, 0}},
        // Dashes of 4, 2, 1 and 2 pixels.
        {"user-defined", {0, 0, 0, 0, 7, 1, 0, 0, 0, 4, 4, 2, 1, 2}, 95},
        // Dots of the pen's width, 6 pixels.
        {"geometric", {0, 0, 0, 0, 0x10000 | 2, 6, 0, 0, 0, 0}, 95},
        {"wide", {0, 18, 0, 0}},
    };
    return table;
}

emf_builder with_pen(const pen_case& pen) {
    emf_builder e(side, side);
    bytes tail;
    for (std::int64_t field : pen.record) put32(tail, field);
    e.record(pen.type, {1}, tail).select(1);
    return e.record(39, {2, 1, 0, 0}).select(2);  // the null brush: outlines alone
}

// Many figures of one kind, each a small part of the work allowed.
void figures(emf_builder& e, const std::string& figure, int count) {
    for (int k = 0; k < count; ++k) {
        const auto p = scattered(40, k);
        if (figure == "polyline") points_record(e, 87, p);
        else if (figure == "Bézier") points_record(e, 85, p);
        else if (figure == "polygon outline") points_record(e, 86, p);
        else {
            const int cx = p[0][0], cy = p[0][1], rx = 100 + p[1][0] / 2, ry = 100 + p[1][1] / 2;
            if (figure == "ellipse") e.record(42, {cx - rx, cy - ry, cx + rx, cy + ry});
            else e.record(45, {cx - rx, cy - ry, cx + rx, cy + ry, p[2][0], p[2][1], p[3][0], p[3][1]});
        }
    }
}

played play_within(const bytes& data, const mf::playback_limits& limits) { return play(data, side, side, 8, limits); }

bool anything_drawn(const played& p) {
    for (int y = 0; y < side; y += 2)
        for (int x = 0; x < side; x += 2)
            if (p.at(x, y) != 0xFFFFFFu) return true;
    return false;
}

// The work and the processor time allowed a picture, both a tenth of the player's own: the work is
// reckoned to run out well within the time, even on a loaded machine, so a costly stroke is cut where
// its work says, the same on every machine.
mf::playback_limits tenth_of_a_picture() {
    mf::playback_limits limits;
    limits.work /= 10;
    limits.cpu_seconds /= 10;
    return limits;
}

TEST(DrawingCost, ACostlyStrokeOfEveryPenAndFigureIsCutByTheWorkAllowed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the work is measured in the ordinary build";
#endif
    for (const pen_case& pen : pens()) {
        for (const std::string figure : {"polyline", "Bézier", "arc", "ellipse", "polygon outline"}) {
            SCOPED_TRACE(std::string(pen.name) + " " + figure);
            emf_builder e = with_pen(pen);
            figures(e, figure, 4000);
            const played p = play_within(e.data(), tenth_of_a_picture());
            ASSERT_TRUE(p.ok);
            EXPECT_EQ(p.report.stopped, work_passed) << p.report.summary();
            EXPECT_TRUE(anything_drawn(p)) << "figures before the cut are drawn";
        }
    }
}

// Level lines from x0 to x1 in the rows from 400 down, with an extended geometric pen of that width
// with flat ends and of that style (0: solid, 1: dashes of three widths and gaps of one), on a
// transparent background.
bytes line_with_pen(int width, int style, int x0 = 0, int x1 = side, int lines = 1) {
    emf_builder e = with_pen({"", {0, 0, 0, 0, 0x10000 | 0x200 | style, width, 0, 0, 0, 0}, 95});
    e.record(18, {1});
    for (int i = 0; i < lines; ++i) e.record(4, {0, 0, side, side, 2, x0, 400 + i, x1, 400 + i});  // a polyline
    return e.data();
}

TEST(DrawingCost, EachDashOfAWidePenPaysItsCapsAcrossTheRowsOfItsWidthBeyondTheSameSolidLine) {
    // A solid level line is one outline whose long sides cross no row; each dash is an outline of its
    // own, whose two caps are carried along every row of the pen's width.
    for (const int width : {10, 40}) {
        SCOPED_TRACE(width);
        const played solid = play_within(line_with_pen(width, 0), {}), dashed = play_within(line_with_pen(width, 1), {});
        ASSERT_TRUE(solid.report.stopped.empty() && dashed.report.stopped.empty());
        // Cairo steps an edge along a row of an outline's rows for at least 200 units' worth of its
        // processor time (at the rate of the work allowed in a third of the processor time allowed).
        const double dashes = side / (4.0 * width), row_of_an_edge = 200;
        EXPECT_GE(static_cast<double>(dashed.report.work) - static_cast<double>(solid.report.work),
                  dashes * 2 * width * row_of_an_edge);
        EXPECT_NE(dashed.at(width, 400), dashed.at(3 * width + width / 2, 400)) << "a dash, then a gap";
    }
}

TEST(DrawingCost, ADashedLineMostlyOffThePictureIsDrawnAndPaysTheDashesBeyondItAsStepsOnly) {
    // Forty lines, each from 90,000 pixels left of the picture across it: the stroker steps over some
    // thousands of dashes of each, and outlines only the few on the picture.
    constexpr int lines = 40, far_left = -90'000;
    mf::playback_limits little;
    little.work = 200'000'000;
    const played off = play_within(line_with_pen(2, 1, far_left, side, lines), little);
    const played on = play_within(line_with_pen(2, 1, 0, side, lines), little);
    ASSERT_TRUE(off.ok && on.ok);
    EXPECT_TRUE(off.report.stopped.empty()) << off.report.summary();
    bool drawn = false;
    for (int x = side - 16; x < side; ++x) drawn = drawn || off.at(x, 400) == 0;
    EXPECT_TRUE(drawn) << "the lines' ends on the picture are drawn";
    // Dashes of six pixels and gaps of two: 11,250 of each line beyond the picture, each stepped over.
    EXPECT_GE(static_cast<double>(off.report.work) - static_cast<double>(on.report.work), lines * 11'250.0 * 16);
}

// A comb whose teeth run from the picture's top to its bottom, upright or slanted.
bytes comb(bool outlined, bool slanted) {
    emf_builder e(side, side);
    if (outlined) e.pen(1, 0, 1, 0).select(1).record(39, {2, 1, 0, 0}).select(2);
    else e.pen(1, 5, 0, 0).select(1).solid_brush(2, rgb(0, 0, 200)).select(2);
    std::vector<std::array<int, 2>> points;
    const int slant = slanted ? 20 : 0;
    for (int i = 0; i < 190; ++i) {
        const int x = 2 + i * 4;
        points.push_back({x, side - 2});
        points.push_back({x + slant, 2});
        points.push_back({x + slant + 2, 2});
        points.push_back({x + 2, side - 2});
    }
    return points_record(e, 86, points).data();
}

TEST(DrawingCost, APensOutlineCostsMoreThanAFillOfTheFigure) {
    // Each edge of the outline is carried along its rows on both sides.
    const played filled = play_within(comb(false, true), {});
    ASSERT_TRUE(filled.report.stopped.empty()) << filled.report.summary();
    mf::playback_limits twice_the_fill;
    twice_the_fill.work = 2 * filled.report.work;
    EXPECT_TRUE(play_within(comb(false, true), twice_the_fill).report.stopped.empty());
    EXPECT_EQ(play_within(comb(true, true), twice_the_fill).report.stopped, work_passed);
}

TEST(DrawingCost, APensOutlineOfAnOpenFigurePaysOnlyTheEdgesItDraws) {
    // Two slanted lines stroked, and the triangle they make when closed by an upright edge down the left:
    // only the closed one's outline crosses every row a third time.
    auto outline = [](std::uint32_t type) {
        emf_builder e(side, side);
        e.pen(1, 0, 1, 0).select(1).record(39, {2, 1, 0, 0}).select(2);
        return points_record(e, type, {{2, 2}, {side - 2, side / 2}, {2, side - 2}}).data();
    };
    const auto work = [](const bytes& data) { return static_cast<double>(play_within(data, {}).report.work); };
    const double nothing = work(emf_builder(side, side).data());
    EXPECT_GT(work(outline(86)) - nothing, 1.3 * (work(outline(87)) - nothing));
}

TEST(DrawingCost, AFigureOfLevelAndUprightLinesCostsLessThanOneOfSlantedLines) {
    // Cairo fills it as boxes wherever no level edge lies in a row.
    const played slanted = play_within(comb(false, true), {});
    ASSERT_TRUE(slanted.report.stopped.empty()) << slanted.report.summary();
    mf::playback_limits half_the_slanted;
    half_the_slanted.work = slanted.report.work / 2;
    EXPECT_EQ(play_within(comb(false, true), half_the_slanted).report.stopped, work_passed);
    const played upright = play_within(comb(false, false), half_the_slanted);
    EXPECT_TRUE(upright.report.stopped.empty()) << upright.report.summary();
    EXPECT_EQ(upright.at(3, side / 2), 0x0000C8u) << "a tooth is filled";
}

// A square of 740 pixels filled: painted as a region, whose boxes lie on whole pixels, or drawn as a
// rectangle, which the picture's frame puts a little off them.
bytes square(bool region) {
    emf_builder e(side, side);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, rgb(0, 0, 200)).select(2);
    if (!region) return e.rectangle(20, 20, 760, 760).data();
    bytes tail;
    for (const std::int64_t v : {0, 0, side, side, 48, 32, 1, 1, 16, 20, 20, 760, 760, 20, 20, 760, 760}) put32(tail, v);
    return e.record(74, {}, tail).data();  // the region painted with the brush
}

TEST(DrawingCost, ABoxFilledOnWholePixelsCostsAFractionOfTheSameBoxOffThem) {
    // Cairo paints the first a row at a time; the second it covers pixel by pixel, its sides partly.
    const played whole = play_within(square(true), {}), off = play_within(square(false), {});
    ASSERT_TRUE(whole.report.stopped.empty() && off.report.stopped.empty());
    EXPECT_EQ(whole.at(400, 400), 0x0000C8u);
    EXPECT_EQ(off.at(400, 400), 0x0000C8u);
    const double nothing = static_cast<double>(play_within(emf_builder(side, side).data(), {}).report.work);  // the picture cleared
    EXPECT_LT(static_cast<double>(whole.report.work) - nothing, 0.5 * (static_cast<double>(off.report.work) - nothing));
}

// A strip along the picture's diagonal, its sides stairs of one pixel each way or the slanted lines
// they follow (the same rows, all but the stairs' ends).
mf::device_path diagonal_strip(bool stairs) {
    using step = mf::path_step;
    mf::device_path path{{step::move, {{0, 0}}}};
    if (stairs) {
        for (int i = 0; i < 700; ++i) path.push_back({step::line, {{i + 1.0, i + 0.0}}}), path.push_back({step::line, {{i + 1.0, i + 1.0}}});
        for (int i = 700; i > 0; --i) path.push_back({step::line, {{i - 4.0, i + 0.0}}}), path.push_back({step::line, {{i - 4.0, i - 1.0}}});
    } else {
        path.push_back({step::line, {{700, 700}}});
        path.push_back({step::line, {{696, 700}}});
        path.push_back({step::line, {{-4, 0}}});
    }
    path.push_back({step::close, {}});
    return path;
}

TEST(DrawingCost, StairsWhoseLevelEdgesLieInEveryRowCostNoLessThanTheSlantedLinesTheyFollow) {
    // Cairo steps a row where a level edge lies in sub-rows, as it does a row of slanted edges: only the
    // rows of upright edges alone are filled as boxes.
    const mf::pixel_rect whole{0, 0, side, side};
    for (const double widen : {0.0, 3.0}) {
        SCOPED_TRACE(widen);
        const mf::edge_rows stairs = mf::rows_of_edges(diagonal_strip(true), whole, widen);
        const mf::edge_rows slanted = mf::rows_of_edges(diagonal_strip(false), whole, widen);
        ASSERT_TRUE(stairs.rectilinear);
        EXPECT_GE(mf::edge_row_units(stairs), 0.9 * mf::edge_row_units(slanted));
    }
}

// A closed rectangle as a path of target pixels, its bottom shifted right by lean (a parallelogram).
mf::device_path box_path(double x0, double y0, double x1, double y1, double lean = 0) {
    using step = mf::path_step;
    return {{step::move, {{x0, y0}}}, {step::line, {{x1, y0}}}, {step::line, {{x1 + lean, y1}}}, {step::line, {{x0 + lean, y1}}},
            {step::close, {}}};
}

TEST(DrawingCost, ADrawingThroughAClipMeetsOnlyTheClipsEdgesWithinItsRows) {
    // Sixteen narrow leaning boxes in rows 100 to 200.
    std::vector<mf::device_path> boxes;
    for (int i = 0; i < 16; ++i) boxes.push_back(box_path(10 + 40 * i, 100, 30 + 40 * i, 200, 4));
    const mf::clip_rows clip(boxes, side);
    const mf::pixel_rect rows_120_to_180{0, 120, side, 180}, left_box{0, 120, 35, 180}, below{0, 300, side, 400};
    const mf::clip_rows::within_box met = clip.within(rows_120_to_180);
    EXPECT_EQ(met.edges, 32) << "the boxes' upright edges";
    EXPECT_NEAR(met.across, 32 * 60, 1);
    EXPECT_EQ(met.beside, 0);
    EXPECT_EQ(clip.within(below).edges, 0);
    // Through the columns of the first box, the edges of the boxes far from it lie beside.
    const mf::clip_rows::within_box left = clip.within(left_box);
    EXPECT_EQ(left.edges, 32);
    EXPECT_GE(left.across, 2 * 60 - 1);
    EXPECT_GE(left.beside, 30 * 60 - 1);
    EXPECT_NEAR(left.across + left.beside, 32 * 60, 1);
}

TEST(DrawingCost, AGlyphUnderARectangleClipMeetsItsUprightEdgesOnlyWhereTheyLieAndAtTheRateOfBoxes) {
    // A rectangle's upright edges lie beside a glyph in the middle of it, told apart from slanted ones
    // (Cairo clips by boxes there), and none lies across its columns; a glyph on
    // the rectangle's left edge meets that one edge across.
    const mf::device_path upright = box_path(100, 100, 700, 700), leaning = box_path(100, 100, 650, 700, 50);
    const mf::clip_rows rectangle(std::span(&upright, 1), side), parallelogram(std::span(&leaning, 1), side);
    const mf::pixel_rect glyph{380, 380, 420, 430}, on_edge{90, 380, 130, 430};
    const mf::clip_rows::within_box met = rectangle.within(glyph), slanted = parallelogram.within(glyph);
    EXPECT_EQ(met.edges, 2);
    EXPECT_EQ(met.across, 0);
    EXPECT_EQ(slanted.across, 0);
    EXPECT_NEAR(slanted.beside, 2 * 50, 1);
    EXPECT_NEAR(met.beside, slanted.beside, 1);
    EXPECT_EQ(met.upright_beside, met.beside) << "upright edges, reckoned at the rate of boxes in a clip of boxes";
    EXPECT_EQ(slanted.upright_beside, 0);
    const mf::clip_rows::within_box edge = rectangle.within(on_edge);
    EXPECT_GT(edge.across, 0);
    EXPECT_NEAR(edge.across, edge.beside, 1) << "one edge across its columns, one beside";
}

// A polygon of teeth in the picture's top rows, closed below.
std::vector<std::array<int, 2>> teeth_polygon(int teeth) {
    std::vector<std::array<int, 2>> points{{2, side - 2}};
    for (int i = 0; i < teeth; ++i) points.push_back({2 + (side - 4) * i / teeth, i % 2 ? 2 : 300});
    points.push_back({side - 2, side - 2});
    return points;
}

// A clip path of teeth in the picture's top rows, and squares under the clip in the rows below.
bytes squares_under_teeth(int teeth, int squares) {
    emf_builder e(side, side);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, rgb(0, 0, 200)).select(2);
    e.record(59, {});  // begin path
    const std::vector<std::array<int, 2>> points = teeth_polygon(teeth);
    bytes tail;
    for (const auto& [x, y] : points) put32(tail, x), put32(tail, y);
    e.record(3, {0, 0, side, side, static_cast<std::int64_t>(points.size())}, tail);  // a polygon
    e.record(60, {}).record(67, {5});  // end path; it becomes the clip
    for (int i = 0; i < squares; ++i) e.rectangle(10 + i * 7, 350 + i * 4, 15 + i * 7, 355 + i * 4);
    return e.data();
}

TEST(DrawingCost, DrawingUnderAClipOfAHundredThousandEdgesElsewhereIsDrawn) {
    // The clip's edges lie in other rows than the squares': the clip is made a mask of its own only in the
    // rows drawings reach, where two of its edges lie.
    const played p = play_within(squares_under_teeth(100'000, 50), {});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.report.stopped.empty()) << p.report.summary();
    EXPECT_EQ(p.at(12, 352), 0x0000C8u) << "the first square";
    EXPECT_EQ(p.at(10 + 49 * 7 + 2, 350 + 49 * 4 + 2), 0x0000C8u) << "the last square";
    EXPECT_EQ(p.at(12, 320), 0xFFFFFFu);
    // The rows the squares after the first reach are made a few bands at a time, each time Cairo taking
    // the clip's 100,000 steps again (some 100 to 150 units a step) but filling nothing of its edges in
    // the rows above (some thousands of units an edge): less than ten times, not once a square.
    const played first = play_within(squares_under_teeth(100'000, 1), {});
    EXPECT_GT(static_cast<double>(p.report.work - first.report.work), 100 * 100'000.0);
    EXPECT_LT(static_cast<double>(p.report.work - first.report.work), 10 * 150 * 100'000.0);
}

}  // namespace
}  // namespace zln::test::metafile::drawing_cost
