#pragma once
// UTF-8, the encoding of the library's texts: characters read one at a time and written back.
#include <cstddef>
#include <string>
#include <string_view>

namespace zln {

inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// The character at pos, advancing pos past it; -1 for a byte that starts no valid sequence (pos then
// passes that byte alone).
long next_utf8_character(std::string_view text, std::size_t& pos);
void append_utf8_character(std::string& out, char32_t c);
bool is_valid_utf8(std::string_view text);
// The character of a Windows-1252 byte (the five bytes it leaves unassigned stand for themselves).
char32_t windows_1252_character(unsigned char byte);
// A text that is not valid UTF-8 read as Windows-1252, as the library's texts were before; valid UTF-8
// stays as it is.
std::string utf8_of_text(std::string_view text);
// The Windows-1252 byte of a character, or -1 when Windows-1252 has none.
int windows_1252_byte(char32_t c);

}  // namespace zln
