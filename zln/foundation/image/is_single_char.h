#pragma once
#include <string_view>

namespace zln {

// True when the text is exactly the one character given.
inline bool is_single_char(std::string_view text, char c) { return text.size() == 1 && text[0] == c; }

}  // namespace zln
