// The ToUnicode map of a font, which lets a reader copy its text out: each code drawn and the
// character it stands for, as the PDF reference describes the map (bfchar and bfrange entries in UTF-16,
// a character beyond the basic plane as a surrogate pair).
#pragma once

#include <map>
#include <string>

namespace quillpress {

// codes: each code and its character; code_bytes: 1 for a simple font's codes, 2 for a composite font's.
std::string to_unicode_cmap(const std::map<unsigned, char32_t>& codes, int code_bytes);

}  // namespace quillpress
