#pragma once
// The user's number, currency and time conventions, as the Windows locale functions would report them.
// The library never changes the process's C locale; everything that shows or reads a number in the
// user's form asks this record instead. Production fills it from the process's locale; tests set it.
#include <array>
#include <string>

#include "platform/win/common_controls/date_time_texts.h"

namespace zln {

struct locale_record {
    // Numbers.
    std::string decimal_separator = ".";
    std::string thousands_separator = ",";
    std::string grouping = "3;0";  // group sizes from the right; a final ";0" repeats the last one
    int leading_zero = 1;          // 1: "0.5", 0: ".5"
    int negative_number_order = 1; // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"
    // Currency.
    std::string currency_symbol = "$";
    std::string currency_decimal_separator = ".";
    std::string currency_thousands_separator = ",";
    std::string currency_grouping = "3;0";
    int currency_digits = 2;
    int positive_currency_order = 0;  // 0 "$1.1", 1 "1.1$", 2 "$ 1.1", 3 "1.1 $"
    int negative_currency_order = 0;  // the sixteen Windows negative currency forms, 0 "($1.1)" .. 15 "(1.1 $)"
    // Time of day, as strftime's "%X" expands in this locale.
    std::string time_format = "%H:%M:%S";
    // Dates, as strftime's "%x" expands (short) and in words (long), with the names they use.
    std::string short_date_format = "%m/%d/%Y";
    std::string long_date_format = "%A, %B %d, %Y";
    std::array<std::string, 12> month_names = win::date_time_texts{}.month_names;
    std::array<std::string, 7> day_names = win::date_time_texts{}.day_names;
    std::string am = "AM";
    std::string pm = "PM";
};

// Reads the conventions of the locale the environment names (LC_ALL, LC_NUMERIC, LC_MONETARY, LANG ...)
// through a locale object of its own; the process's C locale stays untouched.
locale_record read_process_locale();

// The process-wide record: read from the process's locale on first use unless set before. Its date
// and time texts are handed to the window system's pickers whenever it is read or set.
locale_record user_locale();
void set_user_locale(const locale_record& record);

}  // namespace zln
