// What the standard controls share: text, notifications, the font and the drawing of their parts.
#include "platform/win/controls/control_support.h"

#include <algorithm>

#include "platform/gfx/scroll_bar_drawing.h"
#include "platform/win/core/window_store.h"

namespace zln::win::detail {

// The buffer holds 63 characters and the terminator; a longer class name would be cut and could
// not match its full form.
bool has_class(HWND hwnd, const char* class_name) {
    char name[64] = "";
    GetClassName(hwnd, name, sizeof name);
    return same_name(name, class_name);
}

// Adds up turns scaled by units_a_notch and pays out whole units. With 3 units a notch, a turn of
// 30 adds 90 and gives 0; a second one makes 180, which gives 1 and keeps 60.
int wheel_steps::units_for(int delta, int units_a_notch) {
    long long turned = static_cast<long long>(delta) * units_a_notch;
    // A zero turn must leave before the sign test, which would otherwise drop a negative
    // remainder.
    if (turned == 0) return 0;
    if ((turned < 0) != (kept_ < 0)) kept_ = 0;
    kept_ += turned;
    // Division rounds towards zero, so the remainder keeps the direction of the turn: -150 gives
    // -1 unit and leaves -30.
    long long units = kept_ / WHEEL_DELTA;
    kept_ -= units * WHEEL_DELTA;
    return static_cast<int>(units);
}

std::string control_base::text() const {
    // Asking the default procedure directly bypasses the control's own handle(). The extra
    // character makes room for the terminator.
    std::string t(static_cast<size_t>(DefWindowProc(hwnd, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    // WM_GETTEXT returns the characters copied without the terminator, so this resize trims it
    // off.
    t.resize(static_cast<size_t>(DefWindowProc(hwnd, WM_GETTEXT, t.size(), reinterpret_cast<LPARAM>(t.data()))));
    return t;
}

void control_base::set_text_silently(const std::string& t) {
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
}

void control_base::notify(UINT code) const {
    HWND parent = GetParent(hwnd);
    // SendMessage returns only after the parent has handled the notification, so the parent's code
    // may already have changed this control when notify comes back.
    if (parent) SendMessage(parent, WM_COMMAND, MAKEWPARAM(unsigned(id()), code), reinterpret_cast<LPARAM>(hwnd));
}

HFONT control_base::painting_font() const {
    // The fallback is a stock object, which nobody has to delete.
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The painting font's metrics; false while the window has no device context.
bool control_base::font_metrics(TEXTMETRIC& tm) const {
    HDC dc = GetDC(hwnd);
    if (!dc) return false;
    HGDIOBJ old = SelectObject(dc, painting_font());
    GetTextMetrics(dc, &tm);
    // The earlier font goes back into the device context before it is released.
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return true;
}

int control_base::font_height() const {
    TEXTMETRIC tm;
    // At least 1, so a caller can divide by the height; 13 stands in when there is no device
    // context to measure with.
    return font_metrics(tm) ? std::max<int>(1, tm.tmHeight) : 13;
}

int control_base::average_char_width() const {
    TEXTMETRIC tm;
    return font_metrics(tm) ? std::max<int>(1, tm.tmAveCharWidth) : 6;
}

int control_base::text_width(const std::string& t) const {
    if (t.empty()) return 0;
    HDC dc = GetDC(hwnd);
    // A result of 0 can therefore also mean that the text could not be measured.
    if (!dc) return 0;
    HGDIOBJ old = SelectObject(dc, painting_font());
    SIZE s{0, 0};
    GetTextExtentPoint32(dc, t.c_str(), static_cast<int>(t.size()), &s);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return s.cx;
}

void draw_push_face(HDC dc, RECT r, bool pushed, bool is_default) {
    if (is_default) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        // The face shrinks by a pixel on each side so that the fill and edge below do not cover
        // the dark outer line.
        InflateRect(&r, -1, -1);
    }
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (pushed) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    }
}

void draw_check_mark_box(HDC dc, RECT box, WPARAM state, bool enabled) {
    // BF_ADJUST shrinks box to the area inside the edge, and the fill and tick below are placed
    // from that smaller box.
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(dc, &box, GetSysColorBrush(enabled && state != BST_INDETERMINATE ? COLOR_WINDOW : COLOR_BTNFACE));
    if (state == BST_UNCHECKED) return;
    COLORREF ink = state == BST_INDETERMINATE || !enabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    HPEN pen = CreatePen(PS_SOLID, 1, ink);
    HGDIOBJ old = SelectObject(dc, pen);
    // A tick three pixels thick: down to the bottom point, then up to the right.
    int left = box.left + 1, bottom = box.bottom - 3;
    // Three strokes, each a pixel lower, give the thickness. A 13-pixel box at 0,0 has its inside
    // from 2 to 11, so left is 3 and bottom is 8, and the first stroke runs 3,4 to 6,7 to 11,2;
    // LineTo leaves out the end pixel, which keeps it inside.
    for (int k = 0; k < 3; ++k) {
        MoveToEx(dc, left, bottom - 4 + k, nullptr);
        LineTo(dc, left + 3, bottom - 1 + k);
        LineTo(dc, left + 8, bottom - 6 + k);
    }
    // The pen must be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void draw_radio_circle(HDC dc, RECT box, bool checked, bool enabled) {
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old_pen = SelectObject(dc, shadow);
    HGDIOBJ old_brush = SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (checked) {
        int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        HBRUSH dot = CreateSolidBrush(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        SelectObject(dc, dot);
        // Without this the dot would be outlined with the shadow pen still selected from the
        // circle.
        SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, cx - 2, cy - 2, cx + 3, cy + 3);
        // Frees the dot brush for deletion; the same call further down is needed for the unchecked
        // case.
        SelectObject(dc, old_brush);
        DeleteObject(dot);
    }
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(shadow);
}

void draw_arrow(HDC dc, const RECT& r, arrow_direction direction, bool enabled) {
    using zln::gfx::arrow_glyph;
    // Indexed by the value of arrow_direction, so the order here must match that enum: left is 2
    // and picks the third glyph.
    static constexpr arrow_glyph glyphs[] = {arrow_glyph::up, arrow_glyph::down, arrow_glyph::left, arrow_glyph::right};
    zln::gfx::draw_arrow_glyph(dc, r, glyphs[static_cast<int>(direction)], enabled);
}

void draw_arrow_button(HDC dc, RECT r, arrow_direction direction, bool pushed, bool enabled) {
    draw_push_face(dc, r, pushed, false);
    // The arrow moves a pixel right and down with the pushed face.
    if (pushed) OffsetRect(&r, 1, 1);
    draw_arrow(dc, r, direction, enabled);
}

void draw_control_text(HDC dc, const std::string& text, RECT r, unsigned format, bool enabled) {
    // A transparent background keeps the second drawing of disabled text from blotting out the
    // first.
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF colour = GetTextColor(dc);
    // The highlight copy is drawn first, a pixel right and down, so the grey text lands on top of
    // it. Enabled text keeps the colour the caller selected.
    if (!enabled) {
        RECT shifted = r;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &shifted, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    SetTextColor(dc, colour);
    SetBkMode(dc, mode);
}

}  // namespace zln::win::detail
