#pragma once
// Numbers read from text the way the C library's atoi and atof read them (leading blanks, then as many
// characters as form a number; none gives 0), always with '.' as the decimal point. atoi's result is
// held to the int range instead of overflowing.
#include <cstdint>
#include <string_view>

namespace zln {

int atoi_text(std::string_view text);
double atof_text(std::string_view text);
// strtod in the C locale, whatever locale foreign code set; end (when given) receives where reading stopped.
double strtod_c(const char* text, const char** end = nullptr);

// strtoul as the Windows C run time has it, with a 32-bit unsigned long: leading blanks, an optional
// sign, digits up to the first non-digit (none gives 0); a value beyond 32 bits saturates to
// 0xFFFFFFFF, a minus sign wraps.
std::uint32_t strtoul32(std::string_view text, int base = 10);

// A double converted to a 32-bit int the way the processor's truncating conversion does it: toward
// zero; NaN and values outside the int range give INT_MIN.
std::int32_t truncate_to_int32(double value);

}  // namespace zln
