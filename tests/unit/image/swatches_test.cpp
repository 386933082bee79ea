// The swatch drawings, pixel by pixel where the rule is exact and as pictures against reviewed references.
#include <gtest/gtest.h>

#include "png_reference.h"
#include "zln/imaging/image_swatches.h"

namespace {

// A white 32-bit canvas in a memory context.
struct canvas {
    canvas(int w, int h) : width(w), height(h) {
        dc.CreateCompatibleDC(nullptr);
        // No initial bits are passed, so the contents are undefined until the fill below makes
        // them white.
        bitmap.Attach(CreateBitmap(w, h, 1, 32, nullptr));
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    }
    // A bitmap should not be deleted while a context holds it, so it is selected out before the
    // members go. After finish() the pointer is null and there is nothing left to put back.
    ~canvas() {
        if (old) dc.SelectObject(old);
    }
    // The drawing, out of its context so that it can be read elsewhere.
    HBITMAP finish() {
        // A bitmap can be selected into only one context at a time, so this must come before
        // another context reads it. The canvas still owns the returned handle: use it only while
        // the canvas lives, and draw nothing more through its context.
        dc.SelectObject(old);
        old = nullptr;
        return bitmap;
    }
    int width, height;
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

// Resets before and after the test, so that neither colours left by an earlier test nor those set
// in this one shift the expected pixels.
struct system_values_reset {
    system_values_reset() { zln::gfx::reset_system_values(); }
    ~system_values_reset() { zln::gfx::reset_system_values(); }
};

COLORREF pixel_of(HBITMAP bitmap, int x, int y) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // The bitmap must not be selected into another context at this time. It is selected out again
    // before the local context ends, which leaves it free for the next call.
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = dc.GetPixel(x, y);
    SelectObject(dc, old);
    return c;
}

TEST(swatches, menu_swatch_is_a_twelve_pixel_square_at_the_bottom_left) {
    system_values_reset reset;
    std::unique_ptr<CBitmap> slot;
    CBitmap* first = zln::make_color_swatch_bitmap(slot, RGB(200, 30, 60));
    ASSERT_NE(first, nullptr);
    // The slot owns the bitmap and the result only points to it. The second call below replaces
    // it, after which the first pointer must not be used.
    EXPECT_EQ(first, slot.get());
    BITMAP info;
    first->GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 13);
    EXPECT_EQ(info.bmHeight, 13);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            // Columns 0 to 11 and rows 1 to 12 form the square. The top row and the right column
            // keep the menu colour.
            COLORREF expected = x < 12 && y >= 1 ? RGB(200, 30, 60) : GetSysColor(COLOR_MENU);
            ASSERT_EQ(pixel_of(*first, x, y), expected) << x << "," << y;
        }
    EXPECT_TRUE(zln::test::matches_reference(*first, "tests/unit/image/references/menu_swatch.png", 0, 0));
    CBitmap* second = zln::make_color_swatch_bitmap(slot, RGB(0, 0, 255));  // the old swatch is released
    EXPECT_EQ(pixel_of(*second, 0, 12), RGB(0, 0, 255));
}

TEST(swatches, corner_marker_fills_the_lower_right_triangle_in_a_lighter_colour) {
    system_values_reset reset;
    canvas c(20, 16);
    zln::draw_thumbnail_corner_marker(&c.dc, RGB(0, 90, 180), 20, 16);
    // Worked out per channel: 0 gives 255 - 85 = 170, 90 gives 255 - 55 = 200 and 180 gives 255 -
    // 25 = 230.
    COLORREF light = RGB(170, 200, 230);  // 255 - (255 - v) / 3
    EXPECT_EQ(c.dc.GetPixel(15, 10), light);     // 15 + 10 > 18
    EXPECT_EQ(c.dc.GetPixel(4, 3), RGB(255, 255, 255));    // above the diagonal
    EXPECT_EQ(c.dc.GetPixel(10, 8), RGB(128, 128, 128));   // on the diagonal of the outline
    EXPECT_EQ(c.dc.GetPixel(19, 5), RGB(128, 128, 128));  // the right edge of the outline
    EXPECT_EQ(c.dc.GetPixel(5, 15), RGB(128, 128, 128));  // its bottom edge
    EXPECT_TRUE(zln::test::matches_reference(c.finish(), "tests/unit/image/references/corner_marker.png", 0, 0));

    canvas white(20, 16);
    zln::draw_thumbnail_corner_marker(&white.dc, RGB(255, 255, 255), 20, 16);
    EXPECT_EQ(white.dc.GetPixel(15, 10), RGB(240, 240, 240));  // too light to see: 15 darker
}

struct swatch_case {
    const char* name;
    COLORREF color;
    double transparency, highlight, glow;
    bool quartered, oval, framed, marked;
};

// The drawing order is part of the reference: nine swatches of 24 x 20 with their margins make a
// sheet of 234 x 22. A row added, removed or moved changes the picture and needs a new reference.
const swatch_case swatch_cases[] = {
    {"plain", RGB(200, 60, 40), 0, 0, 0, false, false, false, false},
    {"framed", RGB(60, 160, 90), 0, 0, 0, false, false, true, false},
    {"oval", RGB(40, 80, 200), 0, 0, 0, false, true, false, false},
    {"highlight", RGB(120, 40, 160), 0, 0.5, 0, false, false, false, false},
    {"transparent", RGB(30, 120, 200), 0.5, 0, 0, false, false, true, false},
    {"glow", RGB(250, 220, 60), 0, 0, 1, false, false, false, false},
    {"quartered", RGB(180, 180, 180), 0, 0, 0, true, false, false, false},
    {"marked", RGB(90, 90, 90), 0, 0.5, 0, false, false, false, true},
    {"near white", RGB(253, 253, 253), 0.5, 0.5, 0, false, false, true, false},
};

TEST(swatches, material_swatches_as_reviewed) {
    system_values_reset reset;
    constexpr int w = 24, h = 20;
    CImageList list;
    ASSERT_TRUE(list.Create(w, h, ILC_COLOR24 | ILC_MASK, 0, 4));
    // Index 99 is past the end in each round, so each call appends, and the images keep the order
    // of the table. Glow comes after the size in the call, though it stands beside highlight in
    // the table.
    for (const auto& s : swatch_cases)
        EXPECT_TRUE(zln::draw_material_swatch_to_image_list(nullptr, &list, 99, 0, 0, s.color, s.transparency,
                                                            s.highlight, w, h, s.glow, s.quartered, s.oval,
                                                            s.framed, s.marked));
    int count = static_cast<int>(std::size(swatch_cases));
    ASSERT_EQ(list.GetImageCount(), count);
    // All swatches side by side on a gray sheet, so the unpainted parts of oval and glowing ones show.
    canvas sheet(count * (w + 2), h + 2);
    sheet.dc.FillSolidRect(0, 0, sheet.width, sheet.height, RGB(210, 210, 210));
    // Each cell is 26 wide, so the images start at x = 1, 27, 53 and so on, with a margin of one
    // pixel around each.
    for (int i = 0; i < count; ++i) list.Draw(&sheet.dc, i, POINT{1 + i * (w + 2), 1}, ILD_NORMAL);
    EXPECT_TRUE(zln::test::matches_reference(sheet.finish(), "tests/unit/image/references/material_swatches.png", 0, 0));
}

TEST(swatches, a_swatch_of_the_window_colour_differs_by_one_in_red_and_replaces_in_place) {
    system_values_reset reset;
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4));
    COLORREF window = GetSysColor(COLOR_WINDOW);
    zln::draw_material_swatch_to_image_list(nullptr, &list, 0, 0, 0, window, 0, 0, 16, 16, 0, false, false, false, false);
    // With one image in the list, index 5 is past the end, so this appends a second one.
    zln::draw_material_swatch_to_image_list(nullptr, &list, 5, 0, 0, RGB(0, 10, 20), 0, 0, 16, 16, 0, false, false, false, false);
    ASSERT_EQ(list.GetImageCount(), 2);
    IMAGEINFO info;
    ASSERT_TRUE(list.GetImageInfo(0, &info));
    EXPECT_EQ(pixel_of(info.hbmImage, 8, 8), RGB(GetRValue(window) - 1, GetGValue(window), GetBValue(window)));
    int colour = COLOR_WINDOW;
    COLORREF black = RGB(0, 10, 20);
    // Makes the window colour equal to the swatch colour of the next call. Its red is already 0
    // and cannot go down by one, so it has to go up.
    SetSysColors(1, &colour, &black);
    // Index 0 exists now, so the image is replaced and the count stays at 2.
    zln::draw_material_swatch_to_image_list(nullptr, &list, 0, 0, 0, RGB(0, 10, 20), 0, 0, 16, 16, 0, false, false, false, false);
    EXPECT_EQ(list.GetImageCount(), 2);
    // Asks again after the replacement instead of relying on the earlier bitmap handle and
    // rectangle.
    ASSERT_TRUE(list.GetImageInfo(0, &info));
    EXPECT_EQ(pixel_of(info.hbmImage, info.rcImage.left + 8, 8), RGB(1, 10, 20));  // red 0 becomes 1
}

}  // namespace
