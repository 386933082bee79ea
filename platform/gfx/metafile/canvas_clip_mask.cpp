// Clips that Cairo cannot meet cheaply at every drawing, drawn through as a coverage mask of their own:
// clip paths of many edges (Cairo would intersect every drawing with all of the edges in its rows, a
// sweep that costs tens of times the drawing itself) and clip regions of many boxes (Cairo would walk
// them all at every drawing). The mask is made once per clip, band by band of rows as drawings first
// reach them, each band a fill of the clip's paths (and the region's boxes) over the clip's extents; each
// drawing through it is drawn on the target within its own box, then each pixel there is taken back
// towards what it was as far as the mask leaves it uncovered, so that it costs its own drawing and its
// box's pixels, whatever the clip's shape. The player's own
// pixel loops take the mask's coverage with their own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gfx/metafile/metafile_canvas.h"

namespace zln::gfx::metafile {

namespace {

// A clip of no more edges, or a region of no more boxes, Cairo meets at each drawing at little cost.
constexpr std::size_t few_clip_edges = 64, few_clip_boxes = 64;
// The mask is made this many rows at a time.
constexpr int mask_band_rows = 32;

// The rectangles of a region (in bands of rows, each band's in the order of their columns) that lie
// in rows from top to bottom: from the first that ends below top to the first that starts at bottom.
std::pair<std::size_t, std::size_t> boxes_in_rows(const std::vector<cairo_rectangle_int_t>& boxes, int top, int bottom) {
    const auto first = std::partition_point(boxes.begin(), boxes.end(), [&](const cairo_rectangle_int_t& r) { return r.y + r.height <= top; });
    const auto end = std::partition_point(first, boxes.end(), [&](const cairo_rectangle_int_t& r) { return r.y < bottom; });
    return {static_cast<std::size_t>(first - boxes.begin()), static_cast<std::size_t>(end - boxes.begin())};
}

}  // namespace

std::size_t metafile_canvas::clip_path_edges(const clip_state& clip) {
    if (clip.paths.empty()) return 0;
    if (clip_edges_key_ == clip.paths_version) return clip_edges_;
    std::size_t edges = 0;
    for (const device_path& path : clip.paths) for_each_edge(path, true, [&](point, point, bool) { ++edges; });
    budget_.spend(static_cast<std::uint64_t>(static_cast<double>(edges) * rate::clip_edge_counting));
    clip_edges_key_ = clip.paths_version;
    clip_edges_ = edges;
    return edges;
}

metafile_canvas::clip_mask* metafile_canvas::clip_as_mask() {
    if (!s_.clip) return nullptr;
    const clip_state& clip = *s_.clip;
    const bool region_inside = clip.region && clip.region->boxes() > few_clip_boxes;
    if (!region_inside && clip_path_edges(clip) <= few_clip_edges) return nullptr;
    // A region of few boxes stays Cairo's, so that a clip rectangle set and taken back about a drawing
    // keeps the mask of the paths.
    const std::uint64_t paths_key = clip.paths.empty() ? 0 : clip.paths_version, region_key = region_inside ? clip.version : 0;
    if (mask_.valid && mask_.paths_key == paths_key && mask_.region_key == region_key) return &mask_;
    drop_mask();
    mask_.paths_key = paths_key;
    mask_.region_key = region_key;
    mask_.region_inside = region_inside;
    // Within every path's box, the region's when it is inside, and the target.
    double x0 = 0, y0 = 0, x1 = width_, y1 = height_;
    for (const device_path& path : clip.paths) {
        const pixel_rect p = path_box(path, 0);
        x0 = std::max(x0, std::floor(p.x0)), y0 = std::max(y0, std::floor(p.y0)), x1 = std::min(x1, std::ceil(p.x1)), y1 = std::min(y1, std::ceil(p.y1));
    }
    if (region_inside) {
        // The region's rectangles are taken once, for the rows made later.
        const int n = cairo_region_num_rectangles(clip.region->get());
        mask_.boxes.resize(static_cast<std::size_t>(n));
        mask_held_ = mask_.boxes.size() * sizeof(cairo_rectangle_int_t);
        if (!budget_.hold(mask_held_) || !budget_.spend(static_cast<std::uint64_t>(n * rate::region_rectangle))) {
            mask_.valid = true;
            return &mask_;
        }
        for (int i = 0; i < n; ++i) cairo_region_get_rectangle(clip.region->get(), i, &mask_.boxes[static_cast<std::size_t>(i)]);
        cairo_rectangle_int_t e;
        cairo_region_get_extents(clip.region->get(), &e);
        x0 = std::max<double>(x0, e.x), y0 = std::max<double>(y0, e.y);
        x1 = std::min<double>(x1, static_cast<double>(e.x) + e.width), y1 = std::min<double>(y1, static_cast<double>(e.y) + e.height);
    }
    mask_.valid = true;
    if (x1 <= x0 || y1 <= y0) return &mask_;  // nothing is drawn through it
    mask_.x0 = static_cast<int>(x0), mask_.y0 = static_cast<int>(y0), mask_.x1 = static_cast<int>(x1), mask_.y1 = static_cast<int>(y1);
    const std::size_t bytes = static_cast<std::size_t>(mask_.x1 - mask_.x0) * static_cast<std::size_t>(mask_.y1 - mask_.y0);
    mask_held_ += bytes;
    if (!budget_.hold(bytes)) return &mask_;
    mask_.surface = cairo_image_surface_create(CAIRO_FORMAT_A8, mask_.x1 - mask_.x0, mask_.y1 - mask_.y0);
    if (cairo_surface_status(mask_.surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask_.surface);
        mask_.surface = nullptr;
        return &mask_;
    }
    mask_.bands.assign(static_cast<std::size_t>((mask_.y1 - mask_.y0 + mask_band_rows - 1) / mask_band_rows), false);
    return &mask_;
}

void metafile_canvas::drop_mask() {
    if (mask_.surface) cairo_surface_destroy(mask_.surface);
    budget_.release(mask_held_);
    mask_held_ = 0;
    mask_ = clip_mask{};
}

metafile_canvas::target_box metafile_canvas::within_mask(const clip_mask& mask, const pixel_rect& box) const {
    auto whole = [](double v, double from, double to) { return static_cast<int>(std::isfinite(v) ? std::clamp(v, from, to) : from); };
    const target_box b{whole(std::floor(box.x0), mask.x0, mask.x1), whole(std::floor(box.y0), mask.y0, mask.y1),
                       whole(std::ceil(box.x1), mask.x0, mask.x1), whole(std::ceil(box.y1), mask.y0, mask.y1)};
    return b.empty() || !mask.surface ? target_box{} : b;
}

// Rows of the mask are a fill of each clip path over the mask's columns within them (Cairo takes each
// path's steps, sorts each edge that crosses those rows into the row it starts in and carries it along
// them, in sub-rows through a row where an edge ends, and far more dearly once a row holds more edges
// than its cache does: as measured, with the square of how many times more), and the region's boxes laid
// over it.
double metafile_canvas::mask_rows_units(const clip_mask& mask, int top, int bottom) const {
    const clip_state& clip = *s_.clip;
    const double rows = bottom - top, pixels = rows * (mask.x1 - mask.x0);
    const pixel_rect band{static_cast<double>(mask.x0), static_cast<double>(top), static_cast<double>(mask.x1), static_cast<double>(bottom)};
    double units = rate::mask_rows + pixels * rate::clip_mask_pixel * static_cast<double>(std::max<std::size_t>(1, clip.paths.size()));
    for (const device_path& path : clip.paths) {
        const edge_rows crossing = rows_of_edges(path, band, 0);
        units += static_cast<double>(path.size()) * rate::mask_step;
        if (crossing.rectilinear) {
            // Cairo makes a path of level and upright lines boxes, sorting its edges, whatever their rows.
            units += crossing.edges * rate::mask_box_edge;
            continue;
        }
        // The rows where an edge ends are stepped in sub-rows for every edge across them.
        std::vector<bool> ending(static_cast<std::size_t>(bottom - top), false);
        for_each_edge(path, true, [&](point a, point b, bool) {
            for (const double y : {a.y, b.y})
                if (y >= top && y < bottom) ending[static_cast<std::size_t>(y - top)] = true;
        });
        const double edge_rows = crossing.across + crossing.beside, per_row = edge_rows / rows;
        const double beyond = std::max(0.0, per_row / rate::mask_edges_in_cache - 1);
        units += crossing.edges * rate::mask_edge + edge_rows * rate::mask_edge_row * (1 + beyond * beyond) +
                 static_cast<double>(std::count(ending.begin(), ending.end(), true)) * per_row * rate::mask_sub_row;
    }
    if (mask.region_inside) {
        const auto [first, end] = boxes_in_rows(mask.boxes, top, bottom);
        units += pixels * rate::clip_mask_pixel + static_cast<double>(end - first) * rate::region_box;
    }
    return units;
}

// The bands a drawing reaches that are not made yet are made together, a run of neighbouring ones at a
// time, so that a tall drawing has the clip's paths handed to Cairo once.
bool metafile_canvas::make_mask_rows(clip_mask& mask, int y0, int y1) {
    if (!mask.surface || y1 <= y0) return true;
    const int first = (std::max(y0, mask.y0) - mask.y0) / mask_band_rows, last = (std::min(y1, mask.y1) - 1 - mask.y0) / mask_band_rows;
    for (int b = first; b <= last;) {
        if (mask.bands[static_cast<std::size_t>(b)]) {
            ++b;
            continue;
        }
        int end = b;
        while (end <= last && !mask.bands[static_cast<std::size_t>(end)]) ++end;
        const int top = mask.y0 + b * mask_band_rows, bottom = std::min(mask.y1, mask.y0 + end * mask_band_rows);
        if (!budget_.spend(static_cast<std::uint64_t>(std::min(mask_rows_units(mask, top, bottom), 1e15)))) return false;
        paint_mask_rows(mask, top, bottom);
        for (int k = b; k < end; ++k) mask.bands[static_cast<std::size_t>(k)] = true;
        b = end;
    }
    return true;
}

void metafile_canvas::paint_mask_rows(clip_mask& mask, int top, int bottom) {
    const clip_state& clip = *s_.clip;
    cairo_surface_flush(mask.surface);
    unsigned char* data = cairo_image_surface_get_data(mask.surface);
    const int stride = cairo_image_surface_get_stride(mask.surface), w = mask.x1 - mask.x0;
    unsigned char* rows = data + static_cast<std::size_t>(top - mask.y0) * stride;
    cairo_surface_t* band = cairo_image_surface_create_for_data(rows, CAIRO_FORMAT_A8, w, bottom - top, stride);
    cairo_surface_set_device_offset(band, -mask.x0, -top);
    cairo_t* c = cairo_create(band);
    // The paths intersected: each but the last clips the fill of the last.
    for (std::size_t i = 0; i < clip.paths.size(); ++i) {
        emit(c, clip.paths[i]);
        cairo_set_fill_rule(c, clip.path_winding[i] ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        if (i + 1 < clip.paths.size()) cairo_clip(c);
        else cairo_fill(c);
    }
    if (clip.paths.empty()) cairo_paint(c);
    cairo_destroy(c);
    cairo_surface_destroy(band);
    if (mask.region_inside) {
        // Only the region's boxes keep their coverage: the region's rectangles lie in bands of rows, each
        // band's in the order of their columns.
        const auto [lo, n] = boxes_in_rows(mask.boxes, top, bottom);
        auto box = [&](std::size_t i) -> const cairo_rectangle_int_t& { return mask.boxes[i]; };
        auto clear_rows = [&](int from, int to) {
            for (int y = from; y < to; ++y) std::memset(data + static_cast<std::size_t>(y - mask.y0) * stride, 0, static_cast<std::size_t>(w));
        };
        int next = top;
        for (std::size_t i = lo; i < n;) {
            const cairo_rectangle_int_t first = box(i);
            std::size_t end = i;
            while (end < n && box(end).y == first.y) ++end;
            const int from = std::max(first.y, top), to = std::min(first.y + first.height, bottom);
            clear_rows(next, from);
            for (int y = from; y < to; ++y) {
                unsigned char* row = data + static_cast<std::size_t>(y - mask.y0) * stride;
                int x = mask.x0;
                for (std::size_t k = i; k < end; ++k) {
                    const cairo_rectangle_int_t r = box(k);
                    const int left = std::clamp(r.x, mask.x0, mask.x1), right = std::clamp(r.x + r.width, mask.x0, mask.x1);
                    if (left > x) std::memset(row + (x - mask.x0), 0, static_cast<std::size_t>(left - x));
                    x = std::max(x, right);
                }
                if (mask.x1 > x) std::memset(row + (x - mask.x0), 0, static_cast<std::size_t>(mask.x1 - x));
            }
            next = std::max(next, to);
            i = end;
        }
        clear_rows(next, bottom);
    }
    cairo_surface_mark_dirty(mask.surface);
}

double metafile_canvas::mask_cost(clip_mask& mask, const pixel_rect& figure, bool own_pixels) {
    const target_box b = within_mask(mask, figure);
    if (b.empty()) return 0;  // drawn nowhere
    if (!make_mask_rows(mask, b.y0, b.y1)) return 0;  // playback is stopped
    const double pixels = static_cast<double>(b.x1 - b.x0) * (b.y1 - b.y0);
    return own_pixels ? pixels * rate::masked_pixel : rate::mask_composite + pixels * rate::mask_composite_pixel;
}

// The box of the points, within the coordinates Cairo keeps.
pixel_rect metafile_canvas::box_of(std::initializer_list<point> corners) {
    pixel_rect box{coordinate_limit, coordinate_limit, -coordinate_limit, -coordinate_limit};
    for (point c : corners) {
        c = pulled_in(c);
        box = {std::min(box.x0, c.x), std::min(box.y0, c.y), std::max(box.x1, c.x), std::max(box.y1, c.y)};
    }
    return box;
}

pixel_rect metafile_canvas::path_box(const device_path& path, double reach) {
    pixel_rect box{coordinate_limit, coordinate_limit, -coordinate_limit, -coordinate_limit};
    for (const path_step& s : path)
        for (int i = 0; i < (s.kind == path_step::curve ? 3 : s.kind == path_step::close ? 0 : 1); ++i) {
            const point p = pulled_in(s.p[i]);
            box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
        }
    return {box.x0 - reach, box.y0 - reach, box.x1 + reach, box.y1 + reach};
}

namespace {

// A pixel taken from kept towards drawn as far as its cover says (of 255), each channel rounded: a cover
// of 255 leaves the drawing, one of 0 brings back what was kept.
inline std::uint32_t towards(std::uint32_t drawn, std::uint32_t kept, unsigned cover) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const unsigned t = (drawn >> shift & 0xFF) * cover + (kept >> shift & 0xFF) * (255 - cover) + 128;
        out |= ((t + (t >> 8)) >> 8) << shift;
    }
    return out;
}

// The same for n pixels (a multiple of four), four at a time where the processor works sixteen bytes
// at once.
void towards(std::uint32_t* drawn, const std::uint32_t* kept, const unsigned char* cover, std::size_t n) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    auto mix = [&](__m128i d, __m128i k, __m128i c) {  // eight channels, as 16 bits each
        const __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(d, c), _mm_mullo_epi16(k, _mm_sub_epi16(full, c))), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (std::size_t x = 0; x < n; x += 4) {
        std::uint32_t four;
        std::memcpy(&four, cover + x, 4);
        __m128i c = _mm_cvtsi32_si128(static_cast<int>(four));
        c = _mm_unpacklo_epi8(c, c);
        c = _mm_unpacklo_epi16(c, c);  // each pixel's cover in its four channels
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(drawn + x)), k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kept + x));
        const __m128i low = mix(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(k, zero), _mm_unpacklo_epi8(c, zero));
        const __m128i high = mix(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(k, zero), _mm_unpackhi_epi8(c, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(drawn + x), _mm_packus_epi16(low, high));
    }
#else
    for (std::size_t x = 0; x < n; ++x) drawn[x] = towards(drawn[x], kept[x], cover[x]);
#endif
}

}  // namespace

const unsigned char* metafile_canvas::cover_row(const clip_mask& mask, int y, int x) const {
    return cairo_image_surface_get_data(mask.surface) + static_cast<std::size_t>(y - mask.y0) * static_cast<std::size_t>(cairo_image_surface_get_stride(mask.surface)) +
           static_cast<std::size_t>(x - mask.x0);
}

bool metafile_canvas::keep_behind(const target_box& box) {
    const std::size_t w = static_cast<std::size_t>(box.x1 - box.x0), n = w * static_cast<std::size_t>(box.y1 - box.y0);
    const std::size_t bytes = n * sizeof(std::uint32_t);
    if (bytes > behind_held_) {
        // Grown to twice what it held at least, to no more than the mask's pixels and half the memory
        // left: a run of boxes each a little larger than the last is not given memory afresh (mapped and
        // faulted in by the system, at tens of megabytes) at each drawing.
        const std::size_t mask_bytes = static_cast<std::size_t>(mask_.x1 - mask_.x0) * static_cast<std::size_t>(mask_.y1 - mask_.y0) * sizeof(std::uint32_t);
        const std::size_t most = std::max(bytes, behind_held_ + budget_.memory_left() / 2);
        const std::size_t grown = std::clamp(std::min(2 * behind_held_, mask_bytes), bytes, most);
        give_back_kept();  // what it held is not needed: each drawing writes what it reads
        if (!budget_.hold(grown)) {
            budget_.release(grown);
            return false;
        }
        behind_held_ = grown;
        behind_.reset(new std::uint32_t[grown / sizeof(std::uint32_t)]);
    }
    cairo_surface_flush(surface_);
    // Whole rows are copied: picking out the pixels the mask does not cover wholly costs more than that.
    for (int y = box.y0; y < box.y1; ++y)
        std::memcpy(&behind_[static_cast<std::size_t>(y - box.y0) * w], reinterpret_cast<const std::uint32_t*>(picture_.row(y)) + box.x0,
                    w * sizeof(std::uint32_t));
    return true;
}

void metafile_canvas::give_back_kept() {
    behind_.reset();
    budget_.release(behind_held_);
    behind_held_ = 0;
    budget_.set_spare(0);
}

void metafile_canvas::bring_back_uncovered(const clip_mask& mask, const target_box& box) {
    cairo_surface_flush(surface_);
    cairo_surface_flush(mask.surface);
    const std::size_t w = static_cast<std::size_t>(box.x1 - box.x0);
    for (int y = box.y0; y < box.y1; ++y) {
        auto* drawn = reinterpret_cast<std::uint32_t*>(picture_.row(y)) + box.x0;
        const std::uint32_t* kept = &behind_[static_cast<std::size_t>(y - box.y0) * w];
        const unsigned char* cover = cover_row(mask, y, box.x0);
        // Sixteen pixels at a time: where the mask covers all of them the drawing stays, where it covers
        // none what was kept comes back, and otherwise each is taken back as far as the mask leaves it
        // uncovered.
        constexpr std::size_t chunk = 16;
        std::size_t x = 0;
        for (std::uint64_t a, b; x + chunk <= w; x += chunk) {
            std::memcpy(&a, cover + x, 8);
            std::memcpy(&b, cover + x + 8, 8);
            if ((a & b) == ~std::uint64_t{0}) continue;
            if ((a | b) == 0) std::memcpy(drawn + x, kept + x, chunk * sizeof(std::uint32_t));
            else towards(drawn + x, kept + x, cover + x, chunk);
        }
        for (; x < w; ++x) drawn[x] = towards(drawn[x], kept[x], cover[x]);
    }
    cairo_surface_mark_dirty_rectangle(surface_, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

metafile_canvas::masked_drawing::masked_drawing(metafile_canvas& canvas, const pixel_rect& box) : canvas_(canvas) {
    if (canvas.masking_) return;  // within another drawing through the mask, which takes in this one
    clip_mask* mask = canvas.clip_as_mask();
    if (!mask) return;
    through_ = mask;
    canvas.masking_ = true;
    canvas.budget_.set_spare(0);  // the kept pixels are in use until the drawing is taken back
    cairo_t* cr = canvas.cr_;
    target_box b = canvas.within_mask(*mask, box);
    canvas.make_mask_rows(*mask, b.y0, b.y1);  // paid for by the drawing's reckoning, unless its box grew
    if (!b.empty() && !canvas.keep_behind(b)) b = {};
    box_ = b;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    cairo_clip(cr);
}

metafile_canvas::masked_drawing::~masked_drawing() {
    if (!through_) return;
    cairo_restore(canvas_.cr_);
    if (!box_.empty()) canvas_.bring_back_uncovered(*through_, box_);
    canvas_.masking_ = false;
    // Between such drawings the kept pixels are spare: given back when another drawing's memory needs them.
    canvas_.budget_.set_spare(canvas_.behind_held_);
}

}  // namespace zln::gfx::metafile
