/*
 * Turns neutral number text and money values into the form of the user's locale. Numbers and
 * currency fill a format record from the locale and leave rounding, grouping and sign placement to
 * get_number_format and get_currency_format. insert_thousands_separators works on its own through
 * group_part, since its text may carry foot, inch or other unit marks that those functions refuse.
 * The currency layout returned by currency_format is shared by the whole process, and
 * format_currency writes the product's sign into it.
 */
#include "zln/foundation/text/number_formatting.h"

#include <algorithm>

#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/system/locale_record.h"
#include "zln/foundation/text/text_utilities.h"

namespace zln {
namespace {

constexpr size_t max_currency_text = 99;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One number of the text: a trailing non-digit is taken off (kept as the unit mark when asked), the
// integer part grouped by three, the fraction written after the locale's decimal separator.
std::string group_part(std::string part, bool keep_unit, const std::string& decimal, const std::string& thousands,
                       char& unit_mark) {
    // unit_mark is not touched when the part ends in a digit, so the caller's zero means that
    // there was no mark.
    if (!part.empty() && !is_digit(part.back())) {
        if (keep_unit) unit_mark = part.back();
        part.pop_back();
    }
    size_t point = part.find('.');
    std::string integer = part.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : decimal + part.substr(point + 1);
    std::string grouped;
    for (size_t i = 0; i < integer.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: "1234567" gets one
        // before the 2 and one before the 5. The test for i > 0 keeps "123" from starting with
        // one.
        if (i > 0 && (integer.size() - i) % 3 == 0) grouped += thousands;
        grouped.push_back(integer[i]);
    }
    return grouped + fraction;
}

}  // namespace

std::string format_number_for_locale(const std::string& number_text, int digits) {
    const locale_record locale = user_locale();
    number_fmt format;
    format.decimal_sep = locale.decimal_separator;
    format.thousand_sep = locale.thousands_separator;
    format.leading_zero = static_cast<unsigned>(locale.leading_zero);
    // The grouping text is read as an integer, so "3;0" counts as 3.
    format.grouping = static_cast<unsigned>(std::max(0, atoi_text(locale.grouping)));
    format.negative_order = static_cast<unsigned>(locale.negative_number_order);
    // "-1234.50" has two characters after its point and keeps two digits; a text without a point
    // gets none.
    if (digits == -1) {
        // The text is neutral: its fraction follows a '.', whatever the locale writes.
        size_t point = number_text.find('.');
        digits = point == std::string::npos ? 0 : static_cast<int>(number_text.size() - point - 1);
    }
    // Negative counts other than -1 must stop here, as the cast to unsigned would turn them into
    // huge ones.
    if (digits < 0) return number_text;
    format.num_digits = static_cast<unsigned>(digits);
    // The formatter gives nothing for text that is no neutral number and for more than nine
    // digits; the text then goes back as it came.
    return get_number_format(number_text, format).value_or(number_text);
}

std::string format_currency(double value) {
    std::string number = format("%.6f", value);
    auto& read_global = get_application_hooks().string_global;
    // Without a hook the sign is empty, and the locale's own currency is used.
    std::string sign = trim_blanks(read_global ? read_global("tplan_currency_sign") : std::string());
    std::optional<std::string> text;
    if (!sign.empty()) {
        // "@" is replaced after the trimming, so a blank asked for at the edge survives: "EUR@"
        // becomes "EUR ".
        replace_in_text(sign, "@", " ");
        currency_fmt& layout = currency_format();
        // The sign stays in the shared layout after the call; the layout's other fields are used
        // as they stand.
        layout.currency_symbol = sign;
        text = get_currency_format(number, layout);
    } else {
        text = get_currency_format(number, locale_currency_fmt(user_locale()));
    }
    // A text that is too long gives an empty result and is not cut, since a shortened amount would
    // read as another value.
    if (!text || text->size() > max_currency_text) return {};
    return *text;
}

void init_currency_format(currency_fmt& format) { format = locale_currency_fmt(user_locale()); }

currency_fmt& currency_format() {
    // The locale is read on the first call only; a later change shows up here only if
    // init_currency_format fills this record again.
    static currency_fmt format = [] {
        currency_fmt f;
        init_currency_format(f);
        return f;
    }();
    return format;
}

void insert_thousands_separators(std::string& text) {
    std::string rest = text;
    bool negative = !rest.empty() && rest[0] == '-';
    // The sign must not be counted with the digits: "-123" would be grouped as "-,123".
    if (negative) rest.erase(0, 1);
    const locale_record locale = user_locale();
    const std::string& decimal = locale.decimal_separator;
    const std::string& thousands = locale.thousands_separator;
    char unit_mark = '\0';
    size_t foot = rest.find('\'', 1);
    std::string out = negative ? "-" : "";
    // With both marks present, feet and inches are grouped apart and their marks written back
    // here: 1234' 5" becomes 1,234' 5" where the separator is a comma. A text with one mark takes
    // the other branch, which puts back the mark that group_part took off.
    if (foot != std::string::npos && rest.find('"', 1) != std::string::npos) {
        out += group_part(trim_blanks(rest.substr(0, foot)), false, decimal, thousands, unit_mark) + "' ";
        out += group_part(trim_blanks(rest.substr(foot + 1)), false, decimal, thousands, unit_mark) + "\"";
    } else {
        out += group_part(rest, true, decimal, thousands, unit_mark);
        if (unit_mark) out.push_back(unit_mark);
    }
    text = out;
}

}  // namespace zln
