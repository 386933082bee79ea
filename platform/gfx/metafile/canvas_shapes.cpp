// Lines, shapes and paths on the metafile canvas: figures are built in target pixels from logical
// points (curves as Bézier segments, which the transforms keep) and outlined with the pen.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gfx/metafile/metafile_canvas.h"
#include "platform/gfx/metafile/raster_ops.h"
#include "platform/image/cairo_bridge.h"

namespace zln::gfx::metafile {

namespace {

constexpr double pi = std::numbers::pi;

// Points types of a drawn polyline.
constexpr std::uint8_t pt_close_figure = 1, pt_line_to = 2, pt_bezier_to = 4, pt_move_to = 6;

rect normalised(const rect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

}  // namespace

// Builds figures in target pixels from logical points.
class path_builder {
public:
    explicit path_builder(const cairo_matrix_t& m) : m_(m) {}
    void move(point p) { path_.push_back({path_step::move, {device(p)}}); }
    void line(point p) { path_.push_back({path_step::line, {device(p)}}); }
    void curve(point a, point b, point c) { path_.push_back({path_step::curve, {device(a), device(b), device(c)}}); }
    void close() {
        if (!path_.empty()) path_.push_back({path_step::close, {}});
    }
    // An elliptical arc around centre from parameter angle from through sweep (radians), starting with a
    // line (or a move) to its first point.
    void arc(point c, double rx, double ry, double from, double sweep, bool line_first) {
        auto at = [&](double a) { return point{c.x + rx * std::cos(a), c.y + ry * std::sin(a)}; };
        if (line_first) line(at(from));
        else move(at(from));
        const int pieces = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / (pi / 2) - 1e-9)), 1, 8);
        const double step = sweep / pieces;
        const double k = 4.0 / 3.0 * std::tan(step / 4);
        for (int i = 0; i < pieces; ++i) {
            const double a0 = from + i * step, a1 = a0 + step;
            const point p0 = at(a0), p3 = at(a1);
            curve({p0.x - k * rx * std::sin(a0), p0.y + k * ry * std::cos(a0)},
                  {p3.x + k * rx * std::sin(a1), p3.y - k * ry * std::cos(a1)}, p3);
        }
    }
    device_path take() { return std::move(path_); }

private:
    point device(point p) const {
        cairo_matrix_transform_point(&m_, &p.x, &p.y);
        return {pulled_in(p.x), pulled_in(p.y)};
    }
    cairo_matrix_t m_;
    device_path path_;
};

namespace {

// The parameter angle of the ellipse where the radial through p meets it.
double radial_angle(point c, double rx, double ry, point p) { return std::atan2((p.y - c.y) / ry, (p.x - c.x) / rx); }

struct arc_geometry {
    point centre;
    double rx = 0, ry = 0, from = 0, sweep = 0;
};

}  // namespace

// Arcs run counter-clockwise as the target shows them (or clockwise when the direction says so): with
// an orientation-keeping transform that is the decreasing parameter angle, since y grows downwards.
static arc_geometry arc_of(const rect& box, point start, point end, const cairo_matrix_t& m, int direction) {
    const rect b = normalised(box);
    arc_geometry g{{(b.left + b.right) / 2, (b.top + b.bottom) / 2}, (b.right - b.left) / 2, (b.bottom - b.top) / 2};
    if (g.rx <= 0 || g.ry <= 0) return g;
    g.from = radial_angle(g.centre, g.rx, g.ry, start);
    const double to = radial_angle(g.centre, g.rx, g.ry, end);
    const bool keeps_orientation = m.xx * m.yy - m.xy * m.yx > 0;
    const bool increasing = keeps_orientation == (direction == arc_clockwise);
    double sweep = std::fmod(increasing ? to - g.from : g.from - to, 2 * pi);
    if (sweep <= 1e-12) sweep += 2 * pi;
    g.sweep = increasing ? sweep : -sweep;
    return g;
}

void metafile_canvas::emit(cairo_t* cr, const device_path& path) {
    cairo_new_path(cr);
    for (const path_step& s : path) {
        switch (s.kind) {
        case path_step::move: cairo_move_to(cr, s.p[0].x, s.p[0].y); break;
        case path_step::line: cairo_line_to(cr, s.p[0].x, s.p[0].y); break;
        case path_step::curve: cairo_curve_to(cr, s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y, s.p[2].x, s.p[2].y); break;
        case path_step::close: cairo_close_path(cr); break;
        }
    }
}

void metafile_canvas::record_in_path(const device_path& piece, bool connect) {
    const bool continues = connect && !open_path_->empty() && open_path_->back().kind != path_step::close;
    auto from = piece.begin();
    if (continues && from != piece.end() && from->kind == path_step::move) ++from;
    if (!path_within_bound(open_path_->size() + static_cast<std::size_t>(piece.end() - from))) {
        open_path_.reset();
        return;
    }
    open_path_->insert(open_path_->end(), from, piece.end());
}

// Paths are bounded: one of more steps ends playback.
bool metafile_canvas::path_within_bound(std::size_t steps) {
    if (steps <= budget_.limits().path_steps) return true;
    budget_.stop("a path passed " + std::to_string(budget_.limits().path_steps) + " points");
    return false;
}

namespace {

double distance(point a, point b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

// Drawing a path costs its steps (a curve is cut into pieces by its size: about the square root of its
// length in tenths of a pixel), the pixels it covers (those of its box for a fill, those along its length
// for a pen), and the rows of the target its edges cross (for a pen, those of the outline around them).
metafile_canvas::path_cost metafile_canvas::cost_of_path(const device_path& path, double pen_width, bool dashed) const {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, length = 0;
    double pieces = 0;
    bool any = false, whole = true;
    point last{};
    auto take = [&](point p) {
        p = pulled_in(p);
        whole = whole && on_whole_pixel(p.x, 0, width_) && on_whole_pixel(p.y, 0, height_);
        if (!any) x0 = x1 = p.x, y0 = y1 = p.y;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        any = true;
        return p;
    };
    for (const path_step& s : path) {
        switch (s.kind) {
        case path_step::move: last = take(s.p[0]); break;
        case path_step::line: {
            const point p = take(s.p[0]);
            length += distance(last, p);
            last = p;
            ++pieces;
            break;
        }
        case path_step::curve: {
            const point a = take(s.p[0]), b = take(s.p[1]), c = take(s.p[2]);
            const double span = distance(last, a) + distance(a, b) + distance(b, c);
            length += span;
            pieces += 1 + std::sqrt(span * 10);
            last = c;
            break;
        }
        case path_step::close: break;
        }
    }
    // A pen's outline is charged over the box it is drawn in through a clip's mask: as far as the stroke reaches.
    const double grow = pen_width > 0 ? stroke_reach(path) : 1;
    const double w = std::clamp(x1 + grow, 0.0, static_cast<double>(width_)) - std::clamp(x0 - grow, 0.0, static_cast<double>(width_));
    const double h = std::clamp(y1 + grow, 0.0, static_cast<double>(height_)) - std::clamp(y0 - grow, 0.0, static_cast<double>(height_));
    double pixels = any ? w * h : 0;
    if (pen_width > 0) pixels = std::min(pixels, length * (pen_width + 2));
    edge_rows rows = rows_of_edges(path, whole_target(), pen_width > 0 ? grow : 0);
    if (dashed) rows.rectilinear = false;  // each dash ends in its own rows
    const double crossed = edge_row_units(rows);
    // A fill of boxes on whole pixels is painted a row of pixels at a time (a colour's a fraction of the
    // cost of covering each pixel).
    // A slanted pen's outline crosses few rows for its length, each stepped sub-row by sub-row along it.
    const double painted = pixels * (pen_width > 0 && !rows.rectilinear ? rate::outline_pixel
                                     : pen_width == 0 && rows.rectilinear && whole ? rate::box_fill_pixel
                                                                                   : rate::fill_pixel);
    path_cost cost;
    cost.units = static_cast<double>(path.size()) * rate::path_step + pieces * (pen_width > 0 ? rate::outline_piece : rate::edge_piece) + painted + crossed;
    cost.steps = pieces + static_cast<double>(path.size());
    cost.pixels = pixels;
    cost.box = {x0 - grow, y0 - grow, x1 + grow, y1 + grow};
    cost.any = any;
    cost.boxes = pen_width == 0 && rows.rectilinear;
    cost.whole = whole;
    return cost;
}

bool metafile_canvas::spend_on_path(const device_path& path, double pen_width, bool clipped, bool tiled) {
    const path_cost cost = cost_of_path(path, pen_width);
    // A tile is sampled, then masked, through a clip that is no set of boxes.
    const double clip = clipped && cost.any ? clip_cost(cost.steps, cost.box, cost.boxes ? figure_kind::boxes : figure_kind::polygon,
                                                        tiled ? rate::masked_bitmap_pixel : rate::masked_pixel)
                                            : 0;
    // Cairo repeats a tile into boxes on whole pixels a row at a time, and into any other figure pixel by
    // pixel through its coverage.
    const double per_pixel = !tiled ? 0 : cost.boxes && cost.whole ? rate::boxed_tile_pixel : rate::repeated_pattern_pixel;
    return budget_.spend(static_cast<std::uint64_t>(std::min(rate::path_drawing + cost.units + clip + cost.pixels * per_pixel, 1e15)));
}

// A styled line is cut into its dashes, each outlined on its own; where its gaps show the background
// colour, a solid line of that colour is drawn under it first.
bool metafile_canvas::spend_on_stroke(const device_path& path) {
    const double pen_width = device_pen_width();
    const std::vector<double> dashes = device_dashes();
    const path_cost cost = cost_of_path(path, pen_width, !dashes.empty());
    const double lines = !dashes.empty() && s_.background_mode == opaque_background && s_.rop2 == r2_copy_pen ? 2 : 1;
    const double clip = cost.any ? clip_cost(cost.steps, cost.box, figure_kind::outline) : 0;
    const double dashed = dashes.empty() ? 0 : dash_units(dashes_of(path, dashes, whole_target(), pen_width / 2 + 1), pen_width, height_);
    return budget_.spend(static_cast<std::uint64_t>(std::min(lines * (rate::stroke_drawing + cost.units + clip) + dashed, 1e15)));
}

// A piece drawn on from the current position: it continues the bracket's figure, or is stroked.
void metafile_canvas::continue_figure(device_path piece) {
    if (open_path_) record_in_path(piece, true);
    else stroke_device_path(piece);
}

void metafile_canvas::shape(device_path path, bool fill, bool stroke) {
    if (path.empty()) return;
    if (open_path_) {
        record_in_path(path, false);
        return;
    }
    if (fill) fill_device_path(path, false);
    if (stroke) stroke_device_path(path);
}

void metafile_canvas::move_to(point p) {
    s_.current = p;
    if (open_path_) {
        path_builder b(logical_to_device());
        b.move(p);
        record_in_path(b.take(), false);
    }
}

void metafile_canvas::line_to(point p) {
    path_builder b(logical_to_device());
    b.move(s_.current);
    b.line(p);
    s_.current = p;
    continue_figure(b.take());
}

void metafile_canvas::polyline(std::span<const point> points) {
    if (points.size() < 2) return;
    path_builder b(logical_to_device());
    b.move(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) b.line(points[i]);
    shape(b.take(), false, true);
}

void metafile_canvas::polyline_to(std::span<const point> points) {
    if (points.empty()) return;
    path_builder b(logical_to_device());
    b.move(s_.current);
    for (const point& p : points) b.line(p);
    s_.current = points.back();
    continue_figure(b.take());
}

void metafile_canvas::polygon(std::span<const point> points) {
    const std::uint32_t count = static_cast<std::uint32_t>(points.size());
    poly_polygon(points, std::span<const std::uint32_t>(&count, 1));
}

// Figures of counts[i] points each, one after the other: closed and filled, or open lines.
void metafile_canvas::figures(std::span<const point> points, std::span<const std::uint32_t> counts, bool closed) {
    path_builder b(logical_to_device());
    std::size_t at = 0;
    for (std::uint32_t n : counts) {
        if (n > points.size() - at) break;
        if (n >= 2) {
            b.move(points[at]);
            for (std::size_t i = 1; i < n; ++i) b.line(points[at + i]);
            if (closed) b.close();
        }
        at += n;
    }
    shape(b.take(), closed, true);
}

void metafile_canvas::poly_polygon(std::span<const point> points, std::span<const std::uint32_t> counts) {
    figures(points, counts, true);
}

void metafile_canvas::poly_polyline(std::span<const point> points, std::span<const std::uint32_t> counts) {
    figures(points, counts, false);
}

void metafile_canvas::poly_bezier(std::span<const point> points) {
    if (points.size() < 4) return;
    path_builder b(logical_to_device());
    b.move(points[0]);
    for (std::size_t i = 1; i + 2 < points.size(); i += 3) b.curve(points[i], points[i + 1], points[i + 2]);
    shape(b.take(), false, true);
}

void metafile_canvas::poly_bezier_to(std::span<const point> points) {
    if (points.size() < 3) return;
    path_builder b(logical_to_device());
    b.move(s_.current);
    std::size_t i = 0;
    for (; i + 2 < points.size(); i += 3) b.curve(points[i], points[i + 1], points[i + 2]);
    s_.current = points[i - 1];
    continue_figure(b.take());
}

void metafile_canvas::poly_draw(std::span<const point> points, std::span<const std::uint8_t> types) {
    path_builder b(logical_to_device());
    b.move(s_.current);
    point figure_start = s_.current;
    for (std::size_t i = 0; i < points.size() && i < types.size(); ++i) {
        const std::uint8_t type = types[i] & ~pt_close_figure;
        if (type == pt_move_to) {
            b.move(points[i]);
            figure_start = points[i];
        } else if (type == pt_line_to) {
            b.line(points[i]);
        } else if (type == pt_bezier_to && i + 2 < points.size()) {
            b.curve(points[i], points[i + 1], points[i + 2]);
            i += 2;
        } else {
            break;  // a point of no known type ends the drawing
        }
        s_.current = points[i];
        if (types[i] & pt_close_figure) {
            b.close();
            s_.current = figure_start;
        }
    }
    continue_figure(b.take());
}

void metafile_canvas::rectangle(const rect& r) {
    path_builder b(logical_to_device());
    b.move({r.left, r.top});
    b.line({r.right, r.top});
    b.line({r.right, r.bottom});
    b.line({r.left, r.bottom});
    b.close();
    shape(b.take(), true, true);
}

void metafile_canvas::round_rect(const rect& box, double corner_width, double corner_height) {
    const rect r = normalised(box);
    const double rx = std::min(std::fabs(corner_width) / 2, (r.right - r.left) / 2);
    const double ry = std::min(std::fabs(corner_height) / 2, (r.bottom - r.top) / 2);
    if (rx <= 0 || ry <= 0) {
        rectangle(r);
        return;
    }
    path_builder b(logical_to_device());
    b.move({r.left + rx, r.top});
    b.arc({r.right - rx, r.top + ry}, rx, ry, -pi / 2, pi / 2, true);
    b.arc({r.right - rx, r.bottom - ry}, rx, ry, 0, pi / 2, true);
    b.arc({r.left + rx, r.bottom - ry}, rx, ry, pi / 2, pi / 2, true);
    b.arc({r.left + rx, r.top + ry}, rx, ry, pi, pi / 2, true);
    b.close();
    shape(b.take(), true, true);
}

void metafile_canvas::ellipse(const rect& box) {
    const rect r = normalised(box);
    path_builder b(logical_to_device());
    b.arc({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, (r.right - r.left) / 2, (r.bottom - r.top) / 2, 0, 2 * pi, false);
    b.close();
    shape(b.take(), true, true);
}

// The four figures on an ellipse's arc: the arc alone, the arc drawn on from the current position (which
// then stands at its end), the arc closed by its chord, and the pie slice.
void metafile_canvas::elliptic_figure(const rect& box, point start, point end, arc_figure figure) {
    const cairo_matrix_t m = logical_to_device();
    const arc_geometry g = arc_of(box, start, end, m, s_.arc_direction);
    if (g.rx <= 0 || g.ry <= 0) return;
    path_builder b(m);
    if (figure == arc_figure::arc_to) b.move(s_.current);
    if (figure == arc_figure::pie) b.move(g.centre);
    b.arc(g.centre, g.rx, g.ry, g.from, g.sweep, figure == arc_figure::arc_to || figure == arc_figure::pie);
    if (figure == arc_figure::arc_to) {
        const double last = g.from + g.sweep;
        s_.current = {g.centre.x + g.rx * std::cos(last), g.centre.y + g.ry * std::sin(last)};
        continue_figure(b.take());
        return;
    }
    if (figure != arc_figure::arc) b.close();
    shape(b.take(), figure != arc_figure::arc, true);
}

// Angles in degrees, counter-clockwise as a y-down page shows them.
void metafile_canvas::angle_arc(point centre, double radius, double start_degrees, double sweep_degrees) {
    if (!(radius > 0) || !std::isfinite(start_degrees) || !std::isfinite(sweep_degrees)) return;
    const double from = -start_degrees * pi / 180;
    const double sweep = -std::clamp(sweep_degrees, -360.0, 360.0) * pi / 180;
    path_builder b(logical_to_device());
    b.move(s_.current);
    b.arc(centre, radius, radius, from, sweep, true);
    s_.current = {centre.x + radius * std::cos(from + sweep), centre.y + radius * std::sin(from + sweep)};
    continue_figure(b.take());
}

void metafile_canvas::set_pixel(point p, colour_ref colour) {
    const point d = to_device(p);
    const double size = one_reference_pixel();
    // A fill of its own, through the clip like any other: its call is nearly all it costs.
    if (!spend_on_pixels({d, {d.x + size, d.y + size}}, 0, rate::masked_pixel, rate::set_pixel)) return;
    apply_clip(cr_);
    const masked_drawing through(*this, box_of({d, {d.x + size, d.y + size}}));
    cairo_rectangle(cr_, pulled_in(d.x), pulled_in(d.y), size, size);
    cairo_set_source_rgb(cr_, (colour & 0xFF) / 255.0, (colour >> 8 & 0xFF) / 255.0, (colour >> 16 & 0xFF) / 255.0);
    cairo_fill(cr_);
}

// The path bracket.
void metafile_canvas::begin_path() { open_path_.emplace(); }
void metafile_canvas::end_path() {
    if (!open_path_) return;
    path_ = std::move(*open_path_);
    open_path_.reset();
    path_widened_ = false;
}
void metafile_canvas::close_figure() {
    if (open_path_ && !open_path_->empty() && open_path_->back().kind != path_step::close)
        open_path_->push_back({path_step::close, {}});
}
void metafile_canvas::abort_path() {
    open_path_.reset();
    path_.clear();
    path_widened_ = false;
}
void metafile_canvas::fill_path() {
    fill_device_path(path_, path_widened_);
    abort_path();
}
void metafile_canvas::stroke_path() {
    if (!path_widened_) stroke_device_path(path_);
    abort_path();
}
void metafile_canvas::stroke_and_fill_path() {
    fill_device_path(path_, path_widened_);
    if (!path_widened_) stroke_device_path(path_);
    abort_path();
}
void metafile_canvas::flatten_path() {
    if (!spend_on_path(path_, 0)) return;
    emit(cr_, path_);
    path_ = copy_cairo_path(true);
    cairo_new_path(cr_);
    if (!path_within_bound(path_.size())) abort_path();
}
// A widened path stands for the outline the pen would draw: filling it paints the pen's stroke with the
// brush.
void metafile_canvas::widen_path() { path_widened_ = !path_.empty(); }

bool metafile_canvas::select_clip_path(int mode) {
    if (path_.empty() || path_widened_ || (mode != region_mode::copy && mode != region_mode::and_)) {
        abort_path();
        return false;
    }
    if (mode == region_mode::copy) s_.clip.reset();
    if (s_.clip && s_.clip->paths.size() >= max_clip_paths) {
        abort_path();
        return false;
    }
    clip_state& clip = writable_clip();
    clip.paths.push_back(path_);
    clip.paths_version = clip.version;
    clip.path_winding.push_back(s_.poly_fill_mode == winding_fill);
    clip_changed();
    abort_path();
    return true;
}

// The pen's width on the target: logical units through the transform, never below one pixel of the
// reference device.
double metafile_canvas::device_pen_width() const {
    const cairo_matrix_t m = logical_to_device();
    const double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
    const bool cosmetic = s_.pen.extended && !(s_.pen.style & pen_style::geometric);
    const double width = cosmetic ? 0 : s_.pen.width * scale;
    // A pen wider than twice the target covers all of it; a wider one would only cost more to draw.
    return std::clamp(width, one_reference_pixel(), std::max(one_reference_pixel(), 2.0 * (width_ + height_)));
}

// Cairo grows a mitred stroke's extents by the miter limit times the pen's width and keeps them in 24.8
// fixed point: a stroke whose growth passes that range is not drawn at all. A limit is drawn as at most
// this many widths of a one-pixel pen (fewer for a wider one), well inside the range.
double metafile_canvas::miter_limit_drawn() const {
    constexpr double largest_miter_reach = 4e6;
    return std::clamp(largest_miter_reach / device_pen_width(), 1.0, s_.miter_limit);
}

namespace {

std::optional<point> direction(point from, point to) {
    const double dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    return point{dx / length, dy / length};
}

// Cairo keeps a path's points in 24.8 fixed point and decides each join on the directions between
// those, so a join whose miter lies at the limit may be mitred there and bevelled on the doubles.
point on_cairos_grid(point p) {
    return {std::nearbyint(p.x * 256) / 256, std::nearbyint(p.y * 256) / 256};
}

}  // namespace

double metafile_canvas::stroke_reach(const device_path& path) const {
    const double half = device_pen_width() / 2;
    const std::uint32_t cap = s_.pen.style & pen_style::end_cap_mask, join = s_.pen.style & pen_style::join_mask;
    const bool geometric = !s_.pen.extended || (s_.pen.style & pen_style::geometric);
    // A square end's corners lie half the width along the line and half across it.
    double reach = half * (geometric && cap == pen_style::end_cap_square ? std::numbers::sqrt2 : 1.0);
    if (!geometric || join != pen_style::join_miter) return reach + 1;
    // A mitred join's tip lies half the width over the sine of half the angle between its lines from
    // the join, unless that passes the limit (the join is then bevelled). The joins are found on the
    // path's doubles and on Cairo's grid, and one within a hair of the limit either way counts as
    // mitred: Cairo's own arithmetic may land on either side of it. Within a curve Cairo joins its
    // pieces round; only the joins between lines and curves of a figure, and where a closed figure
    // meets its start, can be mitred.
    const double limit = miter_limit_drawn() * (1 + 1e-6);
    for (point (*const place)(point) : {+[](point p) { return pulled_in(p); }, +[](point p) { return on_cairos_grid(pulled_in(p)); }}) {
        auto meet = [&](point in, point out) {
            const double ratio = std::sqrt(2 / std::max(1 + in.x * out.x + in.y * out.y, 1e-300));
            if (ratio <= limit) reach = std::max(reach, half * ratio);
        };
        // The direction the figure arrives in at its last point, and leaves its start in.
        point in{}, first{};
        bool any = false;
        auto piece = [&](std::optional<point> starts, std::optional<point> ends) {
            if (!starts || !ends) return;
            if (any) meet(in, *starts);
            else first = *starts;
            in = *ends;
            any = true;
        };
        point last{}, start{};
        for (const path_step& s : path) {
            switch (s.kind) {
            case path_step::move:
                last = start = place(s.p[0]);
                any = false;
                break;
            case path_step::line: {
                const point p = place(s.p[0]);
                piece(direction(last, p), direction(last, p));
                last = p;
                break;
            }
            case path_step::curve: {
                const point a = place(s.p[0]), b = place(s.p[1]), c = place(s.p[2]);
                // A curve leaves along its first control point that is not its start, and arrives along
                // the last that is not its end.
                std::optional<point> starts = direction(last, a), ends = direction(b, c);
                if (!starts) starts = direction(last, b);
                if (!starts) starts = direction(last, c);
                if (!ends) ends = direction(a, c);
                if (!ends) ends = direction(last, c);
                piece(starts, ends);
                last = c;
                break;
            }
            case path_step::close:
                piece(direction(last, start), direction(last, start));
                if (any) meet(in, first);
                last = start;
                any = false;
                break;
            }
        }
    }
    return reach + 1;
}

// Dashes: in pixels of the reference device for thin pens, in widths of the pen for extended geometric
// ones; a thick pen of the plain kind is drawn solid, as the platform does.
std::vector<double> metafile_canvas::device_dashes() const {
    const pen_spec& pen = s_.pen;
    const double width = device_pen_width();
    const std::uint32_t style = pen.style & pen_style::style_mask;
    const bool thick_plain = !pen.extended && width > 1.5 * one_reference_pixel();
    const bool extended_geometric = pen.extended && (pen.style & pen_style::geometric);
    const double unit = extended_geometric ? width : one_reference_pixel();
    std::vector<double> dashes;
    if (!thick_plain) {
        switch (style) {
        case pen_style::dash: dashes = extended_geometric ? std::vector<double>{3, 1} : std::vector<double>{18, 6}; break;
        case pen_style::dot: dashes = extended_geometric ? std::vector<double>{1, 1} : std::vector<double>{3, 3}; break;
        case pen_style::dash_dot:
            dashes = extended_geometric ? std::vector<double>{3, 1, 1, 1} : std::vector<double>{9, 6, 3, 6};
            break;
        case pen_style::dash_dot_dot:
            dashes = extended_geometric ? std::vector<double>{3, 1, 1, 1, 1, 1} : std::vector<double>{9, 3, 3, 3, 3, 3};
            break;
        case pen_style::alternate: dashes = {1, 1}; break;
        case pen_style::user_style: dashes = pen.user_dashes; break;
        default: break;
        }
    }
    double total = 0, shortest = coordinate_limit;
    for (double& d : dashes) {
        d = std::clamp(d * unit, 0.0, coordinate_limit);
        total += d;
        if (d > 0) shortest = std::min(shortest, d);
    }
    // Dashes finer than half a pixel of the target look like a solid line, and would cost a great many
    // pieces to draw.
    if (!(total > 0 && shortest >= 0.5)) dashes.clear();
    return dashes;
}

// Sets the pen's width, ends, joins and dashes; false when the pen draws nothing.
bool metafile_canvas::set_stroke_style(cairo_t* cr) {
    const pen_spec& pen = s_.pen;
    if (pen.is_null()) return false;
    cairo_set_line_width(cr, device_pen_width());
    const std::uint32_t cap = pen.style & pen_style::end_cap_mask, join = pen.style & pen_style::join_mask;
    const bool geometric = !pen.extended || (pen.style & pen_style::geometric);
    cairo_set_line_cap(cr, !geometric ? CAIRO_LINE_CAP_BUTT
                                      : cap == pen_style::end_cap_square ? CAIRO_LINE_CAP_SQUARE
                                      : cap == pen_style::end_cap_flat   ? CAIRO_LINE_CAP_BUTT
                                                                         : CAIRO_LINE_CAP_ROUND);
    // A cosmetic pen is a thin line whatever its join bits say: it is never mitred.
    cairo_set_line_join(cr, !geometric                        ? CAIRO_LINE_JOIN_ROUND
                            : join == pen_style::join_bevel   ? CAIRO_LINE_JOIN_BEVEL
                            : join == pen_style::join_miter ? CAIRO_LINE_JOIN_MITER
                                                            : CAIRO_LINE_JOIN_ROUND);
    cairo_set_miter_limit(cr, miter_limit_drawn());
    const std::vector<double> dashes = device_dashes();
    cairo_set_dash(cr, dashes.empty() ? nullptr : dashes.data(), static_cast<int>(dashes.size()), 0);
    return true;
}

void metafile_canvas::stroke_device_path(const device_path& path) {
    if (path.empty() || s_.pen.is_null() || s_.rop2 == r2_nop) return;
    if (!spend_on_stroke(path)) return;
    if (s_.rop2 != r2_copy_pen) {
        mix_with_mask(path, false, false);
        return;
    }
    apply_clip(cr_);
    const masked_drawing through(*this, path_box(path, stroke_reach(path)));
    emit(cr_, path);
    set_stroke_style(cr_);
    double dash_offset;
    const bool dashed = cairo_get_dash_count(cr_) > 0;
    if (dashed && s_.background_mode == opaque_background) {
        // The gaps of a styled line show the background colour.
        std::vector<double> dashes(static_cast<std::size_t>(cairo_get_dash_count(cr_)));
        cairo_get_dash(cr_, dashes.data(), &dash_offset);
        cairo_set_dash(cr_, nullptr, 0, 0);
        set_source_colour(cr_, s_.background_colour);
        cairo_stroke_preserve(cr_);
        cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0);
    }
    set_source_colour(cr_, s_.pen.colour);
    cairo_stroke(cr_);
}

void metafile_canvas::set_source_colour(cairo_t* cr, colour_ref c) {
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c >> 16 & 0xFF) / 255.0);
}

}  // namespace zln::gfx::metafile
