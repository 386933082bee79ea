#include "zln/report_docs/report_margins.h"

#include <charconv>
#include <cmath>

#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"

namespace zln {
namespace {

// The sides a PDF page may have, in points, as the converter's PDF kit holds them.
constexpr double page_side_min = 3, page_side_max = 14400;

}  // namespace

double inches_to_whole_points(double inches) { return std::floor(inches * 72 + 0.49999); }

int inches_to_points(double inches) { return truncate_to_int32(inches_to_whole_points(inches)); }

std::string points_text(double points) {
    // Rounded to 15 digits first, so that 1e300 inches are 7.2e+301 points, not 7.200000000000001e+301.
    const std::string digits = format("%.15g", points);
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, strtod_c(digits.c_str()));
    return error == std::errc{} ? std::string(text, end) : digits;
}

bool margins_leave_room(double first_margin, double second_margin, double page_side) {
    // In doubles: margins beyond the 32-bit range must not wrap round to a small sum.
    return inches_to_whole_points(first_margin) + inches_to_whole_points(second_margin) < inches_to_whole_points(page_side);
}

std::string page_size_refusal(double width, double height) {
    const double sides[] = {inches_to_whole_points(width), inches_to_whole_points(height)};
    std::string why;
    for (double side : sides) {
        // A side that is no number at all is no page a PDF holds either.
        if (why.empty() && !(side <= page_side_max)) why = "too large for a PDF, which holds at most " + points_text(page_side_max);
        if (why.empty() && !(side >= page_side_min)) why = "too small for a PDF, which holds at least " + points_text(page_side_min);
    }
    if (why.empty()) return why;
    return "The page of " + points_text(sides[0]) + " by " + points_text(sides[1]) + " points is " + why + " points a side.";
}

}  // namespace zln
