/*
 * Both readers copy the view first, because strtoll and strtod need a terminating null that a
 * string_view need not have.
 */
#include "zln/foundation/c_numbers.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace zln {

int atoi_text(std::string_view text) {
    std::string copy(text);
    long long value = std::strtoll(copy.c_str(), nullptr, 10);
    // strtoll itself stops at the long long limits, so longer digit runs are held here too:
    // 3000000000 gives 2147483647.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double atof_text(std::string_view text) {
    std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

}  // namespace zln
