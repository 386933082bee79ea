/*
 * Decoding, counting and cutting all step through the text with next_utf8, so they agree on where
 * each character ends.
 */
#include "quillpress/pdf_kit/utf8_text.h"

namespace quillpress {

char32_t next_utf8(std::string_view text, std::size_t& pos) {
    const long c = zln::platform::next_utf8_character(text, pos);
    // The sign is tested before the cast, since char32_t is unsigned and would turn a negative
    // result into a huge character.
    return c < 0 ? replacement_character : static_cast<char32_t>(c);
}

std::string valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) append_utf8(out, next_utf8(text, pos));
    return out;
}

std::size_t character_count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n) next_utf8(text, pos);
    return n;
}

std::string_view utf8_prefix(std::string_view text, std::size_t limit) {
    std::size_t pos = 0;
    // The limit counts characters, not bytes: with limit 2, "aéb" moves pos to 1, then 3, giving a
    // three-byte view into text.
    for (std::size_t n = 0; n < limit && pos < text.size(); ++n) next_utf8(text, pos);
    return text.substr(0, pos);
}

std::string windows_1252_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char b : text) {
        // Where char is signed, 0xE9 is negative and would pass as ASCII without the cast.
        if (static_cast<unsigned char>(b) < 0x80) out.push_back(b);
        else append_utf8(out, windows_1252_character(static_cast<unsigned char>(b)));
    }
    return out;
}

bool breaks_around(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, kana, CJK symbols and ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);
}

}  // namespace quillpress
