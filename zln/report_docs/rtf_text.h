#pragma once
// Plain texts written into RTF documents of reports.
#include <string>
#include <string_view>

namespace zln {

// The UTF-8 text as RTF text of a Windows-1252 document: "\", "{" and "}" escaped, a character of
// Windows-1252 outside ASCII written as \'hh and any other as \uN? (a signed 16-bit number, two of them
// for a character beyond the basic plane), so a text can neither end a group nor start a control word
// and reaches the reader in 7-bit text. A byte that is not UTF-8 is written as \'hh as it stands.
std::string escape_rtf_text(std::string_view text);

// An RTF document whose text holds raw UTF-8 (a value put in by a substitution): each such character
// written as \uN?, which holds in any code page of the document. Other bytes stay as they are.
std::string escape_raw_rtf_text(std::string_view rtf);

}  // namespace zln
