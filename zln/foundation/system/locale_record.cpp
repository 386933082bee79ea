#include "zln/foundation/system/locale_record.h"

#include "platform/win/common_controls/date_time_texts.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <mutex>
#include <optional>

namespace zln {
namespace {

// POSIX group sizes (one byte each, the last repeating, CHAR_MAX ending the grouping) as the Windows
// grouping text ("3;0" repeats groups of 3, "3" makes one group of 3 only).
std::string windows_grouping_text(const char* posix) {
    std::string text;
    bool repeats = true;
    for (const char* p = posix; p && *p; ++p) {
        if (*p == CHAR_MAX || *p <= 0) {
            repeats = false;
            break;
        }
        if (!text.empty()) text += ';';
        text += std::to_string(static_cast<int>(*p));
    }
    if (text.empty()) return "0";
    if (repeats) text += ";0";
    return text;
}

int positive_currency_order(int precedes, int spaced) { return (precedes ? 0 : 1) + (spaced ? 2 : 0); }

// The Windows negative currency form for the POSIX placement of symbol, blank and sign.
int negative_currency_order(int precedes, int spaced, int sign_position) {
    static const int table[5][2][2] = {
        // {follows: plain, spaced}, {precedes: plain, spaced}
        {{4, 15}, {0, 14}},   // parentheses
        {{5, 8}, {1, 9}},     // sign before value and symbol
        {{7, 10}, {3, 11}},   // sign after value and symbol
        {{6, 13}, {1, 9}},    // sign just before the symbol
        {{7, 10}, {2, 12}},   // sign just after the symbol
    };
    if (sign_position < 0 || sign_position > 4) sign_position = 1;
    return table[sign_position][precedes ? 1 : 0][spaced ? 1 : 0];
}

struct shared_record {
    std::mutex mutex;
    std::optional<locale_record> record;
};

shared_record& shared() {
    static shared_record s;
    return s;
}

// The pickers of the window system write dates and times as the user's locale does.
void hand_to_pickers(const locale_record& record) {
    zln::win::date_time_texts texts;
    texts.short_date = record.short_date_format;
    texts.long_date = record.long_date_format;
    texts.time = record.time_format;
    texts.month_names = record.month_names;
    texts.day_names = record.day_names;
    texts.am = record.am;
    texts.pm = record.pm;
    zln::win::set_date_time_texts(texts);
}

}  // namespace

locale_record read_process_locale() {
    locale_record record;
    locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (!loc) loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (!loc) return record;
    auto text = [&](nl_item item) { return std::string(nl_langinfo_l(item, loc)); };
    // Numeric items come back as one char; CHAR_MAX (read as -1 where char is signed) means the locale
    // leaves them unspecified.
    auto number = [&](nl_item item, int fallback) {
        char c = *nl_langinfo_l(item, loc);
        return c == CHAR_MAX || c < 0 ? fallback : static_cast<int>(c);
    };
    auto or_default = [](std::string value, const char* fallback) { return value.empty() ? std::string(fallback) : value; };

    record.decimal_separator = or_default(text(RADIXCHAR), ".");
    record.thousands_separator = text(THOUSEP);
    record.grouping = windows_grouping_text(nl_langinfo_l(GROUPING, loc));
    record.leading_zero = 1;
    record.negative_number_order = 1;

    record.currency_symbol = text(CURRENCY_SYMBOL);
    record.currency_decimal_separator = or_default(text(MON_DECIMAL_POINT), record.decimal_separator.c_str());
    record.currency_thousands_separator = text(MON_THOUSANDS_SEP);
    record.currency_grouping = windows_grouping_text(nl_langinfo_l(MON_GROUPING, loc));
    record.currency_digits = number(FRAC_DIGITS, 2);
    record.positive_currency_order = positive_currency_order(number(P_CS_PRECEDES, 1), number(P_SEP_BY_SPACE, 0));
    record.negative_currency_order =
        negative_currency_order(number(N_CS_PRECEDES, 1), number(N_SEP_BY_SPACE, 0), number(N_SIGN_POSN, 1));
    record.time_format = or_default(text(T_FMT), "%H:%M:%S");
    record.short_date_format = or_default(text(D_FMT), "%m/%d/%Y");
    // POSIX names no long date; a locale that writes the day first writes it so in words too.
    record.long_date_format = record.short_date_format.rfind("%d", 0) == 0 || record.short_date_format.rfind("%e", 0) == 0
                                  ? "%A, %d %B %Y"
                                  : "%A, %B %d, %Y";
    for (int i = 0; i < 12; ++i) record.month_names[static_cast<size_t>(i)] = or_default(text(MON_1 + i), record.month_names[static_cast<size_t>(i)].c_str());
    for (int i = 0; i < 7; ++i) record.day_names[static_cast<size_t>(i)] = or_default(text(DAY_1 + i), record.day_names[static_cast<size_t>(i)].c_str());
    record.am = text(AM_STR);
    record.pm = text(PM_STR);
    freelocale(loc);
    return record;
}

locale_record user_locale() {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.record) {
        s.record = read_process_locale();
        hand_to_pickers(*s.record);
    }
    return *s.record;
}

void set_user_locale(const locale_record& record) {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    s.record = record;
    hand_to_pickers(record);
}

}  // namespace zln
