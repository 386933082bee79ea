// Bitmaps: creation, DIB sections and the copies of rows in and out of the caller's DIB layout.
#include <cstring>

#include "platform/gfx/gdi_internal.h"

namespace zln::gfx {

namespace {

// Sides above this are refused, so that width x height x 4 never overflows.
constexpr int max_side = 1 << 15;

// Zero and negative sides are refused too, so a caller with a signed DIB height must pass its
// absolute value.
bool is_valid_size(int width, int height) {
    return width > 0 && height > 0 && width <= max_side && height <= max_side;
}

// DIB rows are padded to whole 32-bit units. Five pixels at 24 bits are 120 bits, which round up
// to 4 units, so the row takes 16 bytes for 15 bytes of colour.
int dib_stride(int width, int bits_per_pixel) { return ((width * bits_per_pixel + 31) / 32) * 4; }

// Accepts only the layouts the two row copies below can handle: uncompressed, 3 or 4 bytes per
// pixel. The height may be negative, which marks a top-down DIB, so its size is checked without
// the sign.
bool is_supported_dib(const BITMAPINFOHEADER& h) {
    return (h.biBitCount == 24 || h.biBitCount == 32) && h.biCompression == BI_RGB && h.biWidth > 0 &&
           h.biHeight != 0 && is_valid_size(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight);
}

// Copies one top-down surface row to or from one DIB row.
void row_to_dib(const std::uint32_t* src, std::uint8_t* dst, int width, int bits_per_pixel) {
    int step = bits_per_pixel / 8;
    for (int x = 0; x < width; ++x, dst += step) {
        std::uint32_t p = src[x];
        // DIB pixels are stored blue, green, red: 0x112233 becomes the bytes 33 22 11. At 32 bits
        // the fourth byte is skipped and keeps what the buffer held.
        dst[0] = std::uint8_t(p), dst[1] = std::uint8_t(p >> 8), dst[2] = std::uint8_t(p >> 16);
    }
}

// The reverse copy; the surface word gets a zero top byte. With monochrome set, each pixel is
// snapped to black or white, because a 1-bit bitmap is stored in full words and nothing else would
// hold it to two colours.
void row_from_dib(const std::uint8_t* src, std::uint32_t* dst, int width, int bits_per_pixel, bool monochrome) {
    int step = bits_per_pixel / 8;
    for (int x = 0; x < width; ++x, src += step) {
        std::uint32_t p = std::uint32_t(src[0]) | std::uint32_t(src[1]) << 8 | std::uint32_t(src[2]) << 16;
        dst[x] = monochrome ? pixel_of(to_monochrome(from_pixel(p))) : p;
    }
}

}  // namespace

bitmap_object::~bitmap_object() {
    if (surface) cairo_surface_destroy(surface);
}

// The stride is in bytes and each pixel takes 4, so this is the distance between rows in pixels.
// It can exceed the width.
int bitmap_object::stride_words() const { return cairo_image_surface_get_stride(surface) / 4; }

// Rows count from the top, and y is not checked, so it must lie in [0, height). Callers that touch
// the pixels directly flush the surface beforehand and mark it dirty after writing.
std::uint32_t* bitmap_object::row(int y) const {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                            std::size_t(y) * cairo_image_surface_get_stride(surface));
}

// Brings what the caller wrote through the DIB pointer onto the surface. A blit does this before
// reading its source; ordinary bitmaps have no second copy, so nothing happens for them.
void bitmap_object::load_from_dib() {
    if (!is_dib_section) return;
    cairo_surface_flush(surface);
    int stride = dib_stride(width, dib_header.biBitCount);
    // A positive height means the last picture row comes first in memory: with 3 rows, surface row
    // 0 is DIB row 2.
    bool bottom_up = dib_header.biHeight > 0;
    for (int y = 0; y < height; ++y)
        row_from_dib(dib_bits.data() + std::size_t(bottom_up ? height - 1 - y : y) * stride, row(y), width,
                     dib_header.biBitCount, false);
    // The pixels were changed behind cairo's back, so it must be told to drop anything it cached
    // from them.
    cairo_surface_mark_dirty(surface);
}

// The opposite direction: copies the surface into the DIB memory so that the caller's pointer
// shows what was drawn. The surface itself is unchanged, so a flush is enough.
void bitmap_object::store_to_dib() {
    if (!is_dib_section) return;
    cairo_surface_flush(surface);
    int stride = dib_stride(width, dib_header.biBitCount);
    bool bottom_up = dib_header.biHeight > 0;
    for (int y = 0; y < height; ++y)
        row_to_dib(row(y), dib_bits.data() + std::size_t(bottom_up ? height - 1 - y : y) * stride, width,
                   dib_header.biBitCount);
}

// Common end of the creation functions. The surface has the same 32-bit layout at any depth;
// bits_per_pixel is only recorded, and other code reads it to treat a bitmap as monochrome.
HBITMAP create_bitmap_object(int width, int height, int bits_per_pixel) {
    if (!is_valid_size(width, height)) return nullptr;
    auto b = std::make_unique<bitmap_object>();
    b->type = OBJ_BITMAP;
    b->width = width;
    b->height = height;
    b->bits_per_pixel = bits_per_pixel;
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // cairo reports failure through the status and not by a null pointer. On this return the
    // unique_ptr destroys the object, and its destructor releases the surface.
    if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    // New bitmaps are black, as the platform's are.
    std::memset(cairo_image_surface_get_data(b->surface), 0,
                std::size_t(cairo_image_surface_get_stride(b->surface)) * height);
    cairo_surface_mark_dirty(b->surface);
    // Ownership moves to the object table here; from now on the bitmap is reached through its
    // handle.
    return static_cast<HBITMAP>(register_object(std::move(b)));
}

// The channel order is reversed between the two forms: the pixel 0x112233 has red 0x11 on top,
// while a COLORREF keeps red in its lowest byte.
COLORREF from_pixel(std::uint32_t p) { return RGB(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)); }

// The weights add up to 100, so white stays at 255. Pure green gives 150 and becomes white; pure
// red gives 76 and becomes black.
COLORREF to_monochrome(COLORREF c) {
    int luminance = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
    return luminance >= 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

}  // namespace zln::gfx

using namespace zln::gfx;

HBITMAP CreateBitmap(int width, int height, unsigned planes, unsigned bits_per_pixel, const void* bits) {
    if (planes != 1 || (bits_per_pixel != 1 && bits_per_pixel != 24 && bits_per_pixel != 32)) return nullptr;
    HBITMAP h = create_bitmap_object(width, height, int(bits_per_pixel));
    // Without initial bits the black bitmap is already the result; a failed creation leaves by the
    // same line with a null handle.
    if (!h || !bits) return h;
    auto* b = find_bitmap(h);
    const auto* src = static_cast<const std::uint8_t*>(bits);
    // Rows are padded to 16 bits here, not to 32 as in a DIB: three pixels at 24 bits take 10
    // bytes, where dib_stride would give 12.
    int stride = ((width * int(bits_per_pixel) + 15) / 16) * 2;
    for (int y = 0; y < height; ++y, src += stride) {
        if (bits_per_pixel == 1) {
            // The leftmost pixel is the highest bit of its byte: x = 9 reads byte 1 shifted right
            // by 6. A set bit is white.
            for (int x = 0; x < width; ++x)
                b->row(y)[x] = (src[x / 8] >> (7 - x % 8) & 1) ? 0xFFFFFF : 0;
        } else {
            row_from_dib(src, b->row(y), width, int(bits_per_pixel), false);
        }
    }
    cairo_surface_mark_dirty(b->surface);
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    dc_object* d = find_dc(dc);
    if (!d) return nullptr;
    bitmap_object* target = d->target();
    // A memory context that still holds its monochrome default bitmap makes monochrome bitmaps.
    int depth = target && target->bits_per_pixel == 1 ? 1 : 32;
    // A zero side still yields a valid handle, to a 1 x 1 monochrome bitmap, where
    // create_bitmap_object would refuse it. Negative sides are refused there.
    if (width == 0 || height == 0) return create_bitmap_object(1, 1, 1);
    return create_bitmap_object(width, height, depth);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, unsigned usage, void** bits, void*, std::uint32_t) {
    // Cleared first, so that the caller's pointer is null on each failing return.
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || !is_supported_dib(info->bmiHeader)) return nullptr;
    const auto& header = info->bmiHeader;
    int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    HBITMAP h = create_bitmap_object(header.biWidth, height, header.biBitCount);
    if (!h) return nullptr;
    auto* b = find_bitmap(h);
    b->is_dib_section = true;
    b->dib_header = header;
    // Zero-filled to match the black surface, so both copies agree from the start.
    b->dib_bits.assign(std::size_t(dib_stride(header.biWidth, header.biBitCount)) * height, 0);
    // The caller keeps this address but the bitmap owns the memory: it ends with the bitmap, and
    // dib_bits must not be resized before then.
    if (bits) *bits = b->dib_bits.data();
    return h;
}

namespace {

// The rows [start, start + lines) of a DIB of the given height, as top-down surface rows.
template <class Copy>
int for_dib_rows(const BITMAPINFOHEADER& h, const bitmap_object& b, unsigned start, unsigned lines, Copy copy) {
    int dib_height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bool bottom_up = h.biHeight > 0;
    int stride = dib_stride(h.biWidth, h.biBitCount);
    // Only the columns both sides have are copied; any further ones keep their contents.
    int width = std::min<int>(h.biWidth, b.width);
    int copied = 0;
    for (unsigned i = start; i < start + lines && int(i) < dib_height; ++i) {
        // DIB scan line i counts from the bottom in a bottom-up DIB, from the top otherwise.
        int y = bottom_up ? b.height - 1 - int(i) : int(i);
        if (y < 0 || y >= b.height) continue;
        copy(b.row(y), std::size_t(i) * stride, width);
        ++copied;
    }
    return copied;
}

}  // namespace

int GetDIBits(HDC dc, HBITMAP bitmap, unsigned start, unsigned lines, void* bits, BITMAPINFO* info, unsigned usage) {
    auto* b = find_bitmap(bitmap);
    if (!b || !info || usage != DIB_RGB_COLORS) return 0;
    auto& h = info->bmiHeader;
    // Null bits make this a query: the header is filled in and no pixels are copied. The height is
    // positive, so a second call with the same header asks for bottom-up rows.
    if (!bits) {
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        // A monochrome bitmap is reported as 24 bits, since the row copies do not produce 1-bit
        // rows.
        h.biBitCount = std::uint16_t(b->bits_per_pixel == 1 ? 24 : b->bits_per_pixel);
        h.biCompression = BI_RGB;
        h.biSizeImage = std::uint32_t(dib_stride(b->width, h.biBitCount) * b->height);
        return b->height;
    }
    if (!is_supported_dib(h)) return 0;
    b->store_to_dib();
    cairo_surface_flush(b->surface);
    auto* out = static_cast<std::uint8_t*>(bits);
    return for_dib_rows(h, *b, start, lines, [&](const std::uint32_t* row, std::size_t offset, int width) {
        row_to_dib(row, out + offset, width, h.biBitCount);
    });
}

int SetDIBits(HDC dc, HBITMAP bitmap, unsigned start, unsigned lines, const void* bits, const BITMAPINFO* info,
              unsigned usage) {
    auto* b = find_bitmap(bitmap);
    if (!b || !bits || !info || usage != DIB_RGB_COLORS || !is_supported_dib(info->bmiHeader)) return 0;
    const auto& h = info->bmiHeader;
    cairo_surface_flush(b->surface);
    const auto* in = static_cast<const std::uint8_t*>(bits);
    int copied = for_dib_rows(h, *b, start, lines, [&](const std::uint32_t* row, std::size_t offset, int width) {
        // The helper's callback takes const rows because GetDIBits only reads them. The pixels
        // themselves are writable, so the cast is valid. A monochrome target has the colours
        // reduced on the way in.
        row_from_dib(in + offset, const_cast<std::uint32_t*>(row), width, h.biBitCount, b->bits_per_pixel == 1);
    });
    cairo_surface_mark_dirty(b->surface);
    // Keeps a DIB section's own memory in step; otherwise the next load_from_dib would overwrite
    // the new rows with the old ones.
    b->store_to_dib();
    return copied;
}
