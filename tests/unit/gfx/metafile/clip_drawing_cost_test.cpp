// Drawing through a clip path costs the clip's work, whatever is drawn: a fill, a flood fill, a blit, a
// pattern, a gradient, text or a region, drawn over and over through a clip path of many edges, is cut by
// the work allowed, never by the processor time; a drawing outside a small clip's box costs nothing of it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "metafile_builder.h"

namespace zln::test::metafile::clip_drawing_cost {
namespace {

constexpr int side = 800;  // the pictures' size in pixels
constexpr const char* work_passed = "its drawing passed the work allowed for one picture";
const std::uint32_t red = rgb(255, 0, 0), blue = rgb(0, 0, 255);

// A polygon record (32-bit points).
emf_builder& polygon(emf_builder& e, const std::vector<std::array<int, 2>>& points) {
    bytes tail;
    for (const auto& [x, y] : points) put32(tail, x), put32(tail, y);
    return e.record(3, {0, 0, side, side, static_cast<std::int64_t>(points.size())}, tail);
}

// The path of the polygon selected as the clip.
emf_builder& clip_path(emf_builder& e, const std::vector<std::array<int, 2>>& points) {
    e.record(59, {});  // begin path
    polygon(e, points);
    return e.record(60, {}).record(67, {5});  // end path; it becomes the clip
}

// The teeth of a comb whose every edge runs from the picture's top to its bottom, across its columns.
std::vector<std::array<int, 2>> comb(int teeth) {
    std::vector<std::array<int, 2>> points;
    for (int i = 0; i < teeth; ++i) points.push_back({2 + (side - 4) * i / teeth, i % 2 ? 2 : side - 2});
    return points;
}

// A picture under a comb clip of 3,000 edges, with the null pen (1) and a red brush (2) selected.
emf_builder under_comb_clip() {
    emf_builder e(side, side);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2);
    return clip_path(e, comb(3000));
}

// A band across the picture, 40 rows high, lower for each drawing.
struct band {
    int top;
    int bottom() const { return top + 40; }
};
band band_of(int i) { return {20 + (i * 97) % (side - 80)}; }

bytes bitmap_of(int width, int height) {
    std::vector<std::uint32_t> colours;
    for (int i = 0; i < width * height; ++i) colours.push_back(i % 3 ? 0x2050A0 : 0xE0C040);
    return packed_bitmap(width, height, colours);
}

constexpr std::int64_t one = 0x3F800000;  // 1.0 as a float's bits

// Each kind of drawing, drawn once in band i (its objects made before the first).
struct drawing_kind {
    const char* name;
    std::function<void(emf_builder&)> prepare;
    std::function<void(emf_builder&, int i)> draw;
};

const std::vector<drawing_kind>& kinds() {
    static const std::vector<drawing_kind> table = {
        {"fill", [](emf_builder&) {},
         [](emf_builder& e, int i) { e.rectangle(0, band_of(i).top, side, band_of(i).bottom()); }},
        // Over every pixel the clip lets through, up to no border: the brush changes so each fill spreads.
        {"flood fill", [](emf_builder& e) { e.solid_brush(3, blue); },
         [](emf_builder& e, int i) { e.select(i % 2 ? 2 : 3).record(53, {side / 2, side / 2, rgb(0, 255, 0), 0}); }},
        {"blit", [](emf_builder&) {},
         [](emf_builder& e, int i) {
             static const bytes bits = bitmap_of(200, 40);
             e.record(76, {0, 0, -1, -1, (i * 53) % (side - 200), band_of(i).top, 200, 40, 0x00CC0020, 0, 0, one, 0, 0, one, 0, 0, 0, 0, 100, 40,
                           140, static_cast<std::int64_t>(bits.size() - 40)},
                      bits);
         }},
        {"stretch blit", [](emf_builder&) {},
         [](emf_builder& e, int i) {
             const bytes bits = bitmap_of(4, 4);
             e.record(81, {0, 0, -1, -1, 0, band_of(i).top, 0, 0, 4, 4, 80, 40, 120, static_cast<std::int64_t>(bits.size() - 40), 0,
                           0x00CC0020, side, 40},
                      bits);
         }},
        {"pattern fill",
         [](emf_builder& e) {
             const bytes bits = bitmap_of(8, 8);
             e.record(94, {3, 0, 32, 40, 72, static_cast<std::int64_t>(bits.size() - 40)}, bits).select(3);
         },
         [](emf_builder& e, int i) { e.rectangle(0, band_of(i).top, side, band_of(i).bottom()); }},
        {"gradient", [](emf_builder&) {},
         [](emf_builder& e, int i) {
             // Two vertices, red to blue, and one rectangle between them.
             e.record(118, {0, 0, -1, -1, 2, 1, 0, 0, band_of(i).top, 0xFF00, 0, side, band_of(i).bottom(), 0, 0xFF00, 0, 1});
         }},
        {"text",
         [](emf_builder& e) {
             bytes tail = utf16(u"DejaVu Sans");
             tail.resize(64, 0);
             e.record(82, {3, -20, 0, 0, 0, 400, 0, 0}, tail).select(3).record(18, {1});  // transparent background
         },
         [](emf_builder& e, int i) { text_record(e, 0, band_of(i).top, u"MMMMMMMM", {}); }},
        {"region paint", [](emf_builder&) {},
         [](emf_builder& e, int i) {
             bytes tail;
             for (std::int64_t v : {0, 0, side, side, 48, 32, 1, 1, 16, 0, band_of(i).top, side, band_of(i).bottom(), 0,
                                    band_of(i).top, side, band_of(i).bottom()})
                 put32(tail, v);
             e.record(74, {}, tail);
         }},
    };
    return table;
}

TEST(ClipDrawingCost, EveryKindOfDrawingThroughAClipPathOfManyEdgesIsCutByTheWorkAllowed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the work is measured in the ordinary build";
#endif
    // A tenth of a picture's work and processor time: the work runs out well within the time.
    mf::playback_limits tenth;
    tenth.work /= 10;
    tenth.cpu_seconds /= 10;
    for (const drawing_kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        emf_builder e = under_comb_clip();
        kind.prepare(e);
        for (int i = 0; i < 600; ++i) kind.draw(e, i);
        const played p = play(e.data(), side, side, 8, tenth);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.report.stopped, work_passed) << p.report.summary();
    }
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
