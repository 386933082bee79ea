#pragma once
// Every kind of drawing the player charges for, each drawn in a band of its own over and over, and the
// clips they are drawn through: the table of the clip cost tests and of the benchmark that sets the
// reckoned work against Cairo's processor time.
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "metafile_builder.h"

namespace zln::test::metafile::kinds {

constexpr int side = 800;  // the pictures' size in pixels
const std::uint32_t red = rgb(255, 0, 0), blue = rgb(0, 0, 255);

// A polygon record (32-bit points).
inline emf_builder& polygon(emf_builder& e, const std::vector<std::array<int, 2>>& points) {
    bytes tail;
    for (const auto& [x, y] : points) put32(tail, x), put32(tail, y);
    return e.record(3, {0, 0, side, side, static_cast<std::int64_t>(points.size())}, tail);
}

// The path the figure records draw selected as the clip.
inline emf_builder& clip_path(emf_builder& e, const std::function<void(emf_builder&)>& figure) {
    e.record(59, {});  // begin path
    figure(e);
    return e.record(60, {}).record(67, {5});  // end path; it becomes the clip
}
inline emf_builder& clip_path(emf_builder& e, const std::vector<std::array<int, 2>>& points) {
    return clip_path(e, [&](emf_builder& b) { polygon(b, points); });
}

// The teeth of a comb whose every edge runs from the picture's top to its bottom, across its columns.
inline std::vector<std::array<int, 2>> comb(int teeth) {
    std::vector<std::array<int, 2>> points;
    for (int i = 0; i < teeth; ++i) points.push_back({2 + (side - 4) * i / teeth, i % 2 ? 2 : side - 2});
    return points;
}

// A polygon of that many points alternating between the picture's top and bottom rows, each 3 pixels
// left of the one before (wrapping): every edge crosses every row, and in every row they come in no order
// of the polygon's.
inline std::vector<std::array<int, 2>> zigzag(int points) {
    std::vector<std::array<int, 2>> zigzag;
    for (int i = 0; i < points; ++i) zigzag.push_back({((side - 3) * i) % side, i % 2 ? side - 1 : 0});
    return zigzag;
}

// A star of that many points over the picture, its points in and out by turns.
inline std::vector<std::array<int, 2>> star(int points) {
    std::vector<std::array<int, 2>> star;
    for (int i = 0; i < points; ++i) {
        const double angle = i * 6.283185307179586 / points, radius = i % 2 ? side / 2 - 4 : side / 8;
        star.push_back({static_cast<int>(side / 2 + radius * std::cos(angle)), static_cast<int>(side / 2 + radius * std::sin(angle))});
    }
    return star;
}

// A round outline of that many points with a fine jagged edge, fitted to the box from (l, t) to (r, b):
// its points in and out by turns, the inner ones depth units within the ellipse.
inline std::vector<std::array<int, 2>> jagged_round(int points, int l, int t, int r, int b, int depth) {
    std::vector<std::array<int, 2>> outline;
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    for (int i = 0; i < points; ++i) {
        const double angle = i * 6.283185307179586 / points, in = i % 2 ? 0 : depth;
        outline.push_back({static_cast<int>(std::lround(cx + ((r - l) / 2.0 - in) * std::cos(angle))),
                           static_cast<int>(std::lround(cy + ((b - t) / 2.0 - in) * std::sin(angle)))});
    }
    return outline;
}

// A polygon of that many teeth across the picture, each from its top row to its bottom: two upright
// edges each, over every row. Its points are in 64ths of a pixel (a world transform for the path), so that
// tens of thousands fit the picture's width.
inline emf_builder& upright_comb_clip(emf_builder& e, int teeth) {
    constexpr std::int64_t one = 0x3F800000, sixty_fourth = 0x3C800000;  // 1 and 1/64 as floats' bits
    std::vector<std::array<int, 2>> points;
    const std::int64_t width = std::int64_t{side} * 64;
    for (int i = 0; i < teeth; ++i) {
        const int x = static_cast<int>(width * i / teeth), w = static_cast<int>(width / teeth / 2);
        points.insert(points.end(), {{x, 0}, {x, side * 64}, {x + w, side * 64}, {x + w, 0}});
    }
    e.record(35, {sixty_fourth, 0, 0, sixty_fourth, 0, 0});  // the world transform
    clip_path(e, points);
    return e.record(36, {one, 0, 0, one, 0, 0, 1});  // back to none
}

// A region record's data: its header and its rectangles (left, top, right, bottom).
inline bytes region_data(const std::vector<std::array<int, 4>>& boxes) {
    bytes data;
    const auto count = static_cast<std::int64_t>(boxes.size());
    for (std::int64_t v : {std::int64_t{32}, std::int64_t{1}, count, 16 * count, std::int64_t{0}, std::int64_t{0}, std::int64_t{side}, std::int64_t{side}})
        put32(data, v);
    for (const auto& box : boxes)
        for (int v : box) put32(data, v);
    return data;
}

// A clip region of 90,000 boxes: single pixels 300 to a row in 300 rows, none touching another.
inline emf_builder& dotted_clip_region(emf_builder& e) {
    static const bytes data = [] {
        std::vector<std::array<int, 4>> boxes;
        for (int row = 0; row < 300; ++row)
            for (int column = 0; column < 300; ++column) {
                const int x = column * 8 / 3, y = row * 8 / 3;
                boxes.push_back({x, y, x + 1, y + 1});
            }
        return region_data(boxes);
    }();
    return e.record(75, {static_cast<std::int64_t>(data.size()), 5}, data);  // the region selected as the clip
}

// A clip a picture's drawings go through, set after the null pen (1) and a red brush (2) are selected.
struct clip_kind {
    const char* name;
    std::function<void(emf_builder&)> set;
    bool many = false;  // of many edges or boxes
};

inline const std::vector<clip_kind>& clips() {
    static const std::vector<clip_kind> table = {
        {"none", [](emf_builder&) {}},
        {"clip rectangle", [](emf_builder& e) { e.record(30, {20, 20, side - 20, side - 20}); }},
        {"rectangle clip path", [](emf_builder& e) { clip_path(e, [](emf_builder& b) { b.rectangle(20, 20, side - 20, side - 20); }); }},
        {"ellipse clip path", [](emf_builder& e) { clip_path(e, [](emf_builder& b) { b.record(42, {20, 20, side - 20, side - 20}); }); }},
        {"round star clip path, 200 points", [](emf_builder& e) { clip_path(e, jagged_round(200, 20, 20, side - 20, side - 20, 32)); }, true},
        {"round star clip path, 1,000 points", [](emf_builder& e) { clip_path(e, jagged_round(1000, 20, 20, side - 20, side - 20, 32)); }, true},
        {"round star clip path, 4,000 points", [](emf_builder& e) { clip_path(e, jagged_round(4000, 20, 20, side - 20, side - 20, 32)); }, true},
        {"comb clip path, 3,000 edges", [](emf_builder& e) { clip_path(e, comb(3000)); }, true},
        {"upright comb clip path, 50,000 edges", [](emf_builder& e) { upright_comb_clip(e, 25'000); }, true},
        {"star clip path, 100,000 edges", [](emf_builder& e) { clip_path(e, star(100'000)); }, true},
        {"zigzag clip path, 100,000 edges", [](emf_builder& e) { clip_path(e, zigzag(100'000)); }, true},
        {"clip region, 90,000 boxes", [](emf_builder& e) { dotted_clip_region(e); }, true},
    };
    return table;
}

// A picture of that clip, with the null pen and the red brush selected.
inline emf_builder under(const clip_kind& clip) {
    emf_builder e(side, side);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2);
    clip.set(e);
    return e;
}

// A band across the picture, 40 rows high, lower for each drawing.
struct band {
    int top;
    int bottom() const { return top + 40; }
};
inline band band_of(int i) { return {20 + (i * 97) % (side - 80)}; }

// A place scattered over the picture for each small drawing.
inline std::array<int, 2> place_of(int i) { return {4 + (i * 7919) % (side - 60), 4 + (i * 4273) % (side - 60)}; }

inline bytes bitmap_of(int width, int height) {
    std::vector<std::uint32_t> colours;
    for (int i = 0; i < width * height; ++i) colours.push_back(i % 3 ? 0x2050A0 : 0xE0C040);
    return packed_bitmap(width, height, colours);
}

constexpr std::int64_t one = 0x3F800000;  // 1.0 as a float's bits

// A font of that height in pixels (its em), with an underline and a strike-out if asked, selected as 3.
inline emf_builder& font(emf_builder& e, int height, bool ruled = false) {
    bytes tail = utf16(u"DejaVu Sans");
    tail.resize(64, 0);
    return e.record(82, {3, -height, 0, 0, 0, 400, ruled ? 0x00010100 : 0, 0}, tail).select(3);
}

// A face with no bold of its own asked for at a weight (900 unless given), selected as 3: FreeType
// thickens each glyph's outline, and a pointed corner reaches past the glyph's box as its metrics give it.
inline emf_builder& emboldened_font(emf_builder& e, int height, int weight = 900) {
    bytes tail = utf16(u"WenQuanYi Micro Hei");
    tail.resize(64, 0);
    return e.record(82, {3, -height, 0, 0, 0, weight, 0, 0}, tail).select(3);
}

// An 8 by 8 pattern brush of two colours, selected as 3.
inline emf_builder& pattern_brush(emf_builder& e) {
    const bytes bits = bitmap_of(8, 8);
    return e.record(94, {3, 0, 32, 40, 72, static_cast<std::int64_t>(bits.size() - 40)}, bits).select(3);
}

// Each kind of drawing, drawn once in band i (its objects made before the first).
struct drawing_kind {
    const char* name;
    std::function<void(emf_builder&)> prepare;
    std::function<void(emf_builder&, int i)> draw;
};

inline const std::vector<drawing_kind>& drawing_kinds() {
    static const std::vector<drawing_kind> table = {
        {"set pixel", [](emf_builder&) {},
         [](emf_builder& e, int i) { e.record(15, {(i * 37) % side, band_of(i).top, static_cast<std::int64_t>(blue)}); }},
        // A slanted line a pixel wide across the band.
        {"line", [](emf_builder& e) { e.pen(4, 0, 1, blue).select(4); },
         [](emf_builder& e, int i) { e.record(27, {0, band_of(i).top}).record(54, {side, band_of(i).bottom()}); }},
        // A square of 3 pixels, a line of 40 and a triangle of 3 at scattered places: the clip's cost per
        // drawing over few pixels.
        {"small rectangle", [](emf_builder&) {},
         [](emf_builder& e, int i) {
             const auto [x, y] = place_of(i);
             e.rectangle(x, y, x + 3, y + 3);
         }},
        {"short line", [](emf_builder& e) { e.pen(4, 0, 1, blue).select(4); },
         [](emf_builder& e, int i) {
             const auto [x, y] = place_of(i);
             e.record(27, {x, y}).record(54, {x + 32, y + 24});
         }},
        // A figure of slanted edges, which Cairo sweeps with the clip's edges as polygons.
        {"small triangle", [](emf_builder&) {},
         [](emf_builder& e, int i) {
             const auto [x, y] = place_of(i);
             polygon(e, {{x, y}, {x + 3, y + 1}, {x, y + 3}});
         }},
        {"fill", [](emf_builder&) {},
         [](emf_builder& e, int i) { e.rectangle(0, band_of(i).top, side, band_of(i).bottom()); }},
        // Over every pixel the clip lets through, up to no border: the brush changes so each fill spreads.
        {"flood fill", [](emf_builder& e) { e.solid_brush(3, blue); },
         [](emf_builder& e, int i) { e.select(i % 2 ? 2 : 3).record(53, {side / 2, side / 2, rgb(0, 255, 0), 0}); }},
        {"one-glyph text", [](emf_builder& e) { font(e, 20).record(18, {1}); },  // transparent background
         [](emf_builder& e, int i) { text_record(e, (i * 53) % (side - 20), band_of(i).top, u"M", {}); }},
        {"long text", [](emf_builder& e) { font(e, 20).record(18, {1}); },
         [](emf_builder& e, int i) { text_record(e, 0, band_of(i).top, u"MMMMMMMM", {}); }},
        // Bold made by thickening each glyph's outline: through a clip, each glyph is filled as its outline.
        {"emboldened text", [](emf_builder& e) { emboldened_font(e, 20).record(18, {1}); },
         [](emf_builder& e, int i) { text_record(e, 0, band_of(i).top, u"MMMMMMMM", {}); }},
        // An opaque background behind the text; its underline and strike-out.
        {"opaque text", [](emf_builder& e) { font(e, 20).record(18, {2}); },
         [](emf_builder& e, int i) { text_record(e, 0, band_of(i).top, u"MMMMMMMM", {}); }},
        {"ruled text", [](emf_builder& e) { font(e, 20, true).record(18, {1}); },
         [](emf_builder& e, int i) { text_record(e, 0, band_of(i).top, u"MMMMMMMM", {}); }},
        // An opaque box across the picture behind one glyph.
        {"text in an opaque box", [](emf_builder& e) { font(e, 20).record(18, {1}); },
         [](emf_builder& e, int i) {
             text_record(e, 0, band_of(i).top, u"M", {}, 2, {0, band_of(i).top, side, band_of(i).bottom()});
         }},
        {"XOR rectangle", [](emf_builder& e) { e.record(20, {7}); },
         [](emf_builder& e, int i) { e.rectangle(0, band_of(i).top, side, band_of(i).bottom()); }},
        {"small XOR rectangle", [](emf_builder& e) { e.record(20, {7}); },
         [](emf_builder& e, int i) {
             const auto [x, y] = place_of(i);
             e.rectangle(x, y, x + 3, y + 3);
         }},
        // The brush copied onto a square of 3 pixels (a raster operation with no source).
        {"small pattern copy", [](emf_builder& e) { pattern_brush(e); },
         [](emf_builder& e, int i) {
             const auto [x, y] = place_of(i);
             e.record(76, {0, 0, -1, -1, x, y, 3, 3, 0x00F00021, 0, 0, one, 0, 0, one, 0, 0, 0, 0, 0, 0, 0, 0});
         }},
        {"bitmap", [](emf_builder&) {},
         [](emf_builder& e, int i) {
             static const bytes bits = bitmap_of(4, 4);
             e.record(81, {0, 0, -1, -1, 0, band_of(i).top, 0, 0, 4, 4, 80, 40, 120, static_cast<std::int64_t>(bits.size() - 40), 0,
                           0x00CC0020, side, 40},
                      bits);
         }},
        {"blit", [](emf_builder&) {},
         [](emf_builder& e, int i) {
             static const bytes bits = bitmap_of(200, 40);
             e.record(76, {0, 0, -1, -1, (i * 53) % (side - 200), band_of(i).top, 200, 40, 0x00CC0020, 0, 0, one, 0, 0, one, 0, 0, 0, 0, 100, 40,
                           140, static_cast<std::int64_t>(bits.size() - 40)},
                      bits);
         }},
        {"pattern fill", [](emf_builder& e) { pattern_brush(e); },
         [](emf_builder& e, int i) { e.rectangle(0, band_of(i).top, side, band_of(i).bottom()); }},
        // The picture copied from the pattern brush (a raster operation with no source).
        {"pattern copy", [](emf_builder& e) { pattern_brush(e); },
         [](emf_builder& e, int) { e.record(76, {0, 0, -1, -1, 0, 0, side, side, 0x00F00021, 0, 0, one, 0, 0, one, 0, 0, 0, 0, 0, 0, 0, 0}); }},
        // A cross-hatched brush on a transparent background: its gaps let the picture show.
        {"hatched rectangle", [](emf_builder& e) { e.record(39, {3, 2, blue, 5}).select(3).record(18, {1}); },
         [](emf_builder& e, int i) { e.rectangle(0, band_of(i).top, side, band_of(i).bottom()); }},
        // The picture's region filled with a cross-hatched brush on a transparent background.
        {"region fill", [](emf_builder& e) { e.record(39, {3, 2, blue, 5}).record(18, {1}); },
         [](emf_builder& e, int) {
             static const bytes data = region_data({{0, 0, side, side}});
             e.record(71, {0, 0, side, side, static_cast<std::int64_t>(data.size()), 3}, data);
         }},
        {"gradient", [](emf_builder&) {},
         [](emf_builder& e, int i) {
             // Two vertices, red to blue, and one rectangle between them.
             e.record(118, {0, 0, -1, -1, 2, 1, 0, 0, band_of(i).top, 0xFF00, 0, side, band_of(i).bottom(), 0, 0xFF00, 0, 1});
         }},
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

// A star of that many points over a picture of that many pixels square, its points in and out by turns.
inline std::vector<std::array<int, 2>> star_over(int size, int points) {
    std::vector<std::array<int, 2>> star;
    for (int i = 0; i < points; ++i) {
        const double angle = i * 6.283185307179586 / points, radius = i % 2 ? size / 2 - 4 : size / 3;
        star.push_back({static_cast<int>(size / 2 + radius * std::cos(angle)), static_cast<int>(size / 2 + radius * std::sin(angle))});
    }
    return star;
}

// Rectangles over the whole of a picture of that many pixels square (a page at print resolution),
// through a star of 100 points over it, in colours by turns.
inline bytes page_rectangles(int size, int count) {
    emf_builder e(size, size);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2).solid_brush(3, blue);
    e.record(59, {});
    bytes tail;
    const std::vector<std::array<int, 2>> points = star_over(size, 100);
    for (const auto& [x, y] : points) put32(tail, x), put32(tail, y);
    e.record(3, {0, 0, size, size, static_cast<std::int64_t>(points.size())}, tail).record(60, {}).record(67, {5});
    for (int i = 0; i < count; ++i) e.select(i % 2 ? 2 : 3).rectangle(0, 0, size, size);
    return e.data();
}

// Rectangles across a picture of that many pixels square through a star of 100 points over it, each two
// units taller than the one before, from two thirds of the picture down.
inline bytes growing_rectangles(int size, int count) {
    emf_builder e(size, size);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2).solid_brush(3, blue);
    clip_path(e, star_over(size, 100));
    for (int i = 0; i < count; ++i) e.select(i % 2 ? 2 : 3).rectangle(0, 0, size, size * 2 / 3 + 2 * i);
    return e.data();
}

// Lines of two points, each across a band, drawn with a mitred pen 200 units wide through a star of
// 100 points over the picture.
inline bytes thick_mitred_lines(int count) {
    emf_builder e(side, side);
    e.record(38, {4, 0x2000, 200, 0, static_cast<std::int64_t>(blue)}).select(4);
    clip_path(e, star_over(side, 100));
    for (int i = 0; i < count; ++i) {
        const auto [x, y] = place_of(i);
        e.record(27, {x, y}).record(54, {x + 40, y + 30});
    }
    return e.data();
}

// A picture of that many drawings of a kind through a clip.
inline bytes drawings(const drawing_kind& kind, const clip_kind& clip, int count) {
    emf_builder e = under(clip);
    kind.prepare(e);
    for (int i = 0; i < count; ++i) kind.draw(e, i);
    return e.data();
}

}  // namespace zln::test::metafile::kinds
