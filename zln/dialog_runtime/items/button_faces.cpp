// The button-face painters of owner-drawn buttons and the small helpers beside them.
#include "zln/dialog_runtime/items/button_faces.h"

#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/imaging/image_drawing.h"

namespace zln {
namespace {

// The state both painters start from: the inner rectangle (shifted when pressed), the text rectangle
// and the flags read from the button or, without one, from the item state.
struct face_state {
    RECT r{};
    // Taken before the press shift and left out of the aspect fit, so a caption stays in place
    // while the image moves.
    RECT text{};
    bool hover = false;
    bool enabled = true;
    bool pressed = false;
    // Set only for an enabled pressed face; pressed alone can also be true on a disabled one,
    // which does not move.
    bool shifted = false;
    bool flat = false;
};

// A given button decides enabled and hover, and the ODS_DISABLED bit is then ignored; pressed
// comes from item_state either way. Without a button a disabled face also becomes flat, so it gets
// no edge. For a rect of 0, 0, 32, 32 the inner rectangle is 2, 2, 30, 30, and 3, 3, 31, 31 when
// pressed.
face_state start_face(const RECT& rect, CHoverButton* button, UINT item_state, bool flat) {
    face_state s;
    s.r = {rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    s.text = s.r;
    s.flat = flat;
    if (button) {
        s.hover = button->hover != 0;
        s.enabled = button->enabled != 0;
    } else if (item_state & ODS_DISABLED) {
        s.enabled = false;
        s.flat = true;
    }
    s.pressed = (item_state & ODS_SELECTED) != 0;
    if (s.enabled && s.pressed) {
        OffsetRect(&s.r, 1, 1);
        s.shifted = true;
    }
    return s;
}

void draw_edge(CDC* dc, const RECT& rect, unsigned edge) {
    // DrawEdge takes a rectangle it may write to, so it gets a copy of the const one.
    RECT full = rect;
    dc->DrawEdge(&full, edge, BF_RECT);
}

void fit_to_image(RECT& r, int width, int height) {
    RECT reference{0, 0, width, height};
    fit_rect_to_aspect_ratio(r, reference, "");
}

// A pressed face with a text keeps its image at the unpressed height; it only moves right.
void back_to_unpressed_top(face_state& s) {
    if (s.shifted) OffsetRect(&s.r, 0, -1);
}

void draw_black_text(CDC* dc, RECT& rect, const std::string& text, unsigned format) {
    COLORREF old_colour = dc->SetTextColor(RGB(0, 0, 0));
    int old_mode = dc->SetBkMode(TRANSPARENT);
    // DT_BOTTOM and DT_VCENTER only work together with DT_SINGLELINE, so it is added here for
    // every caller.
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &rect, format | DT_SINGLELINE);
    dc->SetBkMode(old_mode);
    dc->SetTextColor(old_colour);
}

// The face's edge for its state, and the image's light grey turned into the face's display colour (a
// greyed image when disabled). The caller puts the image back.
face_state paint_face(CDC* dc, const RECT& rect, CHoverButton* button, UINT item_state, cl_ximage& image, bool flat) {
    face_state s = start_face(rect, button, item_state, flat);
    if (!s.flat) {
        if (!s.enabled) {
            image.swap_colors(3);
            draw_edge(dc, rect, EDGE_RAISED);
        } else {
            image.swap_colors(0);
            draw_edge(dc, rect, s.pressed ? EDGE_SUNKEN : EDGE_RAISED);
        }
    } else if (!s.enabled) {
        // A flat disabled face has no edge; the greyed image alone shows the state.
        image.swap_colors(3);
    } else if (s.pressed) {
        image.swap_colors(1);
        draw_edge(dc, rect, EDGE_SUNKEN);
    } else if (s.hover) {
        image.swap_colors(2);
        draw_edge(dc, rect, EDGE_RAISED);
    } else {
        image.swap_colors(0);
    }
    return s;
}

}  // namespace

void draw_cbutton_image(CDC* dc, const RECT& rect, CHoverButton* button, UINT item_state, cl_ximage& image,
                        bool flat, int, bool no_fit, const std::string& text, const std::string& alignment) {
    // The copy must be taken before paint_face, which swaps colours in the caller's image.
    cl_ximage saved(image);
    face_state s = paint_face(dc, rect, button, item_state, image, flat);
    // With no_fit the image is stretched over the whole inner rectangle, whatever its proportions.
    if (!no_fit) fit_to_image(s.r, image.width(), image.height());
    int old_mode = dc->SetStretchBltMode(HALFTONE);
    int w = s.r.right - s.r.left, h = s.r.bottom - s.r.top;
    if (text.empty()) {
        draw_pixels_stretched(dc, image.pixels(), s.r.left, s.r.top, w, h);
    } else if (alignment == "right") {
        // The place is fixed in device context coordinates, so this layout expects a rect starting
        // at 0, 0, and a press changes the edge but does not move the image.
        draw_pixels_stretched(dc, image.pixels(), 2, 2, w, h);
        InflateRect(&s.text, -2, -2);
        draw_black_text(dc, s.text, text, DT_RIGHT | DT_BOTTOM);
    } else {
        ZLN_TRACE("draw_cbutton_image", 0, 0);
        trace("rect: %d, %d, %d, %d", s.r.left, s.r.top, s.r.right, s.r.bottom);
        back_to_unpressed_top(s);
        draw_pixels_stretched(dc, image.pixels(), s.r.left, s.r.top, w, h);
        draw_black_text(dc, s.text, text, DT_CENTER | DT_BOTTOM);
    }
    dc->SetStretchBltMode(old_mode);
    image = saved;
}

void draw_cbutton_icon(CDC* dc, const RECT& rect, CHoverButton* button, UINT item_state, cl_ximage& image, bool flat,
                       int largest_side) {
    cl_ximage saved(image);
    face_state s = paint_face(dc, rect, button, item_state, image, flat);
    if (largest_side > 0) {
        // Each side is capped on its own around the centre of the already shifted rectangle, so
        // the press shift survives. With largest_side 32, a span from 2 to 50 has its centre at 26
        // and becomes 10 to 42.
        const int cx = (s.r.left + s.r.right) / 2, cy = (s.r.top + s.r.bottom) / 2;
        if (s.r.right - s.r.left > largest_side) s.r.left = cx - largest_side / 2, s.r.right = s.r.left + largest_side;
        if (s.r.bottom - s.r.top > largest_side) s.r.top = cy - largest_side / 2, s.r.bottom = s.r.top + largest_side;
    }
    const int w = image.width(), h = image.height();
    // Both sides must fit for the image to keep its own size. A 16 pixel wide image in a span from
    // 2 to 30 moves in by 6 and covers 8 to 24.
    if (w <= s.r.right - s.r.left && h <= s.r.bottom - s.r.top) {
        // Pictures are drawn for their size: scaling one up or down by a pixel or two only blurs it.
        s.r.left += (s.r.right - s.r.left - w) / 2;
        s.r.top += (s.r.bottom - s.r.top - h) / 2;
        s.r.right = s.r.left + w;
        s.r.bottom = s.r.top + h;
    } else {
        fit_to_image(s.r, w, h);
    }
    int old_mode = dc->SetStretchBltMode(HALFTONE);
    // An empty image passes the size test above with a zero-sized rectangle, so it is left out
    // here.
    if (w > 0 && h > 0) draw_pixels_stretched(dc, image.pixels(), s.r.left, s.r.top, s.r.right - s.r.left, s.r.bottom - s.r.top);
    dc->SetStretchBltMode(old_mode);
    image = saved;
}

void draw_button_with_fast_image(CDC* dc, const RECT& rect, CHoverButton* button, UINT item_state,
                                 cl_fast_image& image, bool flat, bool no_fit, bool grey_when_disabled,
                                 const std::string& text, const std::string& alignment) {
    face_state s = start_face(rect, button, item_state, flat);
    // Greying follows the item state, not the button's enabled flag, which start_face uses for the
    // edge and the shift.
    bool greyed = grey_when_disabled && (item_state & ODS_DISABLED);
    cl_fast_image saved;
    if (greyed) {
        saved = image;
        COLORREF face = GetSysColor(COLOR_BTNFACE);
        image.update_cache();
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                COLORREF c = image.get_pixel(x, y);
                // Background pixels already in the face colour are kept; scaling them too would
                // darken them and make the image's background stand out from the button.
                if (c == face) continue;
                // The mean brightness from 0 to 1, 765 being 3 * 255. A pixel of 128, 128, 128
                // gives about 0.502, so a face channel of 240 becomes 120; white becomes the face
                // colour and black stays black.
                double l = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 765.0;
                image.set_pixel(x, y, RGB(static_cast<int>(GetRValue(face) * l), static_cast<int>(GetGValue(face) * l),
                                          static_cast<int>(GetBValue(face) * l)));
            }
    }
    if (!s.flat) {
        draw_edge(dc, rect, !s.enabled || !s.pressed ? EDGE_RAISED : EDGE_SUNKEN);
    } else if (s.enabled) {
        // Only the plain face recolours the image; pressed and hovered faces are marked by their
        // edge alone.
        if (s.pressed) draw_edge(dc, rect, EDGE_SUNKEN);
        else if (s.hover) draw_edge(dc, rect, EDGE_RAISED);
        else image.replace_gray_with_button_face();
    }
    if (!no_fit) fit_to_image(s.r, image.GetWidth(), image.GetHeight());
    int old_mode = dc->SetStretchBltMode(HALFTONE);
    int w = s.r.right - s.r.left, h = s.r.bottom - s.r.top;
    if (text.empty()) {
        draw_pixels_stretched(dc, image.pixels(), s.r.left, s.r.top, w, h);
    } else if (alignment == "right" || alignment == "right_centered") {
        draw_pixels_stretched(dc, image.pixels(), 2, 2, w, h);
        InflateRect(&s.text, -2, -2);
        // Unlike draw_cbutton_image, this painter also knows "right_centered", which differs from
        // "right" only in the text's height.
        draw_black_text(dc, s.text, text, DT_RIGHT | (alignment == "right" ? DT_BOTTOM : DT_VCENTER));
    } else {
        back_to_unpressed_top(s);
        draw_pixels_stretched(dc, image.pixels(), s.r.left, s.r.top, w, h);
        draw_black_text(dc, s.text, text, DT_CENTER | DT_BOTTOM);
    }
    dc->SetStretchBltMode(old_mode);
    // Without greying, saved was never filled, so copying it back regardless would overwrite the
    // caller's image with an empty one.
    if (greyed) copy_fast_image(image, saved);
}

// A COLORREF keeps red in its lowest byte, so the fixed colour is red 248, green 210, blue 150.
COLORREF get_dialog_face_color(bool flag) { return flag ? 0x96D2F8 : GetSysColor(COLOR_BTNFACE); }

bool load_hdr_image(const std::string&, cl_ximage&) { return false; }

}  // namespace zln
