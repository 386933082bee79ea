// Leading numbers of texts, read as the C run time's atoi and atof read them (leading white space, a
// sign, the digits; 0 when there is no number), independent of any locale.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillpress {

// Saturates at the 32-bit limits.
std::int32_t read_leading_int(std::string_view text);

// Decimal numbers only; a number out of the double range reads as 0.
double read_leading_double(std::string_view text);

}  // namespace quillpress
