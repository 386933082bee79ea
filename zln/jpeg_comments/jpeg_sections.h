#pragma once
// The comment of a JPEG file (its comment section, marker 0xFE), read, or replaced by rewriting the whole
// file with a fresh minimal EXIF section. The file's marker sections are read into memory; the
// entropy-coded data after the start-of-scan header is carried as raw bytes, never decoded. Problems
// with the file are written to the standard error stream, a rewritten file is named on the standard
// output, as the maker's renderer reports them.
#include <string>

namespace zln {

// The file's first comment: line feeds become CR LF, carriage returns and control bytes other than tab
// are dropped, at most 32765 bytes. "" when the file has no comment, cannot be read or is no JPEG.
std::string read_jpeg_comment(const std::string& file_name);

// Replaces the file's comment with the text (its first 32767 bytes) and renews its EXIF section, also
// when the comment is unchanged; true once the file is rewritten. A file that cannot be read as a JPEG,
// or cannot be written, stays as it was (false).
bool write_jpeg_comment(const std::string& file_name, const std::string& comment);

}  // namespace zln
