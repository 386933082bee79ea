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

// A plain text of lines as RTF text: each line escaped as above, and each line end between two lines
// (CR LF, LF or CR) a paragraph mark, so the lines stay apart where RTF would pass over the line end. A
// line end that closes the text ends its last line, which the document's own mark ends: it stays as
// written, so a text of one line comes out as escape_rtf_text gives it.
std::string rtf_paragraphs_of_text(std::string_view text);

// An RTF document whose text holds raw UTF-8 (a value put in by a substitution): each such character
// written as \uN?, which holds in any code page of the document. Other bytes stay as they are.
std::string escape_raw_rtf_text(std::string_view rtf);

// The converter embeds an RTF file for a paragraph that begins with this marker; the library's own
// pieces are handed over so.
inline constexpr std::string_view embedded_rtf_marker = "ZLN_rtf_file:";
// A zero-width space, which the converter drops before the marker once it has seen that the paragraph
// embeds nothing: as UTF-8 for the argument file's records, as an RTF character for RTF.
inline constexpr std::string_view utf8_zero_width_space = "\xE2\x80\x8B";
inline constexpr std::string_view rtf_zero_width_space = "\\u8203?";

// A user's text (a model's title, a substitution) must never make the converter read a file: every
// marker in it gets the zero-width space before it, and it prints as written.
std::string defuse_embedding_markers(std::string_view text, std::string_view zero_width_space);

}  // namespace zln
