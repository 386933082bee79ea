// UTF-8, the encoding of every text the kit takes: characters read one at a time, written, counted and
// cut without splitting a sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillpress {

inline constexpr char32_t replacement_character = 0xFFFD;
inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// The character at pos, advancing pos past it. A byte that starts no valid sequence is taken alone
// and read as the replacement character.
char32_t next_utf8(std::string_view text, std::size_t& pos);
void append_utf8(std::string& out, char32_t c);
bool is_valid_utf8(std::string_view text);
// The text with every byte that starts no valid sequence replaced by the replacement character.
std::string valid_utf8(std::string_view text);
std::size_t character_count(std::string_view text);
// The text up to its first limit characters, never splitting a sequence.
std::string_view utf8_prefix(std::string_view text, std::size_t limit);
// Windows-1252 bytes as UTF-8; the five codes 1252 leaves unassigned stand for themselves (C1 controls).
std::string windows_1252_to_utf8(std::string_view text);
char32_t windows_1252_character(unsigned char byte);
// The Windows-1252 byte of a character, or -1 when Windows-1252 has none.
int windows_1252_byte(char32_t c);
// CJK ideographs, kana and Hangul: a line may break before and after each of them.
bool breaks_around(char32_t c);

}  // namespace quillpress
