// The value box's painting: a sunken border round its edit area, and its spin buttons as two raised
// halves with black arrows, drawn line by line (end points excluded).
#include "platform/win/afx/afx_paint_dc.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"

namespace zln {
namespace {

// One pen's polyline from the first point through the others.
void polyline(CDC& dc, COLORREF colour, std::initializer_list<POINT> points) {
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    auto it = points.begin();
    dc.MoveTo(it->x, it->y);
    for (++it; it != points.end(); ++it) dc.LineTo(it->x, it->y);
    dc.SelectObject(old);
}

// A raised button between rows top and bottom (inclusive) of a w-wide client.
void raised_half(CDC& dc, int w, int top, int bottom) {
    polyline(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT), {{0, bottom}, {0, top}, {w - 1, top}});
    polyline(dc, ::GetSysColor(COLOR_3DLIGHT), {{1, bottom - 1}, {1, top + 1}, {w - 2, top + 1}});
    polyline(dc, ::GetSysColor(COLOR_BTNSHADOW), {{1, bottom - 1}, {w - 2, bottom - 1}, {w - 2, top}});
    polyline(dc, ::GetSysColor(COLOR_3DDKSHADOW), {{1, bottom}, {w - 1, bottom}, {w - 1, top - 1}});
}

}  // namespace

void cl_value_box::draw_item(cl_dynamic_dialog*, DRAWITEMSTRUCT* draw, int) {
    if (!draw || !draw->hDC || edit_width <= 0) return;
    CDC& dc = *CDC::FromHandle(draw->hDC);
    const int t = draw->rcItem.top, b = draw->rcItem.bottom;
    const int L = edit_rect.left - 2, R = L + edit_width;
    polyline(dc, ::GetSysColor(COLOR_BTNSHADOW), {{L, b - 1}, {L, t}, {R - 1, t}});
    polyline(dc, ::GetSysColor(COLOR_3DDKSHADOW), {{L + 1, b - 2}, {L + 1, t + 1}, {R - 2, t + 1}});
    polyline(dc, ::GetSysColor(COLOR_3DLIGHT), {{L + 1, b - 2}, {R - 2, b - 2}, {R - 2, t}});
    polyline(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT), {{L + 1, b - 1}, {R - 1, b - 1}, {R - 1, t - 1}});
}

void cl_value_box_updown::OnPaint() {
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    const int c = (h - 1) / 2;
    const int d = h - c;
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&black);
    raised_half(dc, w, 0, c - 1);
    raised_half(dc, w, d, h - 1);
    dc.SelectObject(&black);
    const int a = (w - 4) / 2;
    for (int k = 0, y = 2; y < c - 3; ++k, ++y) {
        dc.MoveTo(a + 2 - k, y);
        dc.LineTo(a + 3 + k, y);
    }
    for (int k = 0, y = h - 3; y > d + 2 && a + 2 - k > 2; ++k, --y) {
        dc.MoveTo(a + 2 - k, y);
        dc.LineTo(a + 3 + k, y);
    }
    dc.SelectObject(old);
}

}  // namespace zln
