// Text on the metafile canvas: characters put in reading order and placed along a baseline from the
// reference point by the text alignment, each advanced by the spacing the record gives (else by its own
// width, spread by the justification's extra space at the break characters), upright on the target
// unless a world transform or the font's escapement turns the baseline. Glyph numbers are drawn only in
// the recorded face itself: a substitute's numbers are other glyphs.
#include <cairo-ft.h>
#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "platform/gfx/metafile/font_faces.h"
#include "platform/gfx/metafile/metafile_canvas.h"

namespace zln::gfx::metafile {

namespace {

struct placed_glyph {
    cairo_font_face_t* face;
    cairo_glyph_t glyph;
    pixel_rect ink;  // from the glyph's origin, in target pixels
    // Made bold by FreeType thickening its outline (the face has no bold of its own): its metrics, which
    // Cairo takes for its box, do not hold the outline's pointed corners.
    bool emboldened = false;
    // Drawn as its outline filled, where Cairo would cut it to that box.
    bool filled = false;
};

pixel_rect joined(const pixel_rect& a, const pixel_rect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Scaled fonts of one text output, by face, all with the same font matrix.
class scaled_fonts {
public:
    explicit scaled_fonts(const cairo_matrix_t& font_matrix) : matrix_(font_matrix) {
        cairo_matrix_init_identity(&ctm_);
        options_ = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
    }
    ~scaled_fonts() {
        for (auto& [face, font] : fonts_) cairo_scaled_font_destroy(font);
        cairo_font_options_destroy(options_);
    }
    scaled_fonts(const scaled_fonts&) = delete;
    scaled_fonts& operator=(const scaled_fonts&) = delete;
    cairo_scaled_font_t* of(cairo_font_face_t* face) {
        cairo_scaled_font_t*& font = fonts_[face];
        if (!font) font = cairo_scaled_font_create(face, &matrix_, &ctm_, options_);
        return cairo_scaled_font_status(font) == CAIRO_STATUS_SUCCESS ? font : nullptr;
    }

private:
    cairo_matrix_t matrix_, ctm_;
    cairo_font_options_t* options_;
    std::map<cairo_font_face_t*, cairo_scaled_font_t*> fonts_;
};

unsigned long glyph_index(cairo_scaled_font_t* font, char32_t c) {
    FT_Face face = cairo_ft_scaled_font_lock_face(font);
    if (!face) return 0;
    const unsigned long index = FT_Get_Char_Index(face, c);
    cairo_ft_scaled_font_unlock_face(font);
    return index;
}

double length(double x, double y) { return std::sqrt(x * x + y * y); }

// The text in the order it is shown: right-to-left runs turned, their mirrored characters (brackets)
// swapped, in a paragraph read from the right when asked. from[i] is the place in the text of the i-th
// character shown. Text with nothing written from the right in a paragraph read from the left stays.
std::u32string shown_order(const std::u32string& text, bool right_to_left, std::vector<std::size_t>& from) {
    from.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) from[i] = i;
    const bool any_rtl = std::any_of(text.begin(), text.end(), [](char32_t c) {
        return FRIBIDI_IS_RTL(fribidi_get_bidi_type(static_cast<FriBidiChar>(c)));
    });
    if ((!right_to_left && !any_rtl) || text.empty() || text.size() > 0x7FFFFFFF) return text;
    const std::vector<FriBidiChar> logical(text.begin(), text.end());
    std::vector<FriBidiChar> visual(text.size());
    std::vector<FriBidiStrIndex> to_logical(text.size());
    FriBidiParType direction = right_to_left ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (!fribidi_log2vis(logical.data(), static_cast<FriBidiStrIndex>(text.size()), &direction, visual.data(), nullptr,
                         to_logical.data(), nullptr))
        return text;
    for (std::size_t i = 0; i < text.size(); ++i) from[i] = static_cast<std::size_t>(to_logical[i]);
    return std::u32string(visual.begin(), visual.end());
}

}  // namespace

bool metafile_canvas::has_own_face() { return fonts_->own_face(s_.font) != nullptr; }

void metafile_canvas::text_out(point reference, const std::u32string& text, unsigned options,
                               const std::optional<rect>& box, std::span<const double> spacing) {
    // Putting the characters in reading order and finding each one's glyph and advance, paid for before
    // it is done: one record may give many strings of one long text.
    if (!budget_.spend(static_cast<std::uint64_t>(text.size()) * text_layout_cost)) return;
    const cairo_matrix_t m = logical_to_device();
    const font_spec& font = s_.font;
    const face_metrics metrics = fonts_->metrics_of(font);
    const double y_scale = length(m.xy, m.yy), x_scale = length(m.xx, m.yx);
    double em = font.height < 0 ? -font.height * y_scale
                : font.height > 0 ? font.height / metrics.cell_per_em * y_scale
                                  : 12.0 / 72 * dpi_y_ * one_reference_pixel();
    em = std::min(em, 4.0 * std::max(width_, height_));
    if (!std::isfinite(em) || !std::isfinite(x_scale)) return;

    // The baseline keeps the page's direction (mirrored or flipped axes keep text upright) unless the
    // transform turns it.
    const bool turned = std::fabs(m.yx) > 1e-9 * std::fabs(m.xx) || std::fabs(m.xy) > 1e-9 * std::fabs(m.yy);
    const double angle = (turned ? std::atan2(m.yx, m.xx) : 0) - font.escapement * std::numbers::pi / 1800;
    const point u{std::cos(angle), std::sin(angle)}, v{-std::sin(angle), std::cos(angle)};
    cairo_matrix_t font_matrix;
    cairo_matrix_init(&font_matrix, u.x * em, u.y * em, v.x * em, v.y * em, 0, 0);
    const bool drawable = em >= 0.3;

    // Glyph numbers are the font's own face's; characters are shown in reading order, each with its
    // spacing.
    const bool by_number = options & text_option::glyph_index;
    cairo_font_face_t* numbered_face = by_number ? fonts_->own_face(font) : nullptr;
    if (by_number && !numbered_face) return;
    std::vector<std::size_t> from;
    const std::u32string shown =
        by_number || (options & text_option::ignore_language)
            ? text
            : shown_order(text, (options & text_option::rtl_reading) || (s_.text_align & text_align::rtl_reading), from);
    // Justification shares its extra space among the break characters of text without spacing of its own.
    const double per_break = spacing.empty() && s_.break_count > 0 ? s_.break_extra / s_.break_count * x_scale : 0;

    // Glyphs along the baseline, from 0.
    scaled_fonts scaled(font_matrix);
    std::vector<placed_glyph> glyphs;
    double advance = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const char32_t c = shown[i];
        const std::size_t at = from.empty() ? i : from[i];
        double own = 0;
        cairo_font_face_t* face = !drawable ? nullptr : by_number ? numbered_face : c >= 0x20 ? fonts_->face_for(font, c) : nullptr;
        if (cairo_scaled_font_t* sf = face ? scaled.of(face) : nullptr) {
            cairo_glyph_t g{by_number ? c : glyph_index(sf, c), advance, 0};
            cairo_text_extents_t e;
            cairo_scaled_font_glyph_extents(sf, &g, 1, &e);
            own = e.x_advance * u.x + e.y_advance * u.y;
            placed_glyph placed{face, g, {e.x_bearing, e.y_bearing, e.x_bearing + e.width, e.y_bearing + e.height}};
            // FreeType grows a glyph it emboldens by a fixed amount in its metrics, but moves each point of
            // its outline along its corner's bisector, so a pointed corner reaches further: its ink is the
            // outline's own box.
            placed.emboldened = !open_path_ && (cairo_ft_font_face_get_synthesize(face) & CAIRO_FT_SYNTHESIZE_BOLD);
            if (placed.emboldened) {
                if (!budget_.spend(static_cast<std::uint64_t>(rate::glyph_outline_box))) return;
                placed.ink = joined(placed.ink, outline_box(sf, g.index));
            }
            glyphs.push_back(placed);
        }
        advance += at < spacing.size() ? spacing[at] * x_scale
                                       : own + s_.char_extra * x_scale + (!by_number && c == U' ' ? per_break : 0);
    }
    if (!std::isfinite(advance)) return;
    const bool update_cp = s_.text_align & text_align::update_cp;
    const point origin = to_device(update_cp ? s_.current : reference);
    // Text that starts this far off the picture shows nothing of itself on it.
    constexpr double far_off = 1e5;
    if (!(std::fabs(origin.x) < far_off && std::fabs(origin.y) < far_off)) return;
    unsigned horizontal = s_.text_align & text_align::horizontal_mask;
    // Laid out from the right, the text runs from its reference point towards the picture's left.
    if ((s_.layout & layout::rtl) && horizontal != text_align::centre)
        horizontal = horizontal == text_align::right ? text_align::left : text_align::right;
    const unsigned vertical = s_.text_align & text_align::vertical_mask;
    const double shift = horizontal == text_align::centre ? -advance / 2 : horizontal == text_align::right ? -advance : 0;
    const double drop = vertical == text_align::baseline ? 0
                        : vertical == text_align::bottom ? -metrics.descent * em
                                                         : metrics.ascent * em;
    const point base{origin.x + u.x * shift + v.x * drop, origin.y + u.y * shift + v.y * drop};
    auto along = [&](double s, double t) { return point{base.x + u.x * s + v.x * t, base.y + u.y * s + v.y * t}; };
    // A glyph's ink where it stands, grown by a pixel or two of smoothing (and of its origin rounded to whole
    // pixels, where Cairo shows it).
    constexpr double smoothing = 2;
    auto drawn = [&](const placed_glyph& g) {
        return pixel_rect{g.glyph.x + g.ink.x0 - smoothing, g.glyph.y + g.ink.y0 - smoothing, g.glyph.x + g.ink.x1 + smoothing,
                          g.glyph.y + g.ink.y1 + smoothing};
    };
    // Cairo cuts a glyph to its box from the metrics wherever a clip or the picture's edge meets that box,
    // so an emboldened glyph is filled as its outline there: through the state's clip or a clipping box,
    // or across the picture's edge.
    const bool clipped = s_.clip || (box && (options & text_option::clipped));
    for (placed_glyph& g : glyphs) {
        const point p = along(g.glyph.x, 0);
        g.glyph.x = p.x;
        g.glyph.y = p.y;
        const pixel_rect d = drawn(g);
        g.filled = g.emboldened && (clipped || !(d.x0 >= 0 && d.y0 >= 0 && d.x1 <= width_ && d.y1 <= height_));
    }
    // A glyph drawn is first made a mask of its size, and drawn through the clip on its own, meeting the
    // clip's edges within its own rows and columns (an em along the text from its origin, from the font's
    // ascent to its descent); the box filled behind the text and each rule are fills of their own, each
    // meeting the clip within its own box. One added to a path costs its outline.
    const double per_glyph = open_path_ ? rate::glyph_in_path : rate::glyph + std::min(em * em, static_cast<double>(width_) * height_) * rate::glyph_em_pixel;
    double units = static_cast<double>(glyphs.size()) * per_glyph;
    // A text drawn saves and restores the drawing state, and through a clip that is no set of boxes Cairo
    // then makes the clip's state again for its first glyph.
    if (!open_path_ && !glyphs.empty()) units += rate::text_drawing + (clip_is_mask() ? rate::text_clip_mask : 0);
    const double thickness = std::max(metrics.underline_thickness * em, one_reference_pixel());
    constexpr double strike_out_rise = 0.26;  // of an em, above the baseline
    // The box of the quad from along(s0, t0) to along(s1, t1).
    auto box_along = [&](point o, double s0, double t0, double s1, double t1) {
        const point c[4] = {{o.x + u.x * s0 + v.x * t0, o.y + u.y * s0 + v.y * t0}, {o.x + u.x * s1 + v.x * t0, o.y + u.y * s1 + v.y * t0},
                            {o.x + u.x * s1 + v.x * t1, o.y + u.y * s1 + v.y * t1}, {o.x + u.x * s0 + v.x * t1, o.y + u.y * s0 + v.y * t1}};
        return pixel_rect{std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
                          std::max({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].y, c[1].y, c[2].y, c[3].y})};
    };
    // All the text draws lies within its glyphs' ink, each where it stands (spacing may step back, or lay
    // the glyphs leftwards, and a glyph's ink may pass its advance), and its boxes.
    pixel_rect whole{coordinate_limit, coordinate_limit, -coordinate_limit, -coordinate_limit};
    for (const placed_glyph& g : glyphs) {
        whole = joined(whole, drawn(g));
        // A glyph filled as its outline: its path, and the rows its edges are carried along.
        if (g.filled)
            units += rate::glyph_filled + (std::clamp(g.glyph.y + g.ink.y1, 0.0, static_cast<double>(height_)) -
                                           std::clamp(g.glyph.y + g.ink.y0, 0.0, static_cast<double>(height_))) * rate::glyph_filled_row;
    }
    clip_mask* through_mask = open_path_ ? nullptr : clip_as_mask();
    if (!open_path_) {
        // An emboldened glyph's box holds its ink too; one filled as its outline is swept with the clip.
        if (!through_mask)
            for (const placed_glyph& g : glyphs) {
                const pixel_rect em_box = box_along({g.glyph.x, g.glyph.y}, 0, -metrics.ascent * em, em, metrics.descent * em);
                units += clip_cost(rate::glyph_outline_steps, g.emboldened ? joined(em_box, drawn(g)) : em_box, g.filled ? figure_kind::polygon : figure_kind::glyph);
            }
        // The boxes filled: their pixels, and the clip within them.
        auto fill = [&](const pixel_rect& r) {
            const double pixels = std::clamp(r.x1 - r.x0, 0.0, static_cast<double>(width_)) * std::clamp(r.y1 - r.y0, 0.0, static_cast<double>(height_));
            whole = joined(whole, r);
            return pixels * rate::box_pixel + (through_mask ? 0 : clip_cost(4, r));
        };
        const bool opaque_box = box && (options & text_option::opaque);
        // The box is filled at its own corners, which need not lie on whole pixels.
        if (opaque_box)
            units += fill(box_of({to_device({box->left, box->top}), to_device({box->right, box->top}), to_device({box->right, box->bottom}),
                                  to_device({box->left, box->bottom})}));
        if (!opaque_box && s_.background_mode == opaque_background && !glyphs.empty())
            units += fill(box_along(base, 0, -metrics.ascent * em, advance, metrics.descent * em));
        for (const double below : {font.underline && drawable ? metrics.underline_position * em : NAN, font.strike_out && drawable ? -strike_out_rise * em : NAN})
            if (!std::isnan(below)) units += fill(box_along(base, 0, below - thickness / 2, advance, below + thickness / 2));
        // Through a clip of its own mask the whole text is one drawing, composited once.
        if (through_mask) units += clip_cost(4, whole);
    }
    if (!budget_.spend(static_cast<std::uint64_t>(std::min(units, 1e15)))) return;

    if (open_path_) {
        for (const placed_glyph& g : glyphs) {
            cairo_new_path(cr_);
            cairo_identity_matrix(cr_);
            cairo_set_scaled_font(cr_, scaled.of(g.face));
            cairo_glyph_path(cr_, &g.glyph, 1);
            record_in_path(copy_cairo_path(), false);
        }
        cairo_new_path(cr_);
    } else {
        apply_clip(cr_);
        const masked_drawing through(*this, whole);
        auto quad = [&](point a, point b, point c, point d) {
            cairo_new_path(cr_);
            cairo_move_to(cr_, a.x, a.y);
            cairo_line_to(cr_, b.x, b.y);
            cairo_line_to(cr_, c.x, c.y);
            cairo_line_to(cr_, d.x, d.y);
            cairo_close_path(cr_);
        };
        auto box_quad = [&](const rect& r) {
            quad(to_device({r.left, r.top}), to_device({r.right, r.top}), to_device({r.right, r.bottom}),
                 to_device({r.left, r.bottom}));
        };
        if (box && (options & text_option::opaque)) {
            box_quad(*box);
            set_source_colour(cr_, s_.background_colour);
            cairo_fill(cr_);
        } else if (s_.background_mode == opaque_background && !glyphs.empty()) {
            quad(along(0, -metrics.ascent * em), along(advance, -metrics.ascent * em), along(advance, metrics.descent * em),
                 along(0, metrics.descent * em));
            set_source_colour(cr_, s_.background_colour);
            cairo_fill(cr_);
        }
        cairo_save(cr_);
        if (box && (options & text_option::clipped)) {
            box_quad(*box);
            cairo_clip(cr_);
        }
        set_source_colour(cr_, s_.text_colour);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        for (const placed_glyph& g : glyphs) {
            if (cairo_scaled_font_t* sf = scaled.of(g.face)) {
                cairo_set_scaled_font(cr_, sf);
                if (!g.filled) {
                    cairo_show_glyphs(cr_, &g.glyph, 1);
                    continue;
                }
                // Where Cairo shows it: its origin on a whole pixel.
                const cairo_glyph_t at{g.glyph.index, std::floor(g.glyph.x + 0.5), std::floor(g.glyph.y + 0.5)};
                cairo_new_path(cr_);
                cairo_glyph_path(cr_, &at, 1);
                cairo_fill(cr_);
            }
        }
        auto rule = [&](double below) {
            quad(along(0, below - thickness / 2), along(advance, below - thickness / 2), along(advance, below + thickness / 2),
                 along(0, below + thickness / 2));
            cairo_fill(cr_);
        };
        if (font.underline && drawable) rule(metrics.underline_position * em);
        if (font.strike_out && drawable) rule(-strike_out_rise * em);
        cairo_restore(cr_);
    }

    if (update_cp) {
        // The current position moves by the text's advance, back in logical units.
        cairo_matrix_t inverse = m;
        if (cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS) {
            const double sign = horizontal == text_align::right ? -1 : horizontal == text_align::centre ? 0 : 1;
            double dx = u.x * advance * sign, dy = u.y * advance * sign;
            cairo_matrix_transform_distance(&inverse, &dx, &dy);
            if (std::isfinite(dx) && std::isfinite(dy)) s_.current = {s_.current.x + dx, s_.current.y + dy};
        }
    }
}

// The box of the glyph's outline in the scaled font, from its origin, in target pixels.
pixel_rect metafile_canvas::outline_box(cairo_scaled_font_t* font, unsigned long index) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    cairo_set_scaled_font(cr_, font);
    const cairo_glyph_t at{index, 0, 0};
    cairo_glyph_path(cr_, &at, 1);
    pixel_rect box;
    cairo_path_extents(cr_, &box.x0, &box.y0, &box.x1, &box.y1);
    cairo_new_path(cr_);
    cairo_restore(cr_);
    return box;
}

// The current Cairo path (in target pixels) as path steps; flat: its curves made lines.
device_path metafile_canvas::copy_cairo_path(bool flat) {
    device_path steps;
    cairo_path_t* p = flat ? cairo_copy_path_flat(cr_) : cairo_copy_path(cr_);
    for (int i = 0; p->status == CAIRO_STATUS_SUCCESS && i < p->num_data; i += p->data[i].header.length) {
        const cairo_path_data_t* d = &p->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO: steps.push_back({path_step::move, {{d[1].point.x, d[1].point.y}}}); break;
        case CAIRO_PATH_LINE_TO: steps.push_back({path_step::line, {{d[1].point.x, d[1].point.y}}}); break;
        case CAIRO_PATH_CURVE_TO:
            steps.push_back({path_step::curve,
                             {{d[1].point.x, d[1].point.y}, {d[2].point.x, d[2].point.y}, {d[3].point.x, d[3].point.y}}});
            break;
        case CAIRO_PATH_CLOSE_PATH: steps.push_back({path_step::close, {}}); break;
        }
    }
    cairo_path_destroy(p);
    return steps;
}

}  // namespace zln::gfx::metafile
