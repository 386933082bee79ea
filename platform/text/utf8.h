// UTF-8 and Windows-1252, the two encodings of the texts that the library and the converter read and
// write: characters read one at a time and written back, and the one-byte code page of older files;
// and UTF-16, in which the window system's rich edit counts its characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zln::platform {

inline constexpr char32_t replacement_character = 0xFFFD;
inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// The character at pos, advancing pos past it; -1 for a byte that starts no valid sequence (pos then
// passes that byte alone). Overlong forms, surrogates and values past U+10FFFF are not valid.
long next_utf8_character(std::string_view text, std::size_t& pos);
// A surrogate or a value past U+10FFFF is written as the replacement character.
void append_utf8_character(std::string& out, char32_t c);
bool is_valid_utf8(std::string_view text);

// The character at pos, advancing pos past it; a surrogate without its other half reads as the
// replacement character.
char32_t next_utf16_character(std::u16string_view text, std::size_t& pos);
// A value past U+10FFFF or a lone surrogate is written as the replacement character.
void append_utf16_character(std::u16string& out, char32_t c);
// A byte that starts no valid UTF-8 sequence is read as its Windows-1252 character, as older texts were
// written; nothing is lost.
std::u16string utf16_of_utf8(std::string_view text);
std::string utf8_of_utf16(std::u16string_view text);

// Texts read by that rule (valid UTF-8 sequences are characters, any other byte is its Windows-1252
// character), taken a character at a time: the character at pos, advancing pos past its bytes.
char32_t next_lenient_character(std::string_view text, std::size_t& pos);
// The start of the character whose bytes hold pos (pos itself when a character starts there; the size
// for a pos past the end).
std::size_t lenient_character_start(std::string_view text, std::size_t pos);
// The same text in valid UTF-8.
std::string lenient_utf8(std::string_view text);

// The character of a Windows-1252 byte; the five bytes it leaves unassigned stand for themselves.
char32_t windows_1252_character(unsigned char byte);
// The Windows-1252 byte of a character, or -1 when Windows-1252 has none.
int windows_1252_byte(char32_t c);

}  // namespace zln::platform
