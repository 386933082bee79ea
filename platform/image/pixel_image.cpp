/*
 * Keeps a bitmap in memory as packed rows, a palette and optional alpha, and makes converted,
 * cropped or scaled copies of it. The two create methods set the sizes, depth, pitch, pixel buffer
 * and palette together, and the other methods rely on these agreeing. Single-pixel work goes
 * through the index, colour and alpha accessors, which check bounds and hide how a depth packs its
 * bits. Copying operations build a second image and fill it through those accessors or by moving
 * whole bytes, while mirroring and flipping swap pixels in place. The HSL functions at the end
 * work on a lone colour and touch no image.
 */
#include "platform/image/pixel_image.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::image {

namespace {

bool is_depth(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32; }

// Channel differences stay within -255 to 255, so the sum of three squares in nearest_index is at
// most 195075 and fits an int.
int square(int v) { return v * v; }

}  // namespace

std::size_t row_bytes_for(int width, int bits_per_pixel) {
    if (width < 1 || width > max_image_side || !is_depth(bits_per_pixel)) return 0;
    // Rounds the row up to whole 32-bit units: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32
    // gives 8 units, so 32 bytes, of which the last 2 are padding.
    std::size_t bits = static_cast<std::size_t>(width) * static_cast<std::size_t>(bits_per_pixel);
    return ((bits + 31) / 32) * 4;
}

bool is_size_allowed(int width, int height, int bits_per_pixel) {
    std::size_t row = row_bytes_for(width, bits_per_pixel);
    if (row == 0 || height < 1 || height > max_image_side) return false;
    // The pixel cap bounds both buffers: a row takes at most 4 bytes a pixel at every depth, so the pixel
    // buffer stays within max_image_bytes, and the alpha plane (a byte a pixel) within a quarter of it.
    static_assert(max_image_pixels * 4 == max_image_bytes);
    // Both sides are widened before multiplying because two sides of 2^20 would overflow an int.
    // The cap is 2^27 pixels: 16384 x 8192 just passes, one more row does not.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) <= max_image_pixels;
}

bool pixel_image::create(int width, int height, int bits_per_pixel, std::uint8_t fill) {
    // Clearing first means a refused size leaves an empty image, and no alpha plane of the old
    // dimensions survives into the new one.
    destroy();
    if (!is_size_allowed(width, height, bits_per_pixel)) return false;
    width_ = width;
    height_ = height;
    bpp_ = bits_per_pixel;
    pitch_ = row_bytes_for(width, bits_per_pixel);
    pixels_.assign(pitch_ * static_cast<std::size_t>(height), fill);
    // The palette has one entry for each value the pixel bits can hold (2, 16 or 256), which is
    // why color() can look up a stored index without a range check. Keep that size if the palette
    // is ever replaced.
    if (bpp_ <= 8) palette_.assign(std::size_t(1) << bpp_, rgb_quad{});
    return true;
}

// The rows must not point into this image's own pixels, since destroy() empties them before the
// copy is made.
bool pixel_image::create_from(int width, int height, int bits_per_pixel, std::span<const std::uint8_t> rows) {
    destroy();
    if (!is_size_allowed(width, height, bits_per_pixel)) return false;
    const std::size_t pitch = row_bytes_for(width, bits_per_pixel), size = pitch * static_cast<std::size_t>(height);
    // Surplus bytes are accepted and ignored; only too few are refused. The rows must already have
    // the padded pitch of row_bytes_for, as they are copied in one block.
    if (rows.size() < size) return false;
    width_ = width;
    height_ = height;
    bpp_ = bits_per_pixel;
    pitch_ = pitch;
    pixels_.assign(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(size));
    if (bpp_ <= 8) palette_.assign(std::size_t(1) << bpp_, rgb_quad{});
    return true;
}

void pixel_image::destroy() {
    width_ = height_ = bpp_ = 0;
    pitch_ = 0;
    // Inline alpha is only valid at 32 bits, so the flag must not outlive the pixels it describes.
    inline_alpha_ = false;
    pixels_ = {};
    palette_ = {};
    alpha_ = {};
}

// Spreads the entries evenly from black to white. With 16 entries the step is 17, so entry 5
// becomes 5 * 255 / 15 = 85; with 2 entries they are 0 and 255. Images without a palette are left
// alone.
void pixel_image::set_gray_palette() {
    if (palette_.empty()) return;
    int n = static_cast<int>(palette_.size());
    for (int i = 0; i < n; ++i) {
        auto v = static_cast<std::uint8_t>(n == 1 ? 0 : i * 255 / (n - 1));
        palette_[static_cast<std::size_t>(i)] = {v, v, v, 0};
    }
}

// Tests only that each entry is neutral, not that the entries rise in order, so a shuffled gray
// palette or an all-black one passes too. A pixel's index is therefore not necessarily its
// brightness.
bool pixel_image::is_gray_palette() const {
    if (palette_.empty()) return false;
    return std::all_of(palette_.begin(), palette_.end(),
                       [](const rgb_quad& q) { return q.red == q.green && q.green == q.blue; });
}

// The reserved byte takes no part in the distance. An exact match ends the search early, which
// cannot change the result because only a strictly smaller distance replaces the best entry.
// Without a palette the answer is 0.
int pixel_image::nearest_index(rgb_quad c) const {
    int best = 0;
    int best_distance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const rgb_quad& p = palette_[i];
        int d = square(p.red - c.red) + square(p.green - c.green) + square(p.blue - c.blue);
        if (d < best_distance) {
            best_distance = d;
            best = static_cast<int>(i);
            if (d == 0) break;
        }
    }
    return best;
}

int pixel_image::index(int x, int y) const {
    if (!inside(x, y) || !is_indexed()) return 0;
    const std::uint8_t* r = row(y);
    switch (bpp_) {
        case 8: return r[x];
        // Even x sits in the high half of the byte: x = 5 reads byte 2 and its low four bits.
        case 4: return (r[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
        // Only 1 bit per pixel is left here. x = 10 reads byte 1 shifted right by 7 - 2 = 5.
        default: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

void pixel_image::set_index(int x, int y, int value) {
    if (!inside(x, y) || !is_indexed()) return;
    // Clamping keeps a large value from spilling into the neighbouring pixel's bits below: 20 in a
    // 4-bit image is stored as 15.
    value = std::clamp(value, 0, static_cast<int>(palette_.size()) - 1);
    std::uint8_t* r = row(y);
    switch (bpp_) {
        case 8: r[x] = static_cast<std::uint8_t>(value); break;
        case 4: {
            int shift = (x & 1) ? 0 : 4;
            // Clears this pixel's half of the byte and then sets it, so the pixel sharing the byte
            // keeps its value.
            r[x >> 1] = static_cast<std::uint8_t>((r[x >> 1] & ~(0x0F << shift)) | (value << shift));
            break;
        }
        default: {
            int shift = 7 - (x & 7);
            r[x >> 3] = static_cast<std::uint8_t>((r[x >> 3] & ~(1 << shift)) | (value << shift));
        }
    }
}

rgb_quad pixel_image::color(int x, int y) const {
    if (!inside(x, y)) return {};
    rgb_quad c;
    if (is_indexed()) {
        c = palette_[static_cast<std::size_t>(index(x, y))];
    } else {
        const std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * static_cast<std::size_t>(bpp_ / 8);
        c = {p[0], p[1], p[2], 0};
    }
    // The fourth byte of a 32-bit pixel counts as alpha only when inline alpha is on; otherwise
    // whatever it holds is ignored and reserved is 0.
    c.reserved = has_alpha() ? alpha(x, y) : 0;
    return c;
}

// At 32 bits the fourth byte is not touched by the colour write itself. It changes only through
// set_alpha, and so only if inline alpha is on and there is no plane.
void pixel_image::set_color(int x, int y, rgb_quad c, bool set_alpha_too) {
    if (!inside(x, y)) return;
    if (is_indexed()) {
        set_index(x, y, nearest_index(c));
    } else {
        std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * static_cast<std::size_t>(bpp_ / 8);
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
    }
    if (set_alpha_too) set_alpha(x, y, c.reserved);
}

void pixel_image::create_alpha_plane(std::uint8_t fill) {
    if (empty()) return;
    // The plane is packed at width_ bytes a row without padding, so its offsets use width_ and
    // never pitch_. An existing plane is overwritten with fill.
    alpha_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
}

std::uint8_t pixel_image::alpha(int x, int y) const {
    if (!inside(x, y)) return 0;
    // A plane takes precedence over inline alpha when an image has both; set_alpha follows the
    // same order, so reads and writes meet the same byte.
    if (!alpha_.empty()) return alpha_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    if (inline_alpha_) return row(y)[static_cast<std::size_t>(x) * 4 + 3];
    return 255;
}

// An image with neither form of alpha drops the value silently, so callers must create the plane
// or turn inline alpha on beforehand.
void pixel_image::set_alpha(int x, int y, std::uint8_t a) {
    if (!inside(x, y)) return;
    if (!alpha_.empty()) {
        alpha_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = a;
    } else if (inline_alpha_) {
        row(y)[static_cast<std::size_t>(x) * 4 + 3] = a;
    }
}

pixel_image pixel_image::converted_to(int bits_per_pixel, std::span<const rgb_quad> palette) const {
    pixel_image out;
    if (empty() || !out.create(width_, height_, bits_per_pixel)) return out;
    if (out.is_indexed()) {
        // A source palette that fits is carried over. From 4 to 8 bits the 16 entries are copied
        // and the other 240 stay black; from 8 to 4 bits it does not fit and the gray ramp is used
        // instead.
        if (palette.empty() && is_indexed() && palette_.size() <= out.palette_.size()) {
            std::copy(palette_.begin(), palette_.end(), out.palette_.begin());
        } else if (palette.empty()) {
            out.set_gray_palette();
        } else {
            std::size_t n = std::min(palette.size(), out.palette_.size());
            std::copy(palette.begin(), palette.begin() + static_cast<std::ptrdiff_t>(n), out.palette_.begin());
        }
    }
    // With the palette carried over, indices are copied as they are. Going through the nearest
    // colour would merge duplicate entries into the first of them, besides being slower.
    bool same_palette = is_indexed() && out.is_indexed() && palette.empty() && palette_.size() <= out.palette_.size();
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (same_palette) {
                out.set_index(x, y, index(x, y));
            } else {
                out.set_color(x, y, color(x, y));
            }
        }
    }
    bool alpha_wanted = has_alpha();
    if (alpha_wanted && bits_per_pixel == 32) {
        // The flag is set on the copy without making a plane, so the values have a single home.
        // alpha() reads the source from its plane or fourth byte alike.
        out.inline_alpha_ = true;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) out.row(y)[static_cast<std::size_t>(x) * 4 + 3] = alpha(x, y);
    } else if (alpha_wanted) {
        // The plane has to exist before the loop, as set_alpha would otherwise discard the values.
        out.create_alpha_plane();
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) out.set_alpha(x, y, alpha(x, y));
    } else if (bits_per_pixel == 32) {
        // Without source alpha the fourth byte is filled with 255, so the picture stays opaque if
        // inline alpha is switched on later.
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) out.row(y)[static_cast<std::size_t>(x) * 4 + 3] = 255;
    }
    return out;
}

pixel_image pixel_image::cropped(int left, int top, int right, int bottom) const {
    pixel_image out;
    if (empty()) return out;
    // Edges outside the image are pulled in: left = -5 and right = 10 give columns 0 to 9. A
    // reversed or fully outside rectangle ends up with no width or height and yields an empty
    // image.
    left = std::clamp(left, 0, width_);
    right = std::clamp(right, 0, width_);
    top = std::clamp(top, 0, height_);
    bottom = std::clamp(bottom, 0, height_);
    if (right <= left || bottom <= top || !out.create(right - left, bottom - top, bpp_)) return out;
    out.palette_ = palette_;
    out.inline_alpha_ = inline_alpha_;
    if (!alpha_.empty()) out.create_alpha_plane();
    for (int y = top; y < bottom; ++y) {
        // From 8 bits up a pixel fills whole bytes and the row part is copied at once, inline
        // alpha included. At 1 and 4 bits the left edge may fall inside a byte, so pixels are
        // moved one at a time.
        if (bpp_ >= 8) {
            std::size_t bytes = static_cast<std::size_t>(bpp_ / 8);
            std::copy_n(row(y) + static_cast<std::size_t>(left) * bytes, static_cast<std::size_t>(right - left) * bytes,
                        out.row(y - top));
        } else {
            for (int x = left; x < right; ++x) out.set_index(x - left, y - top, index(x, y));
        }
        if (!alpha_.empty())
            for (int x = left; x < right; ++x) out.set_alpha(x - left, y - top, alpha(x, y));
    }
    return out;
}

pixel_image pixel_image::resampled(int new_width, int new_height, resample_mode mode) const {
    pixel_image out;
    if (empty() || new_width < 1 || new_height < 1) return out;
    // Blending produces colours the palette may not hold, so bilinear output of an indexed image
    // is 24-bit. Nearest only repeats existing pixels and keeps depth and palette.
    int depth = is_indexed() ? 24 : bpp_;
    if (mode == resample_mode::nearest && is_indexed()) depth = bpp_;
    if (!out.create(new_width, new_height, depth)) return out;
    out.inline_alpha_ = inline_alpha_ && depth == 32;
    if (depth == bpp_) out.palette_ = palette_;
    bool plane = !alpha_.empty();
    if (plane) out.create_alpha_plane();
    // Source pixels per target pixel: going from 4 columns to 2 gives 2.0, so nearest picks
    // columns 0 and 2.
    double sx = static_cast<double>(width_) / new_width;
    double sy = static_cast<double>(height_) / new_height;
    for (int y = 0; y < new_height; ++y) {
        for (int x = 0; x < new_width; ++x) {
            if (mode == resample_mode::nearest) {
                // The lower bound of the two guards against a rounded product landing one past the
                // last column.
                int ox = std::min(width_ - 1, static_cast<int>(x * sx));
                int oy = std::min(height_ - 1, static_cast<int>(y * sy));
                if (out.is_indexed()) {
                    out.set_index(x, y, index(ox, oy));
                } else {
                    std::size_t bytes = static_cast<std::size_t>(depth / 8);
                    std::copy_n(row(oy) + static_cast<std::size_t>(ox) * bytes, bytes,
                                out.row(y) + static_cast<std::size_t>(x) * bytes);
                }
                if (plane) out.set_alpha(x, y, alpha(ox, oy));
                continue;
            }
            // Bilinear, sampling at pixel centres.
            double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, static_cast<double>(width_ - 1));
            // Halving 4 rows puts target row 0 at 0.5 * 2 - 0.5 = 0.5, midway between source rows
            // 0 and 1. Doubling 2 rows gives -0.25 for row 0, which the clamp turns into 0.
            double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, static_cast<double>(height_ - 1));
            int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            // On the last column or row the second sample falls back to the same pixel, so nothing
            // is read past the edge.
            int x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
            double ax = fx - x0, ay = fy - y0;
            rgb_quad c00 = color(x0, y0), c10 = color(x1, y0), c01 = color(x0, y1), c11 = color(x1, y1);
            auto mix = [&](auto pick) {
                double top = pick(c00) * (1 - ax) + pick(c10) * ax;
                double bottom = pick(c01) * (1 - ax) + pick(c11) * ax;
                return static_cast<std::uint8_t>(std::lround(top * (1 - ay) + bottom * ay));
            };
            rgb_quad c{mix([](rgb_quad q) { return q.blue; }), mix([](rgb_quad q) { return q.green; }),
                       mix([](rgb_quad q) { return q.red; }), mix([](rgb_quad q) { return q.reserved; })};
            // Alpha was blended like a fourth channel, because color() delivered it in reserved.
            // It lands in the plane or the fourth byte, whichever the copy was given above.
            out.set_color(x, y, c, has_alpha());
        }
    }
    return out;
}

void pixel_image::mirror() {
    for (int y = 0; y < height_; ++y) {
        // Stops at the middle: with width 5, columns 0 and 4 then 1 and 3 swap, and column 2
        // stays. Going on would swap them back.
        for (int x = 0; x < width_ / 2; ++x) {
            int other = width_ - 1 - x;
            if (is_indexed()) {
                int a = index(x, y), b = index(other, y);
                set_index(x, y, b);
                set_index(other, y, a);
            } else {
                std::size_t bytes = static_cast<std::size_t>(bpp_ / 8);
                std::swap_ranges(row(y) + x * bytes, row(y) + (x + 1) * bytes, row(y) + other * bytes);
            }
            // Only a separate plane needs its own swap; inline alpha moved with the pixel bytes.
            if (!alpha_.empty()) {
                std::uint8_t a = alpha(x, y);
                set_alpha(x, y, alpha(other, y));
                set_alpha(other, y, a);
            }
        }
    }
}

void pixel_image::flip() {
    for (int y = 0; y < height_ / 2; ++y) {
        // Whole rows are swapped, padding included, so this works for any depth without unpacking
        // pixels. An odd middle row stays where it is.
        std::swap_ranges(row(y), row(y) + pitch_, row(height_ - 1 - y));
        if (!alpha_.empty()) {
            auto a = alpha_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
            auto b = alpha_.begin() + static_cast<std::ptrdiff_t>(height_ - 1 - y) * width_;
            std::swap_ranges(a, a + width_, b);
        }
    }
}

// The classic integer HLS conversion on a 0-255 scale for every part.
namespace {
constexpr int hls_max = 255;
constexpr int rgb_max = 255;
// The hue given to grays, 170. hsl_to_rgb does not read the hue when saturation is 0.
constexpr int hue_undefined = hls_max * 2 / 3;

// Gives one channel by its position on the hue circle: rising from n1 to n2 below 42, level at n2
// below 127, falling back below 170, then n1. With n1 = 0, n2 = 255 and hue 21 the result is (255
// * 21 + 21) / 42 = 128. The wrap adds or removes a single turn, enough for the third of a circle
// by which hsl_to_rgb shifts.
int hue_to_rgb(int n1, int n2, int hue) {
    if (hue < 0) hue += hls_max;
    if (hue > hls_max) hue -= hls_max;
    if (hue < hls_max / 6) return n1 + (((n2 - n1) * hue + hls_max / 12) / (hls_max / 6));
    if (hue < hls_max / 2) return n2;
    if (hue < (hls_max * 2) / 3) return n1 + (((n2 - n1) * (((hls_max * 2) / 3) - hue) + hls_max / 12) / (hls_max / 6));
    return n1;
}

std::uint8_t to_byte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }
}  // namespace

rgb_quad rgb_to_hsl(rgb_quad rgb) {
    int r = rgb.red, g = rgb.green, b = rgb.blue;
    int c_max = std::max({r, g, b});
    int c_min = std::min({r, g, b});
    int l = ((c_max + c_min) * hls_max + rgb_max) / (2 * rgb_max);
    int h, s;
    if (c_max == c_min) {
        s = 0;
        h = hue_undefined;
    } else {
        // Neither divisor can be 0: the largest and smallest channel differ here, so their sum is
        // above 0 and below 510.
        if (l <= hls_max / 2) s = ((c_max - c_min) * hls_max + (c_max + c_min) / 2) / (c_max + c_min);
        else s = ((c_max - c_min) * hls_max + (2 * rgb_max - c_max - c_min) / 2) / (2 * rgb_max - c_max - c_min);
        int range = c_max - c_min;
        int r_delta = ((c_max - r) * (hls_max / 6) + range / 2) / range;
        int g_delta = ((c_max - g) * (hls_max / 6) + range / 2) / range;
        int b_delta = ((c_max - b) * (hls_max / 6) + range / 2) / range;
        if (r == c_max) h = b_delta - g_delta;
        else if (g == c_max) h = hls_max / 3 + r_delta - b_delta;
        else h = (2 * hls_max) / 3 + g_delta - r_delta;
        // Reds leaning to blue come out negative: for red 255, green 0, blue 255 the hue is 0 -
        // 42, wrapped to 213.
        if (h < 0) h += hls_max;
        if (h > hls_max) h -= hls_max;
    }
    return {to_byte(l), to_byte(s), to_byte(h), 0};
}

// The integer steps round, so a round trip may shift a channel slightly: pure red becomes
// lightness 128, saturation 255, hue 0, and returns as red 255, green 1, blue 1.
rgb_quad hsl_to_rgb(rgb_quad hsl) {
    int h = hsl.red, s = hsl.green, l = hsl.blue;
    int r, g, b;
    if (s == 0) {
        r = g = b = (l * rgb_max) / hls_max;
    } else {
        // magic2 is the highest and magic1 the lowest level a channel can take, placed evenly
        // around the lightness; the hue then decides where each channel lies between them.
        int magic2 = l <= hls_max / 2 ? (l * (hls_max + s) + hls_max / 2) / hls_max
                                      : l + s - ((l * s) + hls_max / 2) / hls_max;
        int magic1 = 2 * l - magic2;
        r = (hue_to_rgb(magic1, magic2, h + hls_max / 3) * rgb_max + hls_max / 2) / hls_max;
        g = (hue_to_rgb(magic1, magic2, h) * rgb_max + hls_max / 2) / hls_max;
        b = (hue_to_rgb(magic1, magic2, h - hls_max / 3) * rgb_max + hls_max / 2) / hls_max;
    }
    return {to_byte(b), to_byte(g), to_byte(r), 0};
}

}  // namespace platform::image
