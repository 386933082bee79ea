/*
 * Turns images held in memory into forms that GDI can show: a 24-bit bitmap section, or a 32-bit
 * buffer stretched straight onto a device context. The two store their rows in opposite orders.
 * The section is bottom-up, so rows are copied into it in reverse; the buffer is top-down, which
 * its header tells by a negative height.
 */
#include "zln/imaging/image_drawing.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace zln {

HBITMAP make_dib_section(const cl_ximage& image) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width();
    info.bmiHeader.biHeight = image.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The caller owns the returned handle; it is null when the section could not be made.
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return bitmap;
    const auto& pixels = image.pixels();
    // Rows of a bitmap section are padded to whole 4-byte units: 13 pixels need 39 bytes, and (312
    // + 31) / 32 * 4 gives 40.
    std::size_t stride = ((static_cast<std::size_t>(image.width()) * 24 + 31) / 32) * 4;
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(static_cast<std::uint8_t*>(bits) + stride * static_cast<std::size_t>(row),
                    pixels.row(image.height() - 1 - row), static_cast<std::size_t>(image.width()) * 3);
    return bitmap;
}

BITMAPINFO top_down_32_bit_info(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

void draw_pixels_stretched(CDC* dc, const ::platform::image::pixel_image& pixels, int x, int y, int width, int height) {
    if (!dc || pixels.empty() || width == 0 || height == 0) return;
    int w = pixels.width(), h = pixels.height();
    // Four bytes a pixel keep every row a multiple of four, so no padding is needed.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            auto c = pixels.color(col, row);
            std::uint8_t* p = &bits[(static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(col)) * 4];
            p[0] = c.blue, p[1] = c.green, p[2] = c.red, p[3] = 0;
        }
    BITMAPINFO info = top_down_32_bit_info(w, h);
    StretchDIBits(dc->m_hDC, x, y, width, height, 0, 0, w, h, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace zln
