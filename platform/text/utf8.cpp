/*
 * Decodes and encodes UTF-8 and UTF-16 a character at a time, with Windows-1252 as the reading of
 * bytes that are not UTF-8. The strict decoder next_utf8_character underlies the rest: the lenient
 * reader calls it and translates the byte when it fails. The whole-text conversions loop a reader
 * into an appender, and each reader moves pos by at least one, so the loops end.
 */
#include "platform/text/utf8.h"

namespace zln::platform {

// pos must be below text.size(), as the lead byte is read unchecked.
long next_utf8_character(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t c = 0, minimum = 0;
    // C0 and C1 could only begin overlong forms, and F5 upward would pass U+10FFFF, so these leads
    // keep length 0 and fail.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, c = lead & 0x1F, minimum = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, c = lead & 0x0F, minimum = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, c = lead & 0x07, minimum = 0x10000;
    bool valid = length != 0 && pos + length <= text.size();
    for (std::size_t i = 1; valid && i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        valid = (b & 0xC0) == 0x80;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        c = (c << 6) | (b & 0x3F);
    }
    // The minimum catches overlong forms whose lead looks right, such as E0 80 80. Passing one
    // byte alone lets the next call try the following byte as a lead.
    if (!valid || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return -1;
    }
    pos += length;
    return static_cast<long>(c);
}

void append_utf8_character(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = replacement_character;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();)
        if (next_utf8_character(text, pos) < 0) return false;
    return true;
}

char32_t next_utf16_character(std::u16string_view text, std::size_t& pos) {
    const char16_t unit = text[pos++];
    if (unit < 0xD800 || unit > 0xDFFF) return unit;
    // The second unit is consumed only when it completes the pair, so a high surrogate before an
    // ordinary character does not swallow it. D83D DE00 gives 0x1F600.
    if (unit <= 0xDBFF && pos < text.size() && text[pos] >= 0xDC00 && text[pos] <= 0xDFFF)
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[pos++] - 0xDC00);
    return replacement_character;
}

void append_utf16_character(std::u16string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = replacement_character;
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    // The remaining 20 bits split into two halves of ten: 0x1F600 leaves 0xF600, giving D83D and
    // DE00.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

std::u16string utf16_of_utf8(std::string_view text) {
    std::u16string out;
    // Enough for any input: a character takes no more UTF-16 units than it has bytes here.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) append_utf16_character(out, next_lenient_character(text, pos));
    return out;
}

char32_t next_lenient_character(std::string_view text, std::size_t& pos) {
    // The start is kept because pos has already moved on when the byte must be read again.
    const std::size_t at = pos;
    const long c = next_utf8_character(text, pos);
    return c < 0 ? windows_1252_character(static_cast<unsigned char>(text[at])) : static_cast<char32_t>(c);
}

// Looks back from pos for a lead byte, then decodes from there to see whether the sequence really
// reaches over pos.
std::size_t lenient_character_start(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    // A character is at most four bytes: the lead of one that covers pos lies at most three before it.
    for (std::size_t back = 1; back <= 3 && back <= pos; ++back) {
        std::size_t start = pos - back;
        const auto lead = static_cast<unsigned char>(text[start]);
        if ((lead & 0xC0) == 0x80) continue;
        std::size_t end = start;
        // In E2 82 AC with pos 2, the lead at 0 decodes to end 3, so 0 is returned. A sequence
        // that is broken or ends by pos leaves pos a start of its own.
        if (next_utf8_character(text, end) >= 0 && end > pos) return start;
        break;
    }
    return pos;
}

std::string lenient_utf8(std::string_view text) {
    if (is_valid_utf8(text)) return std::string(text);
    std::string out;
    // A guess at the growth: a stray byte becomes two or three bytes of UTF-8.
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t pos = 0; pos < text.size();) append_utf8_character(out, next_lenient_character(text, pos));
    return out;
}

std::string utf8_of_utf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) append_utf8_character(out, next_utf16_character(text, pos));
    return out;
}

namespace {

// The characters of 0x80..0x9F; 0 where Windows-1252 assigns none.
constexpr char16_t windows_1252_high[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

}  // namespace

char32_t windows_1252_character(unsigned char byte) {
    if (byte < 0x80 || byte >= 0xA0) return byte;
    const char16_t c = windows_1252_high[byte - 0x80];
    return c ? c : byte;
}

int windows_1252_byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    // Zero entries are skipped, so U+0081 gives -1 although byte 0x81 reads as U+0081.
    for (int i = 0; i < 32; ++i)
        if (windows_1252_high[i] && windows_1252_high[i] == c) return 0x80 + i;
    return -1;
}

}  // namespace zln::platform
