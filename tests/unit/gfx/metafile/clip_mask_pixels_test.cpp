// A clip of many edges or boxes is drawn through a mask of its own; a clip of few is Cairo's. The same
// clip given both ways must draw the same pixels, within smoothing, for every kind of drawing, and after
// the clip changes: a second clip, a clip moved, a region met with a path, a clip brought back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "drawing_kinds.h"

namespace zln::test::metafile::clip_mask_pixels {
namespace {

using namespace kinds;

constexpr std::int64_t quarter = 0x3E800000;  // 0.25 as a float's bits

// A picture's drawings of one kind.
struct drawing {
    std::string name;
    std::function<void(emf_builder&)> prepare;
    std::function<void(emf_builder&, int i)> draw;
};

// The points of a polygon record scaled by four and drawn under a world transform of a quarter, so that
// a side split in four has its points on it exactly.
emf_builder& quarter_clip_path(emf_builder& e, const std::vector<std::array<int, 2>>& points, int mode = 5) {
    e.record(35, {quarter, 0, 0, quarter, 0, 0});
    e.record(59, {});
    std::vector<std::array<int, 2>> scaled;
    for (const auto& [x, y] : points) scaled.push_back({4 * x, 4 * y});
    polygon(e, scaled);
    e.record(60, {}).record(67, {mode});
    return e.record(36, {kinds::one, 0, 0, kinds::one, 0, 0, 1});
}

// Each side of the polygon split into that many.
std::vector<std::array<int, 2>> split(const std::vector<std::array<int, 2>>& points, int parts) {
    std::vector<std::array<int, 2>> out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        for (int k = 0; k < parts; ++k) out.push_back({a[0] * parts + (b[0] - a[0]) * k, a[1] * parts + (b[1] - a[1]) * k});
    }
    for (auto& p : out) p = {p[0] / parts, p[1] / parts};  // whole: the polygon's points are multiples of parts
    return out;
}

// A polygon of 64 sides about the picture's middle, its points on multiples of four pixels.
std::vector<std::array<int, 2>> polygon64() {
    std::vector<std::array<int, 2>> points;
    for (int i = 0; i < 64; ++i) {
        const double angle = i * 6.283185307179586 / 64;
        points.push_back({4 * static_cast<int>(std::lround((side / 2 + 330 * std::cos(angle)) / 4)),
                          4 * static_cast<int>(std::lround((side / 2 + 300 * std::sin(angle)) / 4))});
    }
    return points;
}

// The rectangle's corners, or as many points along its sides.
std::vector<std::array<int, 2>> rectangle_points(int l, int t, int r, int b, int per_side) {
    std::vector<std::array<int, 2>> points;
    for (int i = 0; i < per_side; ++i) points.push_back({l + (r - l) * i / per_side, t});
    for (int i = 0; i < per_side; ++i) points.push_back({r, t + (b - t) * i / per_side});
    for (int i = 0; i < per_side; ++i) points.push_back({r - (r - l) * i / per_side, b});
    for (int i = 0; i < per_side; ++i) points.push_back({l, b - (b - t) * i / per_side});
    return points;
}

// A clip region of the boxes.
emf_builder& clip_region(emf_builder& e, const std::vector<std::array<int, 4>>& boxes, int mode = 5) {
    const bytes data = region_data(boxes);
    return e.record(75, {static_cast<std::int64_t>(data.size()), mode}, data);
}

// Four boxes, and a grid of 100 squares apart from one another.
const std::vector<std::array<int, 4>> four_boxes = {{60, 60, 380, 380}, {420, 60, 740, 380}, {60, 420, 380, 740}, {420, 420, 740, 740}};
std::vector<std::array<int, 4>> hundred_squares() {
    std::vector<std::array<int, 4>> boxes;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column) boxes.push_back({50 + 72 * column, 50 + 72 * row, 110 + 72 * column, 110 + 72 * row});
    return boxes;
}

// The same clip (or change of clips, with drawings between) given with few edges or boxes and with many.
struct clip_pair {
    const char* name;
    std::function<void(emf_builder&)> few, many;
    // Drawn between the first and the second half of the drawings: the clip changed by the same records.
    std::function<void(emf_builder&, bool many)> between;
};

const std::vector<clip_pair>& clip_pairs() {
    static const std::vector<clip_pair> table = {
        {"a rectangle as 4 points and as 200", [](emf_builder& e) { clip_path(e, rectangle_points(100, 80, 700, 720, 1)); },
         [](emf_builder& e) { clip_path(e, rectangle_points(100, 80, 700, 720, 50)); }},
        {"a polygon of 64 sides, and each side split in four", [](emf_builder& e) { quarter_clip_path(e, polygon64()); },
         [](emf_builder& e) { quarter_clip_path(e, split(polygon64(), 4)); }},
        {"a second clip after a first", [](emf_builder& e) { quarter_clip_path(e, polygon64()); },
         [](emf_builder& e) { quarter_clip_path(e, split(polygon64(), 4)); },
         [](emf_builder& e, bool many) { clip_path(e, rectangle_points(300, 40, 780, 500, many ? 50 : 1)); }},
        {"a clip moved", [](emf_builder& e) { quarter_clip_path(e, polygon64()); },
         [](emf_builder& e) { quarter_clip_path(e, split(polygon64(), 4)); },
         [](emf_builder& e, bool) { e.record(26, {57, -43}); }},
        {"a region met with a path", [](emf_builder& e) { clip_region(e, four_boxes), quarter_clip_path(e, polygon64(), 1); },
         [](emf_builder& e) { clip_region(e, four_boxes), quarter_clip_path(e, split(polygon64(), 4), 1); }},
        {"a clip brought back by RestoreDC",
         [](emf_builder& e) { quarter_clip_path(e, polygon64()).record(33, {}), clip_path(e, rectangle_points(60, 300, 500, 760, 1)); },
         [](emf_builder& e) { quarter_clip_path(e, split(polygon64(), 4)).record(33, {}), clip_path(e, rectangle_points(60, 300, 500, 760, 50)); },
         [](emf_builder& e, bool) { e.record(34, {-1}); }},
    };
    return table;
}

constexpr std::int64_t pen_geometric = 0x10000, cap_square = 0x100, cap_flat = 0x200, join_bevel = 0x1000, join_miter = 0x2000;

// A font of that height with an escapement (tenths of a degree) and italic if asked, selected as 3.
emf_builder& turned_font(emf_builder& e, int height, int escapement, bool italic) {
    bytes tail = utf16(u"DejaVu Sans");
    tail.resize(64, 0);
    return e.record(82, {3, -height, 0, escapement, escapement, 400, italic ? 1 : 0, 0}, tail).select(3);
}

// A sharp zigzag across the band: joins of every angle.
emf_builder& zigzag_line(emf_builder& e, int i) {
    const int top = band_of(i).top, x = (i * 53) % 200;
    bytes tail;
    const std::vector<std::array<int, 2>> points = {{x, top}, {x + 300, top + 40}, {x + 40, top + 50}, {x + 700, top + 10}, {x + 690, top + 60}};
    for (const auto& [px, py] : points) put32(tail, px), put32(tail, py);
    return e.record(4, {0, 0, side, side, static_cast<std::int64_t>(points.size())}, tail);
}

// A world transform scaling by s, as a record's float bits.
emf_builder& scaled_by(emf_builder& e, float s) {
    const std::int64_t bits = std::bit_cast<std::uint32_t>(s);
    return e.record(35, {bits, 0, 0, bits, 0, 0});
}

// Points in logical units at scale s for device points.
std::vector<std::array<int, 2>> logical(const std::vector<std::array<double, 2>>& device, double s) {
    std::vector<std::array<int, 2>> out;
    for (const auto& [x, y] : device) out.push_back({static_cast<int>(std::lround(x / s)), static_cast<int>(std::lround(y / s))});
    return out;
}

emf_builder& polyline(emf_builder& e, const std::vector<std::array<int, 2>>& points) {
    bytes tail;
    for (const auto& [x, y] : points) put32(tail, x), put32(tail, y);
    return e.record(4, {0, 0, side, side, static_cast<std::int64_t>(points.size())}, tail);
}

// Vs across the band whose joins' miters lie from half a percent below the limit of 10 to half a percent
// above it, at world scale s: open, the sharp join in the middle, or closed, the sharp join where the
// figure meets its start. Arms of 40 units across; the figure's points land off Cairo's grid.
emf_builder& vs_at_the_miter_limit(emf_builder& e, int i, double s, bool closed) {
    for (int k = 0; k < 9; ++k) {
        const double ratio = 10 * (1 + (k - 4) * 0.00125), across = 40, down = across * std::sqrt(ratio * ratio - 1);
        const double x = (90 + 60 * k + 7 * i) / s, y = (band_of(i).top + 40) / s - down;
        std::vector<std::array<int, 2>> points;
        for (const auto& [px, py] : closed ? std::vector<std::array<double, 2>>{{x, y + down}, {x - across, y}, {x + across, y}}
                                           : std::vector<std::array<double, 2>>{{x - across, y}, {x, y + down}, {x + across, y}})
            points.push_back({static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py))});
        closed ? polygon(e, points) : polyline(e, points);
    }
    return e;
}

// The kinds the clip cost tests draw, and text, pens, curves, transforms, mixes and raster operations
// drawn across the clips' edges.
std::vector<drawing> every_drawing() {
    std::vector<drawing> all;
    for (const drawing_kind& k : drawing_kinds()) all.push_back({k.name, k.prepare, k.draw});
    auto text = [&](const char* name, std::u16string s, std::vector<int> spacing, int escapement = 0, bool italic = false) {
        all.push_back({name, [=](emf_builder& e) { turned_font(e, 60, escapement, italic).record(18, {1}).record(24, {static_cast<std::int64_t>(blue)}); },
                       [=](emf_builder& e, int i) { text_record(e, 40 + (i * 131) % 600, band_of(i).top, s, spacing); }});
    };
    text("text whose spacing steps back", u"AB", {150, -150});
    text("text written leftwards", u"XYZ", {-45, -45, -45});
    text("text stepping back past its start", u"III", {15, -30, 0});
    text("a glyph wider than its advance and an em", u"\u27FF", {1});
    text("turned text", u"Turned", {}, 450);
    text("italic text", u"Italic", {}, 0, true);
    // Pens of each join and end, 1, 7 and 24 pixels wide by turns.
    for (const std::int64_t join : {std::int64_t{0}, join_bevel, join_miter})
        for (const std::int64_t cap : {std::int64_t{0}, cap_square, cap_flat}) {
            const std::string name = "pens of join " + std::to_string(join >> 12) + " and end " + std::to_string(cap >> 8);
            all.push_back({name, [](emf_builder&) {},
                           [=](emf_builder& e, int i) {
                               e.record(95, {4, 0, 0, 0, 0, pen_geometric | join | cap, std::array{1, 7, 24}[i % 3], 0, static_cast<std::int64_t>(blue), 0, 0});
                               zigzag_line(e.select(4), i).select(1).record(40, {4});  // the pen deleted
                           }});
        }
    // Mitred joins at the limit, whose miter the box must hold wherever Cairo may draw it.
    for (const auto& [s, width] : {std::pair{1.3f, 20}, {0.1f, 60}, {0.01f, 600}})
        for (const bool closed : {false, true})
            all.push_back({"Vs at the miter limit, " + std::string(closed ? "closed" : "open") + ", at world scale " + std::to_string(s),
                           [s, width](emf_builder& e) { scaled_by(e, s).record(38, {4, join_miter, width, 0, static_cast<std::int64_t>(blue)}).select(4).record(58, {10}); },
                           [s, closed](emf_builder& e, int i) { vs_at_the_miter_limit(e, i, s, closed); }});
    // Square ends of lines at 45 degrees: their corners lie half the width times the root of 2 beyond them.
    all.push_back({"square ends at 45 degrees",
                   [](emf_builder& e) { e.record(95, {4, 0, 0, 0, 0, pen_geometric | cap_square, 40, 0, static_cast<std::int64_t>(blue), 0, 0}).select(4); },
                   [](emf_builder& e, int i) {
                       for (int k = 0; k < 6; ++k) {
                           // Down and up by turns.
                           const int x = 130 + 95 * k, from = band_of(i).top + (k % 2 ? 5 : 35), to = from + (k % 2 ? 30 : -30);
                           e.record(27, {x, from}).record(54, {x + 30, to});
                       }
                   }});
    // A cosmetic pen is a thin line whatever its join bits: sharp joins well within the miter limit.
    for (const std::int64_t join : {std::int64_t{0}, join_bevel, join_miter})
        all.push_back({"cosmetic pen of join " + std::to_string(join >> 12),
                       [join](emf_builder& e) { e.record(95, {4, 0, 0, 0, 0, join, 1, 0, static_cast<std::int64_t>(blue), 0, 0}).select(4); },
                       [](emf_builder& e, int i) {
                           for (int k = 0; k < 16; ++k) {
                               const int x = 100 + 36 * k, y = band_of(i).top;
                               polyline(e, {{x, y}, {x + 4, y + 36}, {x + 8, y}});
                           }
                       }});
    // An opaque box in a colour behind the text, its corners off whole pixels at scales 1.3 and 1.5.
    for (const float s : {1.0f, 1.3f, 1.5f})
        all.push_back({"opaque text in a colour at world scale " + std::to_string(s),
                       [s](emf_builder& e) { scaled_by(font(e, 20).record(18, {1}).record(25, {static_cast<std::int64_t>(rgb(0, 160, 90))}), s); },
                       [s](emf_builder& e, int i) {
                           const auto box = logical({{61, static_cast<double>(band_of(i).top)}, {645, band_of(i).bottom() + 0.5}}, s);
                           text_record(e, box[0][0] + 3, box[0][1], u"Opaque", {}, 2, {box[0][0], box[0][1], box[1][0], box[1][1]});
                       }});
    all.push_back({"arc", [](emf_builder& e) { e.pen(4, 0, 9, blue).select(4); },
                   [](emf_builder& e, int i) { e.record(45, {30, band_of(i).top - 200, 770, band_of(i).top + 200, 770, band_of(i).top, 30, band_of(i).top}); }});
    all.push_back({"Bezier", [](emf_builder& e) { e.pen(4, 0, 5, blue).select(4); },
                   [](emf_builder& e, int i) {
                       bytes tail;
                       const int top = band_of(i).top;
                       for (const auto& [x, y] : std::vector<std::array<int, 2>>{{0, top}, {300, top - 300}, {500, top + 300}, {800, top}})
                           put32(tail, x), put32(tail, y);
                       e.record(2, {0, 0, side, side, 4}, tail);
                   }});
    all.push_back({"ellipse under a turning world transform", [](emf_builder& e) { e.pen(4, 0, 3, blue).select(4); },
                   [](emf_builder& e, int i) {
                       constexpr std::int64_t cos30 = 0x3F5DB3D7, sin30 = 0x3F000000, minus_sin30 = 0xBF000000;
                       e.record(35, {cos30, sin30, minus_sin30, cos30, 400, 400 - 80 * i});
                       e.record(42, {-380, -60, 380, 60});
                       e.record(36, {kinds::one, 0, 0, kinds::one, 0, 0, 1});
                   }});
    for (const auto& [mode, name] : {std::pair{6, "the mix that inverts"}, {7, "the mix that XORs the pen"}, {9, "the mix that masks with the pen"}})
        all.push_back({std::string(name) + ", filled and outlined",
                       [mode](emf_builder& e) { e.pen(4, 0, 9, blue).select(4).record(20, {mode}); },
                       [](emf_builder& e, int i) { e.record(42, {20, band_of(i).top - 40, 780, band_of(i).bottom() + 40}); }});
    all.push_back({"the destination inverted", [](emf_builder&) {},
                   [](emf_builder& e, int i) {
                       e.record(76, {0, 0, -1, -1, 0, band_of(i).top, side, 60, 0x00550009, 0, 0, kinds::one, 0, 0, kinds::one, 0, 0, 0, 0, 0, 0, 0, 0});
                   }});
    all.push_back({"the brush XORed over the destination", [](emf_builder& e) { pattern_brush(e); },
                   [](emf_builder& e, int i) {
                       e.record(76, {0, 0, -1, -1, 0, band_of(i).top, side, 60, 0x005A0049, 0, 0, kinds::one, 0, 0, kinds::one, 0, 0, 0, 0, 0, 0, 0, 0});
                   }});
    all.push_back({"a bitmap stretched, averaged", [](emf_builder& e) { e.record(21, {4}); },
                   [](emf_builder& e, int i) {
                       static const bytes bits = bitmap_of(16, 8);
                       e.record(81, {0, 0, -1, -1, 0, band_of(i).top, 0, 0, 16, 8, 80, 40, 120, static_cast<std::int64_t>(bits.size() - 40), 0,
                                     0x00CC0020, side, 90},
                                bits);
                   }});
    return all;
}

// Pixels that differ by more than a smoothing's worth in any channel, where counted.
int pixels_apart(const played& a, const played& b, const std::function<bool(int x, int y)>& counted = {}) {
    constexpr int smoothing = 48;
    int apart = 0;
    for (int y = 0; y < side; ++y) {
        const std::uint8_t* p = a.image.bits() + static_cast<std::size_t>(y) * a.image.pitch();
        const std::uint8_t* q = b.image.bits() + static_cast<std::size_t>(y) * b.image.pitch();
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[4 * x + c] - q[4 * x + c]) > smoothing) {
                    apart += !counted || counted(x, y);
                    break;
                }
    }
    return apart;
}

// Where a drawing's edge and the clip's cross within one pixel, the two ways of clipping may round its
// coverage apart; a clip of whole pixels draws the same pixels.
constexpr int crossings_allowed = 30;

// Drawings from to count of the kind, the clip changed by between halfway.
bytes picture(const drawing& d, const std::function<void(emf_builder&)>& clip, const std::function<void(emf_builder&)>& between, int count = 6,
              int from = 0) {
    emf_builder e(side, side);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2);
    clip(e);
    d.prepare(e);
    for (int i = from; i < count; ++i) {
        if (i == count / 2 && between) between(e);
        d.draw(e, i);
    }
    return e.data();
}

played whole(const bytes& data) {
    played p = play(data, side, side);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.report.stopped, "") << p.report.summary();
    return p;
}

TEST(ClipMaskPixels, EveryKindOfDrawingThroughAClipOfManyEdgesDrawsWhatTheSameClipOfFewEdgesDraws) {
    for (const drawing& d : every_drawing())
        for (const clip_pair& pair : clip_pairs()) {
            SCOPED_TRACE(d.name + " through " + pair.name);
            auto between = [&](bool many) -> std::function<void(emf_builder&)> {
                if (!pair.between) return {};
                return [&pair, many](emf_builder& e) { pair.between(e, many); };
            };
            const played few = whole(picture(d, pair.few, between(false))), many = whole(picture(d, pair.many, between(true)));
            const int apart = pixels_apart(few, many);
            EXPECT_LE(apart, crossings_allowed);
        }
}

// A region's rectangles are kept in their fewest, so no region of few holds the area of a hundred apart:
// through them a drawing must draw, pixel for pixel, what it draws with no clip within them, and leave
// the picture as it was outside.
TEST(ClipMaskPixels, EveryKindOfDrawingThroughARegionOfAHundredBoxesDrawsWithinThemAndNowhereElse) {
    const std::vector<std::array<int, 4>> boxes = hundred_squares();
    std::vector<bool> in_boxes(static_cast<std::size_t>(side) * side, false);
    for (const auto& b : boxes)
        for (int y = b[1]; y < b[3]; ++y)
            for (int x = b[0]; x < b[2]; ++x) in_boxes[static_cast<std::size_t>(y) * side + x] = true;
    for (const drawing& d : every_drawing()) {
        // A flood fill from a point the clip leaves out draws nothing; through the clips of few it is seen.
        if (d.name == "flood fill") continue;
        const played unclipped = whole(picture(d, [](emf_builder&) {}, {}));
        for (const bool with_path : {false, true}) {
            SCOPED_TRACE(d.name + (with_path ? " through a region of 100 boxes met with a rectangle path of 200 points" : " through a region of 100 boxes"));
            const played clipped = whole(picture(d, [&](emf_builder& e) {
                clip_region(e, boxes);
                if (with_path) polygon(e.record(59, {}), rectangle_points(100, 80, 700, 720, 50)).record(60, {}).record(67, {1});
            }, {}));
            // What it draws within the clip, the white picture outside.
            played expected = unclipped;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const bool through = in_boxes[static_cast<std::size_t>(y) * side + x] && (!with_path || (x >= 100 && x < 700 && y >= 80 && y < 720));
                    if (!through) std::memset(expected.image.bits() + static_cast<std::size_t>(y) * expected.image.pitch() + 4 * x, 0xFF, 3);
                }
            const int apart = pixels_apart(clipped, expected);
            EXPECT_LE(apart, crossings_allowed);
        }
    }
}

// A region of many boxes replaced by another of many between drawings: each half of the drawings must
// draw within its own region's boxes, not through the mask of the one before.
TEST(ClipMaskPixels, AClipRegionOfManyBoxesReplacedByAnotherHasEachDrawingDrawnThroughItsOwn) {
    const std::vector<std::array<int, 4>> first = hundred_squares();
    std::vector<std::array<int, 4>> second;  // small squares in the gaps between the first's
    for (const auto& b : first) second.push_back({b[2] + 2, b[3] + 2, b[2] + 10, b[3] + 10});
    std::vector<int> region_of(static_cast<std::size_t>(side) * side, 0);
    for (const auto& [boxes, number] : {std::pair{&first, 1}, {&second, 2}})
        for (const auto& b : *boxes)
            for (int y = b[1]; y < b[3]; ++y)
                for (int x = b[0]; x < b[2]; ++x) region_of[static_cast<std::size_t>(y) * side + x] = number;
    for (const drawing& d : every_drawing()) {
        if (d.name == "flood fill") continue;  // its start lies outside both regions
        SCOPED_TRACE(d.name);
        const played drawn = whole(picture(d, [&](emf_builder& e) { clip_region(e, first); }, [&](emf_builder& e) { clip_region(e, second); }));
        // The first half drawn with no clip within the first region, the second half within the second.
        const played halves[] = {whole(picture(d, [](emf_builder&) {}, {}, 3)), whole(picture(d, [](emf_builder&) {}, {}, 6, 3))};
        played expected = halves[0];
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                std::uint8_t* pixel = expected.image.bits() + static_cast<std::size_t>(y) * expected.image.pitch() + 4 * x;
                const int region = region_of[static_cast<std::size_t>(y) * side + x];
                if (region == 0) std::memset(pixel, 0xFF, 3);
                if (region == 2) std::memcpy(pixel, halves[1].image.bits() + static_cast<std::size_t>(y) * halves[1].image.pitch() + 4 * x, 3);
            }
        EXPECT_LE(pixels_apart(drawn, expected), crossings_allowed);
    }
}

// Pointed glyphs, large, apart from one another, within the clips and across their edges and the
// picture's.
void emboldened_texts(emf_builder& e) {
    for (const auto& [x, y, text] : {std::tuple{20, -60, u"<"}, {440, -60, u">"}, {120, 190, u"V"}, {430, 190, u"A"}, {240, 430, u"W"},
                                     {-130, 430, u"<"}, {690, 150, u">"}})
        text_record(e, x, y, text, {});
}

// A face with no bold of its own at weight 900 is drawn bold by FreeType thickening each glyph's outline,
// whose pointed corners reach past the box its metrics give. Through every clip, of few edges or boxes
// (Cairo's own) and of many (a mask of the player's), the text must draw what it draws with no clip
// wherever the clip covers a pixel wholly, and nothing where it covers none; the pixels along the clip's
// edge, partly covered, are not counted.
TEST(ClipMaskPixels, BoldMadeByThickeningTheOutlineDrawsThroughEveryClipWhatItDrawsWithNoClipInsideAndNothingOutside) {
    auto drawn = [](const std::function<void(emf_builder&)>& clip, const std::function<void(emf_builder&)>& draw) {
        emf_builder e(side, side);
        e.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2);
        clip(e);
        draw(e);
        return whole(e.data());
    };
    auto texts = [](int weight) {
        return [weight](emf_builder& e) { emboldened_texts(emboldened_font(e, 400, weight).record(24, {static_cast<std::int64_t>(blue)}).record(18, {1})); };
    };
    const played unclipped = drawn([](emf_builder&) {}, texts(900));
    ASSERT_GT(pixels_apart(unclipped, drawn([](emf_builder&) {}, texts(400))), 5000) << "the face is drawn thicker at weight 900";
    std::vector<std::pair<std::string, std::function<void(emf_builder&)>>> clips;
    for (const clip_pair& pair : clip_pairs())
        for (const bool many : {false, true})
            clips.emplace_back(std::string(pair.name) + (many ? ", of many edges or boxes" : ", of few"), [&pair, many](emf_builder& e) {
                (many ? pair.many : pair.few)(e);
                if (pair.between) pair.between(e, many);
            });
    for (const std::size_t boxes : {std::size_t{30}, std::size_t{100}})
        clips.emplace_back("a region of " + std::to_string(boxes) + " boxes", [boxes](emf_builder& e) {
            std::vector<std::array<int, 4>> squares = hundred_squares();
            squares.resize(boxes);
            clip_region(e, squares);
        });
    for (const auto& [name, clip] : clips) {
        SCOPED_TRACE("through " + name);
        // The clip's inside: where a fill over the picture through it is the brush's own colour.
        const played inside = drawn(clip, [](emf_builder& e) { e.rectangle(-10, -10, side + 10, side + 10); });
        const played clipped = drawn(clip, texts(900));
        played white = unclipped;
        std::memset(white.image.bits(), 0xFF, white.image.bits_size());
        const int lost = pixels_apart(clipped, unclipped, [&](int x, int y) { return inside.at(x, y) == 0xFF0000; });
        const int outside = pixels_apart(clipped, white, [&](int x, int y) { return inside.at(x, y) == 0xFFFFFF; });
        EXPECT_EQ(lost, 0) << "ink lost inside the clip";
        EXPECT_EQ(outside, 0) << "ink drawn outside the clip";
    }
}

}  // namespace
}  // namespace zln::test::metafile::clip_mask_pixels
