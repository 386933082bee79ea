#pragma once
// A white 32-bit canvas in a memory context, with the system values put back after every test.
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/afx_gdi.h"

namespace zln::test {

class canvas_test : public ::testing::Test {
protected:
    static constexpr int width = 40, height = 30;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old_bitmap = nullptr;

    void SetUp() override {
        zln::gfx::reset_system_values();
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(width, height, 1, 32, nullptr);
        old_bitmap = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override {
        SelectObject(dc, old_bitmap);
        DeleteDC(dc);
        DeleteObject(bitmap);
        zln::gfx::reset_system_values();
    }
    // A fresh canvas, for tables of cases.
    void reset() {
        TearDown();
        SetUp();
    }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    // The pixels of one row as '#' (the colour) and '.' (anything else), for exact-pixel checks.
    std::string row(int y, COLORREF colour, int from = 0, int to = width) const {
        std::string s;
        for (int x = from; x < to; ++x) s += at(x, y) == colour ? '#' : '.';
        return s;
    }
    std::string column(int x, COLORREF colour, int from = 0, int to = height) const {
        std::string s;
        for (int y = from; y < to; ++y) s += at(x, y) == colour ? '#' : '.';
        return s;
    }
    int count(COLORREF colour) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += at(x, y) == colour;
        return n;
    }
};

// One pixel of a bitmap that no context holds.
inline COLORREF bitmap_pixel(HBITMAP b, int x, int y) {
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, b);
    COLORREF c = GetPixel(mem, x, y);
    SelectObject(mem, old);
    DeleteDC(mem);
    return c;
}

constexpr COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), red = RGB(255, 0, 0), blue = RGB(0, 0, 255);

}  // namespace zln::test
