/*
 * Computes small test pictures from formulas and measures how far a decoded image is from them.
 * Each pattern is a function of x and y, and pattern_pixel picks one by its enum value, so
 * make_pattern, first_difference and psnr all work from the same colours. make_pattern draws a
 * pattern into a new pixel_image, first_difference demands exact equality, and psnr gives a graded
 * result for pictures that need not match exactly. A change to a formula must also be made in the
 * script that draws the fixture files, or the comparisons with those files fail.
 */
#pragma once
// The test patterns of the image fixtures, drawn in code; tests/fixtures/image/make_fixtures.sh draws the
// same ones for the outside tools. Rows from the top.
#include <cmath>
#include <string>

#include "platform/image/pixel_image.h"

namespace image_test {

using ::platform::image::pixel_image;
using ::platform::image::rgb_quad;

// 13 pixels fill neither whole bytes at 1 or 4 bits nor a multiple of four bytes at 24 bits (39),
// so mistakes in row length show up.
constexpr int pattern_width = 13;
constexpr int pattern_height = 7;

// rgb_quad is laid out blue, green, red, reserved, hence the reversed order. The casts keep only
// the low eight bits.
inline rgb_quad rgb(int r, int g, int b) {
    return {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r), 0};
}

// Red reaches 240 and green 216, so neither wraps and every pixel has its own colour. Blue does
// wrap: at (12, 6) it is 400 % 256 = 144.
inline rgb_quad color_pattern(int x, int y) { return rgb(x * 20 % 256, y * 36 % 256, (x * y * 5 + 40) % 256); }

// The index must be 0 to 15; it is not checked here.
inline rgb_quad p16_color(int i) {
    static const int table[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                     {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                     {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                     {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    return rgb(table[i][0], table[i][1], table[i][2]);
}
inline rgb_quad p16_pattern(int x, int y) { return p16_color((x + 2 * y) % 16); }
inline rgb_quad mono_pattern(int x, int y) { return (x + y) % 3 == 0 ? rgb(0, 0, 0) : rgb(255, 255, 255); }
inline rgb_quad gray_pattern(int x, int y) {
    // Wraps only near the last corner: (12, 6) gives 258 % 256 = 2.
    int v = (x * 19 + y * 5) % 256;
    return rgb(v, v, v);
}
// Every fourth diagonal is opaque. Elsewhere (1, 0) gives 40 and (5, 2) gives 260 % 256 = 4; no
// pixel comes out as 0.
inline int alpha_pattern(int x, int y) { return (x + y) % 4 ? (x * 40 + y * 30) % 256 : 255; }

enum class pattern { color, p16, mono, gray };

inline rgb_quad pattern_pixel(pattern p, int x, int y) {
    switch (p) {
        case pattern::color: return color_pattern(x, y);
        case pattern::p16: return p16_pattern(x, y);
        case pattern::mono: return mono_pattern(x, y);
        case pattern::gray: return gray_pattern(x, y);
    }
    return {};
}

// An image of the pattern at a depth: indexed depths get a palette holding exactly the pattern's colours.
inline pixel_image make_pattern(pattern p, int bpp, bool with_alpha = false) {
    pixel_image img;
    img.create(pattern_width, pattern_height, bpp);
    // The palette has to be filled before the pixel loop, since an indexed pixel can only stand
    // for a colour the palette holds.
    if (bpp == 1) {
        img.palette()[0] = rgb(0, 0, 0);
        img.palette()[1] = rgb(255, 255, 255);
    } else if (bpp == 4) {
        for (int i = 0; i < 16; ++i) img.palette()[static_cast<std::size_t>(i)] = p16_color(i);
    } else if (bpp == 8) {
        img.set_gray_palette();
        if (p == pattern::p16)
            for (int i = 0; i < 16; ++i) img.palette()[static_cast<std::size_t>(i)] = p16_color(i);
    }
    // Alpha lives in a plane of its own below 32 bits and in the pixel's fourth byte at 32. Either
    // has to be set up before the loop writes alpha.
    if (with_alpha && bpp != 32) img.create_alpha_plane();
    if (with_alpha && bpp == 32) img.set_inline_alpha(true);
    for (int y = 0; y < pattern_height; ++y)
        for (int x = 0; x < pattern_width; ++x) {
            rgb_quad c = pattern_pixel(p, x, y);
            c.reserved = static_cast<std::uint8_t>(alpha_pattern(x, y));
            img.set_color(x, y, c, with_alpha);
        }
    return img;
}

inline std::string describe(rgb_quad c) {
    char text[40];
    // The longest text, with 255 four times, has 18 characters, so it fits.
    snprintf(text, sizeof text, "(%d,%d,%d,a%d)", c.red, c.green, c.blue, c.reserved);
    return text;
}

// The first pixel whose colour (and alpha, when asked) differs, as text; empty when all agree.
inline std::string first_difference(const pixel_image& img, pattern p, bool compare_alpha) {
    // A wrong size is reported at once, before any pixel outside the image could be read.
    if (img.width() != pattern_width || img.height() != pattern_height)
        return "size " + std::to_string(img.width()) + "x" + std::to_string(img.height());
    for (int y = 0; y < pattern_height; ++y)
        for (int x = 0; x < pattern_width; ++x) {
            rgb_quad want = pattern_pixel(p, x, y);
            rgb_quad got = img.color(x, y);
            bool same = got.red == want.red && got.green == want.green && got.blue == want.blue;
            if (compare_alpha && img.alpha(x, y) != alpha_pattern(x, y)) same = false;
            if (!same) {
                // Alpha is printed even when it was not compared, so differing alpha values in the
                // text need not be the reason for the failure.
                want.reserved = static_cast<std::uint8_t>(alpha_pattern(x, y));
                got.reserved = img.alpha(x, y);
                return "at " + std::to_string(x) + "," + std::to_string(y) + " want " + describe(want) + " got " +
                       describe(got);
            }
        }
    return "";
}

// Peak signal-to-noise ratio against the pattern over the three colour channels, in decibels.
inline double psnr(const pixel_image& img, pattern p) {
    // The size is not checked here; the image must be at least 13 x 7.
    double sum = 0;
    for (int y = 0; y < pattern_height; ++y)
        for (int x = 0; x < pattern_width; ++x) {
            rgb_quad a = pattern_pixel(p, x, y), b = img.color(x, y);
            sum += (a.red - b.red) * (a.red - b.red) + (a.green - b.green) * (a.green - b.green) +
                   (a.blue - b.blue) * (a.blue - b.blue);
        }
    double mse = sum / (3.0 * pattern_width * pattern_height);
    // Identical pictures have an error of 0, which can't be divided by, so 99 stands for a perfect
    // match. A mean squared error of 1 gives about 48.1.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// An empty name gives the fixture directory itself, which the decoding tests use to walk through
// all files.
inline std::string fixture_path(const std::string& name) { return std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/image/" + name; }

}  // namespace image_test
