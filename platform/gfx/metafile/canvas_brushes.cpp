// Filling on the metafile canvas: solid, hatched and pattern brushes, gradients, and the mix modes other
// than copying, which combine the pen's or brush's colour with the target pixel by pixel.
#include <algorithm>
#include <cmath>

#include "platform/gfx/metafile/metafile_canvas.h"
#include "platform/gfx/metafile/raster_ops.h"
#include "platform/image/cairo_bridge.h"

namespace zln::gfx::metafile {

void metafile_canvas::fill_device_path(const device_path& path, bool widened) {
    if (path.empty() || s_.brush.is_null() || s_.rop2 == r2_nop) return;
    if (!spend_on_path(path, widened ? device_pen_width() : 0)) return;
    if (s_.rop2 != r2_copy_pen) {
        mix_with_mask(path, true, widened);
        return;
    }
    apply_clip(cr_);
    cairo_pattern_t* source = brush_pattern();
    if (!source) return;
    emit(cr_, path);
    cairo_set_fill_rule(cr_, s_.poly_fill_mode == winding_fill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source(cr_, source);
    if (widened && set_stroke_style(cr_)) {
        cairo_set_dash(cr_, nullptr, 0, 0);
        cairo_stroke(cr_);
    } else {
        cairo_fill(cr_);
    }
    cairo_pattern_destroy(source);
}

// Combines the pen's or brush's colour with the target by the mix mode, wherever the figure covers a
// pixel at least half.
void metafile_canvas::mix_with_mask(const device_path& path, bool fill, bool widened) {
    // Only the pixels the figure can reach are visited.
    emit(cr_, path);
    double ex0, ey0, ex1, ey1;
    if (set_stroke_style(cr_)) cairo_stroke_extents(cr_, &ex0, &ey0, &ex1, &ey1);
    else cairo_fill_extents(cr_, &ex0, &ey0, &ex1, &ey1);
    cairo_new_path(cr_);
    const int x0 = std::clamp(static_cast<int>(std::floor(ex0)) - 1, 0, width_);
    const int x1 = std::clamp(static_cast<int>(std::ceil(ex1)) + 1, 0, width_);
    const int y0 = std::clamp(static_cast<int>(std::floor(ey0)) - 1, 0, height_);
    const int y1 = std::clamp(static_cast<int>(std::ceil(ey1)) + 1, 0, height_);
    cairo_surface_t* mask = coverage_mask(x0, y0, x1, y1);
    if (!mask) return;
    cairo_t* m = cairo_create(mask);
    apply_clip(m);
    emit(m, path);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    if (fill && !widened) {
        cairo_set_fill_rule(m, s_.poly_fill_mode == winding_fill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(m);
    } else if (set_stroke_style(m)) {
        if (fill) cairo_set_dash(m, nullptr, 0, 0);
        cairo_stroke(m);
    }
    cairo_destroy(m);
    mix_covered_pixels(mask, x0, y0, x1, y1, [&](int x, int y, std::uint32_t destination_pixel) {
        bool paints = true;
        const colour_ref c = fill ? brush_colour_at(x, y, paints) : s_.pen.colour;
        return paints ? mix_rop2(s_.rop2, pixel_of(c), destination_pixel) : destination_pixel;
    });
    cairo_surface_destroy(mask);
}

// Every target pixel from (x0, y0) to (x1, y1) that the mask covers at least half becomes what mix
// makes of it.
void metafile_canvas::mix_covered_pixels(cairo_surface_t* mask, int x0, int y0, int x1, int y1,
                                         const std::function<std::uint32_t(int, int, std::uint32_t)>& mix) {
    cairo_surface_flush(mask);
    cairo_surface_flush(surface_);
    unsigned char* target = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* coverage = cairo_image_surface_get_data(mask);
    const int mask_stride = cairo_image_surface_get_stride(mask);
    for (int y = y0; y < y1; ++y) {
        if (!budget_.spend(8 * static_cast<std::uint64_t>(x1 - x0))) break;  // a pixel of ours costs more than Cairo's
        auto* row = reinterpret_cast<std::uint32_t*>(target + static_cast<std::size_t>(y) * stride);
        const unsigned char* cover = coverage + static_cast<std::size_t>(y - y0) * mask_stride;
        for (int x = x0; x < x1; ++x)
            if (cover[x - x0] >= 128) row[x] = mix(x, y, row[x]) & 0xFFFFFF;
    }
    cairo_surface_mark_dirty(surface_);
}

// An alpha mask covering the target's pixels from (x0, y0) to (x1, y1), addressed in target pixels.
cairo_surface_t* metafile_canvas::coverage_mask(int x0, int y0, int x1, int y1) {
    if (x1 <= x0 || y1 <= y0) return nullptr;
    if (!budget_.spend(static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0))) return nullptr;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return nullptr;
    }
    cairo_surface_set_device_offset(mask, -x0, -y0);
    return mask;
}

// Hatches are drawn eight pixels of the reference device apart, from the brush origin.
static bool on_hatch(std::uint32_t hatch, double u, double v) {
    const auto cell = [](double t) { return static_cast<int>(std::floor(t)) & 7; };
    const int x = cell(u), y = cell(v);
    switch (hatch) {
    case hatch_style::horizontal: return y == 4;
    case hatch_style::vertical: return x == 4;
    case hatch_style::forward_diagonal: return x == y;
    case hatch_style::backward_diagonal: return x == 7 - y;
    case hatch_style::cross: return x == 4 || y == 4;
    case hatch_style::diagonal_cross: return x == y || x == 7 - y;
    default: return false;
    }
}

colour_ref metafile_canvas::brush_colour_at(int x, int y, bool& paints) const {
    const brush_spec& b = s_.brush;
    const double unit = one_reference_pixel();
    const double u = (x - s_.brush_origin.x * unit) / unit, v = (y - s_.brush_origin.y * unit) / unit;
    paints = true;
    if (b.style == brush_style::hatched) {
        if (on_hatch(b.hatch, u, v)) return b.colour;
        paints = s_.background_mode == opaque_background;
        return s_.background_colour;
    }
    if (b.is_pattern() && b.pattern && !b.pattern->empty()) {
        const int w = b.pattern->width(), h = b.pattern->height();
        const int px = ((static_cast<int>(std::floor(u)) % w) + w) % w, py = ((static_cast<int>(std::floor(v)) % h) + h) % h;
        if (b.monochrome) return b.pattern->index(px, py) == 0 ? s_.text_colour : s_.background_colour;
        const ::platform::image::rgb_quad q = b.pattern->color(px, py);
        return rgb(q.red, q.green, q.blue);
    }
    return b.colour;
}

// The brush as a Cairo source in target pixels; null when nothing is painted. A pattern's tile is made
// once for as long as the same picture is drawn in the same colours.
cairo_pattern_t* metafile_canvas::brush_pattern() {
    const brush_spec& b = s_.brush;
    if (b.style != brush_style::hatched && !b.is_pattern()) {
        return cairo_pattern_create_rgb((b.colour & 0xFF) / 255.0, (b.colour >> 8 & 0xFF) / 255.0,
                                        (b.colour >> 16 & 0xFF) / 255.0);
    }
    const tile_key key{b.style == brush_style::hatched ? nullptr : b.pattern, b.hatch, b.colour, s_.text_colour,
                       s_.background_colour, s_.background_mode, b.monochrome};
    if (!tile_ || !(key == tile_key_)) {
        if (tile_) cairo_surface_destroy(tile_);
        tile_ = make_tile();
        tile_key_ = key;
    }
    if (!tile_) return nullptr;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile_);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    const double unit = one_reference_pixel();
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, 1 / unit, 1 / unit);
    cairo_matrix_translate(&m, -s_.brush_origin.x * unit, -s_.brush_origin.y * unit);
    cairo_pattern_set_matrix(pattern, &m);
    return pattern;
}

// One tile of the brush in reference pixels: eight square for a hatch, the picture for a pattern.
cairo_surface_t* metafile_canvas::make_tile() const {
    const brush_spec& b = s_.brush;
    if (b.is_pattern()) {
        if (!b.monochrome) return ::platform::image::make_cairo_surface(b.pattern->converted_to(24));
        ::platform::image::pixel_image two_colours = *b.pattern;
        auto quad = [](colour_ref c) {
            return ::platform::image::rgb_quad{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                               static_cast<std::uint8_t>(c), 0};
        };
        two_colours.palette()[0] = quad(s_.text_colour);
        two_colours.palette()[1] = quad(s_.background_colour);
        return ::platform::image::make_cairo_surface(two_colours);
    }
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(tile);
        return nullptr;
    }
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    const int stride = cairo_image_surface_get_stride(tile);
    const bool opaque = s_.background_mode == opaque_background;
    for (int y = 0; y < 8; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < 8; ++x) {
            const bool line = on_hatch(b.hatch, x, y);
            row[x] = line ? 0xFF000000u | pixel_of(b.colour) : opaque ? 0xFF000000u | pixel_of(s_.background_colour) : 0;
        }
    }
    cairo_surface_mark_dirty(tile);
    return tile;
}

void metafile_canvas::gradient_rectangle(const gradient_vertex& a, const gradient_vertex& b, bool vertical) {
    const point p = to_device(a.p), q = to_device(b.p), r = to_device({a.p.x, b.p.y}), s = to_device({b.p.x, a.p.y});
    if (!spend_on_pixels({p, q, r, s}, 4)) return;
    cairo_pattern_t* g = vertical ? cairo_pattern_create_linear(pulled_in(p.x), pulled_in(p.y), pulled_in(r.x), pulled_in(r.y))
                                  : cairo_pattern_create_linear(pulled_in(p.x), pulled_in(p.y), pulled_in(s.x), pulled_in(s.y));
    cairo_pattern_add_color_stop_rgb(g, 0, a.red, a.green, a.blue);
    cairo_pattern_add_color_stop_rgb(g, 1, b.red, b.green, b.blue);
    apply_clip(cr_);
    cairo_new_path(cr_);
    cairo_move_to(cr_, pulled_in(p.x), pulled_in(p.y));
    cairo_line_to(cr_, pulled_in(s.x), pulled_in(s.y));
    cairo_line_to(cr_, pulled_in(q.x), pulled_in(q.y));
    cairo_line_to(cr_, pulled_in(r.x), pulled_in(r.y));
    cairo_close_path(cr_);
    cairo_set_source(cr_, g);
    cairo_fill(cr_);
    cairo_pattern_destroy(g);
}

void metafile_canvas::gradient_triangle(const gradient_vertex& a, const gradient_vertex& b, const gradient_vertex& c) {
    if (!spend_on_pixels({to_device(a.p), to_device(b.p), to_device(c.p)}, 16)) return;
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    cairo_mesh_pattern_begin_patch(mesh);
    const gradient_vertex* corners[] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        const point d = to_device(corners[i]->p);
        if (i == 0) cairo_mesh_pattern_move_to(mesh, pulled_in(d.x), pulled_in(d.y));
        else cairo_mesh_pattern_line_to(mesh, pulled_in(d.x), pulled_in(d.y));
    }
    for (int i = 0; i < 3; ++i)
        cairo_mesh_pattern_set_corner_color_rgb(mesh, static_cast<unsigned>(i), corners[i]->red, corners[i]->green,
                                                corners[i]->blue);
    cairo_mesh_pattern_end_patch(mesh);
    apply_clip(cr_);
    cairo_new_path(cr_);
    for (int i = 0; i < 3; ++i) {
        const point d = to_device(corners[i]->p);
        cairo_line_to(cr_, pulled_in(d.x), pulled_in(d.y));
    }
    cairo_close_path(cr_);
    cairo_set_source(cr_, mesh);
    cairo_fill(cr_);
    cairo_pattern_destroy(mesh);
}

}  // namespace zln::gfx::metafile
