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
    // A hatch's tile, or a pattern's smaller than the picture, is repeated into every pixel covered, at
    // some times a solid colour's cost (a larger pattern is laid over the picture once).
    const bool repeated = s_.brush.style == brush_style::hatched ||
                          (s_.brush.is_pattern() && s_.brush.pattern &&
                           static_cast<double>(s_.brush.pattern->width) * s_.brush.pattern->height < static_cast<double>(width_) * height_);
    if (!spend_on_path(path, widened ? device_pen_width() : 0, true, repeated)) return;
    if (s_.rop2 != r2_copy_pen) {
        mix_with_mask(path, true, widened);
        return;
    }
    apply_clip(cr_);
    cairo_pattern_t* source = brush_pattern();
    if (!source) return;
    const masked_drawing through(*this, path_box(path, widened ? stroke_reach(path) : 1));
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
    if (!budget_.spend(static_cast<std::uint64_t>(rate::mix_mask))) return;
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
    mix_rop2_rows(mask, x0, y0, x1, y1, fill);
    cairo_surface_destroy(mask);
}

// The brush's colours (or the pen's) mixed with the target by the mix mode where the mask covers it.
void metafile_canvas::mix_rop2_rows(cairo_surface_t* mask, int x0, int y0, int x1, int y1, bool with_brush) {
    const rop2_mix mixer = rop2_of(s_.rop2);
    const int n = x1 - x0;
    if (n <= 0) return;
    std::vector<std::uint32_t> colours(static_cast<std::size_t>(n), pixel_of(s_.pen.colour));
    std::vector<std::uint8_t> paints(static_cast<std::size_t>(n), 1);
    mix_covered_rows(mask, x0, y0, x1, y1, [&](int y, std::uint32_t* row, const std::uint8_t* cover) {
        if (with_brush) brush_row(y, x0, n, colours.data(), paints.data());
        const std::uint32_t* c = colours.data();
        const std::uint8_t* on = paints.data();
        for (int i = 0; i < n; ++i)
            row[i] = cover[i] >= 128 && on[i] ? mixer(c[i], row[i]) & 0xFFFFFF : row[i];
    });
}

void metafile_canvas::mix_covered_rows(cairo_surface_t* mask, int x0, int y0, int x1, int y1,
                                       const std::function<void(int, std::uint32_t*, const std::uint8_t*)>& mix) {
    // Through a clip of its own mask, a pixel is covered as far as the figure and the clip both cover it.
    clip_mask* clip = clip_as_mask();
    if (clip && !make_mask_rows(*clip, y0, y1)) return;
    const target_box open = clip ? within_mask(*clip, {static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                                                        static_cast<double>(y1)})
                                 : target_box{};
    std::vector<std::uint8_t> both(clip ? static_cast<std::size_t>(std::max(0, x1 - x0)) : 0);
    if (clip && clip->surface) cairo_surface_flush(clip->surface);
    cairo_surface_flush(mask);
    cairo_surface_flush(surface_);
    unsigned char* target = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* coverage = cairo_image_surface_get_data(mask);
    const int mask_stride = cairo_image_surface_get_stride(mask);
    if (x1 > x0)
        for (int y = y0; y < y1; ++y) {
            if (!budget_.spend(static_cast<std::uint64_t>(rate::mixed_pixel * (x1 - x0)))) break;  // a pixel of ours costs more than Cairo's
            const std::uint8_t* cover = coverage + static_cast<std::size_t>(y - y0) * mask_stride;
            if (clip) {
                std::fill(both.begin(), both.end(), 0);
                if (y >= open.y0 && y < open.y1) {
                    const std::uint8_t* kept = cairo_image_surface_get_data(clip->surface) +
                                               static_cast<std::size_t>(y - clip->y0) * cairo_image_surface_get_stride(clip->surface);
                    for (int x = open.x0; x < open.x1; ++x)
                        both[static_cast<std::size_t>(x - x0)] = static_cast<std::uint8_t>((cover[x - x0] * kept[x - clip->x0] + 127) / 255);
                }
                cover = both.data();
            }
            mix(y, reinterpret_cast<std::uint32_t*>(target + static_cast<std::size_t>(y) * stride) + x0, cover);
        }
    cairo_surface_mark_dirty(surface_);
}

// An alpha mask covering the target's pixels from (x0, y0) to (x1, y1), addressed in target pixels.
cairo_surface_t* metafile_canvas::coverage_mask(int x0, int y0, int x1, int y1) {
    if (x1 <= x0 || y1 <= y0) return nullptr;
    if (!budget_.spend(static_cast<std::uint64_t>(rate::mask_pixel * (x1 - x0) * (y1 - y0)))) return nullptr;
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

// The place on a tile of size pixels of a coordinate (any finite value; others take the first place).
static int tile_index(double v, int size) {
    if (!std::isfinite(v)) return 0;
    double m = std::fmod(std::floor(v), size);
    if (m < 0) m += size;
    return std::clamp(static_cast<int>(m), 0, size - 1);
}

// The tile's place of each of the target's columns, found once for as long as the tile lives, so that a
// row of the brush is a look-up a pixel. A pixel takes the tile's place at its centre, as Cairo's
// repeat of the same tile does.
const std::vector<int>& metafile_canvas::tile_columns(cairo_surface_t* tile) {
    if (tile_columns_.empty()) {
        const int w = cairo_image_surface_get_width(tile);
        tile_columns_.resize(static_cast<std::size_t>(width_));
        for (int x = 0; x < width_; ++x) tile_columns_[static_cast<std::size_t>(x)] = tile_index((x + 0.5 - tile_origin_x_) / tile_scale_, w);
    }
    return tile_columns_;
}

void metafile_canvas::brush_row(int y, int x0, int n, std::uint32_t* colours, std::uint8_t* paints) {
    const brush_spec& b = s_.brush;
    if (!b.is_tiled()) {
        std::fill(colours, colours + n, pixel_of(b.colour));
        if (paints) std::fill(paints, paints + n, 1);
        return;
    }
    cairo_surface_t* tile = current_tile();
    if (!tile) {
        std::fill(colours, colours + n, pixel_of(s_.background_colour));
        if (paints) std::fill(paints, paints + n, 0);
        return;
    }
    // Transparent places of the tile (a hatch's gaps) leave the target alone, or give the background
    // colour to an operation that takes the brush whatever it is.
    const int h = cairo_image_surface_get_height(tile);
    const int ty = tile_index((y + 0.5 - tile_origin_y_) / tile_scale_, h);
    const auto* tile_row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(tile) +
                                                                  static_cast<std::size_t>(ty) * cairo_image_surface_get_stride(tile));
    const int* column = tile_columns(tile).data() + x0;
    const std::uint32_t ground = pixel_of(s_.background_colour);
    for (int i = 0; i < n; ++i) {
        const std::uint32_t v = tile_row[column[i]];
        const bool opaque = (v >> 24) != 0;
        colours[i] = opaque ? v & 0xFFFFFF : ground;
        if (paints) paints[i] = opaque;
    }
}

// The brush as a Cairo source in target pixels; null when nothing is painted. A pattern's tile is made
// once for as long as the same picture is drawn in the same colours. gaps_in_background: a hatch's gaps
// take the background colour, as for a raster operation.
cairo_pattern_t* metafile_canvas::brush_pattern(bool gaps_in_background) {
    const brush_spec& b = s_.brush;
    if (!b.is_tiled()) {
        return cairo_pattern_create_rgb((b.colour & 0xFF) / 255.0, (b.colour >> 8 & 0xFF) / 255.0,
                                        (b.colour >> 16 & 0xFF) / 255.0);
    }
    cairo_surface_t* tile = current_tile(gaps_in_background);
    if (!tile) return nullptr;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, 1 / tile_scale_, 1 / tile_scale_);
    cairo_matrix_translate(&m, -tile_origin_x_, -tile_origin_y_);
    cairo_pattern_set_matrix(pattern, &m);
    return pattern;
}

// The brush's tile, made once for as long as the same brush is drawn in the same colours.
cairo_surface_t* metafile_canvas::current_tile(bool gaps_in_background) {
    const brush_spec& b = s_.brush;
    const int background_mode = gaps_in_background ? opaque_background : s_.background_mode;
    const tile_key key{b.style == brush_style::hatched ? nullptr : b.pattern, b.hatch, b.colour, s_.text_colour,
                       s_.background_colour, background_mode, b.monochrome, s_.brush_origin.x, s_.brush_origin.y};
    if (!tile_ || !(key == tile_key_)) {
        if (tile_) cairo_surface_destroy(tile_);
        tile_columns_.clear();
        tile_ = make_tile(background_mode == opaque_background);
        tile_key_ = key;
    }
    return tile_;
}

// A pattern brush's picture is decoded once for as long as that brush is drawn, however often its
// colours or origin change; the decoding is paid for before it is done, and the picture's memory held.
::platform::image::pixel_image* metafile_canvas::pattern_picture(const std::shared_ptr<const pattern_bitmap>& pattern) {
    if (pattern != pattern_source_) {
        pattern_picture_.reset();
        budget_.release(pattern_held_);
        pattern_held_ = 0;
        pattern_source_ = pattern;
        if (!pattern || !pattern->decode) return nullptr;
        pattern_picture_ = pattern->decode(bitmap_limits{&budget_});
        if (!pattern_picture_ || pattern_picture_->empty()) {
            pattern_picture_.reset();
            return nullptr;
        }
        pattern_held_ = pattern_picture_->bits_size() + pattern_picture_->alpha_plane().size();
        if (!budget_.hold(pattern_held_)) {
            pattern_picture_.reset();
            return nullptr;
        }
    }
    return pattern_picture_ ? &*pattern_picture_ : nullptr;
}

// One tile of the brush: eight reference pixels square for a hatch, the picture for a pattern. A pattern
// with more pixels than the target is laid over the target once, in target pixels, so that no tile
// larger than the picture is ever held.
cairo_surface_t* metafile_canvas::make_tile(bool opaque) {
    const brush_spec& b = s_.brush;
    const double unit = one_reference_pixel();
    tile_scale_ = unit;
    tile_origin_x_ = s_.brush_origin.x * unit;
    tile_origin_y_ = s_.brush_origin.y * unit;
    if (b.is_pattern()) {
        namespace img = ::platform::image;
        img::pixel_image* picture = pattern_picture(b.pattern);
        if (!picture) return nullptr;
        if (b.monochrome && picture->is_indexed() && picture->palette().size() >= 2) {
            auto quad = [](colour_ref c) {
                return img::rgb_quad{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                     static_cast<std::uint8_t>(c), 0};
            };
            picture->palette()[0] = quad(s_.text_colour);
            picture->palette()[1] = quad(s_.background_colour);
        }
        const std::uint64_t tile_pixels = static_cast<std::uint64_t>(picture->width()) * picture->height();
        if (tile_pixels <= static_cast<std::uint64_t>(width_) * height_) {
            img::pixel_image opaque = picture->converted_to(24);
            opaque.drop_alpha_plane();
            return img::make_cairo_surface(opaque);
        }
        if (!budget_.spend(static_cast<std::uint64_t>(rate::laid_pattern_pixel * width_ * height_))) return nullptr;
        cairo_surface_t* laid = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
        if (cairo_surface_status(laid) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(laid);
            return nullptr;
        }
        cairo_surface_flush(laid);
        unsigned char* data = cairo_image_surface_get_data(laid);
        const int stride = cairo_image_surface_get_stride(laid);
        const int w = picture->width(), h = picture->height();
        std::vector<int> columns(static_cast<std::size_t>(width_));
        for (int x = 0; x < width_; ++x) columns[static_cast<std::size_t>(x)] = tile_index((x - tile_origin_x_) / unit, w);
        // A tight loop over the picture's own rows, as the budget reckons it.
        const bool indexed = picture->is_indexed();
        const std::size_t pixel_bytes = static_cast<std::size_t>(picture->bits_per_pixel() / 8);
        auto laid_colour = [](const img::rgb_quad& q) {
            return 0xFF000000u | static_cast<std::uint32_t>(q.red) << 16 | static_cast<std::uint32_t>(q.green) << 8 | q.blue;
        };
        std::vector<std::uint32_t> palette;
        for (const img::rgb_quad& q : picture->palette()) palette.push_back(laid_colour(q));
        for (int y = 0; y < height_; ++y) {
            const int py = tile_index((y - tile_origin_y_) / unit, h);
            const std::uint8_t* source = picture->row(py);
            auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
            for (int x = 0; x < width_; ++x) {
                const int px = columns[static_cast<std::size_t>(x)];
                if (indexed) {
                    const std::size_t at = static_cast<std::size_t>(picture->index(px, py));
                    row[x] = at < palette.size() ? palette[at] : 0xFF000000u;
                } else {
                    const std::uint8_t* p = source + static_cast<std::size_t>(px) * pixel_bytes;
                    row[x] = 0xFF000000u | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
                }
            }
        }
        cairo_surface_mark_dirty(laid);
        tile_scale_ = 1;
        tile_origin_x_ = tile_origin_y_ = 0;
        return laid;
    }
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(tile);
        return nullptr;
    }
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    const int stride = cairo_image_surface_get_stride(tile);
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
    // Shaded into each pixel; through a mask, each pixel shaded, then masked.
    if (!spend_on_pixels({p, q, r, s}, rate::gradient_pixel, rate::masked_gradient_pixel)) return;
    cairo_pattern_t* g = vertical ? cairo_pattern_create_linear(pulled_in(p.x), pulled_in(p.y), pulled_in(r.x), pulled_in(r.y))
                                  : cairo_pattern_create_linear(pulled_in(p.x), pulled_in(p.y), pulled_in(s.x), pulled_in(s.y));
    cairo_pattern_add_color_stop_rgb(g, 0, a.red, a.green, a.blue);
    cairo_pattern_add_color_stop_rgb(g, 1, b.red, b.green, b.blue);
    apply_clip(cr_);
    const masked_drawing through(*this, box_of({p, q, r, s}));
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

// The triangle's colours are interpolated by its barycentric weights over the pixels it covers (inside
// the target and the clip), then laid through the triangle as any fill is.
void metafile_canvas::gradient_triangle(const gradient_vertex& a, const gradient_vertex& b, const gradient_vertex& c) {
    if (!spend_on_pixels({to_device(a.p), to_device(b.p), to_device(c.p)}, rate::triangle_pixel, rate::masked_gradient_pixel)) return;
    const point pa = to_device(a.p), pb = to_device(b.p), pc = to_device(c.p);
    const point corners[] = {{pulled_in(pa.x), pulled_in(pa.y)}, {pulled_in(pb.x), pulled_in(pb.y)}, {pulled_in(pc.x), pulled_in(pc.y)}};
    apply_clip(cr_);
    const masked_drawing through(*this, box_of({pa, pb, pc}));
    cairo_new_path(cr_);
    for (const point& d : corners) cairo_line_to(cr_, d.x, d.y);
    cairo_close_path(cr_);
    double ex0, ey0, ex1, ey1, cx0, cy0, cx1, cy1;
    cairo_fill_extents(cr_, &ex0, &ey0, &ex1, &ey1);
    cairo_clip_extents(cr_, &cx0, &cy0, &cx1, &cy1);
    const int x0 = std::clamp(static_cast<int>(std::floor(std::max(ex0, cx0))), 0, width_);
    const int x1 = std::clamp(static_cast<int>(std::ceil(std::min(ex1, cx1))), 0, width_);
    const int y0 = std::clamp(static_cast<int>(std::floor(std::max(ey0, cy0))), 0, height_);
    const int y1 = std::clamp(static_cast<int>(std::ceil(std::min(ey1, cy1))), 0, height_);
    const double area = (corners[1].x - corners[0].x) * (corners[2].y - corners[0].y) -
                        (corners[2].x - corners[0].x) * (corners[1].y - corners[0].y);
    if (x1 <= x0 || y1 <= y0 || std::fabs(area) < 1e-9) {
        cairo_new_path(cr_);
        return;
    }
    // The weights of b and c are linear in x and y; a's is what is left. Bands of rows are shaded and
    // laid one after the other, so no image of the whole triangle is held.
    const double wbx = (corners[2].y - corners[0].y) / area, wby = -(corners[2].x - corners[0].x) / area;
    const double wcx = -(corners[1].y - corners[0].y) / area, wcy = (corners[1].x - corners[0].x) / area;
    const double channel[3][3] = {{a.red, a.green, a.blue}, {b.red, b.green, b.blue}, {c.red, c.green, c.blue}};
    constexpr int band_rows = 64;
    cairo_surface_t* shade = cairo_image_surface_create(CAIRO_FORMAT_RGB24, x1 - x0, std::min(band_rows, y1 - y0));
    if (cairo_surface_status(shade) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(shade);
        cairo_new_path(cr_);
        return;
    }
    unsigned char* data = cairo_image_surface_get_data(shade);
    const int stride = cairo_image_surface_get_stride(shade);
    cairo_path_t* triangle = cairo_copy_path(cr_);
    for (int band = y0; band < y1; band += band_rows) {
        const int rows = std::min(band_rows, y1 - band);
        cairo_surface_flush(shade);
        for (int y = band; y < band + rows; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y - band) * stride);
            const double dy = y + 0.5 - corners[0].y;
            for (int x = x0; x < x1; ++x) {
                const double dx = x + 0.5 - corners[0].x;
                const double wb = std::clamp(wbx * dx + wby * dy, 0.0, 1.0), wc = std::clamp(wcx * dx + wcy * dy, 0.0, 1.0 - wb);
                const double wa = 1 - wb - wc;
                std::uint32_t v = 0xFF000000u;
                for (int k = 0; k < 3; ++k) {
                    const double value = wa * channel[0][k] + wb * channel[1][k] + wc * channel[2][k];
                    v |= static_cast<std::uint32_t>(std::clamp(value, 0.0, 1.0) * 255 + 0.5) << (16 - 8 * k);
                }
                row[x - x0] = v;
            }
        }
        cairo_surface_mark_dirty(shade);
        cairo_save(cr_);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, x0, band, x1 - x0, rows);
        cairo_clip(cr_);
        cairo_append_path(cr_, triangle);
        cairo_set_source_surface(cr_, shade, x0, band);
        cairo_fill(cr_);
        cairo_restore(cr_);
    }
    cairo_path_destroy(triangle);
    cairo_new_path(cr_);
    cairo_surface_destroy(shade);
}

}  // namespace zln::gfx::metafile
