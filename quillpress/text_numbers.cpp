/*
 * Reads the number at the start of a text, and writes numbers as text in shortest decimal form or
 * in a counting style. Both readers first pass white space and a sign through one helper, then
 * take the digits and ignore what follows them. Counted numbers go through one entry that settles
 * the range before it picks a style, so the helpers for single styles can rely on n being 1 or
 * more.
 */
#include "quillpress/text_numbers.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

namespace quillpress {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Skips leading white space and a sign; returns whether the sign was a minus.
bool skip_to_digits(std::string_view& text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return negative;
}

}  // namespace

std::int32_t read_leading_int(std::string_view text) {
    bool negative = skip_to_digits(text);
    std::int64_t value = 0;
    // One past the largest 32-bit value, so the magnitude of the smallest, 2147483648, still fits.
    // Cutting to it at each digit keeps value * 10 well inside 64 bits however long the text is.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (char c : text) {
        if (!is_digit(c)) break;
        value = value * 10 + (c - '0');
        if (value > limit) value = limit;
    }
    if (negative) value = -value;
    // Only the positive side needs this cut: "-99999999999" was held at 2147483648 and negates to
    // exactly the 32-bit minimum.
    if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

double read_leading_double(std::string_view text) {
    bool negative = skip_to_digits(text);
    // from_chars would also take "inf", "nan" or a second minus, so a digit, or a point followed
    // by one, is required first.
    bool starts_number = !text.empty() && (is_digit(text[0]) || (text[0] == '.' && text.size() > 1 && is_digit(text[1])));
    if (!starts_number) return 0;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc{}) return 0;
    return negative ? -value : value;
}

std::string shortest_number_text(double value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc{} ? std::string(buffer, end) : std::string("?");
}

namespace {

std::string roman_text(int n, bool upper) {
    // Largest first, with the subtractive pairs as entries of their own, so repeated subtraction
    // is enough: 1994 gives m, cm, xc, iv.
    static constexpr std::array<std::pair<int, std::string_view>, 13> parts{{
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"},
    }};
    std::string text;
    for (const auto& [value, letters] : parts)
        for (; n >= value; n -= value) text += letters;
    if (upper)
        for (char& c : text) c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// a .. z, then the letter doubled, tripled: the way word processors go on past z.
std::string letter_text(int n, bool upper) {
    // Counting from n - 1 keeps z in the first round: 26 gives one z, 27 gives 26 % 26 = 0, an a,
    // taken 26 / 26 + 1 = 2 times.
    const char letter = static_cast<char>((upper ? 'A' : 'a') + (n - 1) % 26);
    return std::string(static_cast<std::size_t>((n - 1) / 26 + 1), letter);
}

std::string ordinal_text(int n) {
    const int tens = n % 100, ones = n % 10;
    const char* suffix = "th";
    // 11, 12 and 13 keep "th" in every hundred: 112th, but 122nd.
    if (tens < 11 || tens > 13) suffix = ones == 1 ? "st" : ones == 2 ? "nd" : ones == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

std::string symbol_text(int n) {
    static constexpr std::array<std::string_view, 4> symbols{"*", "\xE2\x80\xA0", "\xE2\x80\xA1", "\xC2\xA7"};
    std::string text;
    const std::string_view symbol = symbols[static_cast<std::size_t>((n - 1) % 4)];
    // For n = 6 the second symbol is picked and i runs from 0 to 5 / 4 = 1, so it is written
    // twice.
    for (int i = 0; i <= (n - 1) / 4; ++i) text += symbol;
    return text;
}

}  // namespace

std::string counted_number_text(int n, counting_style style) {
    // Letters and symbols repeat, so a runaway count stays short; roman numerals go up to 3999.
    if (n < 1 || (n > 3999 && (style == counting_style::upper_roman || style == counting_style::lower_roman)) ||
        (n > 26 * 20 && (style == counting_style::upper_letter || style == counting_style::lower_letter)) ||
        (n > 40 && style == counting_style::symbols))
        return std::to_string(n);
    switch (style) {
    case counting_style::upper_roman: return roman_text(n, true);
    case counting_style::lower_roman: return roman_text(n, false);
    case counting_style::upper_letter: return letter_text(n, true);
    case counting_style::lower_letter: return letter_text(n, false);
    case counting_style::ordinal: return ordinal_text(n);
    case counting_style::two_digits: return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
    case counting_style::symbols: return symbol_text(n);
    case counting_style::arabic: break;
    }
    return std::to_string(n);
}

}  // namespace quillpress
