// Device context state: selection, object lifetimes, saved states, origins, clipping, capabilities,
// system values.
#include "gfx_fixture.h"

namespace zln::test {
namespace {

using dc_state = canvas_test;

// SelectObject returns the object it replaced, which the caller needs to put the context back. A
// new context starts with the stock black pen. The pen has to be selected out before it can be
// deleted, and each refused call returns null or false.
TEST_F(dc_state, select_object_returns_what_it_replaced_and_refuses_strangers) {
    HPEN pen = CreatePen(PS_SOLID, 1, red);
    HGDIOBJ first = SelectObject(dc, pen);
    EXPECT_EQ(first, GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, first), pen);
    EXPECT_TRUE(DeleteObject(pen));
    // A deleted handle, a made-up one and a device context that does not exist are all refused.
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(0x999), GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(LineTo(reinterpret_cast<HDC>(0x999), 1, 1));
}

// A brush selected into a context cannot be deleted. The refused call leaves it intact, as the red
// fill shows.
TEST_F(dc_state, objects_in_use_and_stock_objects_are_not_deleted) {
    HBRUSH brush = CreateSolidBrush(red);
    HGDIOBJ old = SelectObject(dc, brush);
    EXPECT_FALSE(DeleteObject(brush));
    RECT r{0, 0, 4, 4};
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    // This pixel lies inside the one pixel border that the pen draws, so it shows the brush.
    EXPECT_EQ(at(1, 1), red);
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(brush));
    // Deleting a stock object reports success but does nothing, so the handle still names a brush
    // afterwards.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
}

// The canvas bitmap is already selected into dc, so a second context can neither take it nor can
// it be deleted.
TEST_F(dc_state, a_bitmap_draws_through_one_memory_context_at_a_time) {
    HDC other = CreateCompatibleDC(dc);
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    HBITMAP second = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ default_bitmap = SelectObject(other, second);
    EXPECT_NE(default_bitmap, nullptr);
    // The default bitmap goes back in first, which frees the second one for deletion.
    SelectObject(other, default_bitmap);
    DeleteDC(other);
    EXPECT_TRUE(DeleteObject(second));
}

// A new memory context holds a monochrome bitmap until another is selected, and compatible bitmaps
// copy that format. To get a colour bitmap, pass a context that already draws in colour, as dc
// does here.
TEST_F(dc_state, a_fresh_memory_context_makes_monochrome_compatible_bitmaps) {
    HDC fresh = CreateCompatibleDC(nullptr);
    BITMAP from_fresh, from_canvas;
    HBITMAP mono = CreateCompatibleBitmap(fresh, 8, 8), colour = CreateCompatibleBitmap(dc, 8, 8);
    GetObject(mono, sizeof from_fresh, &from_fresh);
    GetObject(colour, sizeof from_canvas, &from_canvas);
    EXPECT_EQ(from_fresh.bmBitsPixel, 1);
    EXPECT_EQ(from_canvas.bmBitsPixel, 32);
    EXPECT_EQ(from_canvas.bmWidth, 8);
    DeleteObject(mono), DeleteObject(colour), DeleteDC(fresh);
}

// Saved states form a stack. A negative number counts back from the latest, while a positive one
// is the level SaveDC returned, and restoring it also discards the levels above.
TEST_F(dc_state, saved_states_come_back_in_order) {
    SetTextColor(dc, red);
    int first = SaveDC(dc);
    SetTextColor(dc, blue);
    SetWindowOrgEx(dc, 5, 5, nullptr);
    SaveDC(dc);
    SetTextColor(dc, white);
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetTextColor(dc), blue);
    EXPECT_TRUE(RestoreDC(dc, first));
    EXPECT_EQ(GetTextColor(dc), red);
    POINT org;
    GetWindowOrgEx(dc, &org);
    EXPECT_EQ(org, (POINT{0, 0}));
    // The level was removed by the restore before, so it cannot be used twice.
    EXPECT_FALSE(RestoreDC(dc, first));
    // A context deleted with states still saved lets go of their objects.
    HDC other = CreateCompatibleDC(dc);
    HBRUSH brush = CreateSolidBrush(red);
    HGDIOBJ old = SelectObject(other, brush);
    SaveDC(other);
    SelectObject(other, old);
    // The brush is no longer the current one, but the saved state still refers to it and that
    // counts as being in use.
    EXPECT_FALSE(DeleteObject(brush));
    DeleteDC(other);
    EXPECT_TRUE(DeleteObject(brush));
}

// The origin is the logical point that falls on device pixel (0, 0). With it at (10, 5), drawing
// at (10, 5) reaches the first pixel, and the clip box, given in logical units, starts there too.
TEST_F(dc_state, window_origin_shifts_drawing_and_clip_box) {
    SetWindowOrgEx(dc, 10, 5, nullptr);
    SetPixel(dc, 10, 5, red);
    EXPECT_EQ(at(10, 5), red);  // read through the same origin
    SetWindowOrgEx(dc, 0, 0, nullptr);
    EXPECT_EQ(at(0, 0), red);
    SetWindowOrgEx(dc, 10, 5, nullptr);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{10, 5, 10 + width, 5 + height}));
}

TEST_F(dc_state, clipping_limits_every_kind_of_drawing) {
    IntersectClipRect(dc, 5, 5, 15, 15);
    ExcludeClipRect(dc, 8, 8, 10, 10);
    RECT box;
    // The hole makes the region complex, but the box still covers the outer rectangle.
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{5, 5, 15, 15}));
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);  // outside the clip nothing is read either
    EXPECT_FALSE(PtVisible(dc, 9, 9));
    // Clipping also blocks reading, so it is lifted before the pixels are counted. The fill
    // reached 10 x 10 pixels less the 2 x 2 hole.
    SelectClipRgn(dc, nullptr);
    EXPECT_EQ(count(black), 100 - 4);
    EXPECT_EQ(at(9, 9), white);
    MoveToEx(dc, 0, 0, nullptr);
    // LineTo leaves out its end point, so a line to width still covers the columns 0 to width - 1.
    LineTo(dc, width, 0);
    EXPECT_EQ(row(0, black), std::string(width, '#'));
    // A selected region is copied: changing it afterwards changes nothing.
    CRgn rgn;
    rgn.CreateRectRgn(0, 20, 10, 25);
    CDC::FromHandle(dc)->SelectClipRgn(&rgn);
    rgn.SetRectRgn(0, 0, 1, 1);
    EXPECT_TRUE(PtVisible(dc, 5, 22));
    EXPECT_FALSE(PtVisible(dc, 0, 0));
}

// The resolution is read when it is asked for, so an existing context reports the new value at
// once.
TEST_F(dc_state, device_caps_follow_the_screen_resolution) {
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    zln::gfx::set_screen_dpi(144);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
}

TEST_F(dc_state, system_colours_and_metrics_are_fixed_until_a_test_changes_them) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    EXPECT_EQ(GetSystemMetrics(SM_CYCURSOR), 32);
    int calls = 0;
    // The hook changes a local counter by reference, so it is removed before the test ends.
    zln::gfx::set_system_colour_change_hook([&] { ++calls; });
    int index = COLOR_BTNFACE;
    COLORREF green = RGB(0, 200, 0);
    SetSysColors(1, &index, &green);
    EXPECT_EQ(calls, 1);
    // The system brush paints the colour's present value.
    RECT r{0, 0, 2, 2};
    // The brush is not tied to the colour the index had at first: it paints the green set just
    // above.
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(at(1, 1), green);
    zln::gfx::set_system_metric(SM_CXSCREEN, 800);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    // One call brings back both the changed colour and the changed metric.
    zln::gfx::reset_system_values();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    zln::gfx::set_system_colour_change_hook(nullptr);
}

// Asking twice for the same handle gives the same wrapper. A wrapper from FromHandle only refers
// to its object, while one that created the object deletes it when destroyed.
TEST_F(dc_state, wrappers_stand_for_handles_and_delete_only_what_they_own) {
    CDC* d = CDC::FromHandle(dc);
    EXPECT_EQ(d, CDC::FromHandle(dc));
    HPEN loose = CreatePen(PS_SOLID, 1, red);
    CPen* wrapper = CPen::FromHandle(loose);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(HPEN(*wrapper), loose);
    {
        CPen owned(PS_SOLID, 1, blue);
        CPen* old = d->SelectObject(&owned);
        // The lookup finds the owning CPen itself rather than making a second wrapper for its
        // handle.
        EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(GetCurrentObject(dc, OBJ_PEN))), &owned);
        // The old pen must be back before the scope closes, because the destructor deletes the
        // owned pen and a selected pen cannot be deleted.
        d->SelectObject(old);
        HPEN h = owned;
        EXPECT_EQ(GetObjectType(h), OBJ_PEN);
    }
    EXPECT_EQ(GetObjectType(loose), OBJ_PEN);  // a FromHandle wrapper deletes nothing
    DeleteObject(loose);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, "Arial"));
    LOGFONT lf;
    font.GetLogFont(&lf);
    // The size is in tenths of a point: 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels.
    // The minus sign means character height rather than cell height.
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
}

}  // namespace
}  // namespace zln::test
