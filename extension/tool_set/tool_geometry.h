#pragma once
// The arithmetic behind the extension's placing and drawing tools: sampling a cubic curve, the vectors
// for placing a component against a corner, and the direction words of the aiming tool.
#include <string>
#include <vector>

#include "zln/foundation/text/fpt.h"

namespace zln {

// A cubic curve from pt1 to pt2 with two control points.
struct cl_bezier_curve_data {
    fpt pt1, pt2, control1, control2;

    // out holds the n + 1 points at t = i / n, i = 0..n; nothing for n below 1.
    void sample(int n, std::vector<fpt>& out) const;
};

// For a corner p2 with neighbours p1 and p3 along its two edges: pswin points into the corner in plan,
// long enough to reach the edges' offsets at unit distance; pswup is the mean of the edges' upward
// normals. Each step is traced under the traced name.
struct corner_vectors {
    fpt pswin, pswup;
};
corner_vectors get_corner_vectors(const fpt& p1, const fpt& p2, const fpt& p3, const char* traced_name);

// The vector of an aiming word ("s", "z+", "x-" ...), compared exactly; (0, 0, 0) for any other.
fpt aim_vector(const std::string& word);

}  // namespace zln
