/*
 * Turns a compact build code into a long English date and fills the macros of user-visible texts
 * from the process-wide edition record. On the date path, get_version_date_string() decodes the
 * code and long_date_text() checks the date before days_from_civil() supplies the day count for
 * the weekday. Expanding macros also writes to the record: it refreshes version_text and may fill
 * version_date, so it can throw build_code_error just as the date methods do.
 */
#include "zln/editions/application_data.h"

#include <cstdlib>

#include "zln/foundation/system/application_code.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"

namespace zln {
namespace {

constexpr const char* week_days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* month_names[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, because it indexes the table unchecked.
int days_in_month(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long days_from_civil(int year, int month, int day) {
    // Years run from March here, which puts the leap day last: January and February count as part
    // of the year before.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long year_of_era = year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: October is 7
    // and gives 214.
    const long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 400 years have 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01. 2017-10-16
    // gives 5 * 146097 + 6438 - 719468 = 17455.
    return era * 146097 + day_of_era - 719468;
}

// Leading decimal digits as a number; none gives 0. Large runs are held at a value above any day.
int leading_number(const std::string& text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Tested before multiplying, so the value cannot overflow: "99999" stops at 9999.
        value = value > 1000 ? value : value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

cl_application_data::cl_application_data() : web_site(maker::web_site), copyright(maker::copyright) {}

void cl_application_data::copy(const cl_application_data& other) {
    // Saved by value first, since the whole-record assignment overwrites it. A field added to the
    // record is copied without a change here.
    const std::string kept = sketchup_version;
    *this = other;
    sketchup_version = kept;
}

std::string long_date_text(int year, int month, int day) {
    // The month is tested before days_in_month() uses it as an index, so the order of these tests
    // matters.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
        throw build_code_error(format("No such date: %d-%d-%d", year, month, day));
    long days = days_from_civil(year, month, day);
    // Before 1970 the remainder can be negative; adding 11 makes it positive and puts day 0 at
    // index 4. Day 17455 leaves 4, and 15 % 7 = 1 is Monday.
    int week_day = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    return format("%s, %s %d, %d", week_days[week_day], month_names[month - 1], day, year);
}

const std::string& cl_application_data::get_version_date_string() {
    if (!version_date.empty() || build_code.size() <= 2) return version_date;
    // "QJ19" reads as 81 + 1936 = 2017, J for October, day 19. Text after the day's digits is
    // ignored; with no digits the day is 0, which long_date_text() rejects.
    int year = static_cast<signed char>(build_code[0]) + 1936;
    char month_letter = build_code[1];
    if (month_letter < 'A' || month_letter > 'L') throw build_code_error("Bad month in build code: " + build_code);
    version_date = long_date_text(year, month_letter - 'A' + 1, leading_number(build_code.substr(2)));
    return version_date;
}

std::string cl_application_data::expand_application_macros(const std::string& text) {
    static const std::string start_rendering = "Render model - Start rendering now.";
    if (text.empty()) return text;
    if (text.compare(0, start_rendering.size(), start_rendering) == 0 &&
        global_variables().get_global_bool("blu_no_setup_pin", 0, 0))
        return start_rendering;
    // A text without a percent sign also skips the name replacement at the end.
    if (text.find('%') == std::string::npos) return text;

    std::string out = text;
    replace_in_text(out, "%APP%", display_name);
    replace_in_text(out, "%COPYRIGHT%", copyright);
    version_text = get_application_code();
    get_version_date_string();
    // Compared as whole texts, so only the leading word is translated; the macro stays in place
    // for the replacements below.
    if (out == "About %APPVER%") out = translate_text("About") + " %APPVER%";
    else if (out == "Version %VER%") out = translate_text("Version") + " %VER%";
    replace_in_text(out, "%VER%", version_text);
    replace_in_text(out, "%APPNAME%", display_name);
    replace_in_text(out, "%APPVER%", display_name + " V: " + version_text);
    replace_in_text(out, "%APPINFO2%", translate_text("Developed by") + ":\r\n" + vendor + "\r\n " + copyright);
    replace_in_text(out, "%VERDATE%", version_date);
    replace_in_text(out, "%BUILD%", build_code);
    replace_in_text(out, "%VENDOR%", vendor);
    replace_in_text(out, "%URL%", web_site);
    replace_in_text(out, "%LOGO%", logo);
    replace_in_text(out, "%EXT%", "");
    replace_in_text(out, "%LIGHTS_URL%", maker::lights_url);
    if (out.find("%COMPUTER%") != std::string::npos) replace_in_text(out, "%COMPUTER%", get_computer_name());
    if (out.find("%PATH%") != std::string::npos) replace_in_text(out, "%PATH%", get_dll_folder());
    replace_in_text(out, "Zelnor Systems", "Zelnor Software");
    return out;
}

cl_application_data& current_application() {
    static cl_application_data record;
    return record;
}

}  // namespace zln
