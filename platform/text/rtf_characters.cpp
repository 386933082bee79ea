/*
 * Writes a character as pure ASCII RTF, trying the one-byte form first and falling back to one
 * escape for each UTF-16 unit.
 */
#include "platform/text/rtf_characters.h"

#include "platform/text/utf8.h"

namespace zln::platform {

void append_rtf_byte(std::string& out, unsigned char byte) {
    constexpr char hex_digits[] = "0123456789abcdef";
    out += "\\'";
    out += hex_digits[byte >> 4];
    out += hex_digits[byte & 0x0F];
}

void append_rtf_unicode(std::string& out, char32_t c) {
    std::u16string units;
    append_utf16_character(units, c);
    for (char16_t unit : units) {
        out += "\\u";
        // Units from 0x8000 up turn negative: 0xFFFD is written as -3.
        out += std::to_string(unit >= 0x8000 ? static_cast<long>(unit) - 0x10000 : static_cast<long>(unit));
        out += '?';
    }
}

void append_rtf_character(std::string& out, char32_t c) {
    // ASCII has a byte too, so 'A' comes out as \'41.
    if (int single = windows_1252_byte(c); single >= 0) append_rtf_byte(out, static_cast<unsigned char>(single));
    else append_rtf_unicode(out, c);
}

}  // namespace zln::platform
