#pragma once
// Ordinary pictures: a chart of gridlines, bars and labels under its plot area's clip, and a logo under a
// clip with its caption beside it, under each of the clips such pictures are drawn through. The
// ordinary-pictures test draws them whole; the benchmark sets their reckoned work against Cairo's time.
#include <functional>
#include <string>
#include <vector>

#include "drawing_kinds.h"

namespace zln::test::metafile::ordinary {

constexpr int width = 2400, height = 1600;  // logical units, played as as many pixels

// A clip of the box from (l, t) to (r, b): a clip rectangle, a clip path of a rectangle, of an ellipse, or
// of a round outline with a fine jagged edge (a star of many points).
struct plot_clip {
    const char* name;
    std::function<void(emf_builder&, int l, int t, int r, int b)> set;
};

inline const std::vector<plot_clip>& plot_clips() {
    using kinds::clip_path;
    static const std::vector<plot_clip> table = {
        {"clip rectangle", [](emf_builder& e, int l, int t, int r, int b) { e.record(30, {l, t, r, b}); }},  // IntersectClipRect
        {"rectangle clip path", [](emf_builder& e, int l, int t, int r, int b) { clip_path(e, [&](emf_builder& p) { p.rectangle(l, t, r, b); }); }},
        {"ellipse clip path", [](emf_builder& e, int l, int t, int r, int b) { clip_path(e, [&](emf_builder& p) { p.record(42, {l, t, r, b}); }); }},
        {"star clip path, 200 points", [](emf_builder& e, int l, int t, int r, int b) { clip_path(e, kinds::jagged_round(200, l, t, r, b, 100)); }},
        {"star clip path, 1,000 points", [](emf_builder& e, int l, int t, int r, int b) { clip_path(e, kinds::jagged_round(1000, l, t, r, b, 100)); }},
        {"star clip path, 4,000 points", [](emf_builder& e, int l, int t, int r, int b) { clip_path(e, kinds::jagged_round(4000, l, t, r, b, 100)); }},
    };
    return table;
}

inline const plot_clip& plot_clip_named(const std::string& name) {
    for (const plot_clip& clip : plot_clips())
        if (clip.name == name) return clip;
    return plot_clips().front();
}

// A chart: axes, 40 gridlines, 200 bars and that many labels "Label 1234" in a font of that height,
// all under the plot area's clip.
inline bytes chart(int labels, int font_height, const plot_clip& clip) {
    emf_builder e(width, height);
    e.pen(1, 0, 2, rgb(0, 0, 0)).select(1).solid_brush(2, rgb(40, 90, 200)).select(2);
    clip.set(e, 150, 100, width - 100, height - 150);
    e.record(27, {150, 100}).record(54, {150, height - 150}).record(54, {width - 100, height - 150});  // axes
    for (int i = 1; i <= 40; ++i) e.record(27, {150, 100 + i * 33}).record(54, {width - 100, 100 + i * 33});
    for (int i = 0; i < 200; ++i) e.rectangle(160 + i * 10, height - 160 - (i * 37) % 1200, 168 + i * 10, height - 150);
    kinds::font(e, font_height).record(18, {1});  // transparent background
    const int columns = (width - 300) / (font_height * 4), rows = (height - 300) / font_height;
    for (int i = 0; i < labels; ++i) {
        const int cell = i % (columns * rows);
        text_record(e, 160 + (cell % columns) * font_height * 4, 110 + (cell / columns) * font_height,
                    u"Label " + std::u16string(1, u'0' + i % 10) + u"234", {});
    }
    return e.data();
}

// A logo (a ring of polygons) under the clip, and its caption beside it.
inline bytes logo_with_caption(const plot_clip& clip) {
    emf_builder e(width, height);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, rgb(200, 40, 40)).select(2);
    e.record(33, {});  // save
    clip.set(e, 100, 100, 900, 900);
    for (int i = 0; i < 12; ++i) kinds::polygon(e, {{500, 500}, {500 + 60 * i, 100}, {900, 100 + 60 * i}});
    e.record(34, {-1});  // restore
    kinds::font(e, 120).record(18, {1});
    text_record(e, 1000, 400, u"Tarnplan Surveying & Partners", {});
    return e.data();
}

// The pictures, each under a clip.
struct picture {
    std::string name;
    std::function<bytes(const plot_clip&)> data;
};
inline const std::vector<picture>& pictures() {
    static const std::vector<picture> table = {
        {"a logo with its caption", logo_with_caption},
        {"a chart of 500 labels in 60 units", [](const plot_clip& c) { return chart(500, 60, c); }},
        {"a chart of 3,000 labels in 120 units", [](const plot_clip& c) { return chart(3000, 120, c); }},
        {"a chart of 5,000 labels in 60 units", [](const plot_clip& c) { return chart(5000, 60, c); }},
        {"a chart of 10,000 labels in 28 units", [](const plot_clip& c) { return chart(10'000, 28, c); }},
    };
    return table;
}

}  // namespace zln::test::metafile::ordinary
