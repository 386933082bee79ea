// UTF-8, the encoding of every text the kit takes: characters read one at a time (the platform's reader,
// a bad byte read as the replacement character), written, counted and cut without splitting a sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/utf8.h"

namespace quillpress {

using zln::platform::is_valid_utf8;
using zln::platform::replacement_character;
using zln::platform::utf8_byte_order_mark;
using zln::platform::windows_1252_byte;
using zln::platform::windows_1252_character;

// The character at pos, advancing pos past it. A byte that starts no valid sequence is taken alone
// and read as the replacement character.
char32_t next_utf8(std::string_view text, std::size_t& pos);
// Most characters of a report are ASCII: those are appended here without a call into the platform library.
inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
        return;
    }
    zln::platform::append_utf8_character(out, c);
}
// The text with every byte that starts no valid sequence replaced by the replacement character.
std::string valid_utf8(std::string_view text);
std::size_t character_count(std::string_view text);
// The text up to its first limit characters, never splitting a sequence.
std::string_view utf8_prefix(std::string_view text, std::size_t limit);
// Windows-1252 bytes as UTF-8; the five codes 1252 leaves unassigned stand for themselves (C1 controls).
std::string windows_1252_to_utf8(std::string_view text);
// CJK ideographs, kana and Hangul: a line may break before and after each of them.
bool breaks_around(char32_t c);

}  // namespace quillpress
