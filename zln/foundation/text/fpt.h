#pragma once
// Points and vectors of three doubles (fpt) or three floats (fpt32), and their texts.
#include <string>

namespace zln {

struct fpt {
    double x = 0, y = 0, z = 0;

    // "(%.9g, %.9g, %.9g)"; values below 1e-7 are written as 0.
    std::string to_string() const;
    // Scales the vector in place to the given length; a vector of length 0 stays as it is.
    void make_unit(double length);
};

struct fpt32 {
    float x = 0, y = 0, z = 0;

    std::string to_string() const;
    // "(%.4g, %.4g, %.4g)"; values below 1e-4 are written as 0.
    std::string to_short_string() const;
};

void fpt_cross_product(fpt& result, const fpt& a, const fpt& b);

// True when every coordinate agrees within the tolerance, absolutely or relative to its size.
bool points_equal_tol(const fpt& a, const fpt& b, double tolerance);

// The vector scaled to the length; a zero vector stays zero.
fpt fpt_scaled_unit(const fpt& v, double length);
double fpt_dot(const fpt& a, const fpt& b);
// Which side of the plan line from a to b the point c lies on: 1 left, -1 right, 0 on it (within a
// tolerance of 1e-6, relative to the line's plan length for lines shorter than 1).
int fpt_side_of_line_xy(const fpt& a, const fpt& b, const fpt& c);

// "V(x, y, z)", "(x, y, z)", "x,y,z" (missing values 0), or "B" with a two-digit count and that many
// Base64 characters of the three little-endian doubles. A "B" text that cannot be decoded gives 0, 0, 0.
void get_fpt_from_text(fpt& point, const std::string& text);

// Reads "(%lg,%lg,%lg)"; what cannot be read stays 0.
void scan_fpt_text(fpt& point, const std::string& text);

}  // namespace zln
