// The code pages of RTF documents (Windows ANSI and OEM pages, the Mac pages, and the double-byte pages
// of Chinese, Japanese and Korean) decoded to Unicode through iconv.
#pragma once

namespace quillpress {

inline constexpr int default_code_page = 1252;

// The code page of a font's character set (the parameter of fcharset); 0 for the ANSI and default
// sets, whose text is in the document's code page.
int code_page_of_charset(int charset);

// A byte that begins a two-byte character of the code page.
bool is_lead_byte(int code_page, unsigned char byte);
// A single byte as a character; a byte the code page does not assign gives the replacement character.
// An unknown code page is read as Windows-1252.
char32_t decode_code_page_byte(int code_page, unsigned char byte);
char32_t decode_code_page_pair(int code_page, unsigned char lead, unsigned char trail);

}  // namespace quillpress
