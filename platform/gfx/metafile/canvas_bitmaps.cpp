// Bitmaps on the metafile canvas: a source rectangle of a picture stretched onto a logical destination
// rectangle, copied, blended by alpha, or combined with the brush and the target by a raster operation.
#include <algorithm>
#include <cmath>

#include "platform/gfx/metafile/metafile_canvas.h"
#include "platform/gfx/metafile/raster_ops.h"
#include "platform/image/cairo_bridge.h"

namespace zln::gfx::metafile {

namespace img = ::platform::image;

namespace {

// A Cairo surface of the picture's colours, its alpha kept only when asked for.
cairo_surface_t* picture_surface(const img::pixel_image& picture, bool keep_alpha) {
    if (keep_alpha || !picture.has_alpha()) return img::make_cairo_surface(picture);
    img::pixel_image opaque = picture.converted_to(24);
    opaque.drop_alpha_plane();
    return img::make_cairo_surface(opaque);
}

bool is_nonzero(const rect& r) { return r.right != r.left && r.bottom != r.top; }

}  // namespace

// A pattern that lays the source rectangle of the picture over the logical destination rectangle.
cairo_pattern_t* metafile_canvas::picture_pattern(cairo_surface_t* picture, const rect& destination,
                                                  const rect& source_rect, bool smooth) {
    if (!picture || !is_nonzero(destination) || !is_nonzero(source_rect)) return nullptr;
    cairo_matrix_t to_logical, to_device = logical_to_device(), whole;
    const double sx = (destination.right - destination.left) / (source_rect.right - source_rect.left);
    const double sy = (destination.bottom - destination.top) / (source_rect.bottom - source_rect.top);
    cairo_matrix_init(&to_logical, sx, 0, 0, sy, destination.left - source_rect.left * sx, destination.top - source_rect.top * sy);
    cairo_matrix_multiply(&whole, &to_logical, &to_device);
    if ((s_.layout & layout::rtl) && (s_.layout & layout::bitmap_orientation_preserved)) {
        // The layout mirrors the destination; the picture is turned back so that it shows as it is.
        cairo_matrix_t turn;
        cairo_matrix_init(&turn, -1, 0, 0, 1, source_rect.left + source_rect.right, 0);
        cairo_matrix_multiply(&whole, &turn, &whole);
    }
    if (cairo_matrix_invert(&whole) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture);
    cairo_pattern_set_matrix(pattern, &whole);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    const bool one_to_one = std::fabs(std::fabs(whole.xx) - 1) < 1e-6 && std::fabs(std::fabs(whole.yy) - 1) < 1e-6 &&
                            std::fabs(whole.xy) < 1e-9 && std::fabs(whole.yx) < 1e-9;
    cairo_pattern_set_filter(pattern, smooth && !one_to_one ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(pattern);
        return nullptr;
    }
    return pattern;
}

void metafile_canvas::destination_quad(cairo_t* cr, const rect& r) {
    const cairo_matrix_t m = logical_to_device();
    const point corners[] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    cairo_new_path(cr);
    for (point p : corners) {
        cairo_matrix_transform_point(&m, &p.x, &p.y);
        cairo_line_to(cr, pulled_in(p.x), pulled_in(p.y));
    }
    cairo_close_path(cr);
}

void metafile_canvas::draw_picture(const rect& destination, const img::pixel_image& picture, const rect& source_rect,
                                   int constant_alpha, bool with_alpha) {
    constexpr int halftone = 4;  // the stretching mode that averages; the others take the nearest pixel
    if (!spend_on_pixels({to_device({destination.left, destination.top}), to_device({destination.right, destination.top}),
                          to_device({destination.right, destination.bottom}), to_device({destination.left, destination.bottom})},
                         4))
        return;
    cairo_surface_t* surface = picture_surface(picture, with_alpha);
    cairo_pattern_t* pattern = picture_pattern(surface, destination, source_rect, s_.stretch_mode == halftone);
    if (surface) cairo_surface_destroy(surface);
    if (!pattern) return;
    apply_clip(cr_);
    destination_quad(cr_, destination);
    cairo_set_source(cr_, pattern);
    if (constant_alpha >= 255) {
        cairo_fill(cr_);
    } else {
        cairo_save(cr_);
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, std::max(constant_alpha, 0) / 255.0);
        cairo_restore(cr_);
    }
    cairo_pattern_destroy(pattern);
}

void metafile_canvas::blit(const rect& destination, const img::pixel_image* source, const rect& source_rect,
                           std::uint32_t raster_operation_code) {
    const std::uint32_t code = raster_operation_code & 0x00FF0000;
    if (code == (rop::src_copy & 0x00FF0000) && source) {
        draw_picture(destination, *source, source_rect, 255, false);
        return;
    }
    if (!rop3_uses_source(raster_operation_code) || source) raster_operation(destination, source, source_rect, raster_operation_code);
}

void metafile_canvas::alpha_blend(const rect& destination, const img::pixel_image& source, const rect& source_rect,
                                  int constant_alpha) {
    draw_picture(destination, source, source_rect, constant_alpha, source.has_alpha());
}

// Pattern (the brush), source (the picture, nearest pixels) and destination combined by the operation's
// truth table on every target pixel the destination rectangle covers at least half.
void metafile_canvas::raster_operation(const rect& destination, const img::pixel_image* source,
                                       const rect& source_rect, std::uint32_t code) {
    cairo_t* probe = cr_;
    cairo_identity_matrix(probe);
    destination_quad(probe, destination);
    double ex0, ey0, ex1, ey1;
    cairo_fill_extents(probe, &ex0, &ey0, &ex1, &ey1);
    cairo_new_path(probe);
    const int x0 = std::clamp(static_cast<int>(std::floor(ex0)), 0, width_), x1 = std::clamp(static_cast<int>(std::ceil(ex1)), 0, width_);
    const int y0 = std::clamp(static_cast<int>(std::floor(ey0)), 0, height_), y1 = std::clamp(static_cast<int>(std::ceil(ey1)), 0, height_);
    cairo_surface_t* mask = coverage_mask(x0, y0, x1, y1);
    if (!mask) return;
    cairo_t* m = cairo_create(mask);
    cairo_set_antialias(m, CAIRO_ANTIALIAS_NONE);
    apply_clip(m);
    destination_quad(m, destination);
    cairo_fill(m);
    cairo_destroy(m);

    cairo_surface_t* picture = nullptr;
    if (source && rop3_uses_source(code)) {
        cairo_surface_t* surface = picture_surface(*source, false);
        cairo_pattern_t* pattern = picture_pattern(surface, destination, source_rect, false);
        if (surface) cairo_surface_destroy(surface);
        if (pattern) {
            picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, x1 - x0, y1 - y0);
            cairo_surface_set_device_offset(picture, -x0, -y0);
            cairo_t* p = cairo_create(picture);
            cairo_set_source(p, pattern);
            cairo_paint(p);
            cairo_destroy(p);
            cairo_pattern_destroy(pattern);
            cairo_surface_flush(picture);
        }
        if (!picture) {
            cairo_surface_destroy(mask);
            return;
        }
    }
    const unsigned char* bits = picture ? cairo_image_surface_get_data(picture) : nullptr;
    const int bits_stride = picture ? cairo_image_surface_get_stride(picture) : 0;
    const bool uses_pattern = rop3_uses_pattern(code);
    mix_covered_pixels(mask, x0, y0, x1, y1, [&](int x, int y, std::uint32_t destination_pixel) {
        bool paints = true;
        const std::uint32_t p = uses_pattern ? pixel_of(brush_colour_at(x, y, paints)) : 0;
        const std::uint32_t s =
            bits ? reinterpret_cast<const std::uint32_t*>(bits + static_cast<std::size_t>(y - y0) * bits_stride)[x - x0] : 0;
        return mix_rop3(code, p, s, destination_pixel);
    });
    cairo_surface_destroy(mask);
    if (picture) cairo_surface_destroy(picture);
}

}  // namespace zln::gfx::metafile
