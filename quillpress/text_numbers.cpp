#include "quillpress/text_numbers.h"

#include <charconv>
#include <cstdint>
#include <limits>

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
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (char c : text) {
        if (!is_digit(c)) break;
        value = value * 10 + (c - '0');
        if (value > limit) value = limit;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

double read_leading_double(std::string_view text) {
    bool negative = skip_to_digits(text);
    bool starts_number = !text.empty() && (is_digit(text[0]) || (text[0] == '.' && text.size() > 1 && is_digit(text[1])));
    if (!starts_number) return 0;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc{}) return 0;
    return negative ? -value : value;
}

}  // namespace quillpress
