// Interim; see the header.
#include "zln/foundation/global_interim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "zln/foundation/format.h"

namespace zln {

std::string fpt::to_string() const {
    // Turns tiny values into plain 0, which also removes the sign of a negative zero.
    auto part = [](double v) { return std::fabs(v) < 1e-7 ? 0.0 : v; };
    return format("(%.9g, %.9g, %.9g)", part(x), part(y), part(z));
}

bool points_equal_tol(const fpt& a, const fpt& b, double tolerance) {
    auto near = [&](double p, double q) {
        double d = std::fabs(p - q);
        // The second test widens the tolerance for large coordinates: with 1e-7 at 1000000,
        // differences under 0.01 still count as equal.
        return d < tolerance || d < 0.1 * tolerance * std::max(std::fabs(p), std::fabs(q));
    };
    return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z);
}

void scan_fpt_text(fpt& point, const std::string& text) {
    // Parts that cannot be read stay 0, so "(1,2" gives 1, 2, 0.
    point = fpt{};
    std::sscanf(text.c_str(), "(%lg,%lg,%lg)", &point.x, &point.y, &point.z);
}

std::string colorref_to_hex_text(COLORREF color) {
    // Red is the low byte, so 0x0000FF becomes "#ff0000".
    return format("#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace zln

#include <cerrno>
#include <cstring>

namespace zln {

std::string get_last_error_text() {
    int code = errno;
    if (code == 0) return {};
    char buffer[256] = "";
    // The returned pointer need not point into buffer, so only the pointer is used.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return text ? text : "";
}

}  // namespace zln
