// Writing dates and times in the user's formats, and the calendar clock that the pickers read.
#include "platform/win/common_controls/date_time_texts.h"

#include <ctime>
#include <mutex>

#include "platform/win/core/code_page.h"
#include "platform/win/core/virtual_clock.h"

namespace zln::win {
namespace {

// Turns a SYSTEMTIME into text by two format languages, and tells the local time, real or fixed.
// The names and formats are held once under a mutex; callers replace them or take a copy, and the
// two formatters read nothing but their arguments, so that copy is what is passed on to them. The
// clock is separate state: fixing it stores a local time beside the virtual clock's reading, and
// GetLocalTime then adds the virtual time gone by since.
struct shared_texts {
    std::mutex mutex;
    date_time_texts texts;
};

shared_texts& shared() {
    static shared_texts s;
    return s;
}

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

int twelve_hour(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }

struct calendar_clock {
    bool is_fixed = false;
    SYSTEMTIME at{};
    ULONGLONG fixed_when = 0;  // the virtual clock when it was fixed
};

calendar_clock& clock_state() {
    static calendar_clock c;
    return c;
}

// The month is used as a table index, so it has to be 1 to 12. By the leap rule 2000 has a 29
// February and 1900 has not.
int days_in_month(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

void set_date_time_texts(const date_time_texts& texts) {
    std::lock_guard lock(shared().mutex);
    shared().texts = texts;
}

// The copy is made while the lock is held, so a later set_date_time_texts cannot change the texts
// a caller is formatting with.
date_time_texts current_date_time_texts() {
    std::lock_guard lock(shared().mutex);
    return shared().texts;
}

std::string format_strftime(const std::string& format, const SYSTEMTIME& t, const date_time_texts& texts) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        char c = format[++i];
        bool no_zero = false;
        // The dash counts as a flag when a code follows it: for day 5, %-d gives 5 and %d gives
        // 05.
        if (c == '-' && i + 1 < format.size()) no_zero = true, c = format[++i];
        auto number = [&](int v) { out += no_zero ? std::to_string(v) : two(v); };
        switch (c) {
        case 'd': number(t.wDay); break;
        case 'e': out += (t.wDay < 10 ? " " : "") + std::to_string(t.wDay); break;
        case 'm': number(t.wMonth); break;
        case 'Y': out += std::to_string(t.wYear); break;
        case 'y': out += two(t.wYear % 100); break;
        // January is 1 but sits at index 0: (1 + 11) % 12 = 0, and December gives 23 % 12 = 11.
        // The remainder also keeps a month of 0 inside the array.
        case 'B': out += texts.month_names[(t.wMonth + 11) % 12]; break;
        case 'b': out += first_ansi_characters(texts.month_names[(t.wMonth + 11) % 12], 3); break;
        case 'A': out += texts.day_names[t.wDayOfWeek % 7]; break;
        case 'a': out += first_ansi_characters(texts.day_names[t.wDayOfWeek % 7], 3); break;
        case 'H': number(t.wHour); break;
        case 'I': number(twelve_hour(t.wHour)); break;
        case 'M': number(t.wMinute); break;
        case 'S': number(t.wSecond); break;
        case 'p': out += t.wHour < 12 ? texts.am : texts.pm; break;
        case '%': out += '%'; break;
        default: out += '%', out += c; break;
        }
    }
    return out;
}

std::string format_picture(const std::string& picture, const SYSTEMTIME& t, const date_time_texts& texts) {
    std::string out;
    for (size_t i = 0; i < picture.size();) {
        char c = picture[i];
        // For 'of' at i = 0 the closing quote is at 3, so two characters are copied and the scan
        // goes on at 4. Without a closing quote the rest of the picture is text.
        if (c == '\'') {
            size_t end = picture.find('\'', i + 1);
            out += picture.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? picture.size() : end + 1;
            continue;
        }
        // The length of a run of one letter picks the form: for the 4th, d gives 4, dd gives 04,
        // ddd the short day name and dddd the full one.
        size_t n = 1;
        while (i + n < picture.size() && picture[i + n] == c) ++n;
        std::string month = texts.month_names[(t.wMonth + 11) % 12], day = texts.day_names[t.wDayOfWeek % 7];
        switch (c) {
        case 'd': out += n == 1 ? std::to_string(t.wDay) : n == 2 ? two(t.wDay) : n == 3 ? first_ansi_characters(day, 3) : day; break;
        case 'M': out += n == 1 ? std::to_string(t.wMonth) : n == 2 ? two(t.wMonth) : n == 3 ? first_ansi_characters(month, 3) : month; break;
        case 'y': out += n <= 2 ? (n == 1 ? std::to_string(t.wYear % 100) : two(t.wYear % 100)) : std::to_string(t.wYear); break;
        case 'h': out += n == 1 ? std::to_string(twelve_hour(t.wHour)) : two(twelve_hour(t.wHour)); break;
        case 'H': out += n == 1 ? std::to_string(t.wHour) : two(t.wHour); break;
        case 'm': out += n == 1 ? std::to_string(t.wMinute) : two(t.wMinute); break;
        case 's': out += n == 1 ? std::to_string(t.wSecond) : two(t.wSecond); break;
        case 't': {
            const std::string& marker = t.wHour < 12 ? texts.am : texts.pm;
            out += n == 1 ? first_ansi_characters(marker, 1) : marker;
            break;
        }
        default: out += std::string(n, c); break;
        }
        i += n;
    }
    return out;
}

// January and February count with the year before, so a leap day weighs in from March on. For 15
// March 2024 the sum is 2024 + 506 - 20 + 5 + 2 + 15 = 2532, and 2532 % 7 = 5, a Friday, with
// Sunday as 0.
int day_of_week(int year, int month, int day) {
    static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

bool is_valid_system_time(const SYSTEMTIME& t) {
    // The month is tested before days_in_month uses it as an index, so the order of these tests
    // matters.
    return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= days_in_month(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
           t.wMilliseconds < 1000;
}

void set_calendar_clock(const SYSTEMTIME& local_time) {
    clock_state() = calendar_clock{true, local_time, current_time()};
}

void clear_calendar_clock() { clock_state() = calendar_clock{}; }

}  // namespace zln::win

void GetLocalTime(SYSTEMTIME* out) {
    if (!out) return;
    using namespace zln::win;
    std::tm tm{};
    const calendar_clock& c = clock_state();
    if (c.is_fixed) {
        // A clock fixed at 23:59:30 on 31 December gives 00:00:15 on 1 January after 45000 ms. The
        // weekday comes out of gmtime_r, so the one stored in the fixed time is not used.
        std::tm base{};
        base.tm_year = c.at.wYear - 1900, base.tm_mon = c.at.wMonth - 1, base.tm_mday = c.at.wDay;
        base.tm_hour = c.at.wHour, base.tm_min = c.at.wMinute, base.tm_sec = c.at.wSecond;
        // Calendar arithmetic only: the fixed time is local, so it is counted as if it were UTC.
        std::time_t seconds = timegm(&base) + static_cast<std::time_t>((current_time() - c.fixed_when) / 1000);
        gmtime_r(&seconds, &tm);
    } else {
        std::time_t now = std::time(nullptr);
        localtime_r(&now, &tm);
    }
    out->wYear = static_cast<WORD>(tm.tm_year + 1900);
    out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    out->wDay = static_cast<WORD>(tm.tm_mday);
    out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    out->wHour = static_cast<WORD>(tm.tm_hour);
    out->wMinute = static_cast<WORD>(tm.tm_min);
    out->wSecond = static_cast<WORD>(tm.tm_sec);
    out->wMilliseconds = 0;
}
