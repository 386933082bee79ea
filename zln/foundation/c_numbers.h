#pragma once
// Numbers read from text the way the C library's atoi and atof read them (leading blanks, then as many
// characters as form a number; none gives 0), always with '.' as the decimal point. atoi's result is
// held to the int range instead of overflowing.
#include <string_view>

namespace zln {

int atoi_text(std::string_view text);
double atof_text(std::string_view text);

}  // namespace zln
