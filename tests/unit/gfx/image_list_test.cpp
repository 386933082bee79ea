// Image lists: masks from colours and bitmaps, drawing styles, replacing and the image info.
#include "gfx_fixture.h"

namespace zln::test {
namespace {

class image_lists : public canvas_test {
protected:
    // A strip of `count` 4 x 4 images; image i is filled with colours[i] and has a magenta corner pixel.
    HBITMAP strip(std::initializer_list<COLORREF> colours) {
        int count = int(colours.size());
        HBITMAP b = CreateBitmap(4 * count, 4, 1, 32, nullptr);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, b);
        int i = 0;
        for (COLORREF c : colours) {
            CBrush brush(c);
            RECT r{4 * i, 0, 4 * i + 4, 4};
            FillRect(mem, &r, brush);
            SetPixel(mem, 4 * i, 0, magenta);
            ++i;
        }
        SelectObject(mem, old);
        DeleteDC(mem);
        return b;
    }
    static constexpr COLORREF magenta = RGB(255, 0, 255);
};

TEST_F(image_lists, a_mask_colour_makes_its_pixels_transparent) {
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2));
    CBitmap b;
    b.Attach(strip({red, blue}));
    EXPECT_EQ(list.Add(&b, magenta), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    CDC* d = CDC::FromHandle(dc);
    list.Draw(d, 1, CPoint(10, 10), ILD_NORMAL);
    EXPECT_EQ(at(10, 10), white);  // the masked corner shows what was there
    EXPECT_EQ(at(11, 10), blue);
    // With a background colour the masked pixels take it, unless drawn transparently.
    list.SetBkColor(black);
    list.Draw(d, 0, CPoint(20, 10), ILD_NORMAL);
    EXPECT_EQ(at(20, 10), black);
    list.Draw(d, 0, CPoint(25, 10), ILD_TRANSPARENT);
    EXPECT_EQ(at(25, 10), white);
    list.Draw(d, 0, CPoint(30, 10), ILD_MASK);
    EXPECT_EQ(at(30, 10), white);
    EXPECT_EQ(at(31, 10), black);
    // The caller's bitmap is left as it was.
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, b);
    EXPECT_EQ(GetPixel(mem, 0, 0), magenta);
    SelectObject(mem, old);
    DeleteDC(mem);
}

TEST_F(image_lists, replacing_with_a_bitmap_as_its_own_mask_makes_white_transparent) {
    CImageList list;
    list.Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1);
    CBitmap first, second;
    first.Attach(strip({red}));
    second.Attach(strip({white}));
    list.Add(&first, magenta);
    ASSERT_TRUE(list.Replace(0, &second, &second));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    RECT r{0, 0, 10, 10};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    list.Draw(CDC::FromHandle(dc), 0, CPoint(2, 2), ILD_NORMAL);
    EXPECT_EQ(at(3, 3), black);    // white was transparent
    EXPECT_EQ(at(2, 2), magenta);  // the corner is not white: drawn
    EXPECT_FALSE(list.Replace(1, &second, nullptr));
}

TEST_F(image_lists, image_info_shows_each_image_in_the_shared_bitmaps) {
    CImageList list;
    list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 3, 1);
    CBitmap b;
    b.Attach(strip({red, blue, black}));
    list.Add(&b, magenta);
    IMAGEINFO info;
    ASSERT_TRUE(list.GetImageInfo(2, &info));
    EXPECT_EQ(info.rcImage, (RECT{8, 0, 12, 4}));
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, info.hbmImage);
    EXPECT_EQ(GetPixel(mem, 5, 1), blue);
    SelectObject(mem, info.hbmMask);
    EXPECT_EQ(GetPixel(mem, 4, 0), white);
    EXPECT_EQ(GetPixel(mem, 5, 0), black);
    SelectObject(mem, old);
    DeleteDC(mem);
    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 2);
    EXPECT_FALSE(list.GetImageInfo(2, &info));
    // A bitmap narrower than one image adds nothing.
    CBitmap small;
    small.CreateBitmap(3, 4, 1, 32, nullptr);
    EXPECT_EQ(list.Add(&small, magenta), -1);
}

TEST_F(image_lists, a_list_without_masks_draws_every_pixel) {
    CImageList list;
    list.Create(4, 4, ILC_COLOR24, 1, 1);
    CBitmap b;
    b.Attach(strip({red}));
    list.Add(&b, magenta);
    list.Draw(CDC::FromHandle(dc), 0, CPoint(0, 0), ILD_TRANSPARENT);
    EXPECT_EQ(at(0, 0), magenta);
    EXPECT_EQ(at(1, 1), red);
}

TEST_F(image_lists, counted_slots_are_black_until_filled_and_a_filled_one_keeps_its_picture) {
    for (unsigned flags : {ILC_COLOR24, ILC_COLOR24 | ILC_MASK}) {
        CImageList list;
        list.Create(4, 4, flags, 0, 1);
        ASSERT_TRUE(list.SetImageCount(3));
        CBitmap b;
        b.Attach(strip({blue}));
        ASSERT_TRUE(list.Replace(1, &b, nullptr));
        CDC* d = CDC::FromHandle(dc);
        for (int i = 0; i < 3; ++i) list.Draw(d, i, CPoint(10 * i, 0), ILD_NORMAL);
        EXPECT_EQ(at(1, 1), black) << flags;
        EXPECT_EQ(at(21, 1), black) << flags;
        EXPECT_EQ(at(11, 1), blue) << flags;
        EXPECT_EQ(at(10, 0), magenta) << flags;  // replaced without a mask: every pixel drawn
        IMAGEINFO info;
        ASSERT_TRUE(list.GetImageInfo(2, &info));
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, info.hbmImage);
        EXPECT_EQ(GetPixel(mem, 6, 2), blue) << flags;
        EXPECT_EQ(GetPixel(mem, 9, 2), black) << flags;
        SelectObject(mem, old);
        DeleteDC(mem);
        // Counting down and up again leaves the new slots blank.
        ASSERT_TRUE(list.SetImageCount(1));
        ASSERT_TRUE(list.SetImageCount(2));
        list.Draw(d, 1, CPoint(10, 10), ILD_NORMAL);
        EXPECT_EQ(at(11, 11), black) << flags;
    }
}

}  // namespace
}  // namespace zln::test
