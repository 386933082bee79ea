#pragma once
// What one drawing call costs Cairo, reckoned from the path before the call is made, in the units of the
// playback's budget (playback_budget.h): the rows of pixels the scan converter carries each edge along,
// and the dashes the stroker cuts a styled line into. A single call can otherwise run for seconds that
// neither its points nor its box tell.
// The costs were measured on Cairo's processor time, with room, so that the work allowed runs out well
// before the processor time allowed.
#include <span>
#include <vector>

#include "platform/gfx/metafile/device_path.h"

namespace zln::gfx::metafile {

// A box of target pixels, from (x0, y0) to (x1, y1).
struct pixel_rect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Work units for an edge carried along one row of pixels. The scan converter steps a row in sub-rows
// wherever an edge ends or edges cross in it, which is most rows of any figure but a comb; a figure of
// level and upright lines is filled as boxes, at a fraction of that, except in the rows where its level
// edges lie or its edges end. An edge wholly beside the columns looked at is carried along only to keep
// the winding.
constexpr double edge_row_cost = 384, rectilinear_edge_row_cost = 48, beside_edge_row_cost = 8;

// The rows of pixels the scan converter carries a path's edges along within box: rows from its top to
// its bottom count, those of an edge wholly left or right of its columns as beside. widen: how far a
// pen's outline reaches beyond the path (0 for a fill); each edge then counts three times (its outline's
// two sides and the join after it).
struct edge_rows {
    double across = 0, beside = 0;
    bool rectilinear = true;  // only level and upright lines
    double level_rows = 0;  // of across, those in rows where a level edge lies or an edge ends
};
edge_rows rows_of_edges(const device_path& path, const pixel_rect& box, double widen);
double edge_row_units(const edge_rows& rows);

// The dashes of a styled stroke: Cairo's stroker cuts the line into them, each with its own caps and
// edges, starting the pattern again at each figure. within: those that reach into box (grown by the
// pen's reach), each outlined and scan converted; beyond: those it only steps over; rows: the rows of
// the box the dashes within lie on, so many of them start in each.
struct dash_count {
    double within = 0, beyond = 0, rows = 0;
};
dash_count dashes_of(const device_path& path, std::span<const double> dashes, const pixel_rect& box, double reach);
// Work units of those dashes for a pen of that width on the target's rows.
double dash_units(const dash_count& dashes, double pen_width, double rows);

}  // namespace zln::gfx::metafile
