/*
 * Reads and writes single pixels through a small cache: the address of the bitmap, its pitch and
 * depth, and the last row used. Public pixel operations check the coordinates, refresh a stale
 * cache and then let select_pixel compute the address; images under 24 bits go through the slower
 * CImage calls instead. Copying, cropping and loading build on these operations and end with at
 * least 24 bits when they succeed. Whatever replaces or destroys the bitmap must reset or refresh
 * the cache, since its pointers lead straight into pixel memory.
 */
#include "zln/foundation/image/fast_image.h"

#include <algorithm>
#include <cmath>

#include "zln/foundation/text/format.h"
#include "platform/gfx/gfx_constants.h"
#include "platform/gfx/system_values.h"
#include "platform/image/image_codec.h"
#include "zln/foundation/ui/message_box_hook.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

namespace {

constexpr COLORREF white = 0xFFFFFF;

COLORREF make_colorref(int red, int green, int blue) {
    return static_cast<COLORREF>(red & 0xFF) | static_cast<COLORREF>(green & 0xFF) << 8 |
           static_cast<COLORREF>(blue & 0xFF) << 16;
}

// Only for the trace text: on a 64-bit system the upper half of the address is dropped to suit
// %#x.
unsigned low_bits(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

}  // namespace

cl_fast_image::cl_fast_image() { reset_cache(); }

cl_fast_image::cl_fast_image(int width, int height, int bits_per_pixel) {
    reset_cache();
    create_image(width, height, bits_per_pixel, 0);
}

cl_fast_image::cl_fast_image(const cl_fast_image& other) : CImage(other) {
    // The reset has to come before the two copies below, because it also clears reserved_ and
    // color_. The cached pointers are not taken over, as they point into the other image's pixels.
    reset_cache();
    std::copy(std::begin(other.reserved_), std::end(other.reserved_), std::begin(reserved_));
    color_ = other.color_;
}

cl_fast_image& cl_fast_image::operator=(const cl_fast_image& other) {
    if (this == &other) return *this;
    CImage::operator=(other);
    reset_cache();
    std::copy(std::begin(other.reserved_), std::end(other.reserved_), std::begin(reserved_));
    color_ = other.color_;
    get_pixel_error_shown_ = false;
    return *this;
}

cl_fast_image::~cl_fast_image() { reset_cache(); }

// Forgets the pointers without touching the pixels. The depth of 0 makes fill_cache_if_needed
// refill the cache at the next pixel access. get_pixel_error_shown_ is left alone, so callers that
// start a new picture clear it themselves.
void cl_fast_image::reset_cache() {
    bits_base_ = row_pointer_ = pixel_pointer_ = nullptr;
    bytes_per_pixel_ = 0;
    cached_row_ = -1;
    pitch_ = 0;
    cached_bits_per_pixel_ = 0;
    std::fill(std::begin(reserved_), std::end(reserved_), 0);
    color_ = white;
}

bool cl_fast_image::create_image(int width, int height, int bits_per_pixel, unsigned flags) {
    reset_cache();
    get_pixel_error_shown_ = false;
    bool created = Create(width, height, bits_per_pixel, flags);
    update_cache();
    return created;
}

void cl_fast_image::update_cache() {
    // A null image returns before anything is cleared; code that destroys the bitmap therefore
    // calls reset_cache itself.
    if (IsNull()) return;
    cached_row_ = -1;
    bits_base_ = row_pointer_ = pixel_pointer_ = nullptr;
    cached_bits_per_pixel_ = GetBPP();
    // Below 24 bits a pixel has no bytes of its own, so only the depth is remembered and
    // bits_base_ stays null. Otherwise a pixel takes 24 / 8 = 3 or 32 / 8 = 4 bytes.
    if (cached_bits_per_pixel_ >= 24) {
        bits_base_ = GetBits();
        bytes_per_pixel_ = cached_bits_per_pixel_ / 8;
        pitch_ = GetPitch();
    }
}

// Must run before select_pixel, which trusts the cached pointers. For an image under 24 bits
// bits_base_ is null, so the address test is skipped and the depth alone decides.
void cl_fast_image::fill_cache_if_needed() {
    // A bitmap replaced behind the cache's back (through the base class) is noticed here as well.
    if ((cached_bits_per_pixel_ == 0 && GetBPP() != 0) || (bits_base_ && bits_base_ != GetBits()) ||
        (cached_bits_per_pixel_ != GetBPP()))
        update_cache();
}

void cl_fast_image::set_current_row(int y) {
    if (IsNull() || y < 0 || y >= GetHeight()) return;
    if (!bits_base_ || bits_base_ != GetBits()) update_cache();
    if (!bits_base_) return;  // under 24 bits there is no row memory to point at
    cached_row_ = y;
    row_pointer_ = pixel_pointer_ = bits_base_ + static_cast<std::ptrdiff_t>(y) * pitch_;
}

// Checks neither range nor depth: callers must have done both. With a pitch of 32 and 3 bytes per
// pixel, x = 5 and y = 2 give offset 2 * 32 + 5 * 3 = 79. Staying in one row skips the row
// calculation, so loops that run along x inside y are the cheaper ones.
std::uint8_t* cl_fast_image::select_pixel(int x, int y) {
    if (y != cached_row_ || !row_pointer_) {
        if (!bits_base_) update_cache();
        row_pointer_ = bits_base_ + static_cast<std::ptrdiff_t>(y) * pitch_;
        cached_row_ = y;
    }
    pixel_pointer_ = row_pointer_ + static_cast<std::ptrdiff_t>(x) * bytes_per_pixel_;
    return pixel_pointer_;
}

void cl_fast_image::set_pixel(int x, int y, COLORREF color) {
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return;
    fill_cache_if_needed();
    if (GetBPP() < 24) {
        CImage::SetPixel(x, y, color);
        return;
    }
    std::uint8_t* p = select_pixel(x, y);
    // COLORREF keeps red in its low byte, while memory starts with blue: 0x332211 is stored as 33
    // 22 11. The fourth byte of a 32-bit pixel is not written, so its alpha survives.
    p[2] = static_cast<std::uint8_t>(color);
    p[1] = static_cast<std::uint8_t>(color >> 8);
    p[0] = static_cast<std::uint8_t>(color >> 16);
}

void set_pixel(cl_fast_image& image, int x, int y, COLORREF color) { image.set_pixel(x, y, color); }

void cl_fast_image::set_pixel_rgb(int x, int y, std::uint32_t rrggbb) {
    // Swaps the outer bytes and keeps green in place: 0x112233 becomes the COLORREF 0x332211.
    set_pixel(x, y, (rrggbb >> 16 & 0xFF) | (rrggbb & 0xFF00) | (rrggbb & 0xFF) << 16);
}

void cl_fast_image::set_pixel_rgb_parts(int x, int y, int red, int green, int blue) {
    set_pixel(x, y, make_colorref(red, green, blue));
}

void cl_fast_image::set_alpha(int x, int y, int alpha) {
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight() || GetBPP() != 32) return;
    fill_cache_if_needed();
    select_pixel(x, y)[3] = static_cast<std::uint8_t>(alpha);
}

int cl_fast_image::get_alpha(int x, int y) {
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return 0;
    if (GetBPP() != 32) return 255;
    fill_cache_if_needed();
    return select_pixel(x, y)[3];
}

COLORREF cl_fast_image::get_pixel(int x, int y) {
    if (x < 0 || x >= GetWidth() || y < 0 || y >= GetHeight()) {
        // Once per image: a loop over a smaller image would otherwise raise a box for every pixel.
        if (!get_pixel_error_shown_) {
            // Set before the call, so that a read outside this image while the box is being
            // handled cannot raise a second one.
            get_pixel_error_shown_ = true;
            call_message_box_hook("Error in GetPixel", "", 0);
        }
        return white;
    }
    fill_cache_if_needed();
    if (GetBPP() < 24) return CImage::GetPixel(x, y);
    const std::uint8_t* p = select_pixel(x, y);
    return make_colorref(p[2], p[1], p[0]);
}

COLORREF cl_fast_image::get_pixel_or_white(int x, int y) {
    if (x < 0 || x >= GetWidth() || y < 0 || y >= GetHeight()) return white;
    return get_pixel(x, y);
}

// The caller provides room for four bytes. Coordinates outside the image give 255, 255, 255, 0 and
// count as an error, as in get_pixel.
void cl_fast_image::get_pixel_bytes(std::uint8_t* out, int x, int y) {
    COLORREF c = get_pixel(x, y);
    out[0] = static_cast<std::uint8_t>(c >> 16);
    out[1] = static_cast<std::uint8_t>(c >> 8);
    out[2] = static_cast<std::uint8_t>(c);
    out[3] = 0;
}

void cl_fast_image::replace_gray_with_button_face() {
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    update_cache();
    for (int x = 0; x < GetWidth(); ++x)
        for (int y = 0; y < GetHeight(); ++y)
            if (get_pixel(x, y) == 0xC0C0C0) set_pixel(x, y, face);
}

// The target gets at least 24 bits, so an 8-bit source becomes a 24-bit copy and a 32-bit one
// keeps its depth. An empty source is refused before the target is touched, but once the target is
// destroyed a failed creation does not bring its old picture back.
bool copy_fast_image(cl_fast_image& target, cl_fast_image& source) {
    if (source.IsNull() || source.GetWidth() < 1) return false;
    if (&target == &source) return true;
    if (!target.IsNull()) {
        target.Destroy();
        target.reset_cache();
    }
    int width = source.GetWidth(), height = source.GetHeight();
    // The alpha flag comes along, so that a copy of an image with alpha saves its alpha too.
    unsigned flags = source.HasAlphaChannel() ? CImage::createAlphaChannel : 0;
    if (!target.create_image(width, height, std::max(24, source.GetBPP()), flags)) return false;
    // The loop below reads the cached depth and calls select_pixel on the source directly, so both
    // need a current cache.
    source.update_cache();
    bool four_bytes = source.GetBPP() >= 32;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            target.set_pixel(x, y, source.get_pixel(x, y));
            if (four_bytes) {
                // get_pixel and set_pixel carry only the three colours, so the fourth byte is
                // copied separately, whether or not the image is flagged as having alpha.
                std::uint8_t alpha = source.cached_bits_per_pixel_ < 32 ? 255 : source.select_pixel(x, y)[3];
                target.select_pixel(x, y)[3] = alpha;
            }
        }
    }
    return true;
}

std::string cl_fast_image::get_info_text() const {
    if (IsNull() || GetWidth() <= 0)
        return format("NOT VALID pbase: %#x pbuf: %#x BMP: %#x DC: %#x", low_bits(bits_base_), low_bits(pixel_pointer_), 0, 0);
    return format("BPP: %d Size: %d,%d pbase: %#x pbuf: %#x BMP: %#x DC: %#x", GetBPP(), GetWidth(), GetHeight(),
                  low_bits(bits_base_), low_bits(pixel_pointer_), 0, 0);
}

bool cl_fast_image::make_high_color() {
    if (IsNull() || GetWidth() <= 0) return false;
    if (GetBPP() >= 24) return true;
    {
        ZLN_TRACE("cl_fast_image::make_high_color", 0, 0);
        trace("MAKE HIGH COLOR: %s", get_info_text());
    }
    // The depth is raised by way of a second image: copy_fast_image destroys this bitmap before
    // creating the new one, so the colours must already be saved elsewhere.
    cl_fast_image temporary(GetWidth(), GetHeight(), 24);
    for (int y = 0; y < GetHeight(); ++y)
        for (int x = 0; x < GetWidth(); ++x) temporary.set_pixel(x, y, CImage::GetPixel(x, y));
    copy_fast_image(*this, temporary);
    ZLN_TRACE("cl_fast_image::make_high_color", 0, 0);
    trace("AFTER MAKE HIGH COLOR: %s", get_info_text());
    return true;
}

bool cl_fast_image::crop(int x1, int y1, int x2, int y2, cl_fast_image* target) {
    if (IsNull()) return false;
    int width = GetWidth(), height = GetHeight();
    // The corners are edges, not pixel indexes, so width and height themselves are allowed. They
    // may come in either order, and a rectangle left without area after clamping is refused.
    x1 = std::clamp(x1, 0, width);
    x2 = std::clamp(x2, 0, width);
    y1 = std::clamp(y1, 0, height);
    y2 = std::clamp(y2, 0, height);
    if (x1 == x2 || y1 == y2) return false;
    // Turns distances from the bottom into rows from the top: at height 100, y values of 10 and 30
    // give top 70 and bottom 90.
    int top = height - std::max(y1, y2);
    int bottom = height - std::min(y1, y2);
    // A separate image holds the cut-out, because without a target the copy below destroys the
    // very bitmap it was taken from.
    cl_fast_image rectangle;
    rectangle.pixels() = pixels().cropped(std::min(x1, x2), top, std::max(x1, x2), bottom);
    if (rectangle.IsNull()) return false;
    return copy_fast_image(target ? *target : *this, rectangle);
}

long cl_fast_image::Load(const std::string& path) {
    // The old picture goes before the file is read, so a failed load does not restore it.
    if (!IsNull() && GetWidth() > 0) {
        Destroy();
        reset_cache();
    }
    get_pixel_error_shown_ = false;
    long status = CImage::Load(path);
    if (status < 0) {
        ZLN_TRACE("cl_fast_image::Load", 0, 0);
        trace("Failed to load image: %s", path);
        return status;
    }
    reset_cache();
    if (GetBPP() < 24) make_high_color();
    return status;
}

bool is_whole_picture_file(const std::string& path) {
    ::platform::image::pixel_image pixels;
    return ::platform::image::load_file(path, ::platform::image::image_format::unknown, pixels) && !pixels.empty();
}

double get_pixel_intensity(COLORREF color, int mode) {
    int red = static_cast<int>(color & 0xFF), green = static_cast<int>(color >> 8 & 0xFF), blue = static_cast<int>(color >> 16 & 0xFF);
    switch (mode) {
        // The added 0.54999 makes fractions from about .45 round up. Red 30, green 20 and blue 10
        // give 9 + 11.8 + 1.1 = 21.9, then 22.44999, and so 22; modes 1 and 2 give 30 and 10 for
        // the same colour.
        case 0: return std::floor(0.3 * red + 0.59 * green + 0.11 * blue + 0.05 + 0.49999);
        case 1: return std::max({red, green, blue});
        case 2: return std::min({red, green, blue});
        default: return 0;
    }
}

}  // namespace zln
