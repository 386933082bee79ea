// Bitmaps, DIB sections and copies between contexts.
#include <cstring>
#include <vector>

#include "gfx_fixture.h"

namespace zln::test {
namespace {

BITMAPINFO dib_info(int w, int h, int bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = std::uint16_t(bits);
    return info;
}

using bitmaps = canvas_test;

TEST_F(bitmaps, dib_section_bits_and_drawing_stay_in_step_in_both_row_orders) {
    for (int h : {3, -3}) {
        BITMAPINFO info = dib_info(5, h, 24);
        void* raw = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
        ASSERT_NE(dib, nullptr);
        auto* bits = static_cast<std::uint8_t*>(raw);
        const int stride = 16;  // 5 x 3 bytes, padded to 4
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, dib);
        SetPixel(mem, 1, 0, RGB(10, 20, 30));  // top row
        int top_row = h > 0 ? 2 : 0;
        EXPECT_EQ(bits[top_row * stride + 3], 30) << h;  // blue first
        EXPECT_EQ(bits[top_row * stride + 5], 10) << h;
        // Bits written by the caller are seen by the next call.
        int bottom_row = h > 0 ? 0 : 2;
        bits[bottom_row * stride + 0] = 0xFF;
        EXPECT_EQ(GetPixel(mem, 0, 2), RGB(0, 0, 255)) << h;
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(dib);
    }
    BITMAPINFO bad = dib_info(5, 3, 8);
    EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST_F(bitmaps, dib_rows_round_trip_through_a_bitmap) {
    for (int depth : {24, 32}) {
        BITMAPINFO info = dib_info(3, 2, depth);
        const int stride = 12;  // 3 x 3 bytes padded to 4, or 3 x 4 bytes
        std::vector<std::uint8_t> in(std::size_t(stride) * 2), out(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) in[i] = std::uint8_t(i * 7 + 1);
        if (depth == 24)
            for (std::size_t i = 9; i < in.size(); i += 12) in[i] = in[i + 1] = in[i + 2] = 0;  // padding
        if (depth == 32)
            for (std::size_t i = 3; i < in.size(); i += 4) in[i] = 0;  // no alpha kept
        HBITMAP b = CreateBitmap(3, 2, 1, 32, nullptr);
        EXPECT_EQ(SetDIBits(nullptr, b, 0, 2, in.data(), &info, DIB_RGB_COLORS), 2);
        EXPECT_EQ(GetDIBits(dc, b, 0, 2, out.data(), &info, DIB_RGB_COLORS), 2);
        EXPECT_EQ(in, out) << depth;
        // A bottom-up DIB's first row is the picture's bottom row.
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, b);
        EXPECT_EQ(GetPixel(mem, 0, 1), RGB(in[2], in[1], in[0])) << depth;
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(b);
    }
}

TEST_F(bitmaps, bit_blt_copies_and_combines_with_raster_operations) {
    HDC src = CreateCompatibleDC(dc);
    HBITMAP b = CreateBitmap(4, 4, 1, 32, nullptr);  // black
    HGDIOBJ old = SelectObject(src, b);
    SetPixel(src, 1, 1, red);
    BitBlt(dc, 10, 10, 4, 4, src, 0, 0, SRCCOPY);
    EXPECT_EQ(at(11, 11), red);
    EXPECT_EQ(at(10, 10), black);
    EXPECT_EQ(at(14, 14), white);
    // SRCINVERT twice gives back what was there.
    BitBlt(dc, 10, 10, 4, 4, src, 0, 0, SRCINVERT);
    BitBlt(dc, 10, 10, 4, 4, src, 0, 0, SRCINVERT);
    EXPECT_EQ(at(11, 11), red);
    BitBlt(dc, 0, 0, 2, 2, nullptr, 0, 0, BLACKNESS);
    EXPECT_EQ(at(1, 1), black);
    // A context copying onto itself reads before it writes.
    BitBlt(dc, 11, 10, 4, 4, dc, 10, 10, SRCCOPY);
    EXPECT_EQ(at(12, 11), red);
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(b);
}

TEST_F(bitmaps, monochrome_and_colour_convert_by_text_and_background_colours) {
    const std::uint8_t rows[] = {0x80, 0, 0x40, 0};  // two rows of two pixels: white black / black white
    HBITMAP mono = CreateBitmap(2, 2, 1, 1, rows);
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, mono);
    SetTextColor(dc, red);
    SetBkColor(dc, blue);
    BitBlt(dc, 0, 0, 2, 2, src, 0, 0, SRCCOPY);
    EXPECT_EQ(at(0, 0), blue);  // white takes the background colour
    EXPECT_EQ(at(1, 0), red);   // black takes the text colour
    EXPECT_EQ(at(1, 1), blue);
    // Colour to monochrome: the source's background colour becomes white, the rest black.
    SetBkColor(dc, red);
    BitBlt(src, 0, 0, 2, 2, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(src, 0, 0), black);
    EXPECT_EQ(GetPixel(src, 1, 0), white);
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(mono);
}

TEST_F(bitmaps, stretching_picks_nearest_pixels_or_averages_in_halftone_mode) {
    HDC src = CreateCompatibleDC(dc);
    HBITMAP b = CreateBitmap(2, 2, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(src, b);
    SetPixel(src, 0, 0, white);
    SetPixel(src, 1, 1, white);
    StretchBlt(dc, 0, 0, 4, 4, src, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(row(0, white, 0, 5), "##..#");
    EXPECT_EQ(row(3, white, 0, 5), "..###");
    // Mirrored by a negative width.
    StretchBlt(dc, 10, 0, -2, 2, src, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(at(10, 0), white);
    EXPECT_EQ(at(9, 0), black);
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, 20, 0, 1, 1, src, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(at(20, 0), RGB(128, 128, 128));
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(b);
}

TEST_F(bitmaps, stretch_dib_bits_measures_a_bottom_up_source_from_the_bottom) {
    BITMAPINFO info = dib_info(1, 2, 32);
    const std::uint8_t bits[] = {0, 0, 255, 0, 255, 0, 0, 0};  // bottom row red, top row blue
    StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(at(0, 0), red);
    StretchDIBits(dc, 1, 0, 1, 2, 0, 0, 1, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(at(1, 0), blue);
    EXPECT_EQ(at(1, 1), red);
}

// A tall picture stretched small is read only at the rows the stretch samples; what is drawn is what a
// whole read gives: the row at each destination row's centre, or, averaged, the mean of its share. Row
// y of the 1 x 4000 picture (from the top) is red where y / 100 is even, else blue.
TEST_F(bitmaps, stretch_dib_bits_of_a_tall_picture_draws_the_rows_it_samples) {
    for (const bool bottom_up : {true, false}) {
        SCOPED_TRACE(bottom_up ? "bottom-up" : "top-down");
        BITMAPINFO info = dib_info(1, bottom_up ? 4000 : -4000, 32);
        std::vector<std::uint8_t> bits(4000 * 4);
        for (int y = 0; y < 4000; ++y) {
            const int stored = bottom_up ? 3999 - y : y;
            bits[std::size_t(stored) * 4 + ((y / 100) % 2 ? 0 : 2)] = 255;
        }
        SetStretchBltMode(dc, COLORONCOLOR);
        // Ten rows: destination row v takes source row (v + 0.5) * 400, in band 2v: red throughout.
        StretchDIBits(dc, 0, 0, 1, 10, 0, 0, 1, 4000, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        for (int v = 0; v < 10; ++v) EXPECT_EQ(at(0, v), red) << v;
        // Twenty rows of the lower half: row v takes 2000 + (v + 0.5) * 100, in band 20 + v.
        const int lower_half_y = bottom_up ? 0 : 2000;  // the bottom-up source rectangle is measured from the bottom
        StretchDIBits(dc, 1, 0, 1, 20, 0, lower_half_y, 1, 2000, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        for (int v = 0; v < 20; ++v) EXPECT_EQ(at(1, v), v % 2 ? blue : red) << v;
        // Averaged: twenty rows of the lower half, each the mean of its one band; two rows, each the mean
        // of ten bands, as much red as blue.
        SetStretchBltMode(dc, HALFTONE);
        StretchDIBits(dc, 2, 0, 1, 20, 0, lower_half_y, 1, 2000, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        for (int v = 0; v < 20; ++v) EXPECT_EQ(at(2, v), v % 2 ? blue : red) << v;
        StretchDIBits(dc, 3, 0, 1, 2, 0, lower_half_y, 1, 2000, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        EXPECT_EQ(at(3, 0), RGB(128, 0, 128));
    }
}

TEST_F(bitmaps, oversized_and_empty_bitmaps_are_refused) {
    EXPECT_EQ(CreateBitmap(0, 5, 1, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(1 << 20, 1 << 20, 1, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(5, 5, 1, 8, nullptr), nullptr);
    BITMAPINFO huge = dib_info(1 << 16, 1 << 16, 32);
    EXPECT_EQ(CreateDIBSection(nullptr, &huge, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

}  // namespace
}  // namespace zln::test
