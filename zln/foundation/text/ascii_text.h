#pragma once
// Case handling of byte texts: ASCII letters only, never the locale.
#include <string>
#include <string_view>

namespace zln {

std::string to_lower_ascii(std::string_view text);
std::string to_upper_ascii(std::string_view text);
// The text with its first character upper-cased, the rest unchanged.
std::string with_first_upper_ascii(std::string_view text);
bool equals_ignoring_case(std::string_view a, std::string_view b);
bool ends_with_ignoring_case(std::string_view text, std::string_view ending);

}  // namespace zln
