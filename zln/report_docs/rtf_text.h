#pragma once
// Plain texts written into RTF documents of reports.
#include <string>
#include <string_view>

namespace zln {

// The text as RTF text: "\", "{" and "}" escaped, and every byte from 0x80 written as \'hh, so a
// text can neither end a group nor start a control word, and single-byte characters survive readers
// that take only 7-bit text. Everything else stays as it is.
std::string escape_rtf_text(std::string_view text);

}  // namespace zln
