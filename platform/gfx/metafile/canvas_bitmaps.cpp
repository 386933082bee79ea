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

// Only exact equality counts as empty; a rectangle with right less than left is kept, since it
// means a mirrored picture.
bool is_nonzero(const rect& r) { return r.right != r.left && r.bottom != r.top; }

}  // namespace

// A Cairo surface of the picture's colours, its alpha kept only when asked for; null when the memory
// it takes (four bytes a pixel, and a copy at most as large) would not fit beside what playback holds.
cairo_surface_t* metafile_canvas::picture_surface(const img::pixel_image& picture, bool keep_alpha) {
    // Widened before multiplying, so that a large picture does not overflow int.
    const std::size_t pixels = static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height());
    // Eight bytes a pixel cover the surface and the possible copy together: a 1000 by 500 picture
    // needs room for 4,000,000 bytes.
    const playback_budget::holding held(budget_, 8 * pixels);
    if (!held.held()) return nullptr;
    if (keep_alpha || !picture.has_alpha()) return img::make_cairo_surface(picture);
    // The copy loses its alpha plane, so the surface made from it is opaque and the caller's
    // picture stays untouched.
    img::pixel_image opaque = picture.converted_to(24);
    opaque.drop_alpha_plane();
    return img::make_cairo_surface(opaque);
}

// A pattern that lays the source rectangle of the picture over the logical destination rectangle.
cairo_pattern_t* metafile_canvas::picture_pattern(cairo_surface_t* picture, const rect& destination,
                                                  const rect& source_rect, bool smooth) {
    // Accepts a null surface, so callers can pass on the result of picture_surface and test only
    // the pattern.
    if (!picture || !is_nonzero(destination) || !is_nonzero(source_rect)) return nullptr;
    cairo_matrix_t to_logical, to_device = logical_to_device(), whole;
    const double sx = (destination.right - destination.left) / (source_rect.right - source_rect.left);
    const double sy = (destination.bottom - destination.top) / (source_rect.bottom - source_rect.top);
    // Maps source to logical coordinates. For source 0 to 10 laid on 100 to 120 the scale is 2 and
    // the offset 100, so source 5 lands on 110. Reversed edges give a negative scale, which
    // mirrors.
    cairo_matrix_init(&to_logical, sx, 0, 0, sy, destination.left - source_rect.left * sx, destination.top - source_rect.top * sy);
    // Cairo applies the first matrix first: source to logical, then logical to device.
    cairo_matrix_multiply(&whole, &to_logical, &to_device);
    if ((s_.layout & layout::rtl) && (s_.layout & layout::bitmap_orientation_preserved)) {
        // The layout mirrors the destination; the picture is turned back so that it shows as it is.
        cairo_matrix_t turn;
        // Sends x to left + right - x, which turns the source rectangle over within itself: with
        // edges 10 and 30, 10 becomes 30 and 30 becomes 10. As it is applied first, it cancels the
        // mirroring of the layout without moving the destination.
        cairo_matrix_init(&turn, -1, 0, 0, 1, source_rect.left + source_rect.right, 0);
        cairo_matrix_multiply(&whole, &turn, &whole);
    }
    // Cairo wants the matrix from target to picture, the inverse of the one built above. It does
    // not exist when the transform flattens the picture to a line or point.
    if (cairo_matrix_invert(&whole) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture);
    cairo_pattern_set_matrix(pattern, &whole);
    // Samples just past the picture's edge repeat the edge pixel; otherwise smoothing would fade
    // the border into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // The scale is compared without its sign, so a mirrored picture at its own size also counts
    // and is copied without smoothing.
    const bool one_to_one = std::fabs(std::fabs(whole.xx) - 1) < 1e-6 && std::fabs(std::fabs(whole.yy) - 1) < 1e-6 &&
                            std::fabs(whole.xy) < 1e-9 && std::fabs(whole.yx) < 1e-9;
    cairo_pattern_set_filter(pattern, smooth && !one_to_one ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(pattern);
        return nullptr;
    }
    return pattern;
}

pixel_rect metafile_canvas::destination_pixels(const rect& r) const {
    // All four corners are needed, because under a rotation or shear any of them can be the
    // outermost.
    return box_of({to_device({r.left, r.top}), to_device({r.right, r.top}), to_device({r.right, r.bottom}), to_device({r.left, r.bottom})});
}

// The corners go into the path already in device pixels, so the Cairo context must have an
// identity matrix or they would be transformed twice.
void metafile_canvas::destination_quad(cairo_t* cr, const rect& r) {
    const cairo_matrix_t m = logical_to_device();
    const point corners[] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    cairo_new_path(cr);
    for (point p : corners) {
        cairo_matrix_transform_point(&m, &p.x, &p.y);
        // On an empty path the first cairo_line_to acts as a move, so no separate start is needed.
        cairo_line_to(cr, pulled_in(p.x), pulled_in(p.y));
    }
    cairo_close_path(cr);
}

void metafile_canvas::draw_picture(const rect& destination, const img::pixel_image& picture, const rect& source_rect,
                                   int constant_alpha, bool with_alpha) {
    constexpr int halftone = 4;  // the stretching mode that averages; the others take the nearest pixel
    // Both the target pixels and the source pixels are paid for before any surface is made, so a
    // huge picture drawn tiny still costs its full size, and a refused drawing allocates nothing
    // here.
    if (!spend_on_pixels({to_device({destination.left, destination.top}), to_device({destination.right, destination.top}),
                          to_device({destination.right, destination.bottom}), to_device({destination.left, destination.bottom})},
                         rate::bitmap_pixel, rate::masked_bitmap_pixel) ||
        !budget_.spend(static_cast<std::uint64_t>(rate::bitmap_drawing + rate::bitmap_source_pixel * picture.width() * picture.height())))
        return;
    cairo_surface_t* surface = picture_surface(picture, with_alpha);
    cairo_pattern_t* pattern = picture_pattern(surface, destination, source_rect, s_.stretch_mode == halftone);
    // The pattern keeps its own reference to the surface, so ours can go at once, whether or not
    // the pattern was made.
    if (surface) cairo_surface_destroy(surface);
    if (!pattern) return;
    apply_clip(cr_);
    // A named local, so that it lives until the function returns and spans the drawing below; a
    // temporary would end on this line.
    const masked_drawing through(*this, destination_pixels(destination));
    destination_quad(cr_, destination);
    cairo_set_source(cr_, pattern);
    if (constant_alpha >= 255) {
        cairo_fill(cr_);
    } else {
        // A Cairo fill takes no opacity, so the quad becomes a clip and the paint carries it: 51
        // gives 0.2, and a negative value counts as 0. The restore takes the extra clip away
        // again.
        cairo_save(cr_);
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, std::max(constant_alpha, 0) / 255.0);
        cairo_restore(cr_);
    }
    cairo_pattern_destroy(pattern);
}

void metafile_canvas::blit(const rect& destination, const img::pixel_image* source, const rect& source_rect,
                           std::uint32_t raster_operation_code) {
    // Only the truth table byte decides, so codes that differ in their low word are treated alike.
    const std::uint32_t code = raster_operation_code & 0x00FF0000;
    if (code == (rop::src_copy & 0x00FF0000) && source) {
        draw_picture(destination, *source, source_rect, 255, false);
        return;
    }
    // An operation that reads a source but was given none draws nothing, which includes a source
    // copy with a null picture. Operations on brush and target alone go ahead without one.
    if (!rop3_uses_source(raster_operation_code) || source) raster_operation(destination, source, source_rect, raster_operation_code);
}

void metafile_canvas::alpha_blend(const rect& destination, const img::pixel_image& source, const rect& source_rect,
                                  int constant_alpha) {
    // The picture's own alpha, if it has any, and the constant alpha both take effect, multiplied
    // together.
    draw_picture(destination, source, source_rect, constant_alpha, source.has_alpha());
}

// The target pixels a logical destination rectangle can touch.
metafile_canvas::target_box metafile_canvas::destination_box(const rect& destination) {
    // Makes the extents come back in target pixels, as destination_quad places its corners there
    // itself.
    cairo_identity_matrix(cr_);
    destination_quad(cr_, destination);
    double ex0, ey0, ex1, ey1;
    cairo_fill_extents(cr_, &ex0, &ey0, &ex1, &ey1);
    cairo_new_path(cr_);
    // Rounds outwards, so 2.3 to 5.1 becomes 2 to 6, then clamps to the target so that the box can
    // be used to index its rows. A destination wholly outside ends up with equal edges, an empty
    // box.
    return {std::clamp(static_cast<int>(std::floor(ex0)), 0, width_), std::clamp(static_cast<int>(std::floor(ey0)), 0, height_),
            std::clamp(static_cast<int>(std::ceil(ex1)), 0, width_), std::clamp(static_cast<int>(std::ceil(ey1)), 0, height_)};
}

// The picture's source rectangle laid over the destination (nearest pixels), as an image of the box's
// target pixels; null when it cannot be made.
cairo_surface_t* metafile_canvas::source_pixels(const img::pixel_image& picture, const rect& destination,
                                                const rect& source_rect, const target_box& box) {
    // Alpha is dropped because the raster operations work on colour bits alone.
    cairo_surface_t* surface = picture_surface(picture, false);
    cairo_pattern_t* pattern = picture_pattern(surface, destination, source_rect, false);
    if (surface) cairo_surface_destroy(surface);
    if (!pattern) return nullptr;
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_RGB24, box.x1 - box.x0, box.y1 - box.y0);
    // Cairo reports failure through the status of the surface it returns, not through a null
    // pointer.
    if (cairo_surface_status(pixels) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pixels);
        cairo_pattern_destroy(pattern);
        return nullptr;
    }
    // Lets the drawing keep target coordinates, for which the pattern's matrix was built, on a
    // surface that holds only the box: with box.x0 at 40, target column 43 lands in column 3.
    cairo_surface_set_device_offset(pixels, -box.x0, -box.y0);
    cairo_t* p = cairo_create(pixels);
    cairo_set_source(p, pattern);
    cairo_paint(p);
    cairo_destroy(p);
    cairo_pattern_destroy(pattern);
    // The caller reads the pixels directly through surface_row, so pending drawing must be
    // finished first.
    cairo_surface_flush(pixels);
    return pixels;
}

namespace {

// The row is counted from the surface's own top, so callers subtract box.y0. The stride is in
// bytes, hence the cast only after the offset is added.
const std::uint32_t* surface_row(cairo_surface_t* s, int y) {
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                  static_cast<std::size_t>(y) * cairo_image_surface_get_stride(s));
}

// A monochrome mask as a picture whose 1 bits are white and 0 bits black, whatever its colours.
img::pixel_image mask_picture(const img::pixel_image& mask) {
    img::pixel_image bits = mask.bits_per_pixel() == 1 ? mask : mask.converted_to(1);
    // Only the palette is rewritten; the bits keep their meaning. After this, a test of brightness
    // on a converted or stretched pixel tells 1 from 0.
    if (bits.palette().size() >= 2) {
        bits.palette()[0] = {0, 0, 0, 0};
        bits.palette()[1] = {255, 255, 255, 0};
    }
    return bits;
}

}  // namespace

// Pattern (the brush), source (the picture, nearest pixels) and destination combined by the operation's
// truth table on every target pixel the destination rectangle covers at least half; with a mask, its 1
// pixels take the foreground operation and its 0 pixels the background one.
void metafile_canvas::raster_operation(const rect& destination, const img::pixel_image* source,
                                       const rect& source_rect, std::uint32_t code) {
    constexpr std::uint32_t pattern_copy = rop::pat_copy & 0x00FF0000;
    const bool tiled = s_.brush.is_tiled();
    // A plain brush copy needs no reading of the target and goes to Cairo. A null brush, or a
    // tiled one whose tile cannot be had, takes the general path pixel by pixel.
    if ((code & 0x00FF0000) == pattern_copy && !s_.brush.is_null() && (!tiled || current_tile(true))) copy_brush(destination);
    else mask_blit_pixels(destination, source, source_rect, nullptr, {}, code);
}

// The brush copied onto every pixel the destination covers at least half: Cairo repeats its tile (a
// hatch's gaps in the background colour), as it fills any figure with it.
void metafile_canvas::copy_brush(const rect& destination) {
    const target_box box = destination_box(destination);
    if (box.empty()) return;
    const pixel_rect extent{static_cast<double>(box.x0), static_cast<double>(box.y0), static_cast<double>(box.x1),
                            static_cast<double>(box.y1)};
    // The cast comes before the product, which is therefore formed in double and cannot overflow
    // int.
    const double pixels = static_cast<double>(box.x1 - box.x0) * (box.y1 - box.y0);
    const bool tiled = s_.brush.is_tiled();
    const double clip = clip_cost(4, extent, figure_kind::boxes, tiled ? rate::masked_bitmap_pixel : rate::masked_pixel);
    // A quad filled with the brush: the path's call, the brush made a pattern.
    if (!budget_.spend(static_cast<std::uint64_t>(std::min(rate::path_drawing + pixels * (tiled ? rate::boxed_tile_pixel : rate::box_fill_pixel) + clip, 1e15))))
        return;
    cairo_pattern_t* source = brush_pattern(true);
    if (!source) return;
    apply_clip(cr_);
    const masked_drawing through(*this, extent);
    destination_quad(cr_, destination);
    cairo_set_source(cr_, source);
    // Without antialiasing a pixel is either replaced or left alone, never mixed at the edges as a
    // raster operation must not be. The setting is put back because cr_ is shared with later
    // drawing.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_fill(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    cairo_pattern_destroy(source);
}

void metafile_canvas::mask_blit(const rect& destination, const img::pixel_image* source, const rect& source_rect,
                                const img::pixel_image& mask, const rect& mask_rect, std::uint32_t code) {
    mask_blit_pixels(destination, source, source_rect, &mask, mask_rect, code);
}

void metafile_canvas::mask_blit_pixels(const rect& destination, const img::pixel_image* source,
                                       const rect& source_rect, const img::pixel_image* mask, const rect& mask_rect,
                                       std::uint32_t code) {
    // With a mask, the top byte of the code is the table for the 0 pixels and is moved down to the
    // usual place. In 0xAACC0020 the mask's 1 pixels take 0xCC, a source copy, and its 0 pixels
    // 0xAA, which leaves the target as it is.
    const std::uint32_t background_code = mask ? (code >> 8 & 0x00FF0000) : code;
    const target_box box = destination_box(destination);
    const pixel_rect extent{static_cast<double>(box.x0), static_cast<double>(box.y0), static_cast<double>(box.x1),
                              static_cast<double>(box.y1)};
    if (!budget_.spend(static_cast<std::uint64_t>(std::min(clip_cost(4, extent, figure_kind::own_pixels), 1e15)))) return;
    // The coverage records which pixels of the box lie inside both the clip and the destination.
    // The mixing below writes pixels itself, without Cairo's clip, so this is what confines it.
    cairo_surface_t* coverage = coverage_mask(box.x0, box.y0, box.x1, box.y1);
    if (!coverage) return;
    cairo_t* m = cairo_create(coverage);
    cairo_set_antialias(m, CAIRO_ANTIALIAS_NONE);
    apply_clip(m);
    destination_quad(m, destination);
    cairo_fill(m);
    cairo_destroy(m);

    // Both operations are asked, since the background one may read a source or brush that the
    // foreground one ignores. The costly stretching of the source is skipped when neither needs
    // it.
    const bool uses_source = rop3_uses_source(code) || rop3_uses_source(background_code);
    const bool uses_pattern = rop3_uses_pattern(code) || rop3_uses_pattern(background_code);
    cairo_surface_t* picture = source && uses_source ? source_pixels(*source, destination, source_rect, box) : nullptr;
    cairo_surface_t* selector = nullptr;
    if (mask) selector = source_pixels(mask_picture(*mask), destination, mask_rect, box);
    // A null picture is an error only if an operation reads the source. Everything made so far is
    // released, and the target has not been touched yet.
    if ((uses_source && !picture) || (mask && !selector)) {
        for (cairo_surface_t* s : {coverage, picture, selector})
            if (s) cairo_surface_destroy(s);
        return;
    }
    const int n = box.x1 - box.x0;
    const rop3_mix fore = rop3_of(code), back = rop3_of(background_code);
    // Zero rows stand in for an unused brush or source, so the loops below need no special case
    // for them.
    std::vector<std::uint32_t> pattern(static_cast<std::size_t>(n), 0), nothing(static_cast<std::size_t>(n), 0);
    // A solid brush looks the same on every row and is computed once; hatches and patterns depend
    // on y and are computed anew inside the row callback.
    const bool solid = s_.brush.style != brush_style::hatched && !s_.brush.is_pattern();
    if (uses_pattern && solid) brush_row(box.y0, box.x0, n, pattern.data(), nullptr);
    mix_covered_rows(coverage, box.x0, box.y0, box.x1, box.y1, [&](int y, std::uint32_t* row, const std::uint8_t* cover) {
        if (uses_pattern && !solid) brush_row(y, box.x0, n, pattern.data(), nullptr);
        const std::uint32_t* p = pattern.data();
        const std::uint32_t* s = picture ? surface_row(picture, y - box.y0) : nothing.data();
        if (!selector) {
            // Coverage runs to 255, so 128 is the half-way mark. The mask keeps the unused top
            // byte zero, which an inverting operation would set: ~0x00112233 is 0xFFEEDDCC and is
            // stored as 0x00EEDDCC.
            for (int i = 0; i < n; ++i) row[i] = cover[i] >= 128 ? fore(p[i], s[i], row[i]) & 0xFFFFFF : row[i];
            return;
        }
        const std::uint32_t* k = surface_row(selector, y - box.y0);
        for (int i = 0; i < n; ++i) {
            const std::uint32_t d = row[i];
            // The selector's pixels are black or white, so the top bit of one channel is enough to
            // tell the mask's 0 from its 1.
            const std::uint32_t mixed = (k[i] & 0x80) ? fore(p[i], s[i], d) : back(p[i], s[i], d);
            row[i] = cover[i] >= 128 ? mixed & 0xFFFFFF : d;
        }
    });
    for (cairo_surface_t* s : {coverage, picture, selector})
        if (s) cairo_surface_destroy(s);
}

namespace {

// Target pixels to the pixels of a picture's rectangle laid on the parallelogram (its corners in logical
// units, then the logical transform); false when that cannot be inverted.
bool parallelogram_pixels(const point corners[3], const rect& r, const cairo_matrix_t& to_device, cairo_matrix_t& out) {
    // The corners are those of the rectangle's top left, top right and bottom left, in this order;
    // the fourth follows from them.
    const double sw = r.right - r.left, sh = r.bottom - r.top;
    if (sw == 0 || sh == 0) return false;
    cairo_matrix_t to_logical;
    // Each pair is the logical step for one picture pixel, along the row and then down the column.
    // With source x from 0 to 10 and a top edge from (100, 50) to (120, 50), ax is 2 and ay is 0,
    // so x = 10 lands on 120.
    const double ax = (corners[1].x - corners[0].x) / sw, ay = (corners[1].y - corners[0].y) / sw;
    const double bx = (corners[2].x - corners[0].x) / sh, by = (corners[2].y - corners[0].y) / sh;
    cairo_matrix_init(&to_logical, ax, ay, bx, by, corners[0].x - ax * r.left - bx * r.top, corners[0].y - ay * r.left - by * r.top);
    cairo_matrix_multiply(&out, &to_logical, &to_device);
    // Inverted for use as a Cairo pattern matrix, which leads from the target to the picture.
    return cairo_matrix_invert(&out) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Draws the source as a pattern clipped to the parallelogram, with the mask as a second pattern
// laid on the same corners from its own rectangle. The two pictures may therefore differ in size.
void metafile_canvas::parallelogram_blit(const point corners[3], const img::pixel_image& source, const rect& source_rect,
                                         const img::pixel_image* mask, const rect& mask_rect) {
    if (source_rect.right == source_rect.left || source_rect.bottom == source_rect.top) return;
    // The corner opposite the first: (0, 0), (10, 0) and (3, 5) give (13, 5).
    const point far_corner{corners[1].x + corners[2].x - corners[0].x, corners[1].y + corners[2].y - corners[0].y};
    // The far corner goes between the second and third, so that the points run around the outline
    // instead of crossing it.
    if (!spend_on_pixels({to_device(corners[0]), to_device(corners[1]), to_device(far_corner), to_device(corners[2])}, rate::bitmap_pixel, rate::masked_bitmap_pixel)) return;
    // From here on this name hides the member function used just above, so points are transformed
    // through the matrix.
    const cairo_matrix_t to_device = logical_to_device();
    cairo_matrix_t whole;
    if (!parallelogram_pixels(corners, source_rect, to_device, whole)) return;
    cairo_surface_t* surface = picture_surface(source, false);
    if (!surface) return;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    cairo_pattern_set_matrix(pattern, &whole);
    // Repeats the border pixels for samples past the edge, as in picture_pattern.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, s_.stretch_mode == 4 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_pattern_t* mask_pattern = nullptr;
    if (mask) {
        // Outside the mask nothing is drawn.
        img::pixel_image alpha = mask_picture(*mask).converted_to(24);
        // Turns the mask into opacity, because cairo_mask looks only at alpha: white becomes 255
        // and black stays at 0.
        alpha.create_alpha_plane(0);
        for (int y = 0; y < alpha.height(); ++y)
            for (int x = 0; x < alpha.width(); ++x) alpha.set_alpha(x, y, alpha.color(x, y).red >= 128 ? 255 : 0);
        if (cairo_surface_t* bits = img::make_cairo_surface(alpha)) {
            mask_pattern = cairo_pattern_create_for_surface(bits);
            cairo_surface_destroy(bits);
            cairo_matrix_t mask_matrix;
            if (parallelogram_pixels(corners, mask_rect, to_device, mask_matrix)) {
                cairo_pattern_set_matrix(mask_pattern, &mask_matrix);
                // Nearest pixels keep the mask's edge hard. The extend mode is left at Cairo's
                // default, transparent outside the surface, and not padded like the picture.
                cairo_pattern_set_filter(mask_pattern, CAIRO_FILTER_NEAREST);
            } else {
                cairo_pattern_destroy(mask_pattern);
                mask_pattern = nullptr;
            }
        }
        // Going on without the mask would paint the whole parallelogram, so a mask that cannot be
        // prepared cancels the drawing.
        if (!mask_pattern) {
            cairo_pattern_destroy(pattern);
            return;
        }
    }
    apply_clip(cr_);
    point c[] = {corners[0], corners[1], far_corner, corners[2]};
    for (point& q : c) cairo_matrix_transform_point(&to_device, &q.x, &q.y);
    const masked_drawing through(*this, box_of({c[0], c[1], c[2], c[3]}));
    // Brackets the identity matrix and the parallelogram clip, so that neither stays on the shared
    // context. The matrix must be the identity because the corners were transformed above.
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    for (const point& q : c) cairo_line_to(cr_, pulled_in(q.x), pulled_in(q.y));
    cairo_close_path(cr_);
    cairo_clip(cr_);
    cairo_set_source(cr_, pattern);
    if (mask_pattern) cairo_mask(cr_, mask_pattern);
    else cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_pattern_destroy(pattern);
    if (mask_pattern) cairo_pattern_destroy(mask_pattern);
}

// Turns a size in reference pixels into logical units: the point goes to reference pixels, is
// moved by the size, and comes back, and the difference is the result. If a logical unit is 2
// reference pixels, 10 by 6 becomes 5 by 3. When a transform cannot be inverted, the size is
// returned unchanged.
point metafile_canvas::reference_pixels_to_logical(point at, double width, double height) const {
    cairo_matrix_t to_reference = logical_to_device(), from_output = output_;
    if (cairo_matrix_invert(&from_output) != CAIRO_STATUS_SUCCESS) return {width, height};
    // Undoes the output step that logical_to_device ends with, leaving logical to reference
    // pixels. Cairo allows the result to be one of the operands.
    cairo_matrix_multiply(&to_reference, &to_reference, &from_output);
    cairo_matrix_t back = to_reference;
    if (cairo_matrix_invert(&back) != CAIRO_STATUS_SUCCESS) return {width, height};
    double x = at.x, y = at.y;
    cairo_matrix_transform_point(&to_reference, &x, &y);
    x += width;
    y += height;
    cairo_matrix_transform_point(&back, &x, &y);
    return {x - at.x, y - at.y};
}

metafile_canvas::pixel_size metafile_canvas::picture_size_needed(const rect& destination, const rect& source_rect,
                                                                 int width, int height) const {
    // An upright rectangle is the parallelogram of these three corners.
    const point corners[3] = {{destination.left, destination.top}, {destination.right, destination.top},
                              {destination.left, destination.bottom}};
    return parallelogram_size_needed(corners, source_rect, width, height);
}

// Tells how many pixels of the whole picture are worth having for this drawing, so that a large
// picture shown small can be held at a lower resolution.
metafile_canvas::pixel_size metafile_canvas::parallelogram_size_needed(const point corners[3], const rect& source_rect,
                                                                       int width, int height) const {
    const cairo_matrix_t m = logical_to_device();
    double wx = corners[1].x - corners[0].x, wy = corners[1].y - corners[0].y;
    double hx = corners[2].x - corners[0].x, hy = corners[2].y - corners[0].y;
    // Transforms the edges as distances, without the translation, so only their length and
    // direction on the target matter.
    cairo_matrix_transform_distance(&m, &wx, &wy);
    cairo_matrix_transform_distance(&m, &hx, &hy);
    const double across = std::hypot(wx, wy), down = std::hypot(hx, hy);
    const double sw = std::fabs(source_rect.right - source_rect.left), sh = std::fabs(source_rect.bottom - source_rect.top);
    auto needed = [](double target, double source_part, int whole) {
        // Written as a negated test so that a NaN extent is caught too. With no usable measure the
        // full size is asked for.
        if (!(source_part > 0) || !std::isfinite(target)) return whole;
        // Scales the target length up to the whole picture: 500 target pixels showing 1000 of 4000
        // columns need 500 / 1000 * 4000 = 2000 columns. The answer is never above the picture's
        // own size nor, for a picture that has pixels, below 1.
        const double n = std::ceil(target / source_part * whole);
        return n >= whole ? whole : std::max(1, static_cast<int>(n));
    };
    // Edge lengths are capped first, so an infinite one becomes a large finite number.
    return {needed(std::min(across, 4.0 * coordinate_limit), sw, width), needed(std::min(down, 4.0 * coordinate_limit), sh, height)};
}

}  // namespace zln::gfx::metafile
