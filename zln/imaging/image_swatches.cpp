/*
 * Paints small swatches pixel by pixel or with GDI pens and brushes, for menus, thumbnails and
 * image lists. The image-list path makes a memory context and a bitmap, lets the shared painter
 * draw on them, and hands the bitmap to the list; the painter in turn calls the corner marker for
 * transparent materials. The drawing routines put back the pens and brushes they found, because
 * their own are destroyed on return.
 */
#include "zln/imaging/image_swatches.h"

#include <array>
#include <cstring>

#include "zln/imaging/image_drawing.h"
#include "zln/imaging/ximage.h"

namespace zln {

namespace {

// LineTo leaves out its end point, so each side starts on the corner the one before stopped short
// of, and the last line closes the frame.
void frame(CDC& dc, int width, int height) {
    dc.MoveTo(0, 0);
    dc.LineTo(width - 1, 0);
    dc.LineTo(width - 1, height - 1);
    dc.LineTo(0, height - 1);
    dc.LineTo(0, 0);
}

}  // namespace

CBitmap* make_color_swatch_bitmap(std::unique_ptr<CBitmap>& entry_swatch, COLORREF color) {
    cl_ximage swatch(13, 13, 24);
    swatch.fill_rect_colorref(0, 0, 13, 13, GetSysColor(COLOR_MENU));
    // The second fill covers 12 of the 13 columns and rows, which leaves the menu colour as an
    // edge one pixel wide.
    swatch.fill_rect_colorref(0, 0, 12, 12, color);
    entry_swatch = std::make_unique<CBitmap>();
    entry_swatch->Attach(make_dib_section(swatch));
    // The pointer is only lent: entry_swatch owns the bitmap, and the next call with the same
    // entry destroys it.
    return entry_swatch.get();
}

void draw_thumbnail_corner_marker(CDC* dc, COLORREF color, int width, int height) {
    // Each channel keeps a third of its distance to white: 0 becomes 170 and 100 becomes 204.
    int r = 255 - (255 - GetRValue(color)) / 3;
    int g = 255 - (255 - GetGValue(color)) / 3;
    int b = 255 - (255 - GetBValue(color)) / 3;
    // A nearly white result would hardly show on a light thumbnail, so it is darkened: white gives
    // 240 in each channel.
    if (r > 250 && g > 250 && b > 250) r -= 15, g -= 15, b -= 15;
    COLORREF light = RGB(r, g, b);
    // In a square swatch the outline's diagonal joins points whose x + y equals the height, so the
    // fill starts three pixels inside it.
    for (int x = 0; x < width - 1; ++x)
        for (int y = 0; y < height - 1; ++y)
            if (x + y > height + 2) dc->SetPixel(x, y, light);
    CPen pen(PS_SOLID, 1, RGB(128, 128, 128));
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(1, height - 1);
    dc->LineTo(width - 1, height - 1);
    dc->LineTo(width - 1, 1);
    dc->LineTo(1, height - 1);
    dc->SelectObject(old);
}

void paint_material_swatch(CDC& memory, COLORREF c, double transparency, double highlight, int width, int height,
                           double glow, bool quartered, bool oval, bool framed, bool marked, bool body) {
    // The reflection dot is white, but gray on a nearly white material, where white would not be
    // seen.
    COLORREF mark = GetRValue(c) > 250 && GetGValue(c) > 250 && GetBValue(c) > 250 ? RGB(128, 128, 128) : RGB(255, 255, 255);
    CBrush white(RGB(255, 255, 255));
    CBrush fill(c);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen black_2(PS_SOLID, 2, RGB(0, 0, 0));
    CPen gray(PS_SOLID, 1, RGB(128, 128, 128));
    CPen gray_2(PS_SOLID, 2, RGB(128, 128, 128));
    CPen mark_pen(PS_SOLID, 3, mark);
    CBrush mark_brush(mark);
    CPen marked_pen(PS_SOLID, 2, RGB(0, 128, 0));
    CBrush marked_brush(RGB(0, 255, 0));
    CPen no_pen(PS_NULL, 0, 0);
    // Only these first two selections return the context's own brush and pen. Later ones return
    // the local objects, so their results are dropped.
    CBrush* old_brush = memory.SelectObject(&white);
    CPen* old_pen = memory.SelectObject(&black);

    // A quartered swatch takes none of the highlight, transparency or glow marks; the marked bar
    // below still applies to it.
    if (quartered) {
        if (body) memory.FillSolidRect(0, 0, width, height, c);
        frame(memory, width, height);
        memory.SelectObject(&black_2);
        memory.MoveTo(0, height / 2);
        memory.LineTo(width - 1, height / 2);
        memory.MoveTo(width / 2, 0);
        memory.LineTo(width / 2, height - 1);
    } else {
        // The first case that holds wins: a glowing material is painted as a bulb even when oval
        // is set, and framed counts only for the plain rectangle.
        if (!body) {
        } else if (glow > 0) {
            memory.SelectObject(&no_pen);
            memory.SelectObject(&fill);
            memory.Ellipse(3, 0, width - 3, height - 5);
        } else if (oval) {
            memory.SelectObject(&gray_2);
            memory.SelectObject(&fill);
            memory.Ellipse(0, 0, width - 1, height - 1);
        } else {
            memory.FillSolidRect(0, 0, width, height, c);
            if (framed) {
                memory.SelectObject(&black);
                frame(memory, width, height);
            }
        }
        if (highlight > 0.1) {
            memory.SelectObject(&mark_pen);
            memory.SelectObject(&mark_brush);
            memory.RoundRect(4, 3, 7, 6, 3, 3);
        }
        if (transparency > 0.1) draw_thumbnail_corner_marker(&memory, c, width, height);
        if (glow > 0) {
            memory.SelectObject(&gray);
            // An arc whose start and end points are the same is drawn as the whole ellipse, so
            // this outlines the bulb without filling it.
            memory.Arc(3, 0, width - 3, height - 5, width - 4, height - 5, width - 4, height - 5);
            // The bulb's base has fixed coordinates, columns 5 to 9 and rows 9 to 14, and does not
            // scale with width and height.
            memory.FillSolidRect(5, 9, 5, 6, c);
            memory.SelectObject(&black);
            for (auto [x1, y1, x2, y2] : {std::array{5, 11, 10, 12}, std::array{5, 13, 10, 14}, std::array{5, 9, 5, 14},
                                          std::array{9, 9, 9, 14}}) {
                memory.MoveTo(x1, y1);
                memory.LineTo(x2, y2);
            }
        }
    }
    if (marked) {
        memory.SelectObject(&marked_pen);
        memory.SelectObject(&marked_brush);
        memory.Rectangle(0, 8, 15, 15);
    }
    // The local pens and brushes die at the end of this function, so none may stay selected.
    memory.SelectObject(old_pen);
    memory.SelectObject(old_brush);
}

bool draw_material_swatch_to_image_list(HDC window_dc, CImageList* list, int index, int, int, COLORREF color,
                                        double transparency, double highlight, int width, int height, double glow,
                                        bool quartered, bool oval, bool framed, bool marked) {
    COLORREF window = GetSysColor(COLOR_WINDOW);
    // Dropping the high byte leaves plain red, green and blue, so the comparison with the window
    // colour is exact.
    COLORREF c = color & 0xFFFFFF;
    // The list's mask colour is the window colour: a swatch of exactly that colour would vanish.
    if (c == window) {
        // One step of red is enough to differ from the mask: white becomes (254, 255, 255), and a
        // red of 0 goes up to 1.
        int red = GetRValue(c);
        c = RGB(red == 0 ? 1 : red - 1, GetGValue(c), GetBValue(c));
    }
    CDC memory;
    memory.CreateCompatibleDC(CDC::FromHandle(window_dc));
    CBitmap bitmap;
    // Without a window context the bitmap is made as the screen's would be: colour, 32 bits.
    bitmap.Attach(window_dc ? CreateCompatibleBitmap(window_dc, width, height) : CreateBitmap(width, height, 1, 32, nullptr));
    CBitmap* old_bitmap = memory.SelectObject(&bitmap);
    // What the oval and glowing swatches leave unpainted takes the list's mask colour: it shows as the
    // list's background.
    memory.FillSolidRect(0, 0, width, height, window);
    paint_material_swatch(memory, c, transparency, highlight, width, height, glow, quartered, oval, framed, marked, true);
    // The bitmap must leave the memory context before the list takes it, since GDI does not want a
    // bitmap used while it is selected.
    memory.SelectObject(old_bitmap);
    // An index at or past the count appends, so the picture's place is then the old count: index 9
    // in a list of 4 lands at 4.
    if (index < list->GetImageCount()) list->Replace(index, &bitmap, &bitmap);
    else list->Add(&bitmap, window);
    memory.DeleteDC();
    return true;
}

}  // namespace zln
