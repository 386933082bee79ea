// Characters outside ASCII as 7-bit RTF text of a Windows-1252 document (\ansicpg1252, one fallback
// character after each \uN), as every RTF writer of the library writes them.
#pragma once

#include <string>

namespace zln::platform {

// \'hh when Windows-1252 has the character, else as append_rtf_unicode.
void append_rtf_character(std::string& out, char32_t c);
// \uN? with N a signed 16-bit number; two of them, the surrogates, for a character beyond the basic
// plane. It holds in a document of any code page.
void append_rtf_unicode(std::string& out, char32_t c);
// \'hh with two lower-case hexadecimal digits.
void append_rtf_byte(std::string& out, unsigned char byte);

}  // namespace zln::platform
