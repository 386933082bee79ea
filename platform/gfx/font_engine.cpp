// Fonts: the face map, realising a LOGFONT as a Pango font with platform-style metrics, and line layouts.
#include "platform/gfx/font_engine.h"

#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>

#include "platform/gfx/gdi_internal.h"
#include "platform/text/utf8.h"

namespace zln::gfx {

namespace {

// Turns a LOGFONT into measured font data and text into single-line Pango layouts. realise_font
// maps the face name, works out the em size from the requested height, then takes vertical metrics
// from Pango and widths from layouts it builds with make_line_layout. All measuring goes through
// the one context of pango_context, which rests on the one map of font_map; both are built on
// first use and kept. Results are cached by the LOGFONT fields in the key, and font_object::font
// fetches its own on first call.
struct face_mapping {
    const char* asked;
    const char* used;
};
// Faces the system asks for, and the shipped font with the same metrics or look.
constexpr face_mapping face_map[] = {
    {"MS Shell Dlg", "Liberation Sans"},   {"MS Shell Dlg 2", "Liberation Sans"}, {"MS Sans Serif", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},         {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
};
constexpr const char* other_faces = "DejaVu Sans";

// The last one draws the Chinese, Japanese and Korean characters that the others lack.
constexpr const char* font_folders[] = {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/dejavu",
                                        "/usr/share/fonts/truetype/wqy"};

// The loop ends with the shorter string, so the last comparison holds only if both end together:
// "Arial" against "Arial Black" compares a terminator with a space and fails. Only A to Z are
// folded, whatever the locale.
bool equal_ascii_nocase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? char(*a + 32) : *a;
        char y = *b >= 'A' && *b <= 'Z' ? char(*b + 32) : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

PangoFontMap* font_map() {
    static PangoFontMap* map = [] {
        PangoFontMap* m = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        // Only the shipped fonts: the machine's other fonts and its fontconfig rules never change a measure.
        FcConfig* config = FcConfigCreate();
        // The system's and the user's font caches, as the standard configuration names them.
        static const char cache_dirs[] =
            "<fontconfig><cachedir>/var/cache/fontconfig</cachedir>"
            "<cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>";
        // Must come before the folders are added, because fontconfig looks for a folder's cache in
        // these directories while scanning it.
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(cache_dirs), FcFalse);
        bool any = false;
        for (const char* folder : font_folders) {
            std::error_code ec;
            // The error_code overload makes an absent or unreadable folder count as no directory
            // instead of throwing.
            if (std::filesystem::is_directory(folder, ec))
                any |= FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder)) == FcTrue;
        }
        // If no folder could be added, the map keeps fontconfig's default configuration, as an
        // empty one would leave Pango without fonts.
        if (any) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(m), config);
        // The map holds its own reference to the configuration, so this drops only the local one.
        FcConfigDestroy(config);
        return m;
    }();
    return map;
}

// Rounds up so that no part of a pixel is cut off: with PANGO_SCALE at 1024, 1024 units give 1
// pixel and 1025 give 2. Meant for values from 0 up.
int pixels_up(int pango_units) { return (pango_units + PANGO_SCALE - 1) / PANGO_SCALE; }

// Ascent plus descent per pixel of em, for turning a cell height into a character height.
double cell_per_em(const char* family) {
    static std::map<std::string, double> cache;
    auto it = cache.find(family);
    if (it != cache.end()) return it->second;
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family);
    // The large em keeps the ratio precise: metrics rounded to whole pixels are off by about a
    // thousandth of the em. An ascent of 905 and a descent of 212 would give 1.117.
    pango_font_description_set_absolute_size(d, 1000.0 * PANGO_SCALE);
    PangoFontMetrics* m = pango_context_get_metrics(pango_context(), d, nullptr);
    double ratio = double(pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / PANGO_SCALE / 1000.0;
    pango_font_metrics_unref(m);
    pango_font_description_free(d);
    // realise_font divides by this ratio, so it must stay above 0.
    if (ratio <= 0) ratio = 1.0;
    cache[family] = ratio;
    return ratio;
}

using font_key = std::tuple<LONG, LONG, LONG, int, int, int, std::string>;

}  // namespace

// A null or unlisted face gets other_faces. The result points to a constant, so the caller must
// not free it.
const char* mapped_face(const char* face) {
    for (const auto& m : face_map)
        if (face && equal_ascii_nocase(face, m.asked)) return m.used;
    return other_faces;
}

PangoContext* pango_context() {
    static PangoContext* context = [] {
        PangoContext* c = pango_font_map_create_context(font_map());
        cairo_font_options_t* options = cairo_font_options_create();
        // Text may be smooth; its metrics stay whole pixels and unhinted, the same on every machine.
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        // Scales only sizes given in points; the descriptions made here use absolute pixel sizes,
        // which it leaves alone.
        pango_cairo_context_set_resolution(c, 96);
        pango_context_set_round_glyph_positions(c, TRUE);
        return c;
    }();
    return context;
}

std::string to_utf8(std::string_view text) {
    std::string out = zln::platform::lenient_utf8(text);
    std::erase(out, '\0');  // Pango takes no zero characters
    return out;
}

realised_font::~realised_font() {
    if (description) pango_font_description_free(description);
}

std::shared_ptr<const realised_font> realise_font(const LOGFONT& lf) {
    static std::map<font_key, std::shared_ptr<const realised_font>> cache;
    // strnlen bounds the read, so a name that fills its field without a terminator still makes a
    // valid key. Fields left out of the key, such as lfEscapement and lfCharSet, must not
    // influence the result, or fonts that differ only there would share a wrong entry.
    font_key key{lf.lfHeight, lf.lfWidth, lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut,
                 std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE))};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;

    auto f = std::make_shared<realised_font>();
    f->face = mapped_face(std::get<6>(key).c_str());
    // Negative heights are character heights; positive ones cell heights; 0 the default cell of 16.
    double em = lf.lfHeight < 0 ? -double(lf.lfHeight) : (lf.lfHeight > 0 ? lf.lfHeight : 16) / cell_per_em(f->face.c_str());
    f->description = pango_font_description_new();
    pango_font_description_set_family(f->description, f->face.c_str());
    pango_font_description_set_absolute_size(f->description, em * PANGO_SCALE);
    // Zero or less means no preference; 50 becomes 100 and 1200 becomes 1000.
    f->weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 1000);
    pango_font_description_set_weight(f->description, PangoWeight(f->weight));
    f->italic = lf.lfItalic != 0;
    pango_font_description_set_style(f->description, f->italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    f->underline = lf.lfUnderline != 0;
    f->strike_out = lf.lfStrikeOut != 0;
    f->fixed_pitch = f->face == "Liberation Mono";

    PangoFontMetrics* m = pango_context_get_metrics(pango_context(), f->description, nullptr);
    // Each part is rounded up by itself, so height is always their exact sum.
    f->ascent = pixels_up(pango_font_metrics_get_ascent(m));
    f->descent = pixels_up(pango_font_metrics_get_descent(m));
    pango_font_metrics_unref(m);
    f->height = f->ascent + f->descent;
    f->internal_leading = std::max(0, f->height - int(std::lround(em)));

    // The average over the letters, as the platform derives dialog base units from it.
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The layout needs the description and the underline and strike-out flags, so these must be
    // set before this point.
    PangoLayout* layout = make_line_layout(*f, letters);
    int total = line_width(layout);
    g_object_unref(layout);
    // This is total / 52 rounded to the nearest pixel in integers: 338 gives 13, then 14 / 2 = 7;
    // 337 gives 12, then 13 / 2 = 6.
    f->base_unit_x = (total / 26 + 1) / 2;
    f->average_width = int(std::lround(total / 52.0));
    layout = make_line_layout(*f, "W");
    f->max_width = line_width(layout);
    g_object_unref(layout);

    // Entries are never removed, so each font is measured once and stays alive after its last user
    // lets go.
    cache[key] = f;
    return f;
}

PangoLayout* make_line_layout(const realised_font& font, const std::string& utf8, int underline_char) {
    PangoLayout* layout = pango_layout_new(pango_context());
    pango_layout_set_font_description(layout, font.description);
    // Line breaks in the text are then shown as characters instead of starting a second line.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    PangoAttrList* attrs = pango_attr_list_new();
    if (font.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strike_out) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    // underline_char is a byte offset, not a character count; an offset outside the text, such as
    // the default -1, underlines nothing extra.
    if (underline_char >= 0 && underline_char < int(utf8.size())) {
        PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = unsigned(underline_char);
        // The end is exclusive and covers the whole character: a two-byte one at offset 3 gives
        // the range 3 to 5.
        a->end_index = unsigned(g_utf8_next_char(utf8.data() + underline_char) - utf8.data());
        pango_attr_list_insert(attrs, a);
    }
    pango_layout_set_attributes(layout, attrs);
    // The layout has its own reference to the list, and the list owns the inserted attributes.
    pango_attr_list_unref(attrs);
    return layout;
}

// Uses the logical extents, not the ink, so that leading and trailing spaces count.
int line_width(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return pixels_up(logical.width);
}

const realised_font& font_object::font() const {
    // The result is kept, so a change to logfont after the first call would have no effect.
    if (!realised) realised = realise_font(logfont);
    return *realised;
}

}  // namespace zln::gfx
