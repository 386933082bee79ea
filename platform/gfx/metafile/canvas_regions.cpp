// Regions and flood fills on the metafile canvas. A region is a set of target pixels made from the
// logical rectangles its record gives (each the box around its transformed corners); it is filled,
// framed or inverted through the ordinary filling, so the clip and the mix mode act on it as on any
// figure. A flood fill looks at the picture drawn so far: it spreads from its start through the pixels
// that are (or are not) one colour, row by row, each pixel looked at a few times at most.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/metafile/metafile_canvas.h"
#include "platform/gfx/metafile/raster_ops.h"

namespace zln::gfx::metafile {

namespace {

// The region's rectangles as a path of target pixels.
device_path region_path(const device_region& region) {
    device_path path;
    const int n = cairo_region_num_rectangles(region.get());
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t b;
        cairo_region_get_rectangle(region.get(), i, &b);
        const double l = b.x, t = b.y, r = b.x + b.width, bottom = b.y + b.height;
        path.push_back({path_step::move, {{l, t}}});
        path.push_back({path_step::line, {{r, t}}});
        path.push_back({path_step::line, {{r, bottom}}});
        path.push_back({path_step::line, {{l, bottom}}});
        path.push_back({path_step::close, {}});
    }
    return path;
}

// What a flood fill looks at: the target's pixels, and where the clip lets it through (open, within
// the clip's extents; null when nothing clips).
struct flood_view {
    const unsigned char* target;
    int stride, width, height;
    const unsigned char* open;
    int open_stride, cx0, cy0, cx1, cy1;
    std::uint32_t wanted;  // the border's or the surface's pixel
    bool surface;
};

// The pixels a fill reaches (a byte per target pixel, zeroed by the system as its pages are first
// touched, so that a small fill costs little on a large picture) and the box around them.
struct flood_area {
    std::unique_ptr<std::uint8_t, decltype(&std::free)> filled{nullptr, &std::free};
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Spreads from the start, a row's run at a time, searching the rows above and below each run for new
// runs: each pixel is looked at a few times at most, and nothing recurses. Nothing when the start
// does not fill.
std::optional<flood_area> spread(const flood_view& v, int sx, int sy) {
    const std::size_t w = static_cast<std::size_t>(v.width);
    flood_area area;
    area.filled.reset(static_cast<std::uint8_t*>(std::calloc(w * static_cast<std::size_t>(v.height), 1)));
    std::uint8_t* const filled = area.filled.get();
    if (!filled) return std::nullopt;
    auto fills = [&](int x, int y) {
        if (x < v.cx0 || x >= v.cx1 || y < v.cy0 || y >= v.cy1) return false;
        if (filled[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)]) return false;
        if (v.open && v.open[static_cast<std::size_t>(y - v.cy0) * v.open_stride + static_cast<std::size_t>(x - v.cx0)] < 128)
            return false;
        const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(v.target + static_cast<std::size_t>(y) * v.stride)[x] & 0xFFFFFF;
        return v.surface ? p == v.wanted : p != v.wanted;
    };
    if (!fills(sx, sy)) return std::nullopt;
    area.x0 = sx, area.x1 = sx + 1, area.y0 = sy, area.y1 = sy + 1;
    std::vector<std::pair<int, int>> seeds{{sx, sy}};
    while (!seeds.empty()) {
        const auto [x, y] = seeds.back();
        seeds.pop_back();
        if (!fills(x, y)) continue;
        int left = x, right = x + 1;
        while (fills(left - 1, y)) --left;
        while (fills(right, y)) ++right;
        std::fill_n(filled + static_cast<std::size_t>(y) * w + static_cast<std::size_t>(left), right - left, 1);
        area.x0 = std::min(area.x0, left), area.x1 = std::max(area.x1, right);
        area.y0 = std::min(area.y0, y), area.y1 = std::max(area.y1, y + 1);
        for (int ny : {y - 1, y + 1}) {
            bool in_run = false;
            for (int nx = left; nx < right; ++nx) {
                const bool f = fills(nx, ny);
                if (f && !in_run) seeds.push_back({nx, ny});
                in_run = f;
            }
        }
    }
    return area;
}

}  // namespace

// The pixels of the logical rectangles, within the target.
std::optional<device_region> metafile_canvas::logical_region(std::span<const rect> boxes) {
    if (boxes.size() > budget_.limits().region_boxes) {
        refuse_region();
        return std::nullopt;
    }
    std::vector<cairo_rectangle_int_t> pixels;
    pixels.reserve(boxes.size());
    for (const rect& r : boxes) {
        // Within the target: pixels beyond it are never drawn.
        const cairo_rectangle_int_t b = device_box(r);
        const int x0 = std::max(b.x, 0), y0 = std::max(b.y, 0);
        const int x1 = static_cast<int>(std::min<long>(static_cast<long>(b.x) + b.width, width_));
        const int y1 = static_cast<int>(std::min<long>(static_cast<long>(b.y) + b.height, height_));
        if (x1 > x0 && y1 > y0) pixels.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    if (!spend_on_region(pixels)) return std::nullopt;
    return device_region(cairo_region_create_rectangles(pixels.data(), static_cast<int>(pixels.size())));
}

void metafile_canvas::select_clip_boxes(std::span<const rect> boxes, int mode) {
    if (std::optional<device_region> region = logical_region(boxes)) combine_clip(std::move(*region), mode);
}

void metafile_canvas::fill_device_region(const device_region& region, const brush_spec& brush) {
    if (cairo_region_is_empty(region.get())) return;
    const brush_spec kept = s_.brush;
    s_.brush = brush;
    fill_device_path(region_path(region), false);
    s_.brush = kept;
}

void metafile_canvas::fill_region(std::span<const rect> boxes, const brush_spec& brush) {
    if (const std::optional<device_region> region = logical_region(boxes)) fill_device_region(*region, brush);
}

// The frame is the region less its inside: the pixels that stay in the region when it is moved by the
// frame's width either way across and by its height either way down.
void metafile_canvas::frame_region(std::span<const rect> boxes, const brush_spec& brush, double width, double height) {
    const std::optional<device_region> found = logical_region(boxes);
    if (!found) return;
    const device_region& region = *found;
    const cairo_matrix_t m = logical_to_device();
    const double across = std::fabs(width) * std::hypot(m.xx, m.yx), down = std::fabs(height) * std::hypot(m.xy, m.yy);
    if (!std::isfinite(across) || !std::isfinite(down)) return;
    const int w = static_cast<int>(std::clamp(std::lround(across), 1L, static_cast<long>(width_)));
    const int h = static_cast<int>(std::clamp(std::lround(down), 1L, static_cast<long>(height_)));
    device_region inside(region);
    for (const auto& [dx, dy] : {std::pair{w, 0}, std::pair{-w, 0}, std::pair{0, h}, std::pair{0, -h}}) {
        device_region moved(region);
        cairo_region_translate(moved.get(), dx, dy);
        cairo_region_intersect(inside.get(), moved.get());
    }
    device_region frame(region);
    cairo_region_subtract(frame.get(), inside.get());
    fill_device_region(frame, brush);
}

// Every pixel of the region turns to its opposite colour.
void metafile_canvas::invert_region(std::span<const rect> boxes) {
    const std::optional<device_region> region = logical_region(boxes);
    if (!region || cairo_region_is_empty(region->get())) return;
    const int kept_mode = s_.rop2;
    s_.rop2 = r2_not;
    fill_device_region(*region, brush_spec{});
    s_.rop2 = kept_mode;
}

bool metafile_canvas::flood_fill(point start, colour_ref colour, flood_mode mode) {
    if (s_.brush.is_null() || s_.rop2 == r2_nop) return false;
    const point d = to_device(start);
    if (!(d.x >= 0 && d.x < width_ && d.y >= 0 && d.y < height_)) return false;

    // Where the clip lets drawing through (within its extents): pixels outside it stop the fill.
    flood_view view{};
    view.cx1 = width_, view.cy1 = height_;
    cairo_surface_t* clip = nullptr;
    clip_mask* clip_kept = clip_as_mask();
    if (s_.clip && (s_.clip->region || !s_.clip->paths.empty())) {
        if (s_.clip->region) {
            cairo_rectangle_int_t e;
            cairo_region_get_extents(s_.clip->region->get(), &e);
            view.cx0 = std::max(0, e.x), view.cy0 = std::max(0, e.y);
            view.cx1 = std::min(width_, e.x + e.width), view.cy1 = std::min(height_, e.y + e.height);
        }
        if (clip_kept) {
            view.cx0 = std::max(view.cx0, clip_kept->x0), view.cy0 = std::max(view.cy0, clip_kept->y0);
            view.cx1 = std::min(view.cx1, clip_kept->x1), view.cy1 = std::min(view.cy1, clip_kept->y1);
            if (view.cx1 <= view.cx0 || view.cy1 <= view.cy0) return false;
        }
        // Painting the clip into the mask meets the clip's edges within every row of its extents (or takes
        // the clip's own mask there).
        const pixel_rect open_box{static_cast<double>(view.cx0), static_cast<double>(view.cy0), static_cast<double>(view.cx1),
                                  static_cast<double>(view.cy1)};
        if (!budget_.spend(static_cast<std::uint64_t>(std::min(clip_cost(4, open_box, figure_kind::own_pixels), 1e15)))) return false;
        clip = coverage_mask(view.cx0, view.cy0, view.cx1, view.cy1);
        if (!clip) return false;
        cairo_t* c = cairo_create(clip);
        apply_clip(c);
        if (clip_kept && clip_kept->surface) cairo_set_source_surface(c, clip_kept->surface, clip_kept->x0, clip_kept->y0);
        cairo_paint(c);
        cairo_destroy(c);
        cairo_surface_flush(clip);
        view.open = cairo_image_surface_get_data(clip);
        view.open_stride = cairo_image_surface_get_stride(clip);
    }
    // The fill may spread over every pixel the clip lets through, a few passes each.
    if (!budget_.spend(static_cast<std::uint64_t>(rate::flood_pixel * std::max(0, view.cx1 - view.cx0) * std::max(0, view.cy1 - view.cy0)))) {
        if (clip) cairo_surface_destroy(clip);
        return false;
    }
    cairo_surface_flush(surface_);
    view.target = cairo_image_surface_get_data(surface_);
    view.stride = cairo_image_surface_get_stride(surface_);
    view.width = width_, view.height = height_;
    view.wanted = pixel_of(colour & 0xFFFFFF);
    view.surface = mode == flood_mode::surface;
    const std::optional<flood_area> area = spread(view, static_cast<int>(d.x), static_cast<int>(d.y));
    cairo_surface_t* mask = area ? coverage_mask(area->x0, area->y0, area->x1, area->y1) : nullptr;
    if (!mask) {
        if (clip) cairo_surface_destroy(clip);
        return false;
    }
    // The filled pixels as a mask, painted with the brush (or mixed with the target by the mix mode).
    cairo_surface_flush(mask);
    unsigned char* cover = cairo_image_surface_get_data(mask);
    const int mask_stride = cairo_image_surface_get_stride(mask);
    const std::size_t w = static_cast<std::size_t>(width_);
    // Painted through a clip of its own mask, each pixel filled keeps the clip's coverage of it (a mix
    // mode takes that coverage with the figure's itself).
    const bool keeps_clip = clip_kept && s_.rop2 == r2_copy_pen;
    for (int y = area->y0; y < area->y1; ++y)
        for (int x = area->x0; x < area->x1; ++x)
            if (area->filled.get()[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)])
                cover[static_cast<std::size_t>(y - area->y0) * mask_stride + static_cast<std::size_t>(x - area->x0)] =
                    keeps_clip ? view.open[static_cast<std::size_t>(y - view.cy0) * view.open_stride + static_cast<std::size_t>(x - view.cx0)] : 255;
    cairo_surface_mark_dirty(mask);
    if (clip) cairo_surface_destroy(clip);
    if (s_.rop2 == r2_copy_pen) {
        // Painted through the clip again, over the box of the pixels filled.
        const pixel_rect filled{static_cast<double>(area->x0), static_cast<double>(area->y0), static_cast<double>(area->x1),
                                static_cast<double>(area->y1)};
        if (!budget_.spend(static_cast<std::uint64_t>(std::min(clip_cost(4, filled, figure_kind::own_pixels), 1e15)))) {
            cairo_surface_destroy(mask);
            return false;
        }
        if (cairo_pattern_t* source = brush_pattern()) {
            apply_clip(cr_);
            cairo_set_source(cr_, source);
            cairo_mask_surface(cr_, mask, 0, 0);
            cairo_pattern_destroy(source);
        }
    } else {
        mix_rop2_rows(mask, area->x0, area->y0, area->x1, area->y1, true);
    }
    cairo_surface_destroy(mask);
    return true;
}

}  // namespace zln::gfx::metafile
