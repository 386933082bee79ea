#pragma once
// The pixel core under both image classes of the library: 1, 4, 8, 24 and 32 bits per pixel, a palette
// for the indexed depths and an optional alpha plane of one byte per pixel. Rows are numbered from the
// TOP: row 0 is the top row and lies first in memory, and every (x, y) of this header counts y from the
// top edge. The image classes above translate where they count otherwise.
//
// Memory layout per row (as a device-independent bitmap): rows padded to 4 bytes; 24 and 32 bits hold
// blue, green, red (and a fourth byte); 1 and 4 bits pack the leftmost pixel in the high bits.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::image {

// The colour quad of the imaging kit: blue, green, red and a reserved byte that carries alpha where a
// reader asks for it.
struct rgb_quad {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;
    friend bool operator==(const rgb_quad&, const rgb_quad&) = default;
};

// COLORREF is 0x00BBGGRR.
constexpr rgb_quad rgb_from_colorref(std::uint32_t c) {
    return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c), 0};
}
constexpr std::uint32_t colorref_from_rgb(rgb_quad q) {
    return static_cast<std::uint32_t>(q.red) | static_cast<std::uint32_t>(q.green) << 8 |
           static_cast<std::uint32_t>(q.blue) << 16;
}

// The largest pixel buffer any image may have; a header asking for more is refused before allocation.
constexpr std::size_t max_image_bytes = std::size_t(512) << 20;
constexpr int max_image_side = 1 << 20;
// The most pixels any image may have, whatever its depth: as many as fit the buffer limit at 32 bits, so
// that a picture of few bits per pixel can still be converted to full colour (which every drawing and
// image operation does) without growing past the limit.
constexpr std::size_t max_image_pixels = max_image_bytes / 4;

// Bytes per row for a width and depth, or 0 when the width or depth is out of range.
std::size_t row_bytes_for(int width, int bits_per_pixel);
// True when an image of that size and depth may be made (positive sides, no overflow, inside the limit).
bool is_size_allowed(int width, int height, int bits_per_pixel);

enum class resample_mode { bilinear = 0, nearest = 1 };

class pixel_image {
public:
    pixel_image() = default;

    // Makes a new image; pixels and palette are cleared to 0 (black), or every byte of the pixels set to
    // fill (0xFF: white at 24 and 32 bits); no alpha plane. False (and an empty image) for a depth other
    // than 1, 4, 8, 24, 32, a side below 1 or a size over the limit.
    bool create(int width, int height, int bits_per_pixel, std::uint8_t fill = 0);
    // The same, its pixels copied from rows of that many bytes each (row_bytes_for), without clearing
    // them first; false when the bytes are too few.
    bool create_from(int width, int height, int bits_per_pixel, std::span<const std::uint8_t> rows);
    void destroy();

    bool empty() const { return pixels_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    int bits_per_pixel() const { return bpp_; }
    std::size_t pitch() const { return pitch_; }
    bool is_indexed() const { return bpp_ > 0 && bpp_ <= 8; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Row y counted from the top.
    std::uint8_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * pitch_; }
    const std::uint8_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * pitch_; }
    std::uint8_t* bits() { return pixels_.data(); }
    const std::uint8_t* bits() const { return pixels_.data(); }
    std::size_t bits_size() const { return pixels_.size(); }

    // Palette: 2, 16 or 256 entries for the indexed depths, none otherwise.
    std::span<rgb_quad> palette() { return palette_; }
    std::span<const rgb_quad> palette() const { return palette_; }
    void set_gray_palette();
    // The palette entry nearest to the colour (sum of squared channel differences; first wins a tie).
    int nearest_index(rgb_quad c) const;
    bool is_gray_palette() const;

    // Pixel access, (x, y) from the top-left. Reads outside give index 0 and a zero colour; writes outside
    // are ignored. color() puts the pixel's alpha into reserved when the image has alpha, else 0.
    int index(int x, int y) const;
    void set_index(int x, int y, int index);
    rgb_quad color(int x, int y) const;
    // Writes the colour (indexed images: the nearest palette entry); with set_alpha the reserved byte
    // becomes the pixel's alpha (in the plane, or the fourth byte of a 32-bit image with inline alpha).
    void set_color(int x, int y, rgb_quad c, bool set_alpha = false);

    // Alpha: either a separate plane (any depth), or the fourth byte of 32-bit pixels when inline alpha
    // is on. has_alpha() is true for either; alpha() is 255 where there is none.
    bool has_alpha() const { return !alpha_.empty() || inline_alpha_; }
    bool has_alpha_plane() const { return !alpha_.empty(); }
    bool inline_alpha() const { return inline_alpha_; }
    void set_inline_alpha(bool on) { inline_alpha_ = on && bpp_ == 32; }
    void create_alpha_plane(std::uint8_t fill = 255);
    void drop_alpha_plane() { alpha_.clear(); alpha_.shrink_to_fit(); }
    std::uint8_t alpha(int x, int y) const;
    void set_alpha(int x, int y, std::uint8_t a);
    std::span<std::uint8_t> alpha_plane() { return alpha_; }
    std::span<const std::uint8_t> alpha_plane() const { return alpha_; }

    // A copy of this image at another depth (1, 4, 8 use the nearest entries of the palette given, or of
    // a gray ramp when none is given). Alpha moves along: a plane stays a plane; converting to 32 bits
    // moves any alpha into the fourth byte (inline), converting from 32-bit inline alpha makes a plane.
    pixel_image converted_to(int bits_per_pixel, std::span<const rgb_quad> palette = {}) const;

    // The rectangle [left, right) x [top, bottom), clamped to the image; empty when nothing is left.
    pixel_image cropped(int left, int top, int right, int bottom) const;
    // A resampled copy; an empty image for a side below 1.
    pixel_image resampled(int new_width, int new_height, resample_mode mode) const;
    void mirror();  // left to right
    void flip();    // top to bottom

private:
    int width_ = 0;
    int height_ = 0;
    int bpp_ = 0;
    std::size_t pitch_ = 0;
    bool inline_alpha_ = false;
    std::vector<std::uint8_t> pixels_;
    std::vector<rgb_quad> palette_;
    std::vector<std::uint8_t> alpha_;
};

// The kit's HSL form in a colour quad: lightness in blue, saturation in green, hue in red, all 0-255.
rgb_quad rgb_to_hsl(rgb_quad rgb);
rgb_quad hsl_to_rgb(rgb_quad hsl);

}  // namespace platform::image
