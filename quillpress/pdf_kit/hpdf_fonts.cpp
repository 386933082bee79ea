// Fonts of the libharu kit: TrueType files found by face name, loaded once per document, embedded whole,
// embedded as the subset of what the document draws, or not embedded. Text in Windows-1252 is drawn
// through a Windows-1252 font object (quick to draw, and shown by a reader without the font); any other
// character of an embedded face through a composite font object of the same face (two-byte codes, each
// a glyph), made only when needed. Both copy back out of the PDF. A character the face lacks, or one
// outside Windows-1252 for a face not embedded, is drawn from the first fallback face that has it;
// fallback faces are always embedded. What the fonts drew becomes their font objects at the save
// (hpdf_font_output.cpp).
#include <hpdf_doc.h>
#include <hpdf_fontdef.h>
#include <hpdf_objects.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "quillpress/pdf_kit/font_resolver.h"
#include "quillpress/pdf_kit/hpdf_document.h"
#include "quillpress/pdf_kit/text_wrap.h"
#include "quillpress/pdf_kit/utf8_text.h"

namespace quillpress {
namespace {

// libharu names an embedded face with a subset tag and writes the glyphs marked used. For a whole font
// every glyph is marked used and the tag dropped, before the first font object is made from the
// definition.
void mark_whole_font(HPDF_FontDef def) {
    if (!def || def->type != HPDF_FONTDEF_TYPE_TRUETYPE) return;
    auto* tt = static_cast<HPDF_TTFontDefAttr>(def->attr);
    if (!tt || !tt->embedding || !tt->glyph_tbl.flgs) return;
    std::fill(tt->glyph_tbl.flgs, tt->glyph_tbl.flgs + tt->num_glyphs, HPDF_BYTE{1});
    const std::size_t n = std::min(std::strlen(def->base_font), sizeof tt->base_font - 1);
    std::memcpy(tt->base_font, def->base_font, n);
    tt->base_font[n] = '\0';
}

std::string ascii_lower_suffix(const std::string& text, std::size_t n) {
    std::string suffix = text.substr(text.size() - n);
    for (char& c : suffix)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return suffix;
}

// The built-in face, used only when no TrueType face is installed at all, takes single bytes.
std::string to_single_bytes(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = next_utf8(text, pos);
        out.push_back(c < 0x80 || (c >= 0xA0 && c <= 0xFF) ? static_cast<char>(c) : '?');
    }
    return out;
}

}  // namespace

int cl_hpdf_document::load_font(const std::string& file, int index, bool embed, bool whole) {
    // A font collection (".ttc") is read by the face's index, also its first face.
    const bool collection = file.size() > 4 && ascii_lower_suffix(file, 4) == ".ttc";
    const char* name = index > 0 || collection
                           ? HPDF_LoadTTFontFromFile2(pdf_, file.c_str(), static_cast<HPDF_UINT>(index), embed)
                           : HPDF_LoadTTFontFromFile(pdf_, file.c_str(), embed);
    if (!name || drop_error()) {
        drop_error();
        return -1;
    }
    HPDF_FontDef def = HPDF_GetFontDef(pdf_, name);
    if (embed && whole) mark_whole_font(def);
    HPDF_Font font = HPDF_GetFont(pdf_, name, "WinAnsiEncoding");
    if (!font || !def || drop_error()) return -1;
    cl_hpdf_font loaded;
    loaded.font = font;
    loaded.def = def;
    loaded.embedded = embed;
    loaded.whole = embed && whole;
    loaded.name = name;
    loaded.file = file;
    loaded.index = index;
    fonts_.push_back(std::move(loaded));
    glyph_cache_.emplace_back();
    glyph_table_.emplace_back();
    return static_cast<int>(fonts_.size());
}

int cl_hpdf_document::add_font(const std::string& font_name, int embed, const std::string* subset) {
    const auto request = parse_kit_font_name(font_name);
    auto known = resolved_by_name_.find(font_name);
    if (known == resolved_by_name_.end()) known = resolved_by_name_.emplace(font_name, resolve_truetype_font(request)).first;
    const std::optional<cl_resolved_font>& resolved = known->second;
    if (!resolved) return -1;
    const std::string key = resolved->file + "#" + std::to_string(resolved->index);
    int id = 0;
    if (auto it = font_by_file_.find(key); it != font_by_file_.end()) {
        id = it->second;  // one font per file: its first loading decided how it is embedded
    } else {
        id = load_font(resolved->file, resolved->index, embed != 0, subset == nullptr);
        if (id < 0) return -1;
        cl_hpdf_font& f = fonts_[static_cast<std::size_t>(id - 1)];
        f.symbol_text = resolved->symbol_text;
        f.bold = request.bold;
        f.italic = request.italic;
        f.face_name = request.face;
        font_by_file_[key] = id;
    }
    // The listed characters join the embedded subset, whether they are drawn or not.
    if (subset && !subset->empty()) {
        std::vector<char32_t>& listed = fonts_[static_cast<std::size_t>(id - 1)].listed;
        for (std::size_t pos = 0; pos < subset->size();) listed.push_back(next_utf8(*subset, pos));
    }
    return id;
}

int cl_hpdf_document::fallback_face(std::size_t family, bool bold, bool italic) {
    const auto key = std::tuple{family, bold, italic};
    if (auto it = fallback_ids_.find(key); it != fallback_ids_.end()) return it->second;
    int id = 0;
    if (const auto resolved = resolve_truetype_font({fallback_families[family], bold, italic})) {
        const std::string file_key = resolved->file + "#" + std::to_string(resolved->index);
        if (auto it = font_by_file_.find(file_key); it != font_by_file_.end()) {
            id = it->second;
        } else {
            // A fallback face is always embedded: the reader of the PDF may not have it.
            id = std::max(load_font(resolved->file, resolved->index, true, false), 0);
            if (id > 0) font_by_file_[file_key] = id;
        }
    }
    fallback_ids_[key] = id;
    return id;
}

std::optional<cl_face_glyph> cl_hpdf_document::face_glyph(cl_hpdf_font& f, char32_t c) {
    if (c <= 0xFFFF) {
        const auto code = static_cast<HPDF_UINT16>(c);
        const HPDF_UINT16 id = HPDF_TTFontDef_GetGlyphid(f.def, code);
        std::optional<cl_face_glyph> found;
        if (id != 0) found = cl_face_glyph{id, HPDF_TTFontDef_GetCharWidth(f.def, code)};
        drop_error();
        return found;
    }
    // libharu reads only the basic plane of a font's character map.
    if (!f.face) f.face = std::make_shared<cl_font_face>(f.file, f.index);
    return f.face->glyph(c);
}

cl_hpdf_document::glyph_choice cl_hpdf_document::choose_glyph(int id, char32_t c) {
    const auto index = static_cast<std::size_t>(id - 1);
    // Copies: loading a fallback face below grows fonts_, which would leave a reference dangling.
    const bool embedded = fonts_[index].embedded, bold = fonts_[index].bold, italic = fonts_[index].italic;
    const int byte = windows_1252_byte(c);
    auto width_in = [&](int font_id, char32_t drawn) {
        cl_hpdf_font& f = fonts_[static_cast<std::size_t>(font_id - 1)];
        if (const auto found = face_glyph(f, drawn)) return found->width;
        const int width = drawn <= 0xFFFF ? HPDF_TTFontDef_GetCharWidth(f.def, static_cast<HPDF_UINT16>(drawn)) : 0;
        drop_error();
        return width;
    };
    // Control characters have no glyph anywhere; they stay with the run's face.
    const bool has_glyph = c < 0x20 || face_glyph(fonts_[index], c).has_value();
    if (has_glyph && (byte >= 0 || embedded)) return {id, width_in(id, c), byte, c};
    for (std::size_t family = 0; family < std::size(fallback_families); ++family) {
        const int other = fallback_face(family, bold, italic);
        if (other > 0 && other != id && face_glyph(fonts_[static_cast<std::size_t>(other - 1)], c))
            return {other, width_in(other, c), byte, c};
    }
    // No face has it: beyond the basic plane it is drawn as the replacement character, else as a
    // question mark of the run's face.
    if (c > 0xFFFF) return choose_glyph(id, replacement_character);
    return {id, width_in(id, U'?'), '?', U'?'};
}

const cl_hpdf_document::glyph_choice& cl_hpdf_document::glyph(int id, char32_t c) {
    constexpr char32_t table_size = 0x800;
    const auto index = static_cast<std::size_t>(id - 1);
    if (c < table_size) {
        auto& table = glyph_table_[index];
        if (table.empty()) table.resize(table_size, glyph_choice{0, 0, -1, 0});
        // choose_glyph may load a fallback face, which grows the tables: the slot is found again.
        if (table[c].font_id == 0) {
            const glyph_choice choice = choose_glyph(id, c);
            glyph_table_[index][c] = choice;
        }
        return glyph_table_[index][c];
    }
    auto& cache = glyph_cache_[index];
    if (auto it = cache.find(c); it != cache.end()) return it->second;
    const glyph_choice choice = choose_glyph(id, c);
    return glyph_cache_[index][c] = choice;
}

namespace {

// The character at pos as the face draws it: Symbol codes moved.
char32_t shown_character(std::string_view text, std::size_t& pos, bool symbol) {
    char32_t c = static_cast<unsigned char>(text[pos]) < 0x80 ? static_cast<unsigned char>(text[pos++]) : next_utf8(text, pos);
    return symbol ? symbol_code_to_unicode(c) : c;
}

}  // namespace

HPDF_Font cl_hpdf_document::piece_font(const cl_text_piece& piece) {
    if (!has_font(piece.font_id) || !piece.is_unicode) return font(piece.font_id).font;
    cl_hpdf_font& f = fonts_[static_cast<std::size_t>(piece.font_id - 1)];
    if (!f.unicode_font) {
        // A Type0 font on Identity-H: a code is a glyph's number in the descendant font. Its glyphs,
        // widths and ToUnicode map are written at the save, when the codes drawn are known.
        HPDF_Dict type0 = HPDF_Dict_New(pdf_->mmgr);
        if (!type0 || HPDF_Xref_Add(pdf_->xref, type0) != HPDF_OK) {
            drop_error();
            return f.font;
        }
        type0->header.obj_class |= HPDF_OSUBCLASS_FONT;
        HPDF_Dict_AddName(type0, "Type", "Font");
        HPDF_Dict_AddName(type0, "Subtype", "Type0");
        HPDF_Dict_AddName(type0, "Encoding", "Identity-H");
        f.unicode_font = type0;
    }
    return f.unicode_font;
}

unsigned cl_hpdf_document::composite_code(cl_hpdf_font& f, char32_t c) {
    unsigned code = static_cast<unsigned>(c);
    if (c > 0xFFFF) {
        auto it = f.codes_beyond_basic_plane.find(c);
        if (it == f.codes_beyond_basic_plane.end()) {
            // The surrogates' codes are no characters of their own; past them, glyph 0.
            const auto next = static_cast<unsigned>(0xD800 + f.codes_beyond_basic_plane.size());
            it = f.codes_beyond_basic_plane.emplace(c, next < 0xE000 ? next : 0).first;
        }
        code = it->second;
    }
    if (code != 0) f.used_codes.emplace(code, c);
    return code;
}

const cl_hpdf_font& cl_hpdf_document::font(int id) {
    if (has_font(id)) return fonts_[static_cast<std::size_t>(id - 1)];
    if (!fallback_font_.font) fallback_font_.font = HPDF_GetFont(pdf_, "Helvetica", "WinAnsiEncoding");
    return fallback_font_;
}

std::vector<cl_text_piece> cl_hpdf_document::text_pieces(int id, std::string_view text) {
    std::vector<cl_text_piece> pieces;
    if (!has_font(id)) id = fallback_face(0, false, false);
    if (!has_font(id)) {
        cl_text_piece piece{0, false, to_single_bytes(text), 0};
        // libharu measures at most one string's length at a time; widths add up (no kerning).
        for (std::size_t at = 0; at < piece.text.size(); at += HPDF_LIMIT_MAX_STRING_LEN) {
            const std::size_t n = std::min<std::size_t>(HPDF_LIMIT_MAX_STRING_LEN, piece.text.size() - at);
            piece.units += HPDF_Font_TextWidth(font(0).font, reinterpret_cast<const HPDF_BYTE*>(piece.text.data() + at),
                                               static_cast<HPDF_UINT>(n))
                               .width;
        }
        pieces.push_back(std::move(piece));
        return pieces;
    }
    const bool symbol = fonts_[static_cast<std::size_t>(id - 1)].symbol_text;
    if (const auto units = plain_units(id, text)) {
        pieces.push_back({id, false, std::string(text), *units});
        return pieces;
    }
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = shown_character(text, pos, symbol);
        const glyph_choice choice = glyph(id, c);
        const bool is_unicode = choice.byte < 0;
        if (pieces.empty() || pieces.back().font_id != choice.font_id || pieces.back().is_unicode != is_unicode)
            pieces.push_back({choice.font_id, is_unicode, {}, 0});
        if (!is_unicode) pieces.back().text.push_back(static_cast<char>(choice.byte));
        else append_utf8(pieces.back().text, choice.drawn);
        pieces.back().units += choice.width;
    }
    return pieces;
}

std::optional<double> cl_hpdf_document::plain_units(int id, std::string_view text) const {
    if (!has_font(id) || text.empty()) return std::nullopt;
    const auto index = static_cast<std::size_t>(id - 1);
    const auto& table = glyph_table_[index];
    if (fonts_[index].symbol_text || table.empty()) return std::nullopt;
    double units = 0;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x80 || table[byte].font_id != id || table[byte].byte != byte) return std::nullopt;
        units += table[byte].width;
    }
    return units;
}

double cl_hpdf_document::text_width(int id, double size, std::string_view text) {
    if (text.empty() || !(size > 0)) return 0;
    double units = 0;
    if (!has_font(id)) id = fallback_face(0, false, false);
    if (!has_font(id)) {
        for (const auto& piece : text_pieces(id, text)) units += piece.units;
    } else {
        // Measuring is the wrap engine's inner loop: no pieces are made, and a character already chosen
        // below 0x80 is read straight from the face's table.
        const auto index = static_cast<std::size_t>(id - 1);
        const bool symbol = fonts_[index].symbol_text;
        for (std::size_t pos = 0; pos < text.size();) {
            const auto byte = static_cast<unsigned char>(text[pos]);
            if (byte < 0x80 && !symbol && !glyph_table_[index].empty() && glyph_table_[index][byte].font_id != 0) {
                units += glyph_table_[index][byte].width;
                ++pos;
                continue;
            }
            units += glyph(id, shown_character(text, pos, symbol)).width;
        }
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
    m.lines = wrap_text_views(
        m.text, width, [this](std::string_view s) { return text_width(font_id, text_size, s); }, &m.widest);
    return m.lines;
}

double cl_hpdf_document::widest_wrapped_line(double width, const std::string& text) {
    wrapped_lines(width, text);
    return last_wrap_.widest;
}

double cl_hpdf_document::ascent(int id, double size) {
    return size > 0 ? HPDF_Font_GetAscent(font(id).font) * size / 1000.0 : 0;
}

double cl_hpdf_document::descent(int id, double size) {
    return size > 0 ? -HPDF_Font_GetDescent(font(id).font) * size / 1000.0 : 0;
}

}  // namespace quillpress
