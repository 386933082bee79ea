// The drawing functions of owner-drawn dialog items.
#include "zln/dialog_runtime/items/owner_draw_functions.h"

namespace zln {
namespace {

// Paints with pens and brushes that live only for one call. draw_3d_frame builds its border from
// one-pixel rings, from the outside in: frame and bevel each draw a ring and then shrink the
// caller's rectangle by one pixel on every side, so the next ring lands inside. The text functions
// work on a copy of the rectangle and restore the text colour, but leave the background mode
// transparent.
void frame(CDC* dc, RECT& rect, COLORREF colour) {
    CBrush brush(colour);
    dc->FrameRect(&rect, &brush);
    ::InflateRect(&rect, -1, -1);
}

// From the bottom-left corner up and across in the light colour, across and up in the shadow colour;
// both lines end at the top-right corner, which the line rule leaves undrawn.
void bevel(CDC* dc, RECT& rect, COLORREF light, COLORREF shadow) {
    CPen light_pen(PS_SOLID, 1, light), shadow_pen(PS_SOLID, 1, shadow);
    CPen* old = dc->SelectObject(&light_pen);
    dc->MoveTo(rect.left, rect.bottom - 1);
    dc->LineTo(rect.left, rect.top);
    dc->LineTo(rect.right - 1, rect.top);
    dc->SelectObject(&shadow_pen);
    // Starts on the light line's first pixel, so the bottom-left corner ends up in the shadow
    // colour.
    dc->MoveTo(rect.left, rect.bottom - 1);
    dc->LineTo(rect.right - 1, rect.bottom - 1);
    dc->LineTo(rect.right - 1, rect.top);
    // The old pen must be back before the local pens are destroyed, as a pen can't be deleted
    // while it is selected.
    dc->SelectObject(old);
    ::InflateRect(&rect, -1, -1);
}

}  // namespace

void draw_3d_frame(CDC* dc, RECT& rect, int style) {
    COLORREF black = RGB(0, 0, 0);
    frame(dc, rect, (style & frame_plain) ? black : (style & frame_raised) ? ::GetSysColor(COLOR_BTNHIGHLIGHT) : black);
    // Raised wins if both bits are set. Either style draws three rings, so 0,0,100,40 becomes
    // 3,3,97,37; with neither, only the outer ring is drawn.
    if (style & frame_raised) {
        bevel(dc, rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        bevel(dc, rect, ::GetSysColor(COLOR_3DLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    } else if (style & frame_sunken) {
        frame(dc, rect, ::GetSysColor(COLOR_3DDKSHADOW));
        frame(dc, rect, ::GetSysColor(COLOR_3DLIGHT));
    }
}

void fill_colour_swatch(CDC* dc, RECT& rect, COLORREF colour) {
    dc->FillSolidRect(&rect, colour & 0xFFFFFF);
    // From 10 to 50 the left edge moves to 30. The fill came first, so the remaining half already
    // has the colour.
    rect.left = (rect.left + rect.right) / 2;
}

void draw_centred_text(CDC* dc, const RECT& rect, const std::string& text, COLORREF colour) {
    COLORREF old = dc->SetTextColor(colour);
    dc->SetBkMode(TRANSPARENT);
    RECT r = rect;
    // DT_VCENTER works only together with DT_SINGLELINE.
    dc->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(old);
}

void draw_multiline_text(CDC* dc, const RECT& rect, const std::string& text, COLORREF colour) {
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        // The bounds test keeps a lone backslash at the end of the text as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            lines += "\r\n";
            ++i;
        } else {
            lines += text[i];
        }
    }
    COLORREF old = dc->SetTextColor(colour);
    dc->SetBkMode(TRANSPARENT);
    RECT r = rect;
    dc->DrawText(lines, &r, DT_CENTER);
    dc->SetTextColor(old);
}

}  // namespace zln
