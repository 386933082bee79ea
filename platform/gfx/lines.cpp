// Lines and rectangles: pixel-exact, drawn by stepping along the line, as the platform's thin pens are.
#include <cstdlib>

#include "platform/gfx/draw.h"
#include "platform/gfx/gdi_internal.h"
#include "platform/gfx/pen_painter.h"

namespace zln::gfx {

namespace {

// Dash lengths in pixels of thin styled pens: on, off, on, off, ...
struct dash_pattern {
    int lengths[6];
    int count;
};
constexpr dash_pattern dash_patterns[] = {
    {{1}, 1},                  // PS_SOLID
    {{18, 6}, 2},              // PS_DASH
    {{3, 3}, 2},               // PS_DOT
    {{9, 6, 3, 6}, 4},         // PS_DASHDOT
    {{9, 3, 3, 3, 3, 3}, 6},   // PS_DASHDOTDOT
};

// Whether step n of a styled line is "on"; the gaps are the odd entries.
bool dash_is_on(int style, int n) {
    if (style < PS_DASH || style > PS_DASHDOTDOT) return true;
    const auto& p = dash_patterns[style];
    int period = 0;
    for (int i = 0; i < p.count; ++i) period += p.lengths[i];
    n %= period;
    for (int i = 0; i < p.count; ++i) {
        if (n < p.lengths[i]) return i % 2 == 0;
        n -= p.lengths[i];
    }
    return true;
}

}  // namespace

pen_painter::pen_painter(draw_scope& scope) : s(scope) {
    auto* p = find_pen(s.dc().a.pen);
    if (p) pen = *p;
    else pen.style = PS_NULL;
}

void pen_painter::plot(int sx, int sy) {
    if (dash_is_on(pen.style, phase++)) s.put(sx, sy, pen.colour);
    else if (s.dc().a.bk_mode == OPAQUE) s.put(sx, sy, s.dc().a.bk_colour);
}

void pen_painter::line(POINT from, POINT to) {
    if (pen.is_null()) return;
    if (pen.width > 1) {
        cairo_t* cr = s.cairo();
        set_cairo_colour(cr, pen.colour);
        cairo_set_line_width(cr, pen.width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
        cairo_line_to(cr, to.x + 0.5, to.y + 0.5);
        cairo_stroke(cr);
        s.flush_cairo();
        return;
    }
    POINT a = s.dc().to_surface(from.x, from.y), b = s.dc().to_surface(to.x, to.y);
    int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    int step_x = a.x < b.x ? 1 : -1, step_y = a.y < b.y ? 1 : -1;
    int err = dx - dy;
    int x = a.x, y = a.y;
    // Every pixel from the start up to, not including, the end point.
    for (int n = std::max(dx, dy); n > 0; --n) {
        plot(x, y);
        int e2 = 2 * err;
        if (e2 > -dy) err -= dy, x += step_x;
        if (e2 < dx) err += dx, y += step_y;
    }
}

void set_cairo_colour(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

RECT normalised(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return RECT{left, top, right, bottom};
}

}  // namespace zln::gfx

using namespace zln::gfx;

bool MoveToEx(HDC dc, int x, int y, POINT* old) {
    dc_object* d = find_dc(dc);
    if (!d) return false;
    if (old) *old = d->a.current;
    d->a.current = POINT{x, y};
    return true;
}

bool GetCurrentPositionEx(HDC dc, POINT* position) {
    dc_object* d = find_dc(dc);
    if (!d || !position) return false;
    *position = d->a.current;
    return true;
}

bool LineTo(HDC dc, int x, int y) {
    draw_scope s(dc);
    if (!s) return false;
    pen_painter painter(s);
    painter.line(s.dc().a.current, POINT{x, y});
    s.dc().a.current = POINT{x, y};
    return true;
}

bool Polyline(HDC dc, const POINT* points, int count) {
    if (!points || count < 2) return false;
    draw_scope s(dc);
    if (!s) return false;
    pen_painter painter(s);
    for (int i = 1; i < count; ++i) painter.line(points[i - 1], points[i]);
    // The last point is drawn too, so that a closed outline has no gap.
    if (!painter.pen.is_null() && painter.pen.width <= 1) {
        POINT e = s.dc().to_surface(points[count - 1].x, points[count - 1].y);
        painter.plot(e.x, e.y);
    }
    return true;
}

bool Rectangle(HDC dc, int left, int top, int right, int bottom) {
    draw_scope s(dc);
    if (!s) return false;
    RECT r = normalised(left, top, right, bottom);
    if (r.right - r.left < 2 || r.bottom - r.top < 2) return true;
    pen_painter painter(s);
    auto* brush = find_brush(s.dc().a.brush);
    int w = painter.pen.is_null() ? 0 : std::max(1, painter.pen.width);
    // The outline's outer edge: a thin pen runs along the rectangle's inside; a wide one is centred on it,
    // unless it is an inside-frame pen.
    RECT outer = r;
    if (w > 1 && painter.pen.style != PS_INSIDEFRAME) {
        outer = RECT{r.left - w / 2, r.top - w / 2, r.right - 1 - w / 2 + w, r.bottom - 1 - w / 2 + w};
    }
    RECT inner = outer;
    if (w == 0) inner.right -= 1, inner.bottom -= 1;  // without a pen the fill stops a pixel short
    else InflateRect(&inner, -w, -w);
    if (brush && !brush->is_null() && !IsRectEmpty(inner)) s.fill(s.dc().to_surface(inner), brush->current_colour());
    if (w == 1) {
        POINT corners[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
        for (int i = 0; i < 4; ++i) painter.line(corners[i], corners[(i + 1) % 4]);
    } else if (w > 1) {
        RECT o = s.dc().to_surface(outer);
        COLORREF c = painter.pen.colour;
        s.fill(RECT{o.left, o.top, o.right, o.top + w}, c);
        s.fill(RECT{o.left, o.bottom - w, o.right, o.bottom}, c);
        s.fill(RECT{o.left, o.top + w, o.left + w, o.bottom - w}, c);
        s.fill(RECT{o.right - w, o.top + w, o.right, o.bottom - w}, c);
    }
    return true;
}
