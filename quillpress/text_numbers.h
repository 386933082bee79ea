// Leading numbers of texts, read as the C run time's atoi and atof read them (leading white space, a
// sign, the digits; 0 when there is no number), independent of any locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillpress {

// Saturates at the 32-bit limits.
std::int32_t read_leading_int(std::string_view text);

// Decimal numbers only; a number out of the double range reads as 0.
double read_leading_double(std::string_view text);

// A length as the argument file gives it: its shortest decimal form, whole points without a fraction.
std::string shortest_number_text(double value);

// a + b held to the 32-bit range: counts that a document starts anywhere it likes.
inline std::int32_t saturating_add(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
}

// How a counted number is written: lists and note marks.
enum class counting_style {
    arabic,        // 1, 2, 3
    upper_roman,   // I, II, III
    lower_roman,   // i, ii, iii
    upper_letter,  // A, B, ... Z, AA
    lower_letter,  // a, b, ... z, aa
    ordinal,       // 1st, 2nd, 3rd
    two_digits,    // 01, 02, 10
    symbols,       // *, †, ‡, §, then doubled
};

// The number n (1 or more; anything less is written as arabic) in the style.
std::string counted_number_text(int n, counting_style style);

}  // namespace quillpress
