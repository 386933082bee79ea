#pragma once
// What one drawing call costs Cairo, reckoned from the path before the call is made, in the units of the
// playback's budget (playback_budget.h): the rows of pixels the scan converter carries each edge along,
// the dashes the stroker cuts a styled line into, and the edges of the clip paths that every drawing is
// intersected with. A single call can otherwise run for seconds that neither its points nor its box tell.
// The costs were measured on Cairo's processor time (tests/bench/bench_metafile_costs.cpp sets them side
// by side), so that the work allowed runs out at about a third of the processor time allowed.
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/gfx/metafile/device_path.h"
#include "platform/gfx/metafile/drawing_rates.h"

namespace zln::gfx::metafile {

// A box of target pixels, from (x0, y0) to (x1, y1).
struct pixel_rect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Whether a side of a figure at v lies on a whole pixel once cut to the target's span from..to: Cairo
// then paints a box of it a row at a time, without covering each pixel apart.
inline bool on_whole_pixel(double v, double from, double to) { return v == std::floor(v) || v <= from || v >= to; }

// The rows of pixels the scan converter carries a path's edges along within box: rows from its top to
// its bottom count, those of an edge wholly left or right of its columns as beside (carried along only to
// keep the winding). The scan converter steps a row in sub-rows wherever an edge ends or edges cross in
// it, which is most rows of any figure but a comb; a figure of level and upright lines is filled as
// boxes, at a fraction of that, except in the rows where its level edges lie or its edges end. widen: how far a
// pen's outline reaches beyond the path (0 for a fill); each edge it draws then counts twice (its
// outline's two sides; the join after it crosses only the rows of the pen's width).
struct edge_rows {
    double across = 0, beside = 0;
    double edges = 0;  // the edges with rows within box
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

// The edges of a clip's paths (a clip of few: one of many is drawn through as a mask of its own),
// counted once per clip, so that a drawing is charged the clip's edges within its own rows and columns
// (Cairo intersects each drawing with the clip's edges there, and carries those beside the drawing along
// its rows). The upright edges are also counted on their own: in a clip of level and upright lines only,
// Cairo clips by boxes, at the rate it fills boxes at.
class clip_rows {
public:
    clip_rows() = default;
    clip_rows(std::span<const device_path> paths, int height);
    // The clip's edges whose rows meet the box's rows, and their edge-rows within them: across the box's
    // columns, and beside them; and of those, the edge-rows of upright edges.
    struct within_box {
        double edges = 0, across = 0, beside = 0, upright_across = 0, upright_beside = 0;
    };
    within_box within(const pixel_rect& box) const;
    // False when the box lies wholly outside the box of one of the clip's paths: Cairo then draws nothing
    // and intersects nothing.
    bool meets(const pixel_rect& box) const;
    // The steps of all the clip's paths, and the crossings Cairo may look for between each path's steps
    // and those of the paths before it.
    double steps() const { return steps_; }
    // Only level and upright edges: Cairo clips by boxes, without a mask.
    bool rectilinear() const { return rectilinear_; }
    double crossings() const { return crossings_; }
    // The work of counting them, and the bytes the count holds.
    double counting_units() const { return counting_units_; }
    std::size_t bytes() const;

private:
    struct edge {
        point a, b;  // a above b
        int from, to;  // the rows it crosses, within the target
        bool upright;
    };
    std::vector<edge> edges_;
    bool rectilinear_ = true;
    double steps_ = 0, crossings_ = 0, counting_units_ = 0;
    pixel_rect extents_;  // within every path's box
};

}  // namespace zln::gfx::metafile
