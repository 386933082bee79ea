// The pixel work of cl_ximage: fills, display backgrounds, tiling, mean colours, recolouring and the
// size limit. Every (x, y) here counts rows from the bottom, as the kit does.
#include <algorithm>
#include <cmath>

#include "zln/foundation/globals/global_variable_table.h"
#include "platform/gfx/gfx_constants.h"
#include "platform/gfx/system_values.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/ximage.h"

namespace zln {

namespace {

using ::platform::image::colorref_from_rgb;
using ::platform::image::rgb_from_colorref;

// The match is exact: a grey of 191 or 193 is left alone.
bool is_light_gray(rgb_quad c) { return c.red == 192 && c.green == 192 && c.blue == 192; }

// The fraction is cut off before clamping, so 177.9 gives 177 and -3.2 gives 0.
std::uint8_t to_byte(double v) { return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v), 0, 255)); }

// The greyed look: the smallest channel, halfway to white.
rgb_quad greyed(rgb_quad c, rgb_quad display) {
    // Light grey stands for the background and takes the display colour, but the pixel keeps its
    // own reserved byte.
    if (is_light_gray(c)) return {display.blue, display.green, display.red, c.reserved};
    int m = std::min({c.red, c.green, c.blue});
    // With a smallest channel of 100 this is 255 - 155 * 0.5 = 177.5, stored as 177; white stays
    // 255.
    auto v = static_cast<std::uint8_t>(255 - (255 - m) * 0.5);
    return {v, v, v, c.reserved};
}

// Half the sum of the largest and smallest channel, rounded to nearest in integers: 100 and 51
// give (151 * 255 + 255) / 510 = 76.
int hsl_lightness(rgb_quad c) {
    int high = std::max({c.red, c.green, c.blue});
    int low = std::min({c.red, c.green, c.blue});
    return ((high + low) * 255 + 255) / 510;
}

}  // namespace

void cl_ximage::fill_rect(int x1, int y1, int x2, int y2, rgb_quad color) {
    if (!is_valid()) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // A rectangle wholly outside is dropped, the rest is clipped: on a width of 10, x from 12 to
    // -3 becomes 0 up to 10.
    if (x2 < 0 || y2 < 0 || x1 >= width() || y1 >= height()) return;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width());
    y2 = std::min(y2, height());
    bool indexed = bits_per_pixel() <= 8;
    // A palette image can only take a colour it already has, so the nearest entry is looked up
    // once for the whole fill.
    int index = indexed ? nearest_index(color) : 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            if (indexed) set_pixel_index(x, y, index);
            else set_pixel_color(x, y, color, false);
        }
}

void cl_ximage::fill_rect_colorref(int x1, int y1, int x2, int y2, COLORREF color) {
    fill_rect(x1, y1, x2, y2, rgb_from_colorref(color));
}

// Puts a display colour in place of exact light grey. Type 3 greys the whole image instead, and
// types 4 to 6 also resolve transparency against the display colour when the image has valid
// alpha.
void cl_ximage::swap_colors(int type) {
    if (!is_valid()) return;
    COLORREF display;
    switch (type) {
        case 1: display = 0x64C7F9; break;
        case 2: display = 0x96D2F8; break;
        case 4:
        case 5:
        case 6: display = get_global_COLORREF_value("calpha_display_color", 0, 0); break;
        default: display = GetSysColor(COLOR_BTNFACE); break;
    }
    rgb_quad d = rgb_from_colorref(display);
    bool indexed = bits_per_pixel() <= 8;
    bool alpha_types = type >= 4 && type <= 6;

    // Handled before the light grey shortcut below, since greying changes the other colours
    // whatever the display colour is. For a palette image changing the entries is enough, as the
    // pixels refer to them.
    if (type == 3) {
        if (indexed) {
            for (int i = 0; i < palette_size(); ++i) set_palette_color(i, greyed(palette_color(i), d));
        } else {
            for (int x = 0; x < width(); ++x)
                for (int y = 0; y < height(); ++y) set_pixel_color(x, y, greyed(pixel_color(x, y, false), d), false);
        }
        return;
    }
    // Replacing light grey by itself would change nothing. The alpha types go on, because their
    // transparent pixels still need the display colour.
    if ((display & 0xFFFFFF) == 0xC0C0C0 && !alpha_types) return;
    if (indexed) {
        for (int i = 0; i < palette_size(); ++i)
            if (is_light_gray(palette_color(i))) set_palette_color(i, d);
        return;
    }
    for (int x = 0; x < width(); ++x) {
        for (int y = 0; y < height(); ++y) {
            rgb_quad c = pixel_color(x, y, true);
            // One sample pixel is traced, not the whole image; an image with 10 or fewer rows or
            // columns has no such pixel.
            if (alpha_types && x == 10 && y == 10) {
                ZLN_TRACE("cl_ximage::swap_colors", 0, 0);
                std::uint32_t number = c.blue | c.green << 8 | c.red << 16 | static_cast<std::uint32_t>(c.reserved) << 24;
                trace("%d, %d: AlphaIsValid: %d AlphaGet(xx,yy): %d rgb.rgbReserved: %d RGBQ: %#x", x, y,
                      alpha_is_valid() ? 1 : 0, alpha_get(x, y), c.reserved, number);
            }
            if (alpha_types && alpha_is_valid()) {
                int a = alpha_get(x, y);
                if (type == 4 && a >= 1 && a <= 254) {
                    // Weights the pixel by its alpha and the display colour by the remainder:
                    // alpha 51, display 200 and pixel 100 give (200 * 204 + 100 * 51) / 255 = 180.
                    auto blend = [&](int dc, int pc) { return static_cast<std::uint8_t>((dc * (255 - a) + pc * a) / 255); };
                    set_pixel_color(x, y, {blend(d.blue, c.blue), blend(d.green, c.green), blend(d.red, c.red), 0}, false);
                    continue;
                }
                // Fully transparent pixels become opaque display colour in types 4 to 6. Type 6
                // makes a hard cut, treating alpha 127 like 0 while 128 keeps its colour unless it
                // is light grey.
                if (a == 0 || (type == 6 && a < 128)) {
                    set_pixel_color(x, y, d, false);
                    alpha_set(x, y, 255);
                    continue;
                }
            }
            if (is_light_gray(c)) set_pixel_color(x, y, d, false);
        }
    }
}

bool cl_ximage::tile_for_decal(int repeat_x, int repeat_y) {
    auto fail = [&] {
        ZLN_TRACE("cl_ximage::tile_for_decal", 2, 0);
        trace("Cannot create tiled image  - no pDib - mult: %d, %d", repeat_x, repeat_y);
        return false;
    };
    if (!is_valid()) return fail();
    // Multiplied as long long so that a product such as 50000 * 50000, too large for a 32-bit int,
    // still reaches the limit check intact.
    long long new_width = static_cast<long long>(repeat_x) * width();
    long long new_height = static_cast<long long>(repeat_y) * height();
    ::platform::image::kit_image tiled;
    if (new_width < 1 || new_height < 1 || new_width > ::platform::image::max_image_side ||
        new_height > ::platform::image::max_image_side ||
        !tiled.create(static_cast<int>(new_width), static_cast<int>(new_height), bits_per_pixel(), type()))
        return fail();
    bool indexed = bits_per_pixel() <= 8;
    for (int i = 0; i < palette_size(); ++i) tiled.set_palette_color(i, palette_color(i));
    bool alpha = alpha_is_valid();
    if (alpha) tiled.alpha_create();
    for (int y = 0; y < tiled.height(); ++y)
        for (int x = 0; x < tiled.width(); ++x) {
            // The remainder restarts the source at each repeat: a width of 3 repeated twice reads
            // columns 0, 1, 2, 0, 1, 2.
            int sx = x % width(), sy = y % height();
            if (indexed) tiled.set_pixel_index(x, y, pixel_index(sx, sy));
            else tiled.set_pixel_color(x, y, pixel_color(sx, sy, false), false);
            if (alpha) tiled.alpha_set(x, y, alpha_get(sx, sy));
        }
    // The image is replaced only once the tiled one is complete, so a failure above leaves it as
    // it was. Whole repeats do not shift the averages, so cached means that were right remain
    // right.
    transfer(tiled);
    return true;
}

void cl_ximage::compute_mean_colors(bool force) {
    // Zero doubles as "not computed yet", so an entirely black image is measured on each call.
    // After a change to the pixels, only force brings the means up to date.
    if (mean_lightness != 0 && !force) return;
    if (width() < 1 || height() < 1) return;
    double lightness = 0, red = 0, green = 0, blue = 0;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            rgb_quad c = pixel_color(x, y, false);
            lightness += hsl_lightness(c);
            red += c.red;
            green += c.green;
            blue += c.blue;
        }
    // Converting before multiplying keeps the pixel count of a large image from overflowing int.
    double count = static_cast<double>(width()) * height();
    mean_lightness = lightness / count;
    mean_red = red / count;
    mean_green = green / count;
    mean_blue = blue / count;
}

// Relies on the cached means, so compute_mean_colors has to run first. Mode 0 shifts each channel
// on its own; other modes keep the target's colour and vary its lightness.
rgb_quad cl_ximage::colorize_color(rgb_quad pixel, COLORREF target, int mode) const {
    rgb_quad t = rgb_from_colorref(target);
    if (mode == 0) {
        auto channel = [](double mean, double c, double goal) -> std::uint8_t {
            // Values below the mean are scaled between 0 and the goal, the others between the goal
            // and 255: with mean 100 and goal 200, 50 becomes 100, 100 becomes 200 and 255 stays
            // 255.
            if (mean > c) return to_byte(goal / mean * c);
            // Only a channel of 255 gets here, and the next formula would divide by zero.
            if (mean == 255) return 255;
            return to_byte(255 - (255 - c) / (255 - mean) * (255 - goal));
        };
        return {channel(mean_blue, pixel.blue, t.blue), channel(mean_green, pixel.green, t.green),
                channel(mean_red, pixel.red, t.red), 0};
    }
    double mean = mean_lightness;
    double l = hsl_lightness(pixel);
    // Darker pixels scale the target down: mean 128 and lightness 64 halve it. For a very light
    // image the mean is ignored, and the target is scaled by the pixel's lightness out of 255.
    if (mean > 192 || mean > l) {
        double factor = mean > 192 ? l / 255 : l / mean;
        return {to_byte(t.blue * factor), to_byte(t.green * factor), to_byte(t.red * factor), 0};
    }
    rgb_quad hsl = ::platform::image::rgb_to_hsl(t);
    // The blue field carries the lightness in this HSL value. Mean 155, pixel 205 and target 205
    // give 255 - 50 / 100 * 50 = 230. The mean is at most 192 here, so the divisor cannot be zero.
    hsl.blue = to_byte(255 - (255 - l) / (255 - mean) * (255 - hsl.blue));
    rgb_quad out = ::platform::image::hsl_to_rgb(hsl);
    out.reserved = 0;
    return out;
}

void cl_ximage::colorize(COLORREF target, bool keep_size, int mode) {
    if (!is_valid() || width() == 0 || height() == 0) return;
    // Shrinking comes first, so the means and the recolouring work on the final pixels.
    if (!keep_size) set_max_size(max_size);
    compute_mean_colors(false);
    if (bits_per_pixel() <= 8) {
        // Only the entries are recoloured, though the means they are measured against count each
        // pixel.
        for (int i = 0; i < palette_size(); ++i) set_palette_color(i, colorize_color(palette_color(i), target, mode));
    } else {
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) set_pixel_color(x, y, colorize_color(pixel_color(x, y, false), target, mode), false);
    }
    // The cached means describe the colours before the change, so they must be forced.
    compute_mean_colors(true);
}

// Only ever narrows the image, and keeps its proportions. The limit is turned into pixels by the
// quality setting: a limit of 10 means 200, 400 or 800 pixels of width for settings 0, 1 and 2,
// while 3 keeps the full size.
void cl_ximage::set_max_size(double size_limit) {
    if (!is_valid()) return;
    if (size_limit <= 0) {
        ZLN_TRACE("cl_ximage::set_max_size", 1, 0);
        trace("SET_MAX_SIZE: width not set");
        return;
    }
    int target_width;
    switch (get_global_int_value("iroof_image_quality", 0, 0)) {
        case 0: target_width = static_cast<int>(size_limit * 800 / 40); break;
        case 1: target_width = static_cast<int>(size_limit * 1600 / 40); break;
        case 2: target_width = static_cast<int>(size_limit * 3200 / 40); break;
        case 3: return;
        default: target_width = 0; break;
    }
    if (width() <= target_width) return;
    // The product is taken in long long and the division truncates: 1000 by 601 narrowed to 200
    // becomes 120 high.
    int target_height = static_cast<int>(static_cast<long long>(height()) * target_width / width());
    // Bilinear resampling mixes neighbouring colours, and a palette need not contain the mixtures.
    if (bits_per_pixel() < 24) {
        // The colours move into a 24-bit image, transparency with them.
        cl_ximage wide(width(), height(), 24);
        if (alpha_is_valid()) wide.alpha_create();
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) wide.set_pixel_color(x, y, pixel_color(x, y, true), alpha_is_valid());
        // The assignment also copies the cached fields, and the temporary's are all 0, so the
        // limit is saved and put back. The means stay 0, which makes the next compute_mean_colors
        // measure again.
        double keep = max_size;
        *this = wide;
        max_size = keep;
    }
    resample(target_width, target_height, ::platform::image::resample_mode::bilinear);
}

}  // namespace zln
