/*
 * Turns font requests into Cairo faces through fontconfig and remembers the answers. family_of
 * keeps one entry per name, weight and slant; the three public lookups start from it and fill in
 * its remaining parts only when asked. The faces handed out belong to those entries, so a caller
 * that keeps one beyond this object's life must take its own reference.
 */
#include "platform/gfx/metafile/font_faces.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <vector>

namespace zln::gfx::metafile {

struct font_faces::family {
    FcPattern* asked = nullptr;
    cairo_font_face_t* face = nullptr;
    FcCharSet* characters = nullptr;  // of the face; owned by its pattern
    FcPattern* matched = nullptr;
    FcFontSet* fallbacks = nullptr;  // sorted, made when first needed
    std::vector<cairo_font_face_t*> fallback_faces;  // by index into fallbacks, made when first needed
    // Borrowed from fallback_faces, so not destroyed here; null records a character that no
    // fallback could supply.
    std::map<char32_t, cairo_font_face_t*> by_character;
    std::optional<bool> own;  // whether the matched face has the asked name, found when first needed
    bool has_metrics = false;
    face_metrics metrics;

    ~family() {
        for (cairo_font_face_t* f : fallback_faces)
            if (f) cairo_font_face_destroy(f);
        if (fallbacks) FcFontSetDestroy(fallbacks);
        if (face) cairo_font_face_destroy(face);
        if (matched) FcPatternDestroy(matched);
        if (asked) FcPatternDestroy(asked);
    }
};

font_faces::font_faces() = default;
// Defaulted here because destroying the map's unique_ptrs needs the complete family type, which
// the header only declares.
font_faces::~font_faces() = default;

font_faces::family& font_faces::family_of(const font_spec& font) {
    const std::string name = font.face.empty() ? std::string("sans-serif") : font.face;
    const int weight = std::clamp(font.weight <= 0 ? 400 : font.weight, 1, 1000);
    // The newline keeps a name that ends in digits apart from the weight: "X1" at 10 and "X" at
    // 110 would otherwise share a key. A weight of 0 becomes 400, so an italic "X" gives "X",
    // newline, "400i".
    const std::string key = name + '\n' + std::to_string(weight) + (font.italic ? "i" : "");
    auto& slot = families_[key];
    if (slot) return *slot;
    slot = std::make_unique<family>();
    family& f = *slot;
    f.asked = FcPatternCreate();
    FcPatternAddString(f.asked, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(f.asked, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(f.asked, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before matching; the completed pattern is used again for
    // sorting and preparing fallbacks.
    FcConfigSubstitute(nullptr, f.asked, FcMatchPattern);
    FcDefaultSubstitute(f.asked);
    FcResult result;
    f.matched = FcFontMatch(nullptr, f.asked, &result);
    if (f.matched) {
        f.face = cairo_ft_font_face_create_for_pattern(f.matched);
        // Cairo reports failure through an error object, not a null pointer, so the status decides
        // whether the face is kept.
        if (cairo_font_face_status(f.face) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(f.face);
            f.face = nullptr;
        }
        if (FcPatternGetCharSet(f.matched, FC_CHARSET, 0, &f.characters) != FcResultMatch) f.characters = nullptr;
    }
    return f;
}

cairo_font_face_t* font_faces::face_for(const font_spec& font, char32_t c) {
    family& f = family_of(font);
    // Without a character set there is nothing to test against, so the matched face, or null if
    // there is none, serves every character.
    if (!f.characters || FcCharSetHasChar(f.characters, c)) return f.face;
    if (auto it = f.by_character.find(c); it != f.by_character.end()) return it->second;
    cairo_font_face_t* found = nullptr;
    if (!f.fallbacks) {
        FcResult result;
        f.fallbacks = FcFontSort(nullptr, f.asked, FcFalse, nullptr, &result);
        if (f.fallbacks) f.fallback_faces.assign(static_cast<std::size_t>(f.fallbacks->nfont), nullptr);
    }
    for (int i = 0; f.fallbacks && i < f.fallbacks->nfont && !found; ++i) {
        FcCharSet* set = nullptr;
        if (FcPatternGetCharSet(f.fallbacks->fonts[i], FC_CHARSET, 0, &set) != FcResultMatch || !FcCharSetHasChar(set, c))
            continue;
        // Characters found in the same fallback share one face through this slot.
        cairo_font_face_t*& face = f.fallback_faces[static_cast<std::size_t>(i)];
        if (!face) {
            FcPattern* ready = FcFontRenderPrepare(nullptr, f.asked, f.fallbacks->fonts[i]);
            if (!ready) continue;
            face = cairo_ft_font_face_create_for_pattern(ready);
            FcPatternDestroy(ready);
        }
        found = face;
    }
    // A failed search is stored too, so a missing character does not walk the whole list again.
    f.by_character[c] = found;
    return found;
}

cairo_font_face_t* font_faces::own_face(const font_spec& font) {
    family& f = family_of(font);
    if (!f.own) {
        f.own = false;
        FcChar8* name = nullptr;
        // A font may list several family names, so each is compared, ignoring case.
        for (int i = 0; f.matched && !font.face.empty() && FcPatternGetString(f.matched, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(font.face.c_str())) == 0) f.own = true;
    }
    return *f.own ? f.face : nullptr;
}

face_metrics font_faces::metrics_of(const font_spec& font) {
    family& f = family_of(font);
    if (f.has_metrics || !f.face) return f.metrics;
    // Set before measuring, so a failed measurement keeps the defaults and is not repeated.
    f.has_metrics = true;
    constexpr double size = 1000;
    cairo_matrix_t scale, identity;
    cairo_matrix_init_scale(&scale, size, size);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinting would round the extents to whole pixels. Unrounded, an ascent of 905 at size 1000
    // becomes 0.905 per em.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(f.face, &scale, &identity, options);
    cairo_font_options_destroy(options);
    if (cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS) {
        cairo_font_extents_t e;
        cairo_scaled_font_extents(scaled, &e);
        if (e.ascent > 0 && e.descent >= 0) {
            f.metrics.ascent = e.ascent / size;
            f.metrics.descent = e.descent / size;
            f.metrics.cell_per_em = (e.ascent + e.descent) / size;
        }
        if (FT_Face ft = cairo_ft_scaled_font_lock_face(scaled)) {
            if (ft->units_per_EM > 0 && ft->underline_thickness > 0) {
                // Font units count upwards, so the sign is turned to give a distance below the
                // baseline: -217 of 2048 units becomes about 0.106.
                f.metrics.underline_position = -static_cast<double>(ft->underline_position) / ft->units_per_EM;
                f.metrics.underline_thickness = static_cast<double>(ft->underline_thickness) / ft->units_per_EM;
            }
            cairo_ft_scaled_font_unlock_face(scaled);
        }
    }
    cairo_scaled_font_destroy(scaled);
    return f.metrics;
}

}  // namespace zln::gfx::metafile
