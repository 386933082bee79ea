// Curved shapes and polygons. Each is first a set of pixels (those whose centres lie inside it); the
// pen paints the set's outer ring, as wide as the pen, and the brush the rest. That keeps outlines
// closed and one pixel wide for thin pens, without antialiasing.
#include <cmath>
#include <functional>

#include "platform/gfx/draw.h"
#include "platform/gfx/gdi_internal.h"
#include "platform/gfx/pen_painter.h"

namespace zln::gfx {

namespace {

// Draws ellipses, rounded rectangles, arcs, pies, chords and polygons on a device context. The
// curved shapes hand a test for one point to shape_mask, which samples it over the bounding box,
// and paint_mask then sends the pixels through the draw scope. Ellipse, Pie and Chord share
// draw_ellipse_shape and differ only in the extra test they add. Polygon uses a mask for its
// filling alone and draws its edges as pen lines. Masks and angles are in logical coordinates; the
// change to surface coordinates comes just before each pixel is put.
constexpr double pi = 3.14159265358979323846;

// One byte for each pixel of the box, row by row. Right and bottom are exclusive, and the box must
// not be inverted, since width and height size the buffer.
struct shape_mask {
    RECT box;  // logical coordinates
    int width = 0, height = 0;
    std::vector<std::uint8_t> bits;

    // The test is asked at pixel centres, hence the 0.5: a box from 0 to 10 is sampled at 0.5 to
    // 9.5, evenly about its middle.
    shape_mask(const RECT& b, const std::function<bool(double, double)>& inside)
        : box(b), width(b.right - b.left), height(b.bottom - b.top), bits(std::size_t(width) * height) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) bits[std::size_t(y) * width + x] = inside(box.left + x + 0.5, box.top + y + 0.5);
    }
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && bits[std::size_t(y) * width + x];
    }
    // The pixels within `thickness` steps of the outside.
    std::vector<std::uint8_t> ring(int thickness) const {
        // Peels one layer per step; what is gone at the end is the ring. A solid 5 by 5 square
        // with thickness 1 keeps a 3 by 3 core and has a ring of 16 pixels. Thickness 0 peels
        // nothing, so the ring is empty.
        std::vector<std::uint8_t> core = bits;
        for (int i = 0; i < thickness; ++i) {
            // Each step writes to a new buffer, because peeling in place would let a pixel just
            // removed take its right and lower neighbours with it in the same step.
            std::vector<std::uint8_t> next(core.size());
            // Pixels beyond the box count as outside, so a shape that touches its box still gets
            // an outline there.
            auto in = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < width && y < height && core[std::size_t(y) * width + x];
            };
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    next[std::size_t(y) * width + x] = in(x, y) && in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1);
            core = std::move(next);
        }
        std::vector<std::uint8_t> out(bits.size());
        for (std::size_t i = 0; i < bits.size(); ++i) out[i] = bits[i] && !core[i];
        return out;
    }
};

// Needs a rectangle that is not empty: inside() divides by both radii.
struct ellipse_geometry {
    double cx, cy, rx, ry;
    explicit ellipse_geometry(const RECT& r)
        : cx((r.left + r.right) / 2.0), cy((r.top + r.bottom) / 2.0), rx((r.right - r.left) / 2.0),
          ry((r.bottom - r.top) / 2.0) {}
    bool inside(double x, double y) const {
        double u = (x - cx) / rx, v = (y - cy) / ry;
        // For a box from 0 to 10, pixel (0, 0) gives 0.81 + 0.81 and is out, while pixel (1, 1)
        // gives 0.49 + 0.49 and is in.
        return u * u + v * v <= 1.0;
    }
    // Counter-clockwise as the screen shows it (y grows downwards).
    double angle(double x, double y) const { return std::atan2(-(y - cy), x - cx); }
};

double sweep_from(double start, double a) {
    // fmod keeps the sign of the difference, so a negative one is moved up a full turn: from pi/2
    // to 0 is -pi/2, which becomes 3pi/2.
    double d = std::fmod(a - start, 2 * pi);
    return d < 0 ? d + 2 * pi : d;
}

// The counter-clockwise turn from the start point's direction to the end point's. The points need
// not lie on the ellipse; only their directions from its centre count.
struct arc_sweep {
    double start, extent;
    arc_sweep(const ellipse_geometry& e, int xs, int ys, int xe, int ye) {
        start = e.angle(xs, ys);
        extent = sweep_from(start, e.angle(xe, ye));
        // Equal directions mean the whole ellipse, not an empty arc.
        if (extent == 0) extent = 2 * pi;
    }
    bool contains(double a) const { return sweep_from(start, a) <= extent; }
};

// Paints a mask: the ring in the pen colour (when ring_only, nothing else), the rest in the brush.
void paint_mask(draw_scope& s, const shape_mask& m, bool ring_only,
                const std::function<bool(double, double)>& ring_filter = nullptr) {
    pen_painter painter(s);
    auto* brush = find_brush(s.dc().a.brush);
    // A null pen has no ring, so the brush covers the whole shape; a pen width of 0 still paints
    // one pixel.
    int w = painter.pen.is_null() ? 0 : std::max(1, painter.pen.width);
    std::vector<std::uint8_t> ring = m.ring(w);
    bool fill = !ring_only && brush && !brush->is_null();
    COLORREF fill_colour = fill ? brush->current_colour() : 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            std::size_t i = std::size_t(y) * m.width + x;
            if (!m.bits[i]) continue;
            POINT p = s.dc().to_surface(m.box.left + x, m.box.top + y);
            // A ring pixel that the filter turns down stays unpainted; it does not fall through to
            // the brush.
            if (ring[i]) {
                if (!ring_filter || ring_filter(m.box.left + x + 0.5, m.box.top + y + 0.5)) s.put(p.x, p.y, painter.pen.colour);
            } else if (fill) {
                s.put(p.x, p.y, fill_colour);
            }
        }
}

bool draw_ellipse_shape(HDC dc, int left, int top, int right, int bottom,
                        const std::function<bool(const ellipse_geometry&, double, double)>& inside) {
    draw_scope s(dc);
    if (!s) return false;
    RECT r = normalised(left, top, right, bottom);
    // Nothing to draw counts as success, and returning here keeps zero radii out of the geometry.
    if (IsRectEmpty(r)) return true;
    ellipse_geometry e(r);
    // Both tests go into one mask, so the ring also follows the cuts: a pie's straight sides and a
    // chord's line are outlined without being drawn separately.
    paint_mask(s, shape_mask(r, [&](double x, double y) { return e.inside(x, y) && inside(e, x, y); }), false);
    return true;
}

}  // namespace

}  // namespace zln::gfx

using namespace zln::gfx;

bool Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return draw_ellipse_shape(dc, left, top, right, bottom, [](const ellipse_geometry&, double, double) { return true; });
}

bool RoundRect(HDC dc, int left, int top, int right, int bottom, int corner_width, int corner_height) {
    draw_scope s(dc);
    if (!s) return false;
    RECT r = normalised(left, top, right, bottom);
    if (IsRectEmpty(r)) return true;
    // The sign is ignored, and the corner is held to the rectangle: a corner width of 30 in a
    // rectangle 20 wide gives a radius of 10, where the two corners meet.
    double rx = std::min(std::abs(corner_width), int(r.right - r.left)) / 2.0;
    double ry = std::min(std::abs(corner_height), int(r.bottom - r.top)) / 2.0;
    auto inside = [&](double x, double y) {
        // Outside the corner squares the rectangle decides; inside them the corner's quarter ellipse.
        double cx = x < r.left + rx ? r.left + rx : x > r.right - rx ? r.right - rx : x;
        double cy = y < r.top + ry ? r.top + ry : y > r.bottom - ry ? r.bottom - ry : y;
        if (cx == x || cy == y || rx == 0 || ry == 0) return true;
        // With a rectangle from 0 to 20 and radii of 5, the point (0.5, 0.5) is measured from (5,
        // 5): 0.81 + 0.81 is over 1, so that pixel is cut off.
        double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    paint_mask(s, shape_mask(r, inside), false);
    return true;
}

bool Arc(HDC dc, int left, int top, int right, int bottom, int x_start, int y_start, int x_end, int y_end) {
    draw_scope s(dc);
    if (!s) return false;
    RECT r = normalised(left, top, right, bottom);
    if (IsRectEmpty(r)) return true;
    ellipse_geometry e(r);
    arc_sweep sweep(e, x_start, y_start, x_end, y_end);
    // The mask is the whole ellipse and the sweep only filters its ring. Were the sweep part of
    // the mask, as in Pie, the two radii would be outlined too.
    paint_mask(s, shape_mask(r, [&](double x, double y) { return e.inside(x, y); }), true,
               [&](double x, double y) { return sweep.contains(e.angle(x, y)); });
    return true;
}

bool Pie(HDC dc, int left, int top, int right, int bottom, int x_start, int y_start, int x_end, int y_end) {
    RECT r = normalised(left, top, right, bottom);
    // No draw scope is open yet, so the DC is looked up to give the same answer as for a shape
    // that is drawn.
    if (IsRectEmpty(r)) return find_dc(dc) != nullptr;
    ellipse_geometry geometry(r);
    arc_sweep sweep(geometry, x_start, y_start, x_end, y_end);
    return draw_ellipse_shape(dc, left, top, right, bottom, [&](const ellipse_geometry& e, double x, double y) {
        return sweep.contains(e.angle(x, y));
    });
}

bool Chord(HDC dc, int left, int top, int right, int bottom, int x_start, int y_start, int x_end, int y_end) {
    RECT r = normalised(left, top, right, bottom);
    if (IsRectEmpty(r)) return find_dc(dc) != nullptr;
    ellipse_geometry geometry(r);
    arc_sweep sweep(geometry, x_start, y_start, x_end, y_end);
    auto on_ellipse = [&](double a) {
        return std::pair<double, double>{geometry.cx + geometry.rx * std::cos(a), geometry.cy - geometry.ry * std::sin(a)};
    };
    // Plain pairs rather than structured bindings: clang before 16 cannot capture those in a lambda.
    std::pair<double, double> s = on_ellipse(sweep.start);
    std::pair<double, double> e = on_ellipse(sweep.start + sweep.extent);
    std::pair<double, double> m = on_ellipse(sweep.start + sweep.extent / 2);
    // Twice the signed area of the triangle from s to e to the point: its sign tells on which side
    // of the chord the point lies, and 0 is on the line.
    auto side = [&](double x, double y) {
        return (e.first - s.first) * (y - s.second) - (e.second - s.second) * (x - s.first);
    };
    // The point halfway along the sweep shows which side to keep.
    double arc_side = side(m.first, m.second);
    return draw_ellipse_shape(dc, left, top, right, bottom, [&](const ellipse_geometry&, double x, double y) {
        // In a full sweep the two ends coincide but for rounding, so the side means nothing and
        // the whole ellipse is kept.
        return sweep.extent >= 2 * pi || side(x, y) * arc_side >= 0;
    });
}

bool Polygon(HDC dc, const POINT* points, int count) {
    if (!points || count < 2) return false;
    draw_scope s(dc);
    if (!s) return false;
    auto* brush = find_brush(s.dc().a.brush);
    if (brush && !brush->is_null() && count >= 3) {
        // The largest x and y can be the exclusive edges, since no pixel centre past them is
        // inside.
        RECT box{points[0].x, points[0].y, points[0].x, points[0].y};
        for (int i = 1; i < count; ++i) {
            box.left = std::min(box.left, points[i].x), box.right = std::max(box.right, points[i].x);
            box.top = std::min(box.top, points[i].y), box.bottom = std::max(box.bottom, points[i].y);
        }
        // Alternate filling: a pixel is inside when a ray from its centre crosses the edges an odd number of times.
        shape_mask m(box, [&](double x, double y) {
            bool in = false;
            // j trails i and begins at the last point, so the closing edge is tested as well.
            for (int i = 0, j = count - 1; i < count; j = i++) {
                double xi = points[i].x, yi = points[i].y, xj = points[j].x, yj = points[j].y;
                // The first test passes only edges whose ends lie on different sides of y. That
                // counts a shared corner once and leaves out horizontal edges, which would divide
                // by zero.
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
            }
            return in;
        });
        COLORREF c = brush->current_colour();
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                if (m.at(x, y)) {
                    POINT p = s.dc().to_surface(m.box.left + x, m.box.top + y);
                    s.put(p.x, p.y, c);
                }
    }
    // The outline comes after the filling, so that the brush does not cover it.
    pen_painter painter(s);
    // The remainder leads the last point back to the first.
    for (int i = 0; i < count; ++i) painter.line(points[i], points[(i + 1) % count]);
    return true;
}
