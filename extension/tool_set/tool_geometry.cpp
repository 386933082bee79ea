/*
 * Samples Bezier curves, works out the inward and upward vectors at a corner of a path, and turns
 * direction words into axis vectors. The functions keep no changing state and can be called in any
 * order. The corner calculation traces its intermediate values.
 */
#include "extension/tool_set/tool_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

constexpr double corner_tiny = 1e-6;
constexpr fpt corner_up{0, 0, 1};

fpt corner_sum(const fpt& a, const fpt& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
fpt corner_difference(const fpt& a, const fpt& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
fpt corner_scaled(const fpt& a, double f) { return {a.x * f, a.y * f, a.z * f}; }
double corner_length(const fpt& a) { return std::sqrt(fpt_dot(a, a)); }
fpt corner_cross(const fpt& a, const fpt& b) {
    fpt result;
    fpt_cross_product(result, a, b);
    return result;
}

}  // namespace

void cl_bezier_curve_data::sample(int n, std::vector<fpt>& out) const {
    out.clear();
    // Also keeps the division by n below from dividing by zero; the caller gets an empty list.
    if (n < 1) return;
    out.resize(n + 1);
    for (int i = 0; i <= n; ++i) {
        // n counts the steps, so n + 1 points result, both ends included. With n = 4 and i = 2, t
        // is 0.5 and the weights are 0.125, 0.375, 0.375 and 0.125.
        const double t = (1.0 / n) * i, u = 1 - t;
        const double b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
        out[i] = {b0 * pt1.x + b1 * control1.x + b2 * control2.x + b3 * pt2.x,
                  b0 * pt1.y + b1 * control1.y + b2 * control2.y + b3 * pt2.y,
                  b0 * pt1.z + b1 * control1.z + b2 * control2.z + b3 * pt2.z};
    }
}

corner_vectors get_corner_vectors(const fpt& p1, const fpt& p2, const fpt& p3, const char* traced_name) {
    ZLN_TRACE(traced_name, 0, 0);
    trace("p1: %s p2: %s p3: %s", p1.to_string(), p2.to_string(), p3.to_string());
    const fpt d1 = fpt_scaled_unit(corner_difference(p1, p2), 1), d3 = fpt_scaled_unit(corner_difference(p3, p2), 1);
    trace("vdel21: %s vdel23: %s", d1.to_string(), d3.to_string());
    const fpt f1{d1.x, d1.y, 0}, f3{d3.x, d3.y, 0};
    trace("vdel_xy_1 (flat): %s vdel_xy_3: %s", f1.to_string(), f3.to_string());

    fpt pswin;
    // Parallel plan directions, as on a straight run, have no usable bisector because their sum
    // can vanish. The perpendicular to the second edge serves instead, or the x axis when that
    // edge is vertical and has no plan direction.
    if (corner_length(corner_cross(f1, f3)) < corner_tiny) {
        pswin = corner_cross(f3, corner_up);
        trace("pswin: %s", pswin.to_string());
        if (corner_length(pswin) < corner_tiny) {
            pswin = {1, 0, 0};
            trace("pswin: %s", pswin.to_string());
        }
    } else {
        pswin = corner_sum(f1, f3);
    }
    pswin.make_unit(1);
    // The sum of the two directions does not depend on which way the path turns, so the side test
    // decides the sign.
    if (fpt_side_of_line_xy(p1, p2, p3) == -1) {
        pswin = corner_scaled(pswin, -1);
        trace("REVERSE CONCAVE: %s %s %s: --> %s", p1.to_string(), p2.to_string(), p3.to_string(), pswin.to_string());
    }
    const double r = fpt_dot(pswin, f3);
    trace("RDOT (plan): %g", r);
    const double in_length = corner_length(pswin), f3_length = corner_length(f3);
    // Lengthens the vector so that it reaches a unit offset from both edges. At a right angle c
    // and s are both about 0.707, giving a length of about 1.414. On a straight run r is 0 and the
    // unit length is already right.
    if (r != 0 && in_length > corner_tiny && f3_length > corner_tiny) {
        const double c = r / (in_length * f3_length);
        // Rounding can lift c * c slightly above 1, and the root of a negative number would not be
        // usable.
        const double s = std::sqrt(std::max(0.0, 1 - c * c));
        // An in-vector along the edge has no finite length that reaches the offset: it stays unit.
        if (s > 0) pswin.make_unit(1 / s);
        trace("pswin (adjusted): %s", pswin.to_string());
    }

    const fpt h1 = corner_cross(d1, corner_up), h3 = corner_cross(d3, corner_up);
    trace("vxy21: %s vxy23: %s", h1.to_string(), h3.to_string());
    // Perpendicular to the edge within its vertical plane: straight up for a level edge, tilted
    // for a sloping one, zero for a vertical one.
    const fpt rise1 = corner_cross(h1, d1), rise3 = corner_cross(h3, d3);
    trace("pre unit: vrise21: %s vrise23: %s ", rise1.to_string(), rise3.to_string());
    // The mean is not made unit again, so it is shorter than 1 when the edges slope differently.
    fpt pswup = corner_scaled(corner_sum(fpt_scaled_unit(rise1, 1), fpt_scaled_unit(rise3, 1)), 0.5);
    if (pswup.z < 0) pswup = corner_scaled(pswup, -1);
    trace("PSWIN: %s PSWUP: %s", pswin.to_string(), pswup.to_string());
    return {pswin, pswup};
}

// The comparison is exact, so "Z+" does not match; an unlisted word yields a default fpt rather
// than an error.
fpt aim_vector(const std::string& word) {
    static const std::pair<const char*, fpt> words[] = {
        {"s", {0, 0, 1}},  {"z+", {0, 0, 1}}, {"z-", {0, 0, -1}}, {"x+", {1, 0, 0}},
        {"x-", {-1, 0, 0}}, {"y+", {0, 1, 0}}, {"y-", {0, -1, 0}},
    };
    for (const auto& [name, vector] : words)
        if (word == name) return vector;
    return {};
}

}  // namespace zln
