// Fonts of the libharu kit: TrueType files found by face name, loaded once per document in
// WinAnsiEncoding (Windows-1252), embedded whole, embedded with the glyphs used, or not embedded.
#include <hpdf_fontdef.h>

#include <algorithm>
#include <cstring>

#include "quillpress/pdf_kit/font_resolver.h"
#include "quillpress/pdf_kit/hpdf_document.h"
#include "quillpress/pdf_kit/text_wrap.h"

namespace quillpress {
namespace {

// libharu embeds only the glyphs measured or drawn, under a subset tag. For a whole font every glyph
// is marked used and the tag dropped, before the first font object is made from the definition.
void mark_whole_font(HPDF_FontDef def) {
    if (!def || def->type != HPDF_FONTDEF_TYPE_TRUETYPE) return;
    auto* tt = static_cast<HPDF_TTFontDefAttr>(def->attr);
    if (!tt || !tt->embedding || !tt->glyph_tbl.flgs) return;
    std::fill(tt->glyph_tbl.flgs, tt->glyph_tbl.flgs + tt->num_glyphs, HPDF_BYTE{1});
    std::strncpy(tt->base_font, def->base_font, sizeof tt->base_font - 1);
    tt->base_font[sizeof tt->base_font - 1] = '\0';
}

}  // namespace

int cl_hpdf_document::add_font(const std::string& font_name, int embed, const std::string* subset) {
    auto known = resolved_by_name_.find(font_name);
    if (known == resolved_by_name_.end())
        known = resolved_by_name_.emplace(font_name, resolve_truetype_font(parse_kit_font_name(font_name))).first;
    const std::optional<cl_resolved_font>& resolved = known->second;
    if (!resolved) return -1;
    const std::string key = resolved->file + "#" + std::to_string(resolved->index);
    int id = 0;
    if (auto it = font_by_file_.find(key); it != font_by_file_.end()) {
        id = it->second;  // one font per file: its first loading decided how it is embedded
    } else {
        const bool embedding = embed != 0;
        const char* name = resolved->index > 0
                               ? HPDF_LoadTTFontFromFile2(pdf_, resolved->file.c_str(),
                                                          static_cast<HPDF_UINT>(resolved->index), embedding)
                               : HPDF_LoadTTFontFromFile(pdf_, resolved->file.c_str(), embedding);
        if (!name || drop_error()) {
            drop_error();
            return -1;
        }
        if (embedding && !subset) mark_whole_font(HPDF_GetFontDef(pdf_, name));
        HPDF_Font font = HPDF_GetFont(pdf_, name, "WinAnsiEncoding");
        if (!font || drop_error()) return -1;
        fonts_.push_back({font, resolved->symbol_text, embedding});
        id = static_cast<int>(fonts_.size());
        font_by_file_[key] = id;
    }
    if (subset && !subset->empty()) {
        // Measuring marks the glyphs used, so the listed characters join the embedded subset.
        const std::string text = font_text(id, *subset);
        HPDF_Font_TextWidth(fonts_[static_cast<std::size_t>(id - 1)].font,
                            reinterpret_cast<const HPDF_BYTE*>(text.data()), static_cast<HPDF_UINT>(text.size()));
    }
    return id;
}

const cl_hpdf_font& cl_hpdf_document::font(int id) {
    if (has_font(id)) return fonts_[static_cast<std::size_t>(id - 1)];
    if (!fallback_font_.font) fallback_font_.font = HPDF_GetFont(pdf_, "Helvetica", "WinAnsiEncoding");
    return fallback_font_;
}

std::string cl_hpdf_document::font_text(int id, const std::string& text) {
    return font(id).symbol_text ? symbol_text_to_windows_1252(text) : text;
}

std::string_view cl_hpdf_document::shown_text(int id, std::string_view text, std::string& moved) {
    if (!font(id).symbol_text) return text;
    moved = symbol_text_to_windows_1252(std::string(text));
    return moved;
}

double cl_hpdf_document::text_width(int id, double size, std::string_view text) {
    if (text.empty() || !(size > 0)) return 0;
    std::string moved;
    const std::string_view shown = shown_text(id, text, moved);
    HPDF_Font measured = font(id).font;
    // libharu measures at most one string's length at a time; widths add up (no kerning).
    double units = 0;
    for (std::size_t at = 0; at < shown.size(); at += HPDF_LIMIT_MAX_STRING_LEN) {
        const std::size_t n = std::min<std::size_t>(HPDF_LIMIT_MAX_STRING_LEN, shown.size() - at);
        units += HPDF_Font_TextWidth(measured, reinterpret_cast<const HPDF_BYTE*>(shown.data() + at),
                                     static_cast<HPDF_UINT>(n))
                     .width;
    }
    return units * size / 1000.0;
}

const std::vector<std::string_view>& cl_hpdf_document::wrapped_lines(double width, const std::string& text) {
    wrap_memo& m = last_wrap_;
    if (m.font_id == font_id && m.size == text_size && m.width == width && m.text == text) return m.lines;
    m.font_id = font_id;
    m.size = text_size;
    m.width = width;
    m.text = text;
    m.lines = wrap_text_views(m.text, width, [this](std::string_view s) { return text_width(font_id, text_size, s); });
    return m.lines;
}

double cl_hpdf_document::ascent(int id, double size) {
    return size > 0 ? HPDF_Font_GetAscent(font(id).font) * size / 1000.0 : 0;
}

double cl_hpdf_document::descent(int id, double size) {
    return size > 0 ? -HPDF_Font_GetDescent(font(id).font) * size / 1000.0 : 0;
}

}  // namespace quillpress
