// Scroll bars as the window system draws them.
#include "platform/gfx/scroll_bar_drawing.h"

#include <algorithm>

#include "platform/gfx/dc.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/gfx_constants.h"
#include "platform/gfx/system_values.h"

namespace zln::gfx {
namespace {

// Turns a scroll bar's range, page and position into pixels and back, and paints the result.
// Drawing, hit testing and dragging all take the thumb from scroll_thumb, so they agree as long as
// they are given the same bar length and arrow size; draw_scroll_bar_look gets that size from
// scroll_arrow_length. The only shared state is the look source, a static function object that is
// empty until one is set.
scroll_bar_look_source& look_source() {
    static scroll_bar_look_source source;
    return source;
}

// Range left for the position once a page is shown.
int scrollable_span(const scroll_bar_look& look) {
    // With 0 to 100 and a page of 10 this is 91: at position 91 the page covers 91 to 100. Pages
    // of 0 and 1 both leave the whole range.
    return look.maximum - look.minimum - std::max<int>(static_cast<int>(look.page) - 1, 0);
}

}  // namespace

void draw_arrow_glyph(HDC dc, const RECT& r, arrow_glyph glyph, bool enabled) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    int size = std::max(2, std::min<int>(r.right - r.left, r.bottom - r.top) / 4);
    POINT p[3];
    switch (glyph) {
    case arrow_glyph::up: p[0] = {cx - size, cy + size / 2}, p[1] = {cx + size, cy + size / 2}, p[2] = {cx, cy - size / 2 - 1}; break;
    case arrow_glyph::down: p[0] = {cx - size, cy - size / 2}, p[1] = {cx + size, cy - size / 2}, p[2] = {cx, cy + size / 2 + 1}; break;
    case arrow_glyph::left: p[0] = {cx + size / 2, cy - size}, p[1] = {cx + size / 2, cy + size}, p[2] = {cx - size / 2 - 1, cy}; break;
    case arrow_glyph::right: p[0] = {cx - size / 2, cy - size}, p[1] = {cx - size / 2, cy + size}, p[2] = {cx + size / 2 + 1, cy}; break;
    }
    COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    HBRUSH brush = CreateSolidBrush(ink);
    // The pen has the fill's ink because Polygon also outlines the triangle with the selected pen.
    HPEN pen = CreatePen(PS_SOLID, 1, ink);
    HGDIOBJ old_brush = SelectObject(dc, brush), old_pen = SelectObject(dc, pen);
    Polygon(dc, p, 3);
    // The old objects go back before the deletes, so the DC is not left holding deleted handles.
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
}

bool scroll_bar_scrolls(const scroll_bar_look& look) {
    return scrollable_span(look) > 0 && (look.back_enabled || look.forward_enabled);
}

thumb_span scroll_thumb(int length, int arrow, const scroll_bar_look& look, int position) {
    int track = std::max(0, length - 2 * arrow);
    int range = look.maximum - look.minimum + 1;
    // A bar 200 long with arrows of 17 has a track of 166; a page of 10 in 0 to 100 gives 166 * 10
    // / 101, so 16. Without a page the thumb is as long as an arrow button.
    int size = look.page && range > 0 ? MulDiv(track, static_cast<int>(look.page), range) : arrow;
    // At least 8 pixels to grab, but the track's length wins when it is shorter still.
    size = std::min(track, std::max(size, 8));
    int span = scrollable_span(look);
    // In that bar position 45 starts the thumb at 17 + 150 * 45 / 91 = 91. The position is not
    // clamped here.
    int start = arrow + (span > 0 ? MulDiv(track - size, position - look.minimum, span) : 0);
    return {start, size};
}

int scroll_arrow_length(int length, int across) { return std::min(across, length / 2); }

scroll_bar_part scroll_bar_part_at(int length, int arrow, const scroll_bar_look& look, int offset) {
    thumb_span thumb = scroll_thumb(length, arrow, look, look.position);
    // Each part owns its first pixel and not its last: in that bar 91 is the thumb and 107 already
    // page_forward.
    if (offset < 0 || offset >= length) return scroll_bar_part::none;
    if (offset < arrow) return scroll_bar_part::arrow_back;
    if (offset >= length - arrow) return scroll_bar_part::arrow_forward;
    if (offset < thumb.start) return scroll_bar_part::page_back;
    if (offset < thumb.start + thumb.size) return scroll_bar_part::thumb;
    return scroll_bar_part::page_forward;
}

int scroll_position_at(int length, int arrow, const scroll_bar_look& look, int thumb_start) {
    int room = std::max(0, length - 2 * arrow) - scroll_thumb(length, arrow, look, look.position).size;
    int span = scrollable_span(look);
    // A thumb that fills the track cannot move, and the division below needs a room above zero.
    if (room <= 0 || span <= 0) return look.minimum;
    // The inverse of scroll_thumb: start 91 gives 74 * 91 / 150, rounded to 45 again.
    int p = look.minimum + MulDiv(thumb_start - arrow, span, room);
    return std::max(look.minimum, std::min(look.minimum + span, p));
}

void draw_scroll_bar_look(HDC dc, const RECT& r, bool vertical, const scroll_bar_look& look) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_SCROLLBAR));
    int length = vertical ? r.bottom - r.top : r.right - r.left;
    int across = vertical ? r.right - r.left : r.bottom - r.top;
    int arrow = scroll_arrow_length(length, across);
    auto along = [&](int from, int to) {
        return vertical ? RECT{r.left, r.top + from, r.right, r.top + to} : RECT{r.left + from, r.top, r.left + to, r.bottom};
    };
    bool scrolls = scroll_bar_scrolls(look);
    RECT back = along(0, arrow), forward = along(length - arrow, length);
    for (RECT* b : {&back, &forward}) {
        // DrawEdge gets a copy, since the glyphs below still need the whole button rectangles.
        RECT e = *b;
        DrawEdge(dc, &e, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
    draw_arrow_glyph(dc, back, vertical ? arrow_glyph::up : arrow_glyph::left, scrolls && look.back_enabled);
    draw_arrow_glyph(dc, forward, vertical ? arrow_glyph::down : arrow_glyph::right, scrolls && look.forward_enabled);
    if (!scrolls) return;
    thumb_span thumb = scroll_thumb(length, arrow, look, look.position);
    RECT t = along(thumb.start, thumb.start + thumb.size);
    DrawEdge(dc, &t, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

void set_scroll_bar_look_source(scroll_bar_look_source source) { look_source() = std::move(source); }

bool window_scroll_bar_look(HWND window, bool vertical, scroll_bar_look& look) {
    // The source is tested first because calling an empty std::function throws; look is then left
    // as it was.
    return look_source() && look_source()(window, vertical, look);
}

}  // namespace zln::gfx
