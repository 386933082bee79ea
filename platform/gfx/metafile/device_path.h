#pragma once
// Points and paths in the target's pixels, as the metafile canvas hands them to Cairo.
#include <cstdint>
#include <vector>

namespace zln::gfx::metafile {

struct point {
    double x = 0, y = 0;
};

// One step of a path in target pixels: a move, a line, a curve (three points) or a closing.
struct path_step {
    enum kind_t : std::uint8_t { move, line, curve, close } kind;
    point p[3];
};
using device_path = std::vector<path_step>;

// Points far beyond any target are pulled in: Cairo keeps coordinates in 24.8 fixed point, and flattens
// a curve into more pieces the larger it is.
constexpr double coordinate_limit = 1e5;
inline double pulled_in(double v) {
    if (v >= -coordinate_limit && v <= coordinate_limit) return v;
    return v > 0 ? coordinate_limit : v < 0 ? -coordinate_limit : 0;  // not a number: 0
}
inline point pulled_in(point p) { return {pulled_in(p.x), pulled_in(p.y)}; }

// Calls edge(a, b, of_curve) for each straight edge of the path: its lines, the control polygon of each
// curve (which bounds the pieces Cairo flattens it into; of_curve is then true) and the edges that close
// its figures. A fill closes every figure back to its start; a stroke draws only the closings the path
// holds. Points are pulled in.
template <typename Edge>
void for_each_edge(const device_path& path, bool as_fill, Edge&& edge) {
    point last{}, start{};
    bool open = false;
    for (const path_step& s : path) {
        switch (s.kind) {
        case path_step::move:
            if (open && as_fill && (last.x != start.x || last.y != start.y)) edge(last, start, false);
            start = last = pulled_in(s.p[0]);
            open = true;
            break;
        case path_step::line:
        case path_step::curve:
            for (int i = 0; i < (s.kind == path_step::curve ? 3 : 1); ++i) {
                const point p = pulled_in(s.p[i]);
                edge(last, p, s.kind == path_step::curve);
                last = p;
            }
            break;
        case path_step::close:
            edge(last, start, false);
            last = start;  // a line after the closing starts a figure there
            break;
        }
    }
    if (open && as_fill && (last.x != start.x || last.y != start.y)) edge(last, start, false);
}

}  // namespace zln::gfx::metafile
