/*
 * Formats neutral decimal text as numbers and money after the manner of the Windows format
 * records. The work is done on the digits as text, so no binary rounding comes in. A value is
 * parsed into sign, integer and fraction, rounded, joined with its separators, and then set into a
 * pattern that places sign and currency symbol. Text that is no neutral number, too many fraction
 * digits or an unknown order value gives nullopt before any formatting starts.
 */
#include "zln/foundation/text/windows_number_format.h"

#include <vector>

namespace zln {
namespace {

// Only after round_to_digits do the comments on the digits and is_zero hold; until then the
// integer may have leading zeros and is_zero is simply true.
struct number_parts {
    bool is_negative = false;
    std::string integer;   // digits without leading zeros
    std::string fraction;  // digits
    bool is_zero = true;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only a leading '-', digits and one '.' are accepted, at least one digit among them.
std::optional<number_parts> parse_neutral_number(std::string_view text) {
    // "-.5" and "1." are accepted, with an empty integer or fraction. "+5", "1e3", a blank or a
    // second '.' are refused.
    number_parts parts;
    size_t at = 0;
    if (at < text.size() && text[at] == '-') {
        parts.is_negative = true;
        ++at;
    }
    bool seen_point = false;
    bool seen_digit = false;
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (c == '.' && !seen_point) {
            seen_point = true;
        } else if (is_digit(c)) {
            seen_digit = true;
            (seen_point ? parts.fraction : parts.integer).push_back(c);
        } else {
            return std::nullopt;
        }
    }
    if (!seen_digit) return std::nullopt;
    return parts;
}

// Rounds half away from zero to the given number of fraction digits, on the decimal text itself.
void round_to_digits(number_parts& parts, unsigned digits) {
    // The first dropped digit alone decides, and it must be read before the resize below cuts it
    // off.
    bool round_up = parts.fraction.size() > digits && parts.fraction[digits] >= '5';
    // Also pads a short fraction: "5" becomes "50" for two digits.
    parts.fraction.resize(digits, '0');
    if (round_up) {
        // Integer and fraction are joined so that a carry can run across the point. "9.996" at two
        // digits gives "999", then "000", then "1000" with the added 1, which splits into "10" and
        // "00".
        std::string all = parts.integer + parts.fraction;
        size_t i = all.size();
        while (i > 0 && all[i - 1] == '9') all[--i] = '0';
        if (i == 0) all.insert(all.begin(), '1');
        else ++all[i - 1];
        parts.integer = all.substr(0, all.size() - digits);
        parts.fraction = all.substr(all.size() - digits);
    }
    // A zero integer part becomes empty, which magnitude_text relies on to decide about the
    // leading zero.
    size_t first = parts.integer.find_first_not_of('0');
    parts.integer.erase(0, first == std::string::npos ? parts.integer.size() : first);
    // Judged after the rounding, so "-0.004" at two digits counts as zero and loses its sign.
    parts.is_zero = parts.integer.empty() && parts.fraction.find_first_not_of('0') == std::string::npos;
}

// Each decimal digit of grouping is a group size, counted from the right end of the number; the
// last size repeats unless a 0 follows it. For 1234567 with a comma, 3 gives 1,234,567, 32 gives
// 12,34,567 and 30 gives 1234,567.
std::string group_digits(const std::string& digits, unsigned grouping, const std::string& separator) {
    std::vector<unsigned> sizes;
    for (char c : std::to_string(grouping)) sizes.push_back(static_cast<unsigned>(c - '0'));
    // Must be read before the zeros are removed. A grouping of 0 leaves no sizes at all, and the
    // digits stay ungrouped.
    bool repeats = sizes.back() != 0;
    while (!sizes.empty() && sizes.back() == 0) sizes.pop_back();
    std::vector<std::string> groups;
    size_t end = digits.size();
    size_t index = 0;
    while (end > 0) {
        unsigned size = index < sizes.size() ? sizes[index] : (repeats && !sizes.empty() ? sizes.back() : 0);
        // Stopping when the size reaches the digits left keeps a separator from landing before the
        // first digit.
        if (size == 0 || size >= end) break;
        groups.push_back(digits.substr(end - size, size));
        end -= size;
        ++index;
    }
    std::string out = digits.substr(0, end);
    // The groups were collected from the right, so they are joined in reverse.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) out += separator + *it;
    return out;
}

std::string magnitude_text(const number_parts& parts, unsigned digits, unsigned leading_zero, unsigned grouping,
                           const std::string& decimal_sep, const std::string& thousand_sep) {
    // "0.5" without a leading zero gives ".5"; with no fraction digits the "0" is written
    // regardless, or the text would be empty.
    std::string text = parts.integer.empty() ? (leading_zero || digits == 0 ? "0" : "")
                                             : group_digits(parts.integer, grouping, thousand_sep);
    if (digits > 0) text += decimal_sep + parts.fraction;
    return text;
}

// A pattern holds '#' for the number and '$' for the currency symbol.
std::string fill_pattern(std::string_view pattern, const std::string& number, const std::string& symbol) {
    // One pass over the pattern, so a '$' or '#' within the symbol or number is not replaced
    // again.
    std::string out;
    for (char c : pattern) {
        if (c == '#') out += number;
        else if (c == '$') out += symbol;
        else out.push_back(c);
    }
    return out;
}

// The order value of the format record is the index into these tables, so the positions must not
// change: negative order 1 puts the '-' straight before the number.
constexpr std::string_view negative_number_patterns[] = {"(#)", "-#", "- #", "#-", "# -"};
constexpr std::string_view positive_currency_patterns[] = {"$#", "#$", "$ #", "# $"};
constexpr std::string_view negative_currency_patterns[] = {"($#)", "-$#", "$-#",  "$#-",  "(#$)",  "-#$",
                                                           "#-$",  "#$-", "-# $", "-$ #", "# $-", "$ #-",
                                                           "$ -#", "#- $", "($ #)", "(# $)"};

template <size_t N>
bool in_range(unsigned index, const std::string_view (&)[N]) { return index < N; }

// The Windows locale settings allow at most nine fraction digits.
constexpr unsigned max_fraction_digits = 9;

}  // namespace

std::optional<std::string> get_number_format(std::string_view value, const number_fmt& format) {
    auto parts = parse_neutral_number(value);
    if (!parts || format.num_digits > max_fraction_digits || !in_range(format.negative_order, negative_number_patterns))
        return std::nullopt;
    round_to_digits(*parts, format.num_digits);
    std::string number = magnitude_text(*parts, format.num_digits, format.leading_zero, format.grouping,
                                        format.decimal_sep, format.thousand_sep);
    // A negative value that rounded to zero is written without a sign.
    if (!parts->is_negative || parts->is_zero) return number;
    return fill_pattern(negative_number_patterns[format.negative_order], number, "");
}

std::optional<std::string> get_currency_format(std::string_view value, const currency_fmt& format) {
    auto parts = parse_neutral_number(value);
    if (!parts || format.num_digits > max_fraction_digits || !in_range(format.negative_order, negative_currency_patterns) ||
        !in_range(format.positive_order, positive_currency_patterns))
        return std::nullopt;
    round_to_digits(*parts, format.num_digits);
    std::string number = magnitude_text(*parts, format.num_digits, format.leading_zero, format.grouping,
                                        format.decimal_sep, format.thousand_sep);
    bool negative = parts->is_negative && !parts->is_zero;
    // With order 0, symbol "$", two digits and groups of three, "-1234.5" becomes "($1,234.50)".
    std::string_view pattern =
        negative ? negative_currency_patterns[format.negative_order] : positive_currency_patterns[format.positive_order];
    return fill_pattern(pattern, number, format.currency_symbol);
}

// Turns a locale's list of sizes into the number that group_digits reads, where a closing 0 has
// the opposite sense: "3;0" repeats and gives 3, "3;2;0" gives 32, and a plain "3" does not repeat
// and gives 30. An empty text gives 0, no grouping.
unsigned grouping_from_text(std::string_view text) {
    unsigned grouping = 0;
    for (char c : text)
        if (c >= '1' && c <= '9') grouping = grouping * 10 + static_cast<unsigned>(c - '0');
    if (!text.empty() && text.back() != '0') grouping *= 10;
    return grouping;
}

// Nothing is checked here; a digit count or order out of range is refused later by
// get_currency_format.
currency_fmt locale_currency_fmt(const locale_record& locale) {
    currency_fmt format;
    format.num_digits = static_cast<unsigned>(locale.currency_digits);
    format.leading_zero = static_cast<unsigned>(locale.leading_zero);
    format.grouping = grouping_from_text(locale.currency_grouping);
    format.decimal_sep = locale.currency_decimal_separator;
    format.thousand_sep = locale.currency_thousands_separator;
    format.negative_order = static_cast<unsigned>(locale.negative_currency_order);
    format.positive_order = static_cast<unsigned>(locale.positive_currency_order);
    format.currency_symbol = locale.currency_symbol;
    return format;
}

}  // namespace zln
