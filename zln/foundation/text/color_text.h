#pragma once
// Colours as texts. A COLORREF holds red in the low byte (0x00BBGGRR), as Windows draws it; the form
// written 0xRRGGBB holds red in the high byte, as texts and the fast image's pixels use it. Each
// function keeps the layout its callers rely on.
#include <cstdint>
#include <string>

namespace zln {

using COLORREF = std::uint32_t;

// "(%d, %d, %d)" with red, green and blue.
std::string color_to_text(COLORREF color);

// "#RRGGBB", "(r, g, b)" or a decimal number, as 0xRRGGBB; 0 for a text none of the forms can read.
int get_rgb_from_text(const std::string& text);

// "#RRGGBB" is stored as the number 0xRRGGBB, unchanged (so red and blue sit where a COLORREF has
// blue and red); "r,g,b" gives the COLORREF of those parts.
void get_colorref_from_text(COLORREF& color, const std::string& text);

// The first byte shifted left by 16, the second by 8, the third as it is.
int get_rgb_from_bytes(std::uint8_t first, std::uint8_t second, std::uint8_t third);

// "#rrggbb" of a COLORREF, the counterpart of parse_color_text.
std::string colorref_to_hex_text(COLORREF color);

// The COLORREF of "#rrggbb", "rgb(r,g,b)" or a decimal number, as colour globals and Ruby texts give it.
COLORREF parse_color_text(const std::string& text);

}  // namespace zln
