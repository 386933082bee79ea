// Pictures: PNG files written whole or not at all, and a drawing compared with its reviewed reference.
#include <filesystem>
#include <fstream>

#include "gfx_fixture.h"
#include "png_reference.h"
#include "platform/gfx/png_output.h"

namespace zln::test {
namespace {

namespace fs = std::filesystem;

using pictures = canvas_test;

TEST_F(pictures, png_round_trip_keeps_every_pixel) {
    // The three parts of each colour differ, so an exchange of red and blue on the way to the file
    // or back would be noticed.
    SetPixel(dc, 3, 4, RGB(1, 2, 3));
    SetPixel(dc, 39, 29, RGB(250, 128, 7));
    fs::path file = fs::path(std::getenv("ZLN_TEMP")) / "round_trip.png";
    ASSERT_TRUE(zln::gfx::save_dc_png(dc, file.string()));
    HBITMAP back = zln::gfx::load_png_bitmap(file.string());
    ASSERT_NE(back, nullptr);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, back);
    EXPECT_EQ(GetPixel(mem, 3, 4), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(mem, 39, 29), RGB(250, 128, 7));
    EXPECT_EQ(GetPixel(mem, 0, 0), white);
    // The bitmap has to leave the device context before it is deleted, since GDI does not delete a
    // bitmap that is still selected.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(back);
    // Right and bottom are exclusive: 10 - 3 gives the width 7 and 8 - 4 the height 4. The part is
    // written over the file of the first half.
    RECT part{3, 4, 10, 8};
    ASSERT_TRUE(zln::gfx::save_bitmap_png(bitmap, file.string(), &part));
    back = zln::gfx::load_png_bitmap(file.string());
    BITMAP bm;
    GetObject(back, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 7);
    EXPECT_EQ(bm.bmHeight, 4);
    DeleteObject(back);
}

TEST_F(pictures, failed_writes_leave_no_file_and_the_old_one_intact) {
    fs::path folder = fs::path(std::getenv("ZLN_TEMP")) / "png_failures";
    fs::create_directories(folder);
    EXPECT_FALSE(zln::gfx::save_bitmap_png(bitmap, (folder / "missing" / "x.png").string()));
    // The temporary stream is closed at the end of this statement, so the three bytes are on disk
    // before the next call.
    std::ofstream(folder / "old.png") << "old";
    EXPECT_FALSE(zln::gfx::save_bitmap_png(nullptr, (folder / "old.png").string()));
    EXPECT_EQ(fs::file_size(folder / "old.png"), 3u);
    // One entry means that neither the folder "missing" nor a half-written file was left behind.
    // The count has to come before not.png is written.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    std::ofstream(folder / "not.png") << "not a picture";
    EXPECT_EQ(zln::gfx::load_png_bitmap((folder / "not.png").string()), nullptr);
}

// A small scene of what dialogs draw: a tip-like box with text, bevels, a swatch list and a dashed frame.
TEST(gfx_reference, scene_matches_the_reviewed_picture) {
    // The face colour and the bevels come from system values, so these are reset before anything
    // is drawn.
    zln::gfx::reset_system_values();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap picture;
    picture.CreateBitmap(160, 90, 1, 32, nullptr);
    CBitmap* old_bitmap = dc.SelectObject(&picture);
    CRect all(0, 0, 160, 90);
    dc.FillSolidRect(&all, GetSysColor(COLOR_BTNFACE));

    CPen black_pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush pale(RGB(255, 255, 200));
    CPen* old_pen = dc.SelectObject(&black_pen);
    CBrush* old_brush = dc.SelectObject(&pale);
    dc.RoundRect(4, 4, 104, 28, 18, 18);
    CFont font;
    // The size is in tenths of a point, so 90 is 9 points.
    font.CreatePointFont(90, "Arial");
    CFont* old_font = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    CRect tip(7, 7, 101, 25);
    dc.DrawText("Expand the list", &tip, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);

    CRect raised(110, 4, 154, 28), sunken(110, 34, 154, 58);
    dc.DrawEdge(&raised, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    dc.DrawEdge(&sunken, EDGE_SUNKEN, BF_RECT);
    CRect focus(114, 38, 150, 54);
    dc.DrawFocusRect(&focus);

    CImageList swatches;
    swatches.Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 1);
    CBitmap strip;
    strip.CreateBitmap(48, 16, 1, 32, nullptr);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old_strip = mem.SelectObject(&strip);
    COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 160, 60), RGB(40, 80, 200)};
    for (int i = 0; i < 3; ++i) {
        // Magenta fills the cell around each disc and is the colour given to Add as the mask, so
        // the corners are transparent when drawn.
        mem.FillSolidRect(i * 16, 0, 16, 16, RGB(255, 0, 255));
        CBrush c(colours[i]);
        CBrush* ob = mem.SelectObject(&c);
        mem.Ellipse(i * 16 + 1, 1, i * 16 + 15, 15);
        mem.SelectObject(ob);
    }
    // The strip must not be selected in a device context while the image list copies from it.
    mem.SelectObject(old_strip);
    swatches.Add(&strip, RGB(255, 0, 255));
    for (int i = 0; i < 3; ++i) swatches.Draw(&dc, i, CPoint(6 + i * 20, 36), ILD_NORMAL);

    CPen dash(PS_DASHDOT, 0, RGB(128, 128, 128));
    dc.SelectObject(&dash);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(4, 60, 104, 86);
    dc.MoveTo(4, 73);
    dc.LineTo(104, 73);

    // The pens, brushes, font and bitmap are destroyed before dc, which was declared first, so
    // they have to be deselected here. This also frees the picture for the comparison.
    dc.SelectObject(old_font);
    dc.SelectObject(old_pen);
    dc.SelectObject(old_brush);
    dc.SelectObject(old_bitmap);
    EXPECT_TRUE(matches_reference(picture, "tests/unit/gfx/references/scene.png"));
}

}  // namespace
}  // namespace zln::test
