#include "zln/foundation/text/length_unit.h"

#include <algorithm>
#include <cmath>

#include "zln/foundation/text/format.h"
#include "zln/foundation/text/number_text.h"

namespace zln {
namespace {

constexpr double millimetres_per_foot = 304.8;

// A code without a case here counts as feet. from_feet is the inverse and needs the same cases, or
// a value would not survive the way there and back.
double to_feet(int unit, double value) {
    switch (unit) {
    case unit_inches: return value / 12;
    case unit_metres: return value * 1000 / millimetres_per_foot;
    case unit_millimetres: return value / millimetres_per_foot;
    case unit_centimetres: return value * 10 / millimetres_per_foot;
    default: return value;
    }
}

double from_feet(int unit, double feet) {
    switch (unit) {
    case unit_inches: return feet * 12;
    case unit_metres: return feet * millimetres_per_foot / 1000;
    case unit_millimetres: return feet * millimetres_per_foot;
    case unit_centimetres: return feet * millimetres_per_foot / 10;
    default: return feet;
    }
}

// Feet counts are printed as int; absurd lengths must not overflow the conversion.
int whole_feet(double feet) {
    // clamp lets a NaN through, and converting that to int is undefined, so it is caught first.
    if (std::isnan(feet)) return 0;
    return static_cast<int>(std::clamp(feet, -2147483648.0, 2147483647.0));
}

bool ends_with(const std::string& text, const char* tail) {
    std::string_view t(tail);
    // The text must be longer than the tail, so a unit mark with nothing before it does not match.
    return text.size() > t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

std::string format_inches_as_feet_and_inches(double value) {
    double magnitude = std::fabs(value);
    std::string text;
    if (magnitude < 12) {
        text = format("%g\"", magnitude);
    } else {
        // 30.5 gives 2 feet and a rest of 6.5, printed as 2' 6.5".
        int feet = whole_feet(std::floor(magnitude / 12));
        double rest = magnitude - 12.0 * feet;
        // A rest just short of a foot is carried over: 23.999995 gives 1 foot and 11.999995, which
        // becomes 2 feet and a rest of about -0.000005. That is under the 1e-5 limit below, so
        // just 2' is printed.
        if (std::fabs(rest) >= 11.99999) {
            rest -= 12;
            ++feet;
        }
        text = std::fabs(rest) > 1e-5 ? format("%d' %.3g\"", feet, rest) : format("%d'", feet);
    }
    return value < 0 ? "-" + text : text;
}

}  // namespace

double cl_length_unit::convert_length(int from, int to, double value) const {
    if (from == to) return value;
    // As a source, 100 means the current unit; as a target, both 100 and 101 mean inches. With
    // metres as the current unit, 2 converted from 100 to 101 gives about 78.74.
    if (from == unit_database) from = unit;
    else if (from == unit_database_inches) from = unit_inches;
    if (to == unit_database || to == unit_database_inches) to = unit_inches;
    // Replacing the codes may have made both units equal; returning here spares the value the
    // rounding of a trip through feet.
    if (from == to) return value;
    return from_feet(to, to_feet(from, value));
}

std::string cl_length_unit::format_length(double inches) const {
    double value = convert_length(unit_inches, unit, inches);
    switch (unit) {
    case unit_feet: return format("%g'", value);
    case unit_metres: return format("%gm", value);
    case unit_millimetres: return format("%gmm", value);
    case unit_centimetres: return format("%gcm", value);
    default: return format_inches_as_feet_and_inches(value);
    }
}

double cl_length_unit::parse_length(const std::string& input, int bare_unit) const {
    std::string text = input;
    remove_thousands_separators(text);
    // The leading sign is taken off first, so that a '-' found later can only be the separator:
    // "-5-6" is minus 66 inches, the sign covering feet and inches together.
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.erase(0, 1);
    auto feet_and_inches = [&](size_t mark) {
        double feet = string_to_double_locale(text.substr(0, mark));
        double inches = string_to_double_locale(text.substr(mark + 1));
        double value = inches + 12 * feet;
        return negative ? -value : value;
    };
    // The dash is looked for before the foot mark. In 5'-6" the dash splits 5 feet from 6 inches,
    // 66 in all; a cut at the foot mark would read the inches as -6 and give 54.
    if (size_t dash = text.find('-'); dash != std::string::npos) return feet_and_inches(dash);
    // A foot mark at the very end separates nothing; 5' goes on to the unit marks below and gives
    // 60.
    if (size_t foot = text.find('\''); foot != std::string::npos && foot + 1 < text.size())
        return feet_and_inches(foot);

    double value = string_to_double_locale(text);
    if (negative) value = -value;
    int from = bare_unit == unit_database_inches ? (is_metric_length_unit(*this) ? unit_millimetres : unit_inches)
                                                 : bare_unit;
    // A unit mark in the text overrides bare_unit. "m" must be tested last, since "cm" and "mm"
    // end in it too: "250cm" gives about 98.43 inches.
    if (ends_with(text, "'")) from = unit_feet;
    else if (ends_with(text, "\"")) from = unit_inches;
    else if (ends_with(text, "cm")) from = unit_centimetres;
    else if (ends_with(text, "mm")) from = unit_millimetres;
    else if (ends_with(text, "m")) from = unit_metres;
    return convert_length(from, unit_inches, value);
}

bool is_metric_length_unit(const cl_length_unit& unit) {
    return unit.unit == unit_metres || unit.unit == unit_millimetres || unit.unit == unit_centimetres;
}

cl_length_unit& get_length_unit() {
    static cl_length_unit setting;
    return setting;
}

std::string format_feet_inches(double inches) {
    std::string sign;
    // Done before the sign is taken, so that a tiny negative length prints as "0" without a '-'.
    if (std::fabs(inches) < 1e-4) inches = 0;
    if (inches < 0) {
        sign = "-";
        inches = -inches;
    }
    // The small addition lets 11.99995 count as a full foot; the rest is then slightly negative,
    // falls under the 1e-4 limit and leaves 1'.
    int feet = whole_feet(std::floor((inches + 1e-4) / 12));
    double rest = inches - 12.0 * feet;
    double nearest = std::floor(rest + 0.49999);
    double off = std::fabs(rest - nearest);
    // Decides between no decimals and two. 18.5 has a rest of 6.5, which is 0.5 off its nearest 6,
    // and prints 1'6.50; 18 is 0 off and prints 1'6.
    bool is_whole = off < 1e-4 || off < 1e-5 * std::max(std::fabs(rest), std::fabs(nearest));
    if (feet < 1) {
        if (rest < 1e-4) return "0";
        return is_whole ? format("%s%0.0f\"", sign, rest) : format("%s%0.2f\"", sign, rest);
    }
    if (rest < 1e-4) return format("%s%d'", sign, feet);
    return is_whole ? format("%s%d'%0.0f", sign, feet, rest) : format("%s%d'%0.2f", sign, feet, rest);
}

}  // namespace zln
