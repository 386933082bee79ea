/*
 * Does small vector arithmetic and converts points to and from text. The writers replace tiny
 * components by 0 before formatting. get_fpt_from_text splits at commas and passes texts starting
 * with 'B' to read_binary_point, whereas scan_fpt_text follows a fixed pattern and stops at the
 * first mismatch. Both readers overwrite the whole point, so no old coordinate survives a failed
 * read.
 */
#include "zln/foundation/text/fpt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "zln/foundation/text/base64.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/number_text.h"

namespace zln {
namespace {

// Also turns -0.0 into 0.0, so that no "-0" reaches the text.
double shown(double value, double below) { return std::fabs(value) < below ? 0.0 : value; }

// The "B" form: two decimal digits count the Base64 characters that follow them.
void read_binary_point(fpt& point, const std::string& text) {
    // Zeroed first, so that each early return leaves a defined point.
    point = fpt{};
    if (text.size() < 3 || !std::isdigit(static_cast<unsigned char>(text[1])) ||
        !std::isdigit(static_cast<unsigned char>(text[2])))
        return;
    // "B32" announces 32 characters, which decode to 24 bytes, exactly three doubles.
    size_t count = static_cast<size_t>((text[1] - '0') * 10 + (text[2] - '0'));
    if (count > text.size() - 3) return;
    auto bytes = base64_decode(std::string_view(text).substr(3, count));
    if (!bytes) return;
    double values[3] = {0, 0, 0};
    // Copies in the host's byte order, which must be little-endian to match the text. Missing
    // bytes leave zeros, and bytes beyond 24 are ignored.
    std::memcpy(values, bytes->data(), std::min(bytes->size(), sizeof values));
    point = fpt{values[0], values[1], values[2]};
}

}  // namespace

std::string fpt::to_string() const {
    return format("(%.9g, %.9g, %.9g)", shown(x, 1e-7), shown(y, 1e-7), shown(z, 1e-7));
}

void fpt::make_unit(double length) {
    double current = std::sqrt(x * x + y * y + z * z);
    // Avoids dividing by zero.
    if (current == 0) return;
    x = x / current * length;
    y = y / current * length;
    z = z / current * length;
}

std::string fpt32::to_string() const {
    return format("(%.9g, %.9g, %.9g)", shown(x, 1e-7), shown(y, 1e-7), shown(z, 1e-7));
}

std::string fpt32::to_short_string() const {
    return format("(%.4g, %.4g, %.4g)", shown(x, 1e-4), shown(y, 1e-4), shown(z, 1e-4));
}

void fpt_cross_product(fpt& result, const fpt& a, const fpt& b) {
    // The right side is complete before the assignment, so result may be the same object as a or
    // b.
    result = fpt{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool points_equal_tol(const fpt& a, const fpt& b, double tolerance) {
    auto agrees = [&](double p, double q) {
        double d = std::fabs(p - q);
        // The relative allowance exceeds the absolute one once a coordinate's size passes 10: at
        // 1000 with tolerance 0.001 it is 0.1. Both tests are strict, so a tolerance of 0 matches
        // nothing, not even equal points.
        return d < tolerance || d < std::fabs(0.1 * tolerance * std::max(std::fabs(p), std::fabs(q)));
    };
    return agrees(a.x, b.x) && agrees(a.y, b.y) && agrees(a.z, b.z);
}

fpt fpt_scaled_unit(const fpt& v, double length) {
    fpt scaled = v;
    scaled.make_unit(length);
    return scaled;
}

double fpt_dot(const fpt& a, const fpt& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

int fpt_side_of_line_xy(const fpt& a, const fpt& b, const fpt& c) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // Short lines get a tolerance relative to their length, so that their sides can still be told apart.
    const double tolerance = length > 0 && length < 1 ? length * 1e-6 : 1e-6;
    // This cross product is the line's length times the signed distance of c. For a (0,0), b
    // (10,0) and c (5,2) it is 20, so c lies left. Coinciding a and b give 0.
    const double k = (c.y - a.y) * (b.x - a.x) - (c.x - a.x) * (b.y - a.y);
    return k < -tolerance ? -1 : k > tolerance ? 1 : 0;
}

void get_fpt_from_text(fpt& point, const std::string& text) {
    if (!text.empty() && text[0] == 'B') {
        read_binary_point(point, text);
        return;
    }
    size_t at = 0;
    if (at < text.size() && text[at] == 'V') ++at;
    if (at < text.size() && text[at] == '(') ++at;
    double values[3] = {0, 0, 0};
    // Consecutive commas count as one separator.
    for (int i = 0; i < 3; ++i) {
        // "1,,2" therefore reads as 1, 2, 0. After the last field at is npos, and the search then
        // ends the loop.
        at = text.find_first_not_of(',', at);
        if (at == std::string::npos) break;
        size_t end = text.find(',', at);
        values[i] = string_to_double(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    point = fpt{values[0], values[1], values[2]};
}

void scan_fpt_text(fpt& point, const std::string& text) {
    point = fpt{};
    double* targets[3] = {&point.x, &point.y, &point.z};
    const char* at = text.c_str();
    if (*at != '(') return;
    ++at;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            // strtod skips blanks before a number, but none may precede a comma: "(1, 2, 3)" is
            // read whole, while "(1 ,2,3)" stops after 1.
            if (*at != ',') return;
            ++at;
        }
        const char* end = nullptr;
        double value = strtod_c(at, &end);
        // Values already stored stay, so "(1,x,3)" gives 1, 0, 0.
        if (end == at) return;
        *targets[i] = value;
        at = end;
    }
}

}  // namespace zln
