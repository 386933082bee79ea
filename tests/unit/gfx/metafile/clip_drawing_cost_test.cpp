// Drawing through a clip costs the clip's work, whatever is drawn: set pixels, lines, rectangles, fills,
// flood fills, texts, XOR rectangles, bitmaps, blits, patterns and copies of the brush, hatches, gradients
// and regions, drawn over and over through a clip of many edges (made a mask of its own once, each drawing
// then composited through it), are cut by the work allowed, never by the processor time, alone and four
// at once on one processor alike; each kind's charge is held both ways; a drawing outside a small clip's
// box costs nothing of it.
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
    // A clip of many edges is made a mask of its own, band by band of rows as drawings reach them, each
    // band paid as the fill of the clip's edges in its rows it is. Through the comb every kind; through a
    // star of 100,000 edges (thousands cross each band) those of few pixels and one across a band; through
    // a zigzag of 5,000 edges that each cross every row, in no order of the clip's, selected again before
    // each drawing (so that each drawing has the mask of its rows made anew), those of few pixels and
    // those across a band; through a comb of 5,000 upright edges over every row (which Cairo makes boxes,
    // sorting all of its edges for any rows), copies of the brush and XOR rectangles of 3 pixels.
    static const clip_kind star_clip{"star", [](emf_builder& e) { clip_path(e, star(100'000)); }};
    static const clip_kind zigzag_clip{"zigzag selected again before each drawing", [](emf_builder& e) { clip_path(e, zigzag(5'000)); }};
    static const clip_kind upright_comb{"comb of 5,000 upright edges", [](emf_builder& e) { upright_comb_clip(e, 2500); }};
    std::vector<std::pair<const clip_kind*, const drawing_kind*>> cases;
    for (const drawing_kind& kind : drawing_kinds()) cases.emplace_back(&comb_clip(), &kind);
    for (const char* name : {"set pixel", "line", "short line", "small triangle", "one-glyph text", "XOR rectangle"})
        cases.emplace_back(&star_clip, &kind_named(name));
    for (const char* name : {"set pixel", "line", "short line", "small rectangle", "small triangle", "fill", "XOR rectangle", "small XOR rectangle",
                             "one-glyph text", "region paint", "bitmap", "pattern fill"})
        cases.emplace_back(&zigzag_clip, &kind_named(name));
    for (const char* name : {"small pattern copy", "small XOR rectangle"}) cases.emplace_back(&upright_comb, &kind_named(name));
    for (const auto& [clip, kind] : cases) {
        SCOPED_TRACE(std::string(kind->name) + " through the " + clip->name);
        emf_builder e = under(*clip);
        kind->prepare(e);
        for (int i = 0; i < (clip == &zigzag_clip ? 60 : 600); ++i) {
            if (clip == &zigzag_clip) clip->set(e);
            kind->draw(e, i);
        }
        const played alone = alone_and_four_at_once_alike(e.data(), part_of_a_picture(clip == &comb_clip() ? 40 : clip == &zigzag_clip ? 20 : 10));
        EXPECT_EQ(alone.report.stopped, work_passed) << alone.report.summary();
    }
}

// Drawings of each kind come to about a fifth of the work allowed (a fortieth of a picture's, so that
// the test stays short) at these counts, as the reckoning charged them when its rates were set against
// Cairo's processor time (bench_metafile_costs): a kind charged five times as much is cut at that count,
// and one charged a tenth as much is drawn whole at ten times the count, so each kind's own charge is held
// both ways, with no clip, through a clip of boxes, through a mask of few edges and through a clip of
// many made a mask of its own (a drawing whose one copy passes the fifth is held at one).
struct held_kind {
    const char* name;
    int none, rectangle_path, ellipse_path, round_star;
};
const held_kind held_kinds[] = {
    {"set pixel", 4111, 3549, 957, 1122},
    {"line", 95, 92, 59, 49},
    {"small rectangle", 1577, 1484, 654, 742},
    {"short line", 427, 419, 199, 282},
    {"small triangle", 1392, 1319, 489, 693},
    {"fill", 413, 365, 146, 91},
    {"flood fill", 1, 1, 1, 1},
    {"one-glyph text", 793, 763, 393, 353},
    {"long text", 231, 206, 93, 134},
    {"emboldened text", 154, 69, 29, 67},
    {"opaque text", 223, 195, 79, 131},
    {"ruled text", 230, 202, 80, 134},
    {"text in an opaque box", 349, 305, 119, 68},
    {"XOR rectangle", 23, 23, 21, 17},
    {"small XOR rectangle", 819, 790, 471, 492},
    {"small pattern copy", 1806, 1687, 711, 799},
    {"bitmap", 90, 87, 20, 48},
    {"blit", 55, 55, 34, 43},
    {"pattern fill", 49, 48, 17, 32},
    {"pattern copy", 7, 7, 1, 3},
    {"hatched rectangle", 49, 48, 17, 32},
    {"region fill", 6, 6, 1, 3},
    {"gradient", 149, 142, 8, 63},
    {"region paint", 695, 572, 171, 103},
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
    static const clip_kind round_star{"star clip path of 200 points",
                                      [](emf_builder& e) { clip_path(e, jagged_round(200, 20, 20, side - 20, side - 20, 32)); }};
    ASSERT_EQ(std::size(held_kinds), drawing_kinds().size()) << "every kind held";
    for (const held_kind& held : held_kinds) {
        for (const auto& [clip, count] : {std::pair{&none, held.none}, {&rectangle_path, held.rectangle_path}, {&ellipse_path, held.ellipse_path},
                                          {&round_star, held.round_star}}) {
            SCOPED_TRACE(std::string(held.name) + " under " + clip->name + ", " + std::to_string(count) + " drawings");
            const played fifth = alone_and_four_at_once_alike(drawings(kind_named(held.name), *clip, count), part_of_a_picture(40));
            EXPECT_EQ(fifth.report.stopped, "") << fifth.report.summary();
            const played ten_times = alone_and_four_at_once_alike(drawings(kind_named(held.name), *clip, 10 * count), part_of_a_picture(40));
            EXPECT_EQ(ten_times.report.stopped, work_passed) << ten_times.report.summary();
        }
    }
}

// What drawings of a kind pay for the comb's clip, drawn after a thin box across the picture has had its
// mask made in every row: their work through it less their work without a clip (and less the clip's own
// setting and that box).
double clip_share(const drawing_kind& kind, int count) {
    static const clip_kind none{"none", [](emf_builder&) {}};
    auto work = [&](const clip_kind& clip, int n) {
        emf_builder e = under(clip);
        e.rectangle(side / 2, 0, side / 2 + 2, side);
        kind.prepare(e);
        for (int i = 0; i < n; ++i) kind.draw(e, i);
        const played p = play(e.data(), side, side);
        EXPECT_TRUE(p.report.stopped.empty()) << p.report.summary();
        return static_cast<double>(p.report.work);
    };
    return work(comb_clip(), count) - work(none, count) - (work(comb_clip(), 0) - work(none, 0));
}

// Rectangles filled in each band: from x0 to x1, from the band's top down by `from` to `to` rows.
drawing_kind boxes(int x0, int x1, int from, int to) {
    return {"boxes", [](emf_builder&) {},
            [=](emf_builder& e, int i) { e.rectangle(x0, band_of(i).top + from, x1, band_of(i).top + to); }};
}

TEST(ClipDrawingCost, AClipOfManyEdgesIsMadeAMaskOnceAndEachDrawingThroughItPaysItsOwnBox) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the work is measured in the ordinary build";
#endif
    // Once the comb's mask is made, a drawing pays its box composited through it: a band across the
    // picture far more than a square of a few pixels, and the twentieth as much as the first.
    const double bands = clip_share(boxes(0, side, 0, 40), 20), squares = clip_share(boxes(100, 104, 0, 4), 20);
    EXPECT_GT(bands, 5 * squares);
    EXPECT_NEAR(clip_share(boxes(0, side, 0, 40), 40), 2 * bands, 0.1 * bands);
    // A text is composited once, whatever its glyphs: eight pay less than three times one.
    const double glyph = clip_share(kind_named("one-glyph text"), 20), text = clip_share(kind_named("long text"), 20);
    EXPECT_GT(text, glyph);
    EXPECT_LT(text, 3 * glyph);
    // Saved states share their clip's mask, and a clip rectangle set within one keeps the mask of its
    // paths: a fill within a state saved, clipped to a rectangle and restored again costs about what
    // the same fill costs alone, not a mask of the comb made again for each.
    auto fills = [](bool in_saved_states) {
        emf_builder e = under(comb_clip());
        for (int i = 0; i < 40; ++i) {
            if (in_saved_states) e.record(33, {}).record(30, {10, band_of(i).top, side - 10, band_of(i).bottom()});  // save; clip rectangle
            e.rectangle(0, band_of(i).top, side, band_of(i).bottom());
            if (in_saved_states) e.record(34, {-1});  // restore
        }
        const played p = play(e.data(), side, side);
        EXPECT_TRUE(p.report.stopped.empty()) << p.report.summary();
        return static_cast<double>(p.report.work);
    };
    EXPECT_LT(fills(true), 1.3 * fills(false));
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

TEST(ClipDrawingCost, PagesAtPrintResolutionAndAThickMitredPenThroughAStarAreDrawnWholeAloneAndFourAtOnceOnOneProcessor) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the work is measured in the ordinary build";
#endif
    // Each rectangle over the whole of a page of 3,300 or 4,096 pixels square is drawn through the star's
    // mask in its box: the pixels under it kept aside in memory kept from one drawing to the next, grown
    // to twice its size at least when a box passes it (memory mapped and faulted in afresh for each would
    // take several times the work's time), whole within half a picture's work and processor time. Boxes
    // that grow one after another do not each have that memory given afresh either.
    for (const int size : {3300, 4096})
        for (const auto& [what, picture] : {std::pair{"twenty rectangles", page_rectangles(size, 20)}, {"24 rectangles each taller", growing_rectangles(size, 24)}}) {
            SCOPED_TRACE(what + (" over " + std::to_string(size) + " pixels square"));
            const played drawn = metafile::alone_and_four_at_once_alike(picture, size, size, part_of_a_picture(2));
            EXPECT_EQ(drawn.report.stopped, "") << drawn.report.summary();
            EXPECT_FALSE(drawn.report.cut_short);
        }
    // The pixels kept aside count in the memory allowed, as the mask does: 64 MB under a rectangle over
    // 4,096 pixels square.
    mf::playback_limits little_memory;
    little_memory.memory = std::size_t{48} << 20;
    const played stopped = play(page_rectangles(4096, 20), 4096, 4096, 8, little_memory);
    EXPECT_EQ(stopped.report.stopped, "it needed more than 48 MB of memory");
    // Where twice what they held would not fit beside the mask, the kept pixels grow by half the memory
    // left, and boxes each a little taller are drawn whole (grown to twice, the second would not fit).
    for (const std::size_t mebibytes : {60, 72}) {
        SCOPED_TRACE("growing rectangles under " + std::to_string(mebibytes) + " MiB");
        mf::playback_limits limits;
        limits.memory = mebibytes << 20;
        const played grown = play(growing_rectangles(4096, 4), 4096, 4096, 8, limits);
        EXPECT_EQ(grown.report.stopped, "") << grown.report.summary();
    }
    // A two-point line has no join: its box is grown by half the pen's width, not by the miter limit.
    for (const auto& [lines, stopped] : {std::pair{3000, ""}, {6000, work_passed}}) {
        SCOPED_TRACE(std::to_string(lines) + " lines of a mitred pen 200 units wide");
        const played drawn = alone_and_four_at_once_alike(thick_mitred_lines(lines), {});
        EXPECT_EQ(drawn.report.stopped, stopped) << drawn.report.summary();
    }
}

// Rectangles of 1,500 and 1,510 rows across a page of 4,096 pixels square through a star of 100 points,
// the clip then restored away, and a 1-bit bitmap of that many pixels square stretched over the page.
bytes masked_rectangles_then_bitmap(int bitmap_side) {
    constexpr int size = 4096;
    emf_builder e(size, size);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2).record(33, {});  // the state saved
    clip_path(e, star_over(size, 100));
    e.rectangle(0, 0, size, 1500).rectangle(0, 0, size, 1510).record(34, {-1});  // and restored
    bytes dib;
    for (std::int64_t v : {40, bitmap_side, bitmap_side}) put32(dib, v);
    put16(dib, 1), put16(dib, 1);
    for (std::int64_t v : {0, 0, 0, 0, 2, 0}) put32(dib, v);
    dib.insert(dib.end(), {0, 0, 0, 0, 255, 255, 255, 0});  // black and white
    const int row_bytes = (bitmap_side + 31) / 32 * 4;
    for (int y = 0; y < bitmap_side; ++y)
        for (int x = 0; x < row_bytes; ++x) dib.push_back((x + y) % 3 ? 0x55 : 0xF0);
    e.record(81, {0, 0, -1, -1, 0, 0, 0, 0, bitmap_side, bitmap_side, 80, 48, 128, static_cast<std::int64_t>(dib.size() - 48), 0, 0x00CC0020, size, size},
             dib);
    return e.data();
}

TEST(ClipDrawingCost, ThePixelsKeptUnderDrawingsThroughAMaskAreGivenBackWhenALaterDrawingNeedsTheMemory) {
    // The kept pixels, grown past the first rectangle's, would leave too little memory for the bitmap
    // (its pixels decoded and Cairo's copy of them) beside the star's mask: given back, the bitmap is
    // drawn whole, and the memory held at once never passes what the bitmap and the mask need.
    for (const int bitmap_side : {5100, 5300}) {
        SCOPED_TRACE(std::to_string(bitmap_side) + " pixels square");
        const played drawn = play(masked_rectangles_then_bitmap(bitmap_side), 4096, 4096);
        EXPECT_EQ(drawn.report.stopped, "") << drawn.report.summary();
        int black = 0;
        for (int x = 0; x < 4096; ++x) black += drawn.at(x, 4095) == 0;
        EXPECT_GT(black, 1000) << "the bitmap drawn to the page's foot";
        const std::size_t bitmap = 2 * std::size_t{4} * static_cast<std::size_t>(bitmap_side) * static_cast<std::size_t>(bitmap_side),
                          mask = std::size_t{4096} * 4096;
        EXPECT_LE(drawn.report.memory_peak, bitmap + mask + (std::size_t{1} << 20));
    }
}

// A pen's outline is charged over the box it is drawn in through a clip's mask: grown by a mitred join
// only where a join's miter lies within the limit.
TEST(ClipDrawingCost, AMitredPenPaysItsMitersReachOnlyWhereAJoinReachesIt) {
    auto work = [](std::int64_t join, int limit, bool sharp) {
        emf_builder e(side, side);
        e.record(38, {4, join, 30, 0, static_cast<std::int64_t>(blue)}).select(4).record(58, {limit});
        clip_path(e, star_over(side, 100));
        for (int i = 0; i < 20; ++i) {
            const auto [x, y] = place_of(i);
            bytes tail;
            // A turn of 10 degrees back: a miter 11.5 times the half width, where the limit allows it.
            const std::vector<std::array<int, 2>> points = sharp ? std::vector<std::array<int, 2>>{{x, y}, {x + 40, y}, {x + 1, y + 7}}
                                                                 : std::vector<std::array<int, 2>>{{x, y}, {x + 40, y + 20}};
            for (const auto& [px, py] : points) put32(tail, px), put32(tail, py);
            e.record(4, {0, 0, side, side, static_cast<std::int64_t>(points.size())}, tail);
        }
        const played p = play(e.data(), side, side);
        EXPECT_EQ(p.report.stopped, "") << p.report.summary();
        return p.report.work;
    };
    constexpr std::int64_t round = 0, bevel = 0x1000, miter = 0x2000;
    EXPECT_EQ(work(miter, 10, false), work(round, 10, false)) << "a line of two points has no join";
    EXPECT_EQ(work(miter, 10, true), work(bevel, 10, true)) << "a miter past the limit is bevelled";
    EXPECT_GT(work(miter, 12, true), work(bevel, 12, true)) << "a miter within the limit reaches far";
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
