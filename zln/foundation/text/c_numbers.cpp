/*
 * Reads numbers from text and brings out-of-range values to defined results. atoi_text and
 * atof_text copy their view first because the C parsers need a terminator, while strtoul32 parses
 * by hand so that its limit stays 32 bits where unsigned long is wider.
 */
#include "zln/foundation/text/c_numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace zln {

int atoi_text(std::string_view text) {
    std::string copy(text);
    long long value = std::strtoll(copy.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double atof_text(std::string_view text) {
    std::string copy(text);
    return strtod_c(copy.c_str());
}

double strtod_c(const char* text, const char** end) {
    // Created on the first call and kept for the life of the process.
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char* stop = nullptr;
    double value = strtod_l(text, &stop, c_locale);
    if (end) *end = stop;
    return value;
}

std::uint32_t strtoul32(std::string_view text, int base) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    std::uint64_t value = 0;
    for (; at < text.size(); ++at) {
        char c = text[at];
        // A character that is no digit gets the value base, so the test below stops on it as on a
        // digit too large.
        int digit = c >= '0' && c <= '9' ? c - '0'
                    : c >= 'a' && c <= 'z' ? c - 'a' + 10
                    : c >= 'A' && c <= 'Z' ? c - 'A' + 10
                                           : base;
        if (digit >= base) break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Tested after each digit, so the next 64-bit product cannot overflow. Saturation ignores
        // a minus sign.
        if (value > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    }
    auto result = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

std::int32_t truncate_to_int32(double value) {
    constexpr double limit = 2147483648.0;
    // The negated form also catches NaN, for which both comparisons are false.
    if (!(value > -limit - 1.0 && value < limit)) return INT_MIN;
    return static_cast<std::int32_t>(value);
}

}  // namespace zln
