// Drawing through a clip path costs the clip's work, whatever is drawn: set pixels, lines, rectangles,
// fills, flood fills, texts, XOR rectangles, bitmaps, blits, patterns and copies of the brush, hatches,
// gradients and regions, drawn over and over through a clip path of many edges, are cut by the work
// allowed, never by the processor time, alone and four at once on one processor alike; each part of a
// drawing pays the clip within its own box; a drawing outside a small clip's box costs nothing of it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "drawing_kinds.h"
#include "played_together.h"

namespace zln::test::metafile::clip_drawing_cost {
namespace {

using namespace kinds;

constexpr const char* work_passed = "its drawing passed the work allowed for one picture";

const clip_kind& comb_clip() {
    static const clip_kind many_edges{"comb", [](emf_builder& e) { clip_path(e, kinds::comb(3000)); }};
    return many_edges;
}

played alone_and_four_at_once_alike(const bytes& picture, const mf::playback_limits& limits) {
    return metafile::alone_and_four_at_once_alike(picture, side, side, limits);
}

const drawing_kind& kind_named(const std::string& name) {
    for (const drawing_kind& kind : drawing_kinds())
        if (kind.name == name) return kind;
    throw std::runtime_error("no kind " + name);
}

TEST(ClipDrawingCost, EveryKindOfDrawingThroughAClipPathOfManyEdgesIsCutByTheWorkAllowedAloneAndFourAtOnceOnOneProcessor) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the work is measured in the ordinary build";
#endif
    // Through the comb every kind; through a star of 100,000 edges (a glyph's mask there scan converts
    // tens of thousands of edges in its rows) those whose cost there is the clip's alone; through a zigzag
    // of 100,000 edges that each cross every row (every drawing meets them all, in no order of the clip's)
    // those of few pixels and those that cost the clip's scan conversion across a band.
    static const clip_kind star_clip{"star", [](emf_builder& e) { clip_path(e, star(100'000)); }};
    static const clip_kind zigzag_clip{"zigzag", [](emf_builder& e) { clip_path(e, zigzag(100'000)); }};
    std::vector<std::pair<const clip_kind*, const drawing_kind*>> cases;
    for (const drawing_kind& kind : drawing_kinds()) cases.emplace_back(&comb_clip(), &kind);
    for (const char* name : {"set pixel", "line", "short line", "small triangle", "one-glyph text", "XOR rectangle"})
        cases.emplace_back(&star_clip, &kind_named(name));
    for (const char* name : {"set pixel", "line", "short line", "small rectangle", "small triangle", "fill", "XOR rectangle", "small XOR rectangle",
                             "one-glyph text"})
        cases.emplace_back(&zigzag_clip, &kind_named(name));
    for (const auto& [clip, kind] : cases) {
        SCOPED_TRACE(std::string(kind->name) + " through the " + clip->name);
        const played alone = alone_and_four_at_once_alike(drawings(*kind, *clip, 600), part_of_a_picture(10));
        EXPECT_EQ(alone.report.stopped, work_passed) << alone.report.summary();
    }
}

// Drawings of each kind come to about a fifth of the work allowed (a twentieth of a picture's, so that
// the test stays short) at these counts, as the reckoning charged them when its rates were set against
// Cairo's processor time (bench_metafile_costs): a kind charged five times as much is cut at that count,
// and one charged a tenth as much is drawn whole at ten times the count, so each kind's own charge is held
// both ways, with no clip, through a clip of boxes and through a mask of few edges or of many.
struct held_kind {
    const char* name;
    // Drawings at a fifth of a twentieth of a picture's work; through the comb of 3,000 edges, whose edges
    // make each drawing a large part of that, at a fifth of half a picture's, and only those whose clip
    // work there is most of their charge (0: not held there).
    int none, rectangle_path, ellipse_path, comb;
};
const held_kind held_kinds[] = {
    {"set pixel", 8223, 7100, 1914, 46},
    {"line", 191, 185, 120, 0},
    {"small rectangle", 3156, 2969, 1307, 36},
    {"short line", 854, 838, 399, 5},
    {"small triangle", 2786, 2639, 979, 12},
    {"fill", 826, 731, 292, 0},
    {"flood fill", 1, 1, 1, 0},
    {"one-glyph text", 1544, 1488, 777, 41},
    {"long text", 435, 392, 182, 0},
    {"opaque text", 420, 372, 156, 0},
    {"ruled text", 434, 384, 158, 0},
    {"text in an opaque box", 691, 604, 238, 0},
    {"XOR rectangle", 48, 47, 43, 0},
    {"small XOR rectangle", 1640, 1580, 942, 36},
    {"small pattern copy", 3613, 3375, 1423, 0},
    {"bitmap", 180, 175, 41, 0},
    {"blit", 127, 126, 75, 0},
    {"pattern fill", 98, 96, 34, 0},
    {"pattern copy", 15, 14, 2, 0},
    {"hatched rectangle", 98, 96, 34, 0},
    {"region fill", 13, 13, 2, 0},
    {"gradient", 298, 285, 18, 0},
    {"region paint", 1397, 1149, 343, 0},
};

TEST(ClipDrawingCost, EachKindsChargeDrawsAFifthOfTheWorkAllowedWholeAndCutsTenTimesAsManyDrawingsByTheWorkAloneAndFourAtOnce) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the work is measured in the ordinary build";
#endif
    static const clip_kind none{"no clip", [](emf_builder&) {}};
    static const clip_kind rectangle_path{"rectangle clip path", [](emf_builder& e) {
                                              clip_path(e, [](emf_builder& b) { b.rectangle(20, 20, side - 20, side - 20); });
                                          }};
    static const clip_kind ellipse_path{"ellipse clip path",
                                        [](emf_builder& e) { clip_path(e, [](emf_builder& b) { b.record(42, {20, 20, side - 20, side - 20}); }); }};
    ASSERT_EQ(std::size(held_kinds), drawing_kinds().size()) << "every kind held";
    for (const held_kind& held : held_kinds) {
        for (const auto& [clip, count] : {std::pair{&none, held.none}, {&rectangle_path, held.rectangle_path}, {&ellipse_path, held.ellipse_path},
                                          {&comb_clip(), held.comb}}) {
            if (count == 0) continue;
            SCOPED_TRACE(std::string(held.name) + " under " + clip->name + ", " + std::to_string(count) + " drawings");
            const mf::playback_limits limits = part_of_a_picture(clip == &comb_clip() ? 2 : 20);
            const played fifth = alone_and_four_at_once_alike(drawings(kind_named(held.name), *clip, count), limits);
            EXPECT_EQ(fifth.report.stopped, "") << fifth.report.summary();
            const played ten_times = alone_and_four_at_once_alike(drawings(kind_named(held.name), *clip, 10 * count), limits);
            EXPECT_EQ(ten_times.report.stopped, work_passed) << ten_times.report.summary();
        }
    }
}

// What drawings of a kind pay for the comb's clip: their work through it less their work without a clip
// (and less the clip's own setting).
double clip_share(const drawing_kind& kind, int count = 20, const clip_kind& through = comb_clip()) {
    static const clip_kind none{"none", [](emf_builder&) {}};
    auto work = [&](const clip_kind& clip, int n) {
        const played p = play(drawings(kind, clip, n), side, side);
        EXPECT_TRUE(p.report.stopped.empty()) << p.report.summary();
        return static_cast<double>(p.report.work);
    };
    return work(through, count) - work(none, count) - (work(through, 0) - work(none, 0));
}

// Rectangles filled in each band: from x0 to x1, from the band's top down by `from` to `to` rows.
drawing_kind boxes(int x0, int x1, int from, int to) {
    return {"boxes", [](emf_builder&) {},
            [=](emf_builder& e, int i) { e.rectangle(x0, band_of(i).top + from, x1, band_of(i).top + to); }};
}

TEST(ClipDrawingCost, EachPartOfADrawingPaysTheClipWithinItsOwnBoxOnce) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the work is measured in the ordinary build";
#endif
    // The comb's edges cross every row alike, so a part's share of the clip hangs on its box alone:
    // each glyph of a text pays it as a one-glyph text does; the box behind a text, an opaque box and
    // each rule pay it as a rectangle filled there does; a flood fill paints through the clip twice,
    // into its mask over the picture and with its brush over the box of the pixels filled.
    const double glyph = clip_share(kind_named("one-glyph text")), text = clip_share(kind_named("long text"));
    EXPECT_GT(text, 6 * glyph) << "each of the eight glyphs";
    EXPECT_LT(text, 10 * glyph);
    // The text "MMMMMMMM" in a 20-pixel font lies in about 140 columns and 23 rows below the band's
    // top; its underline and strike-out each in a row or two.
    const double behind = clip_share(kind_named("opaque text")) - text, text_box = clip_share(boxes(0, 140, 0, 23));
    EXPECT_GT(behind, 0.6 * text_box) << "the box behind the text";
    EXPECT_LT(behind, 1.6 * text_box);
    const double rules = clip_share(kind_named("ruled text")) - text, rule_box = clip_share(boxes(0, 140, 10, 12));
    // A rule pays for its own rows only, the rectangle for the pen's reach about it too: each rule
    // weighs about half of it, and one rule alone less than the pair's bound.
    EXPECT_GT(rules, 2 * 0.35 * rule_box) << "the underline and the strike-out";
    EXPECT_LT(rules, 2 * 2 * rule_box);
    const double opaque_box = clip_share(kind_named("text in an opaque box")) - glyph, band_box = clip_share(boxes(0, side, 0, 40));
    EXPECT_GT(opaque_box, 0.8 * band_box) << "the opaque box";
    EXPECT_LT(opaque_box, 1.25 * band_box);
    // Through a star of 3,000 points about the flood's start, the filled pixels' box is the star's.
    static const clip_kind star_clip{"star", [](emf_builder& e) { clip_path(e, star(3000)); }};
    const double flood = clip_share(kind_named("flood fill"), 4, star_clip), picture = clip_share(boxes(0, side, 0, side), 4, star_clip);
    EXPECT_GT(flood, 1.7 * picture) << "into the mask, and through the clip again over the pixels filled";
    EXPECT_LT(flood, 2.3 * picture);
}

TEST(ClipDrawingCost, ATextThroughAnEllipsePaysEachGlyphsMaskAtLeastAsMuchAgainAsTheText) {
    // Cairo makes each glyph a mask of the clip over its box where the clip is no set of boxes, which costs
    // it more than drawing the glyph itself; through a rectangle clip path it clips by boxes.
    static const clip_kind rectangle_path{"rectangle clip path", [](emf_builder& e) {
                                              clip_path(e, [](emf_builder& b) { b.rectangle(20, 20, side - 20, side - 20); });
                                          }};
    static const clip_kind ellipse_path{"ellipse clip path",
                                        [](emf_builder& e) { clip_path(e, [](emf_builder& b) { b.record(42, {20, 20, side - 20, side - 20}); }); }};
    auto work = [](const clip_kind& clip, int texts) {
        const played p = play(drawings(kind_named("long text"), clip, texts), side, side);
        EXPECT_TRUE(p.report.stopped.empty()) << p.report.summary();
        return static_cast<double>(p.report.work);
    };
    const double text = work(rectangle_path, 20) - work(rectangle_path, 0), masks = work(ellipse_path, 20) - work(ellipse_path, 0) - text;
    EXPECT_GT(masks, text);
    EXPECT_LT(masks, 4 * text);
}

// A star of 20,000 points within (20, 20)-(120, 120) as the clip, then squares in its rows: beside its
// box, or within it.
bytes squares_by_small_clip(bool within, int squares) {
    emf_builder e(side, side);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2);
    std::vector<std::array<int, 2>> star;
    for (int i = 0; i < 20'000; ++i) {
        const double angle = i * 6.283185307179586 / 20'000, radius = i % 2 ? 50 : 10;
        star.push_back({static_cast<int>(70 + radius * std::cos(angle)), static_cast<int>(70 + radius * std::sin(angle))});
    }
    clip_path(e, star);
    for (int i = 0; i < squares; ++i) {
        const int x = within ? 30 + (i * 7) % 80 : 200 + (i * 7) % 580, y = 30 + (i * 3) % 80;
        e.rectangle(x, y, x + 10, y + 10);
    }
    return e.data();
}

TEST(ClipDrawingCost, ADrawingOutsideASmallClipsBoxPaysNothingOfTheClip) {
    // Cairo draws nothing there and intersects nothing; within the box every drawing walks the clip.
    constexpr double steps = 20'000;
    const played beside = play(squares_by_small_clip(false, 2000), side, side);
    const played first_beside = play(squares_by_small_clip(false, 1), side, side);
    ASSERT_TRUE(beside.ok && first_beside.ok);
    EXPECT_TRUE(beside.report.stopped.empty()) << beside.report.summary();
    EXPECT_EQ(beside.at(205, 35), 0xFFFFFFu) << "nothing is drawn outside the clip";
    EXPECT_LT(static_cast<double>(beside.report.work - first_beside.report.work), 1999 * steps);
    const played within = play(squares_by_small_clip(true, 20), side, side);
    const played first_within = play(squares_by_small_clip(true, 1), side, side);
    EXPECT_GT(static_cast<double>(within.report.work - first_within.report.work), 19 * 16 * steps);
}

}  // namespace
}  // namespace zln::test::metafile::clip_drawing_cost
