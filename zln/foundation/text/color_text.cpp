/*
 * Converts between colour texts and packed integers, choosing the form by a text's first
 * characters. Two byte orders are in play: get_rgb_from_text and get_rgb_from_bytes put red in the
 * high byte, while color_to_text, colorref_to_hex_text and parse_color_text work with red in the
 * low byte. Results of the two groups must not be mixed without swapping red and blue.
 */
#include "zln/foundation/text/color_text.h"

#include <cstdlib>

#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/number_text.h"
#include "zln/foundation/text/text_utilities.h"

namespace zln {
namespace {

constexpr size_t hex_color_length = 7;  // '#' and six digits

unsigned red_of(COLORREF c) { return c & 0xFF; }
unsigned green_of(COLORREF c) { return (c >> 8) & 0xFF; }
unsigned blue_of(COLORREF c) { return (c >> 16) & 0xFF; }

// Reads an unsigned number as sscanf's "%x" or "%ld" would; nothing readable gives 0.
unsigned long read_unsigned(const std::string& text, int base) {
    return static_cast<unsigned long>(std::strtoul(text.c_str(), nullptr, base));
}

}  // namespace

std::string color_to_text(COLORREF color) {
    return format("(%d, %d, %d)", red_of(color), green_of(color), blue_of(color));
}

int get_rgb_from_text(const std::string& text) {
    if (!text.empty() && text[0] == '#') {
        if (text.size() < hex_color_length) return 0;
        // Only the last six characters count, so "#80FF8000" gives 0xFF8000 just as "#FF8000"
        // does.
        return static_cast<int>(static_cast<std::uint32_t>(read_unsigned(text.substr(text.size() - 6), 16)));
    }
    if (!text.empty() && text[0] == '(' && text.find(',', 1) != std::string::npos) {
        std::string inner = trim_blanks(text);
        // The first and last characters come off as the parentheses: "(255,128,0)" leaves
        // "255,128,0", which ends as 0xFF8000.
        inner = inner.size() >= 2 ? inner.substr(1, inner.size() - 2) : std::string();
        size_t first = inner.find(',');
        std::uint32_t red = static_cast<std::uint32_t>(string_to_int(inner.substr(0, first)));
        // Green and blue keep 255 unless a second comma is found, so "(10,20)" gives 0x0AFFFF.
        std::uint32_t green = 255;
        std::uint32_t blue = 255;
        size_t second = first == std::string::npos ? first : inner.find(',', first + 1);
        if (second != std::string::npos) {
            green = static_cast<std::uint32_t>(string_to_int(inner.substr(first + 1, second - first - 1)));
            blue = static_cast<std::uint32_t>(string_to_int(inner.substr(second + 1)));
        }
        return static_cast<int>(red << 16 | green << 8 | blue);
    }
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    // Keeps the low 24 bits: "-1" gives 0xFFFFFF, and a text without a number gives 0.
    return static_cast<int>(static_cast<std::uint32_t>(value) & 0xFFFFFF);
}

void get_colorref_from_text(COLORREF& color, const std::string& text) {
    if (!text.empty() && text[0] == '#') {
        // Base 0 lets the added "0x" prefix select hexadecimal.
        color = text.size() < hex_color_length
                    ? 0
                    : static_cast<COLORREF>(read_unsigned("0x" + text.substr(text.size() - 6), 0));
        return;
    }
    std::string fields[3];
    size_t from = 0;
    // A from beyond the size means the last field has been taken: "1,2" leaves the third field
    // empty. A from equal to the size is still valid and yields the empty field after a trailing
    // comma.
    for (int i = 0; i < 3 && from <= text.size(); ++i) {
        size_t comma = text.find(',', from);
        fields[i] = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        from = comma == std::string::npos ? text.size() + 1 : comma + 1;
    }
    // The mask keeps each part inside its own byte, so 256 becomes 0 and does not spill into the
    // next colour.
    auto part = [](const std::string& field) { return static_cast<COLORREF>(string_to_int(field)) & 0xFF; };
    color = part(fields[0]) | part(fields[1]) << 8 | part(fields[2]) << 16;
}

int get_rgb_from_bytes(std::uint8_t first, std::uint8_t second, std::uint8_t third) {
    return first << 16 | second << 8 | third;
}

std::string colorref_to_hex_text(COLORREF color) {
    return format("#%02x%02x%02x", red_of(color), green_of(color), blue_of(color));
}

COLORREF parse_color_text(const std::string& text) {
    auto low_byte = [](unsigned long v) { return static_cast<COLORREF>(v & 0xFF); };
    auto hex_pair = [&](size_t at) {
        // The guard is needed because substr throws when its start lies past the end. In a short
        // text such as "#12" the missing pairs count as 0.
        std::string part = at < text.size() ? text.substr(at, 2) : std::string();
        return low_byte(std::strtoul(part.c_str(), nullptr, 16));
    };
    // "#FF8000" becomes 0x0080FF, with red in the low byte.
    if (!text.empty() && text[0] == '#') return hex_pair(1) | hex_pair(3) << 8 | hex_pair(5) << 16;
    if (text.compare(0, 4, "rgb(") == 0) {
        std::string inner = text.substr(4);
        // Drops the last character as the closing parenthesis.
        if (!inner.empty()) inner.pop_back();
        auto first = inner.find(',');
        if (first == std::string::npos) return 0;
        COLORREF red = low_byte(static_cast<unsigned long>(atoi_text(inner.substr(0, first))));
        std::string rest = inner.substr(first + 1);
        auto second = rest.find(',');
        // With one comma only red is kept: "rgb(10,20)" gives 10.
        if (second == std::string::npos) return red;
        COLORREF green = low_byte(static_cast<unsigned long>(atoi_text(rest.substr(0, second))));
        COLORREF blue = low_byte(static_cast<unsigned long>(atoi_text(rest.substr(second + 1))));
        return red | green << 8 | blue << 16;
    }
    return strtoul32(text);
}

}  // namespace zln
