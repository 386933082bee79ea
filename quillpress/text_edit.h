// Small edits of report texts.
#pragma once

#include <string>
#include <string_view>

namespace quillpress {

// Without blanks, tabs and line ends at either end (or at the end only).
std::string_view trim(std::string_view text);
std::string_view trim_end(std::string_view text);

// Replaces every occurrence of marker, left to right; replacement texts are not searched again.
void replace_every(std::string& text, std::string_view marker, std::string_view by);

}  // namespace quillpress
