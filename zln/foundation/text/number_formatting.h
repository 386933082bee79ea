#pragma once
// Numbers and money in the user's form: the locale's separators, grouping, negative form and
// currency layout, with the product's own currency sign.
#include <string>

#include "zln/foundation/text/windows_number_format.h"

namespace zln {

// A neutral number text in the user's form with the given fraction digits; -1 keeps as many as the
// text has after its '.'. A text that is no neutral number comes back unchanged.
std::string format_number_for_locale(const std::string& number_text, int digits);

// The value as money; the string global tplan_currency_sign, when set, is the sign ("@" stands for a
// blank), else the locale's own currency is used. Empty when the value cannot be formatted.
std::string format_currency(double value);

// Fills the record with the user locale's currency layout.
void init_currency_format(currency_fmt& format);

// The process-wide currency layout, filled once from the user's locale on first use.
currency_fmt& currency_format();

// Groups the integer part of a neutral number ("-1234.5", "12345\"", "-1234' 5\"") by three with the
// locale's thousands separator and writes its fraction with the locale's decimal separator.
void insert_thousands_separators(std::string& text);

}  // namespace zln
