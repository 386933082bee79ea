#pragma once
// Our own version of the Windows number and currency formatting functions: a neutral number text
// ('-', digits, one '.') becomes the user's form under a format record. The records keep the field
// order and meaning of the Windows NUMBERFMT and CURRENCYFMT records.
#include <optional>
#include <string>
#include <string_view>

#include "zln/foundation/system/locale_record.h"

namespace zln {

struct number_fmt {
    unsigned num_digits = 0;
    unsigned leading_zero = 1;
    unsigned grouping = 3;  // decimal digits are group sizes from the right; a final 0 stops repeating
    std::string decimal_sep = ".";
    std::string thousand_sep = ",";
    unsigned negative_order = 1;  // 0..4
};

struct currency_fmt {
    unsigned num_digits = 2;
    unsigned leading_zero = 1;
    unsigned grouping = 3;
    std::string decimal_sep = ".";
    std::string thousand_sep = ",";
    unsigned negative_order = 0;  // 0..15
    unsigned positive_order = 0;  // 0..3
    std::string currency_symbol;
};

// Empty when the text is not a neutral number or a record field is out of range, as the Windows
// functions fail then.
std::optional<std::string> get_number_format(std::string_view value, const number_fmt& format);
std::optional<std::string> get_currency_format(std::string_view value, const currency_fmt& format);

// A grouping text of the locale ("3;0", "3", "3;2;0") as the grouping number of the records (3, 30, 32).
unsigned grouping_from_text(std::string_view text);

// The locale's own currency format, which the Windows function uses when it is given no record.
currency_fmt locale_currency_fmt(const locale_record& locale);

}  // namespace zln
