// The reckoning of what a drawing call costs Cairo: its edge-rows, a styled stroke's dashes and the
// clip's edges within a drawing's rows.
#include "platform/gfx/metafile/drawing_cost.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zln::gfx::metafile {

namespace {

// Whole rows of pixels, as half-open spans of y.
using row_span = std::pair<double, double>;

row_span rows_around(double y, double widen) { return {std::floor(y - widen), std::floor(y + widen) + 1}; }

// The union of spans of rows (those where a rectilinear figure's level edges lie or its edges end, those
// a styled line's dashes lie on), and how much of another span lies within it.
class row_union {
public:
    explicit row_union(std::vector<row_span> spans) {
        std::sort(spans.begin(), spans.end());
        for (const row_span& s : spans) {
            if (!merged_.empty() && s.first <= merged_.back().second) merged_.back().second = std::max(merged_.back().second, s.second);
            else merged_.push_back(s);
        }
        below_.reserve(merged_.size() + 1);
        below_.push_back(0);
        for (const row_span& s : merged_) below_.push_back(below_.back() + (s.second - s.first));
    }
    double within(double from, double to) const { return covered_below(to) - covered_below(from); }

private:
    double covered_below(double y) const {
        const auto after = std::upper_bound(merged_.begin(), merged_.end(), y,
                                            [](double v, const row_span& s) { return v < s.first; });
        const std::size_t i = static_cast<std::size_t>(after - merged_.begin());
        if (i == 0) return 0;
        const row_span& last = merged_[i - 1];
        return below_[i - 1] + std::clamp(y - last.first, 0.0, last.second - last.first);
    }
    std::vector<row_span> merged_;
    std::vector<double> below_;
};

}  // namespace

edge_rows rows_of_edges(const device_path& path, const pixel_rect& box, double widen) {
    edge_rows rows;
    const double sides = widen > 0 ? 2 : 1;  // a pen's outline: each edge's two sides (a join is a pen's width tall)
    std::vector<row_span> ends, uprights;
    double level = 0;
    // A pen's outline follows only the edges the path draws: an open figure is not closed.
    for_each_edge(path, widen <= 0, [&](point a, point b, bool of_curve) {
        const bool is_level = a.y == b.y, is_upright = a.x == b.x;
        if (of_curve || (!is_level && !is_upright)) rows.rectilinear = false;
        const double from = std::max(std::min(a.y, b.y) - widen, box.y0), to = std::min(std::max(a.y, b.y) + widen, box.y1);
        if (rows.rectilinear) {
            ends.push_back(rows_around(a.y, widen));
            if (!is_level) ends.push_back(rows_around(b.y, widen));
        }
        if (!(to > from)) return;
        ++rows.edges;
        const bool beside = std::max(a.x, b.x) + widen < box.x0 || std::min(a.x, b.x) - widen > box.x1;
        (beside ? rows.beside : rows.across) += sides * (to - from);
        if (beside || !rows.rectilinear) return;
        if (is_level) level += to - from;
        else uprights.push_back({from, to});
    });
    if (!rows.rectilinear) return rows;
    const row_union at_ends(std::move(ends));
    for (const row_span& u : uprights) level += at_ends.within(u.first, u.second);
    rows.level_rows = std::min(rows.across, sides * level);
    return rows;
}

double edge_row_units(const edge_rows& rows) {
    const double boxed = rows.rectilinear ? rows.across - rows.level_rows : 0;
    return boxed * rate::box_edge_row + (rows.across - boxed) * rate::edge_row + rows.beside * rate::beside_edge_row;
}

namespace {

// The length of the edge from a to b within box (clipped as Liang and Barsky do).
double length_within(point a, point b, const pixel_rect& box) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0, t1 = 1;
    auto clip = [&](double p, double q) {  // keeps the part where p * t <= q
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!clip(-dx, a.x - box.x0) || !clip(dx, box.x1 - a.x) || !clip(-dy, a.y - box.y0) || !clip(dy, box.y1 - a.y)) return 0;
    return (t1 - t0) * std::hypot(dx, dy);
}

}  // namespace

dash_count dashes_of(const device_path& path, std::span<const double> dashes, const pixel_rect& box, double reach) {
    // A pattern of an odd count runs twice, on and off turned about, before it repeats.
    double period = 0;
    for (double d : dashes) period += d;
    const double on = static_cast<double>(dashes.size() % 2 ? dashes.size() : dashes.size() / 2);
    if (dashes.size() % 2) period *= 2;
    dash_count count;
    if (!(period > 0)) return count;
    const pixel_rect grown{box.x0 - reach, box.y0 - reach, box.x1 + reach, box.y1 + reach};
    double length = 0, inside = 0;
    std::vector<row_span> rows;
    auto figure_done = [&] {
        count.within += inside > 0 ? on * (inside / period + 1) : 0;
        count.beyond += on * std::max(0.0, length - inside) / period;
        length = inside = 0;
    };
    point last{}, start{};
    auto edge = [&](point p) {
        length += std::hypot(p.x - last.x, p.y - last.y);
        const double in = length_within(last, p, grown);
        inside += in;
        if (in > 0)
            rows.push_back({std::max(std::min(p.y, last.y) - reach, grown.y0), std::min(std::max(p.y, last.y) + reach, grown.y1)});
        last = p;
    };
    for (const path_step& s : path) {
        switch (s.kind) {
        case path_step::move:
            figure_done();  // each figure starts the pattern again
            start = last = pulled_in(s.p[0]);
            break;
        case path_step::line: edge(pulled_in(s.p[0])); break;
        case path_step::curve:
            for (const point& p : s.p) edge(pulled_in(p));  // the control polygon: no shorter than the curve
            break;
        case path_step::close: edge(start); break;
        }
    }
    figure_done();
    count.rows = row_union(std::move(rows)).within(grown.y0, grown.y1);
    return count;
}

// Where more than some hundreds of dashes start in the same rows, sorting them costs each dash more per
// doubling of their number.
double dash_units(const dash_count& dashes, double pen_width, double rows) {
    const double per_row = dashes.within / std::max(1.0, dashes.rows);
    const double sorting = rate::dash_sorting * std::max(0.0, std::log2((1 + per_row) / rate::dashes_sorted_cheaply));
    const double each = rate::dash + sorting + rate::dash_width_pixel * std::min(pen_width, rows);
    return dashes.within * each + dashes.beyond * rate::dash_step;
}

clip_rows::clip_rows(std::span<const device_path> paths, int height) {
    bool first = true;
    for (const device_path& path : paths) {
        crossings_ += steps_ * static_cast<double>(path.size());
        steps_ += static_cast<double>(path.size());
        pixel_rect box{coordinate_limit, coordinate_limit, -coordinate_limit, -coordinate_limit};
        for_each_edge(path, true, [&](point a, point b, bool of_curve) {
            if (of_curve || (a.x != b.x && a.y != b.y)) rectilinear_ = false;
            box = {std::min({box.x0, a.x, b.x}), std::min({box.y0, a.y, b.y}), std::max({box.x1, a.x, b.x}), std::max({box.y1, a.y, b.y})};
            counting_units_ += rate::clip_edge_counting;
            if (a.y == b.y) return;  // crosses no row
            if (a.y > b.y) std::swap(a, b);
            const int from = static_cast<int>(std::clamp(std::floor(a.y), 0.0, static_cast<double>(height)));
            const int to = static_cast<int>(std::clamp(std::ceil(b.y), 0.0, static_cast<double>(height)));
            if (to > from) edges_.push_back({a, b, from, to, a.x == b.x});
        });
        extents_ = first ? box : pixel_rect{std::max(extents_.x0, box.x0), std::max(extents_.y0, box.y0),
                                            std::min(extents_.x1, box.x1), std::min(extents_.y1, box.y1)};
        first = false;
    }
}

bool clip_rows::meets(const pixel_rect& box) const {
    return box.x0 <= extents_.x1 && box.x1 >= extents_.x0 && box.y0 <= extents_.y1 && box.y1 >= extents_.y0;
}

clip_rows::within_box clip_rows::within(const pixel_rect& box) const {
    within_box in;
    for (const edge& e : edges_) {
        const double from = std::max(static_cast<double>(e.from), std::floor(box.y0));
        const double to = std::min(static_cast<double>(e.to), std::ceil(box.y1));
        if (!(to > from)) continue;
        in.edges += 1;
        // Its columns within those rows.
        auto x_at = [&](double y) { return e.a.x + (std::clamp(y, e.a.y, e.b.y) - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y); };
        const double xa = x_at(from), xb = x_at(to);
        const bool beside = std::max(xa, xb) < box.x0 || std::min(xa, xb) > box.x1;
        (beside ? in.beside : in.across) += to - from;
        if (e.upright) (beside ? in.upright_beside : in.upright_across) += to - from;
    }
    return in;
}

std::size_t clip_rows::bytes() const { return sizeof(*this) + edges_.size() * sizeof(edge); }

}  // namespace zln::gfx::metafile
