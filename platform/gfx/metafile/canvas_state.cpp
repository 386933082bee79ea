// The metafile canvas's target and state: the transforms from logical units to target pixels, the saved
// states, and clipping.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/gfx/metafile/font_faces.h"
#include "platform/gfx/metafile/metafile_canvas.h"

namespace zln::gfx::metafile {

namespace {

bool is_finite_matrix(const cairo_matrix_t& m) {
    return std::isfinite(m.xx) && std::isfinite(m.yx) && std::isfinite(m.xy) && std::isfinite(m.yy) &&
           std::isfinite(m.x0) && std::isfinite(m.y0);
}

// Transforms that shrink a unit further than this cannot be inverted in practice.
bool is_usable_matrix(const cairo_matrix_t& m) {
    const double det = m.xx * m.yy - m.xy * m.yx;
    return is_finite_matrix(m) && std::fabs(det) > 1e-12 && std::fabs(det) < 1e12;
}

// Units per inch of the fixed mapping modes.
double units_per_inch(int mode) {
    switch (mode) {
    case map_mode::lo_metric: return 254;
    case map_mode::hi_metric: return 2540;
    case map_mode::lo_english: return 100;
    case map_mode::hi_english: return 1000;
    case map_mode::twips: return 1440;
    default: return 0;
    }
}

double ratio(double num, double denom) { return denom != 0 ? num / denom : 1; }

// Origins and extents beyond this are no picture's: they are refused.
constexpr double mapping_limit = 1e9;
bool is_sane(point p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= mapping_limit && std::fabs(p.y) <= mapping_limit;
}

}  // namespace

device_region::device_region() : region_(cairo_region_create()) {}
device_region::device_region(cairo_region_t* taken) : region_(taken) {}
device_region::device_region(const device_region& other) : region_(cairo_region_copy(other.region_)) {}
device_region& device_region::operator=(const device_region& other) {
    if (this != &other) {
        cairo_region_destroy(region_);
        region_ = cairo_region_copy(other.region_);
    }
    return *this;
}
device_region::~device_region() { cairo_region_destroy(region_); }

namespace {

// The bands (runs of rectangles with the same top) of a region, and the most rectangles one holds.
struct band_count {
    std::size_t bands = 0, widest = 0;
};
band_count bands_of(cairo_region_t* region) {
    band_count c;
    const int n = cairo_region_num_rectangles(region);
    std::size_t in_band = 0;
    int top = 0;
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        if (i == 0 || r.y != top) {
            ++c.bands;
            in_band = 0;
            top = r.y;
        }
        c.widest = std::max(c.widest, ++in_band);
    }
    return c;
}

}  // namespace

bool device_region::combine(const device_region& other, int mode, std::size_t max_boxes) {
    if (mode == region_mode::copy) {
        if (other.boxes() > max_boxes) return false;
        *this = other;
        return true;
    }
    // Each band of the result lies between edges of the two regions' bands, and holds at most the
    // rectangles of the two bands it crosses.
    const band_count a = bands_of(region_), b = bands_of(other.region_);
    const double most = 2.0 * static_cast<double>(a.bands + b.bands) * static_cast<double>(a.widest + b.widest);
    if (most > static_cast<double>(max_boxes)) return false;
    switch (mode) {
    case region_mode::and_: cairo_region_intersect(region_, other.region_); break;
    case region_mode::or_: cairo_region_union(region_, other.region_); break;
    case region_mode::xor_: cairo_region_xor(region_, other.region_); break;
    case region_mode::diff: cairo_region_subtract(region_, other.region_); break;
    default: break;
    }
    return true;
}

bool clip_state::count_in(playback_budget& budget) {
    std::size_t bytes = sizeof(clip_state) + (region ? region->boxes() * sizeof(cairo_rectangle_int_t) : 0);
    for (const device_path& p : paths) bytes += p.size() * sizeof(path_step);
    budget_ = &budget;
    if (bytes >= counted_) {
        const std::size_t more = bytes - counted_;
        counted_ = bytes;
        return budget.hold(more);
    }
    budget.release(counted_ - bytes);
    counted_ = bytes;
    return true;
}

metafile_canvas::metafile_canvas(int width, int height, const cairo_matrix_t& output, double dpi_x, double dpi_y,
                                 const playback_limits& limits)
    : budget_(limits), width_(width), height_(height), output_(output), dpi_x_(dpi_x), dpi_y_(dpi_y),
      fonts_(std::make_unique<font_faces>()) {
    if (width < 1 || height < 1 || !is_usable_matrix(output)) return;
    // Cairo draws straight into the picture that playback hands out (32 bits a pixel, blue, green, red
    // and a byte unused, Cairo's own order), made white at once: it is never copied out of Cairo.
    if (!picture_.create(width, height, 32, 0xFF)) return;
    surface_ = cairo_image_surface_create_for_data(picture_.bits(), CAIRO_FORMAT_RGB24, width, height,
                                                   static_cast<int>(picture_.pitch()));
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        return;
    }
    cr_ = cairo_create(surface_);
    budget_.spend(static_cast<std::uint64_t>(rate::picture_pixel * width * height));
    budget_.when_spare_wanted([this] { give_back_kept(); });
}

metafile_canvas::~metafile_canvas() {
    drop_mask();
    give_back_kept();
    if (tile_) cairo_surface_destroy(tile_);
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

::platform::image::pixel_image metafile_canvas::take_image() {
    if (!surface_) return {};
    cairo_surface_flush(surface_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
    cr_ = nullptr;
    surface_ = nullptr;
    return std::move(picture_);
}

// Logical units to target pixels: the world transform, the page (window to viewport by the mapping
// mode), then the output transform.
cairo_matrix_t metafile_canvas::logical_to_device() const {
    double sx = 1, sy = 1;
    if (const double per_inch = units_per_inch(s_.map_mode); per_inch > 0) {
        sx = dpi_x_ / per_inch;
        sy = -dpi_y_ / per_inch;
    } else if (s_.map_mode == map_mode::isotropic || s_.map_mode == map_mode::anisotropic) {
        sx = ratio(s_.viewport_ext.x, s_.window_ext.x);
        sy = ratio(s_.viewport_ext.y, s_.window_ext.y);
        if (s_.map_mode == map_mode::isotropic) {
            // Equal units both ways: the larger scale gives way, as the viewport extent is fitted.
            const double m = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
    }
    cairo_matrix_t page;
    cairo_matrix_init(&page, sx, 0, 0, sy, s_.viewport_org.x - s_.window_org.x * sx, s_.viewport_org.y - s_.window_org.y * sy);
    cairo_matrix_t world_page, whole;
    cairo_matrix_multiply(&world_page, &s_.world, &page);
    cairo_matrix_multiply(&whole, &world_page, &output_);
    if (s_.layout & layout::rtl) {
        // Right to left: the target's x axis runs from its right edge.
        cairo_matrix_t mirror, mirrored;
        cairo_matrix_init(&mirror, -1, 0, 0, 1, width_, 0);
        cairo_matrix_multiply(&mirrored, &whole, &mirror);
        return mirrored;
    }
    return whole;
}

point metafile_canvas::to_device(point p) const {
    const cairo_matrix_t m = logical_to_device();
    cairo_matrix_transform_point(&m, &p.x, &p.y);
    return p;
}

// The length of one pixel of the reference device on the target.
double metafile_canvas::one_reference_pixel() const {
    return std::sqrt(std::fabs(output_.xx * output_.yy - output_.xy * output_.yx));
}

void metafile_canvas::set_map_mode(int mode) {
    if (mode < map_mode::text || mode > map_mode::anisotropic) return;
    const bool keeps_extents = (mode == map_mode::isotropic || mode == map_mode::anisotropic) &&
                               (s_.map_mode == map_mode::isotropic || s_.map_mode == map_mode::anisotropic);
    if (!keeps_extents && (mode == map_mode::isotropic || mode == map_mode::anisotropic)) {
        // From a fixed mode, the extents that mode had: one logical unit stays the size it was.
        const double per_inch = units_per_inch(s_.map_mode);
        s_.window_ext = per_inch > 0 ? point{per_inch, per_inch} : point{1, 1};
        s_.viewport_ext = per_inch > 0 ? point{dpi_x_, -dpi_y_} : point{1, 1};
    }
    s_.map_mode = mode;
}

// Extents count only in the two scaled modes, and never 0.
void metafile_canvas::set_window_ext(point e) {
    if (s_.map_mode < map_mode::isotropic || e.x == 0 || e.y == 0 || !is_sane(e)) return;
    s_.window_ext = e;
}
void metafile_canvas::set_viewport_ext(point e) {
    if (s_.map_mode < map_mode::isotropic || e.x == 0 || e.y == 0 || !is_sane(e)) return;
    s_.viewport_ext = e;
}
void metafile_canvas::set_window_org(point p) {
    if (is_sane(p)) s_.window_org = p;
}
void metafile_canvas::set_viewport_org(point p) {
    if (is_sane(p)) s_.viewport_org = p;
}
void metafile_canvas::offset_window_org(point d) { set_window_org({s_.window_org.x + d.x, s_.window_org.y + d.y}); }
void metafile_canvas::offset_viewport_org(point d) {
    set_viewport_org({s_.viewport_org.x + d.x, s_.viewport_org.y + d.y});
}
void metafile_canvas::scale_window_ext(double x_num, double x_denom, double y_num, double y_denom) {
    if (x_denom == 0 || y_denom == 0) return;
    set_window_ext({s_.window_ext.x * x_num / x_denom, s_.window_ext.y * y_num / y_denom});
}
void metafile_canvas::scale_viewport_ext(double x_num, double x_denom, double y_num, double y_denom) {
    if (x_denom == 0 || y_denom == 0) return;
    set_viewport_ext({s_.viewport_ext.x * x_num / x_denom, s_.viewport_ext.y * y_num / y_denom});
}

bool metafile_canvas::set_world_transform(const cairo_matrix_t& m) {
    if (!is_usable_matrix(m)) return false;
    s_.world = m;
    return true;
}

bool metafile_canvas::modify_world_transform(const cairo_matrix_t& m, int mode) {
    constexpr int identity = 1, left_multiply = 2, right_multiply = 3, set = 4;
    cairo_matrix_t result;
    switch (mode) {
    case identity: cairo_matrix_init_identity(&result); break;
    case left_multiply: cairo_matrix_multiply(&result, &m, &s_.world); break;
    case right_multiply: cairo_matrix_multiply(&result, &s_.world, &m); break;
    case set: result = m; break;
    default: return false;
    }
    return set_world_transform(result);
}

bool metafile_canvas::set_rop2(int mode) {
    if (mode < 1 || mode > 16) return false;
    s_.rop2 = mode;
    return true;
}

// Saved states are bounded, as the platform's are: a save beyond the bound fails. A saved state shares
// its clip with the current one until either changes it.
int metafile_canvas::save() {
    if (saved_.size() >= max_saved_states) return 0;
    saved_.push_back(s_);
    return static_cast<int>(saved_.size());
}

bool metafile_canvas::restore(int which) {
    const long depth = static_cast<long>(saved_.size());
    const long target = which < 0 ? depth + which : static_cast<long>(which) - 1;
    if (which == 0 || target < 0 || target >= depth) return false;
    s_ = saved_[static_cast<std::size_t>(target)];
    saved_.resize(static_cast<std::size_t>(target));
    ++clip_changes_;
    return true;
}

namespace {

cairo_rectangle_int_t pixel_box(double x0, double y0, double x1, double y1) {
    const double left = std::floor(std::min(x0, x1) + 0.5), right = std::floor(std::max(x0, x1) + 0.5);
    const double top = std::floor(std::min(y0, y1) + 0.5), bottom = std::floor(std::max(y0, y1) + 0.5);
    auto clamp = [](double v) { return static_cast<int>(std::isfinite(v) ? std::clamp(v, -1e8, 1e8) : 0); };
    return {clamp(left), clamp(top), clamp(right) - clamp(left), clamp(bottom) - clamp(top)};
}

}  // namespace

// A logical rectangle as target pixels: the box around its transformed corners (exact unless the world
// transform turns it).
cairo_rectangle_int_t metafile_canvas::device_box(const rect& r) const {
    const point a = to_device({r.left, r.top}), b = to_device({r.right, r.bottom});
    const point c = to_device({r.right, r.top}), d = to_device({r.left, r.bottom});
    return pixel_box(std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y}), std::max({a.x, b.x, c.x, d.x}),
                     std::max({a.y, b.y, c.y, d.y}));
}

// Cairo intersects the clip's paths with one another, and the figure with them, at every drawing that
// meets their boxes: it walks every edge of the clip, each edge may cross every edge of the others, and
// those within the figure's rows are sorted, crossed with the figure's and carried along its rows, upright
// or not, beside it or not (a pen's outline, crossing them along its length, about twice as dearly). A
// clip of level and upright lines only is applied as boxes, its upright edges at the rate boxes are
// filled at. A clip of other than level and upright edges is a mask over the drawing's pixels (each at
// per_masked_pixel): its edges met are cut to the figure's box and scan converted sub-row by sub-row; a
// figure that is no set of boxes is swept with them as polygons besides, every edge met sorted as an
// event and every edge across the figure's columns found among the upright ones its box made of those
// beside it. A drawing made a mask of its own (a glyph) has the clip scan converted into a mask of its
// box: a surface made, its pixels, and every edge of the clip in its rows, beside it or not, sub-row by
// sub-row, each row's edges sorted (more per doubling of their number). A clip region (of boxes of its
// own) has every pixel composited through it. A clip of many edges or boxes is none of these: it is drawn
// through as a mask of its own (mask_cost), which the figure's box pays for.
double metafile_canvas::clip_cost(double figure_steps, const pixel_rect& figure, figure_kind kind, double per_masked_pixel) {
    if (!s_.clip) return 0;
    const double h = std::clamp(figure.y1 - figure.y0, 1.0, static_cast<double>(height_));
    const double pixels = std::clamp(figure.x1 - figure.x0, 0.0, static_cast<double>(width_)) * h;
    clip_mask* mask = clip_as_mask();
    const bool region_of_cairo = s_.clip->region && !(mask && mask->region_inside);
    const double region = region_of_cairo && kind != figure_kind::glyph ? pixels * rate::region_clipped_pixel : 0;
    if (mask) return region + mask_cost(*mask, figure, kind == figure_kind::own_pixels);
    if (kind == figure_kind::own_pixels) kind = figure_kind::boxes;  // Cairo fills the figure's mask as boxes through the clip
    if (s_.clip->paths.empty()) return region;
    const clip_rows& rows = clip_rows_of(*s_.clip);
    if (!rows.meets(figure)) return 0;  // drawn nowhere
    const clip_rows::within_box met = rows.within(figure);
    const double units = region + rows.crossings() + rate::clip_walk_step * rows.steps();
    // The edge-rows with an upright edge's weighed at the rate of boxes.
    constexpr double upright_share = 1 - rate::box_edge_row / rate::edge_row;
    const double across = met.across - upright_share * met.upright_across, beside = met.beside - upright_share * met.upright_beside;
    const double met_units = met.edges * (rate::met_edge + figure_steps);
    if (rows.rectilinear()) return units + met_units + across * rate::edge_row + beside * rate::beside_edge_row;  // clipped as boxes
    if (kind != figure_kind::glyph) {
        // Each edge met is cut to the figure's box, one beside it made an upright edge at the box's side, and
        // every edge-row of them intersected with the figure and scan converted, those beside at a share.
        const double across_edges = met.across / h, beside_edges = met.beside / h;
        double cut = units + met.edges * (rate::cut_edge + figure_steps) +
                     (met.across * rate::crossed_edge_row + met.beside * rate::cut_beside_row) * (kind == figure_kind::boxes ? 1 : 2) +
                     rate::clip_mask + pixels * per_masked_pixel;
        if (kind != figure_kind::boxes) cut += met.edges * rate::swept_edge + across_edges * beside_edges * rate::swept_crossing;
        return cut;
    }
    const double per_row = (across + beside) / h;
    return units + met_units + rate::glyph_clip_mask + pixels * rate::glyph_mask_pixel +
           (across + beside) * rate::masked_edge_row * std::log2(2 + per_row);
}

bool metafile_canvas::clip_is_mask() {
    return s_.clip && !s_.clip->paths.empty() && !clip_as_mask() && !clip_rows_of(*s_.clip).rectilinear();
}

// The clip's edges are counted once per clip, when a drawing first meets it; the count lives while that
// clip is the one drawn through.
const clip_rows& metafile_canvas::clip_rows_of(const clip_state& clip) {
    if (clip_rows_version_ == clip.version) return clip_rows_;
    budget_.release(clip_rows_held_);
    clip_rows_ = clip_rows(clip.paths, height_);
    clip_rows_version_ = clip.version;
    clip_rows_held_ = clip_rows_.bytes();
    budget_.hold(clip_rows_held_);
    budget_.spend(static_cast<std::uint64_t>(std::min(clip_rows_.counting_units(), 1e15)));
    return clip_rows_;
}

bool metafile_canvas::spend_on_pixels(std::initializer_list<point> corners, double per_pixel, double per_masked_pixel, double call) {
    double x0 = width_, y0 = height_, x1 = 0, y1 = 0;
    for (const point& c : corners) {
        const double x = std::isfinite(c.x) ? std::clamp(c.x, 0.0, static_cast<double>(width_)) : 0;
        const double y = std::isfinite(c.y) ? std::clamp(c.y, 0.0, static_cast<double>(height_)) : 0;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    const double pixels = x1 > x0 && y1 > y0 ? (x1 - x0 + 1) * (y1 - y0 + 1) : 0;
    return budget_.spend(static_cast<std::uint64_t>(
        std::min(call + pixels * per_pixel + clip_cost(4, {x0, y0, x1 + 1, y1 + 1}, figure_kind::boxes, per_masked_pixel), 1e15)));
}

clip_state& metafile_canvas::writable_clip() {
    ++clip_changes_;
    if (!s_.clip) s_.clip = std::make_shared<clip_state>();
    else if (s_.clip.use_count() > 1) s_.clip = std::make_shared<clip_state>(*s_.clip);
    s_.clip->version = ++clip_versions_;  // the caller changes it
    return *s_.clip;
}

void metafile_canvas::clip_changed() {
    if (s_.clip) s_.clip->count_in(budget_);
}

cairo_region_t* metafile_canvas::clip_region() {
    clip_state& clip = writable_clip();
    if (!clip.region) {
        clip.region.emplace();
        const cairo_rectangle_int_t whole{0, 0, width_, height_};
        cairo_region_union_rectangle(clip.region->get(), &whole);
    }
    return clip.region->get();
}

void metafile_canvas::intersect_clip_rect(const rect& r) {
    const cairo_rectangle_int_t box = device_box(r);
    cairo_region_t* region = clip_region();
    budget_.spend(static_cast<std::uint64_t>(cairo_region_num_rectangles(region) * rate::clip_rectangle_box));
    cairo_region_intersect_rectangle(region, &box);
    clip_changed();
}

void metafile_canvas::exclude_clip_rect(const rect& r) {
    const cairo_rectangle_int_t box = device_box(r);
    cairo_region_t* region = clip_region();
    budget_.spend(static_cast<std::uint64_t>(cairo_region_num_rectangles(region) * rate::clip_rectangle_box));
    cairo_region_subtract_rectangle(region, &box);
    if (static_cast<std::size_t>(cairo_region_num_rectangles(region)) > budget_.limits().region_boxes) refuse_region();
    clip_changed();
}

void metafile_canvas::offset_clip(point d) {
    const cairo_matrix_t m = logical_to_device();
    double dx = d.x, dy = d.y;
    cairo_matrix_transform_distance(&m, &dx, &dy);
    if (!std::isfinite(dx) || !std::isfinite(dy) || !s_.clip) return;
    clip_state& clip = writable_clip();
    if (clip.region)
        cairo_region_translate(clip.region->get(), static_cast<int>(std::lround(std::clamp(dx, -1e8, 1e8))),
                               static_cast<int>(std::lround(std::clamp(dy, -1e8, 1e8))));
    for (device_path& path : clip.paths)
        for (path_step& step : path)
            for (point& p : step.p) p = {p.x + dx, p.y + dy};
    if (!clip.paths.empty()) clip.paths_version = clip.version;
    clip_changed();
}

namespace {

// The most rectangles a region made of these boxes can hold: each band between two neighbouring edges
// (tops or bottoms) holds at most the boxes that cross it. Overlapping boxes make far more than their
// count: stripes across stripes make the product of theirs.
double most_boxes_made(std::span<const cairo_rectangle_int_t> boxes) {
    // The tops and the bottoms each in order (a region's data mostly gives them so already).
    std::vector<int> tops, bottoms;
    tops.reserve(boxes.size());
    bottoms.reserve(boxes.size());
    for (const cairo_rectangle_int_t& b : boxes)
        if (b.width > 0 && b.height > 0) tops.push_back(b.y), bottoms.push_back(b.y + b.height);
    for (std::vector<int>* edges : {&tops, &bottoms})
        if (!std::is_sorted(edges->begin(), edges->end())) std::sort(edges->begin(), edges->end());
    double most = 0;
    long crossing = 0;
    for (std::size_t t = 0, b = 0; t < tops.size() || b < bottoms.size();) {
        const int y = std::min(t < tops.size() ? tops[t] : bottoms[b], b < bottoms.size() ? bottoms[b] : tops[t]);
        while (b < bottoms.size() && bottoms[b] == y) --crossing, ++b;
        while (t < tops.size() && tops[t] == y) ++crossing, ++t;
        if (t < tops.size() || b < bottoms.size()) most += static_cast<double>(crossing);
    }
    return most;
}

}  // namespace

bool metafile_canvas::refuse_region() {
    budget_.stop("a region passed " + std::to_string(budget_.limits().region_boxes) + " rectangles");
    return false;
}

bool metafile_canvas::spend_on_region(std::span<const cairo_rectangle_int_t> boxes) {
    const std::size_t most = budget_.limits().region_boxes;
    if (boxes.size() > most) return refuse_region();
    const double made = most_boxes_made(boxes);
    if (made > static_cast<double>(most)) return refuse_region();
    const double given = static_cast<double>(boxes.size());
    return budget_.spend(static_cast<std::uint64_t>((made + given) * rate::region_box + given * rate::region_rectangle));
}

std::optional<device_region> metafile_canvas::region_of(std::span<const rect> device_rects) {
    if (device_rects.size() > budget_.limits().region_boxes) {
        refuse_region();
        return std::nullopt;
    }
    std::vector<cairo_rectangle_int_t> boxes;
    boxes.reserve(device_rects.size());
    for (const rect& r : device_rects) {
        double x0 = r.left, y0 = r.top, x1 = r.right, y1 = r.bottom;
        cairo_matrix_transform_point(&output_, &x0, &y0);
        cairo_matrix_transform_point(&output_, &x1, &y1);
        boxes.push_back(pixel_box(x0, y0, x1, y1));
    }
    if (!spend_on_region(boxes)) return std::nullopt;
    return device_region(cairo_region_create_rectangles(boxes.data(), static_cast<int>(boxes.size())));
}

bool metafile_canvas::combine_regions(device_region& into, const device_region& other, int mode) {
    if (!into.combine(other, mode, budget_.limits().region_boxes)) return refuse_region();
    return budget_.spend(static_cast<std::uint64_t>(static_cast<double>(into.boxes()) * rate::region_box));
}

void metafile_canvas::select_clip_region(std::span<const rect> device_rects, int mode) {
    if (std::optional<device_region> given = region_of(device_rects)) combine_clip(std::move(*given), mode);
}

// The clip region combined with a region of target pixels by the mode.
void metafile_canvas::combine_clip(device_region given, int mode) {
    if (mode == region_mode::copy) {
        s_.clip = std::make_shared<clip_state>();
        s_.clip->region = std::move(given);
        s_.clip->version = ++clip_versions_;
        ++clip_changes_;
        clip_changed();
        return;
    }
    if (mode != region_mode::and_ && mode != region_mode::or_ && mode != region_mode::xor_ && mode != region_mode::diff) return;
    clip_region();
    if (combine_regions(*s_.clip->region, given, mode)) clip_changed();
}

void metafile_canvas::reset_clip() {
    ++clip_changes_;
    s_.clip.reset();
}

// The target's context keeps its clip between drawings: it is set again only after the clip changed.
void metafile_canvas::apply_clip(cairo_t* cr) {
    cairo_identity_matrix(cr);
    if (cr == cr_ && applied_clip_ == clip_changes_) {
        cairo_new_path(cr);
        return;
    }
    if (cr == cr_) applied_clip_ = clip_changes_;
    cairo_reset_clip(cr);
    if (!s_.clip) return;
    const clip_state& clip = *s_.clip;
    // What a mask of the clip holds is composited through it by each drawing (masked_drawing) or taken by
    // the loops of our own, not handed to Cairo.
    const clip_mask* mask = clip_as_mask();
    if (clip.region && !(mask && mask->region_inside)) {
        cairo_new_path(cr);
        const int n = cairo_region_num_rectangles(clip.region->get());
        budget_.spend(static_cast<std::uint64_t>(n * rate::clip_region_box));
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(clip.region->get(), i, &r);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
        if (n == 0) cairo_rectangle(cr, 0, 0, 0, 0);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
    }
    for (std::size_t i = 0; !mask && i < clip.paths.size(); ++i) {
        // Cairo keeps a copy of the path; its edges are reckoned at each drawing, within the drawing's rows.
        budget_.spend(static_cast<std::uint64_t>(static_cast<double>(clip.paths[i].size()) * rate::clip_path_step));
        emit(cr, clip.paths[i]);
        cairo_set_fill_rule(cr, clip.path_winding[i] ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
    }
    cairo_new_path(cr);
}

}  // namespace zln::gfx::metafile
