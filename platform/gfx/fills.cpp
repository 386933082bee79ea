// Rectangle fills, frames, pattern operations, edges and focus rectangles.
#include "platform/gfx/draw.h"
#include "platform/gfx/gdi_internal.h"
#include "platform/gfx/system_values.h"

using namespace zln::gfx;

namespace {

// The brush colour, or nothing for a null brush or a handle that is not a brush.
std::optional<COLORREF> brush_colour(HBRUSH brush) {
    auto* b = find_brush(brush);
    if (!b || b->is_null()) return std::nullopt;
    return b->current_colour();
}

struct edge_colours {
    int top_left, bottom_right;
};

// The colours of one layer of an edge; the bits are those of the layer (raised or sunken).
edge_colours layer_colours(bool outer, unsigned bits, unsigned flags) {
    if (flags & BF_MONO) return outer ? edge_colours{COLOR_WINDOWFRAME, COLOR_WINDOWFRAME} : edge_colours{COLOR_WINDOW, COLOR_WINDOW};
    if (flags & BF_FLAT) return outer ? edge_colours{COLOR_BTNSHADOW, COLOR_BTNSHADOW} : edge_colours{COLOR_BTNFACE, COLOR_BTNFACE};
    bool raised = bits & (BDR_RAISEDOUTER | BDR_RAISEDINNER);
    bool soft = flags & BF_SOFT;
    // A soft edge swaps the top-left colours of its two layers.
    bool as_outer = soft ? !outer : outer;
    if (raised) return {as_outer ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, outer ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW};
    return {as_outer ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, outer ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT};
}

// One pixel-wide layer: top-left colour along the top and left sides, bottom-right colour along the
// bottom and right sides, which own the top-right and bottom-left corners.
void draw_layer(draw_scope& s, RECT& r, edge_colours c, unsigned flags) {
    RECT o = s.dc().to_surface(r);
    COLORREF tl = GetSysColor(c.top_left), br = GetSysColor(c.bottom_right);
    if (flags & BF_TOP) s.fill(RECT{o.left, o.top, o.right - 1, o.top + 1}, tl);
    if (flags & BF_LEFT) s.fill(RECT{o.left, o.top, o.left + 1, o.bottom - 1}, tl);
    if (flags & BF_BOTTOM) s.fill(RECT{o.left, o.bottom - 1, o.right, o.bottom}, br);
    if (flags & BF_RIGHT) s.fill(RECT{o.right - 1, o.top, o.right, o.bottom}, br);
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!rect) return 0;
    draw_scope s(dc);
    auto colour = brush_colour(brush);
    if (!s || !find_brush(brush)) return 0;
    if (colour) s.fill(s.dc().to_surface(*rect), *colour);
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!rect) return 0;
    draw_scope s(dc);
    auto colour = brush_colour(brush);
    if (!s || !find_brush(brush)) return 0;
    RECT o = s.dc().to_surface(*rect);
    if (!colour || IsRectEmpty(o)) return 1;
    s.fill(RECT{o.left, o.top, o.right, o.top + 1}, *colour);
    s.fill(RECT{o.left, o.bottom - 1, o.right, o.bottom}, *colour);
    s.fill(RECT{o.left, o.top + 1, o.left + 1, o.bottom - 1}, *colour);
    s.fill(RECT{o.right - 1, o.top + 1, o.right, o.bottom - 1}, *colour);
    return 1;
}

bool InvertRect(HDC dc, const RECT* rect) {
    if (!rect) return false;
    draw_scope s(dc);
    if (!s) return false;
    s.invert(s.dc().to_surface(*rect));
    return true;
}

bool PatBlt(HDC dc, int x, int y, int width, int height, std::uint32_t rop) {
    // Raster operations without a source take the blit path with none.
    return BitBlt(dc, x, y, width, height, nullptr, 0, 0, rop);
}

bool DrawEdge(HDC dc, RECT* rect, unsigned edge, unsigned flags) {
    if (!rect) return false;
    draw_scope s(dc);
    if (!s) return false;
    RECT r = *rect;
    if (unsigned outer = edge & BDR_OUTER) draw_layer(s, r, layer_colours(true, outer, flags), flags);
    if (unsigned inner = edge & BDR_INNER) draw_layer(s, r, layer_colours(false, inner, flags), flags);
    if ((flags & BF_MIDDLE) && !IsRectEmpty(r))
        s.fill(s.dc().to_surface(r), GetSysColor(flags & BF_MONO ? COLOR_WINDOW : COLOR_BTNFACE));
    if (flags & BF_ADJUST) *rect = r;
    return true;
}

bool DrawFocusRect(HDC dc, const RECT* rect) {
    if (!rect) return false;
    draw_scope s(dc);
    if (!s) return false;
    RECT o = s.dc().to_surface(*rect);
    int bx = std::max(1, GetSystemMetrics(SM_CXFOCUSBORDER)), by = std::max(1, GetSystemMetrics(SM_CYFOCUSBORDER));
    for (int y = o.top; y < o.bottom; ++y) {
        bool full_row = y < o.top + by || y >= o.bottom - by;
        for (int x = o.left; x < o.right; ++x) {
            if (!full_row && x >= o.left + bx && x < o.right - bx) x = o.right - bx;
            // Every other pixel, so that the frame shows as dots whatever lies under it.
            if ((x + y) % 2 != 0 || !s.clip().contains(x, y)) continue;
            std::uint32_t& p = s.bitmap().row(y)[x];
            p = ~p & 0xFFFFFF;
        }
    }
    return true;
}
