#pragma once
// How dates and times are written for the user: the formats and names of the user's locale, which the
// library's locale record hands down, and the two format languages the pickers understand: the
// strftime form of the locale's formats and the picture form ("dddd, MMMM d, yyyy") of DTM_SETFORMAT.
#include <array>
#include <string>

#include "platform/win/common_controls/common_controls.h"

namespace zln::win {

struct date_time_texts {
    std::string short_date = "%m/%d/%Y";
    std::string long_date = "%A, %B %d, %Y";
    std::string time = "%H:%M:%S";
    std::array<std::string, 12> month_names{"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
    std::array<std::string, 7> day_names{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    std::string am = "AM";
    std::string pm = "PM";
};

void set_date_time_texts(const date_time_texts& texts);
date_time_texts current_date_time_texts();

// %d %e %m %Y %y %B %b %A %a %H %I %M %S %p %%; %-d and %-m without the leading zero.
std::string format_strftime(const std::string& format, const SYSTEMTIME& t, const date_time_texts& texts);
// d dd ddd dddd M MM MMM MMMM y yy yyyy h hh H HH m mm s ss t tt, and 'quoted' text.
std::string format_picture(const std::string& picture, const SYSTEMTIME& t, const date_time_texts& texts);

// A valid date and time (the day of the week is not checked); the day of the week filled in.
bool is_valid_system_time(const SYSTEMTIME& t);
int day_of_week(int year, int month, int day);

}  // namespace zln::win
