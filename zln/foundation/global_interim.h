#pragma once
// Interim: the point type and the point and colour texts that the globals need, until the points and
// colour-text code of the foundation lands; then this file is deleted in favour of that code.
#include <cstdint>
#include <string>

namespace zln {

using COLORREF = std::uint32_t;

struct fpt {
    double x = 0;
    double y = 0;
    double z = 0;
    std::string to_string() const;
};

bool points_equal_tol(const fpt& a, const fpt& b, double tolerance);
void scan_fpt_text(fpt& point, const std::string& text);
std::string colorref_to_hex_text(COLORREF color);

}  // namespace zln

namespace zln {
// The system's message for the last error code (errno); empty when it is 0.
std::string get_last_error_text();
}  // namespace zln
