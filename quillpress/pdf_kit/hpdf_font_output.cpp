// What the libharu kit's fonts drew, made part of their font objects before the document is saved:
// the widths and ToUnicode map of each Windows-1252 object; the composite object's descendant font
// (widths, glyph of each code), its ToUnicode map; and, for a face embedded as a subset, the font file
// cut down with HarfBuzz to the glyphs drawn and listed. A face embedded whole keeps libharu's own font
// file; so does a subset HarfBuzz cannot make.
#include <hpdf_doc.h>
#include <hpdf_fontdef.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include <algorithm>
#include <unordered_map>

#include "quillpress/pdf_kit/hpdf_document.h"
#include "quillpress/pdf_kit/to_unicode_cmap.h"
#include "quillpress/pdf_kit/utf8_text.h"

namespace quillpress {
namespace {

HPDF_TTFontDefAttr truetype(HPDF_FontDef def) { return static_cast<HPDF_TTFontDefAttr>(def->attr); }

// libharu writes the glyphs marked used; a face whose subset could not be made goes whole.
void mark_every_glyph(HPDF_FontDef def) {
    HPDF_TTFontDefAttr tt = truetype(def);
    if (tt && tt->glyph_tbl.flgs) std::fill(tt->glyph_tbl.flgs, tt->glyph_tbl.flgs + tt->num_glyphs, HPDF_BYTE{1});
}

// A face's font descriptor, as libharu describes a face, with the font file given.
HPDF_Dict make_descriptor(HPDF_Doc pdf, HPDF_FontDef def, const char* name, HPDF_UINT flags) {
    HPDF_Dict descriptor = HPDF_Dict_New(pdf->mmgr);
    if (!descriptor || HPDF_Xref_Add(pdf->xref, descriptor) != HPDF_OK) return nullptr;
    HPDF_Dict_AddName(descriptor, "Type", "FontDescriptor");
    HPDF_Dict_AddName(descriptor, "FontName", name);
    HPDF_Dict_AddNumber(descriptor, "Flags", static_cast<HPDF_INT32>(flags));
    HPDF_Dict_Add(descriptor, "FontBBox", HPDF_Box_Array_New(pdf->mmgr, def->font_bbox));
    HPDF_Dict_AddNumber(descriptor, "ItalicAngle", def->italic_angle);
    HPDF_Dict_AddNumber(descriptor, "Ascent", def->ascent);
    HPDF_Dict_AddNumber(descriptor, "Descent", def->descent);
    HPDF_Dict_AddNumber(descriptor, "CapHeight", def->cap_height);
    HPDF_Dict_AddNumber(descriptor, "StemV", def->stemv);
    HPDF_Dict_AddNumber(descriptor, "XHeight", def->x_height);
    return descriptor;
}

bool is_ascii(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The widths of codes drawn, as runs of codes that follow one another: first [w w ...] ...
HPDF_Array widths_array(HPDF_MMgr mmgr, const std::map<unsigned, int>& widths) {
    HPDF_Array array = HPDF_Array_New(mmgr);
    if (!array) return nullptr;
    HPDF_Array run = nullptr;
    unsigned last = 0;
    for (const auto& [code, width] : widths) {
        if (!run || code != last + 1) {
            HPDF_Array_AddNumber(array, static_cast<HPDF_INT32>(code));
            run = HPDF_Array_New(mmgr);
            HPDF_Array_Add(array, run);
        }
        HPDF_Array_AddNumber(run, width);
        last = code;
    }
    return array;
}

}  // namespace

HPDF_Dict cl_hpdf_document::new_stream(HPDF_Dict reused, const std::string& data) {
    HPDF_Dict stream = reused;
    if (stream) HPDF_MemStream_FreeData(stream->stream);
    else stream = HPDF_DictStream_New(pdf_->mmgr, pdf_->xref);
    if (!stream) return nullptr;
    stream->filter = (pdf_->compression_mode & HPDF_COMP_METADATA) ? HPDF_STREAM_FILTER_FLATE_DECODE
                                                                  : HPDF_STREAM_FILTER_NONE;
    HPDF_Stream_Write(stream->stream, reinterpret_cast<const HPDF_BYTE*>(data.data()), static_cast<HPDF_UINT>(data.size()));
    return stream;
}

void cl_hpdf_document::finish_fonts() {
    for (cl_hpdf_font& f : fonts_) finish_font(f);
    drop_error();
}

void cl_hpdf_document::name_not_embedded_face(cl_hpdf_font& f) {
    // Under the name of the file that stands in for it ("LiberationSerif-Bold,Bold") a reader without
    // that file finds no face of the kind; under the report's name ("TimesNewRoman,Bold"), with the
    // stand-in's widths, metrics and kind, it picks its own face of that name or kind and style. Text in
    // the Symbol font's code keeps the stand-in's name: under Symbol's it would be read in Symbol's code.
    const std::string name = not_embedded_font_name({f.face_name, f.bold, f.italic});
    if (name.empty() || f.symbol_text) return;
    HPDF_Dict_AddName(f.font, "BaseFont", name.c_str());
    if (f.def->descriptor) return;  // made at an earlier save
    if (!f.face) f.face = std::make_shared<cl_font_face>(f.file, f.index);
    const cl_face_style style = f.face->style();
    HPDF_UINT flags = HPDF_FONT_STD_CHARSET;
    if (style.fixed_pitch) flags |= HPDF_FONT_FIXED_WIDTH;
    if (style.serif) flags |= HPDF_FONT_SERIF;
    if (style.italic) flags |= HPDF_FONT_ITALIC;
    HPDF_Dict descriptor = make_descriptor(pdf_, f.def, name.c_str(), flags);
    if (!descriptor) return;
    HPDF_Dict_AddNumber(descriptor, "FontWeight", style.weight);
    HPDF_Dict_AddReal(descriptor, "ItalicAngle", static_cast<HPDF_REAL>(style.italic_angle));
    if (is_ascii(f.face_name)) HPDF_Dict_Add(descriptor, "FontFamily", HPDF_String_New(pdf_->mmgr, f.face_name.c_str(), nullptr));
    // libharu adds the descriptor a definition has to the font object instead of describing the file.
    f.def->descriptor = descriptor;
    f.own_descriptor = true;
}

void cl_hpdf_document::finish_font(cl_hpdf_font& f) {
    // The Windows-1252 codes drawn: their widths (libharu writes those it measured itself) and their map.
    std::map<unsigned, char32_t> simple_codes;
    for (unsigned code = 0; code < f.used_bytes.size(); ++code) {
        if (!f.used_bytes[code]) continue;
        const auto byte = static_cast<HPDF_BYTE>(code);
        HPDF_Font_TextWidth(f.font, &byte, 1);
        simple_codes[code] = windows_1252_character(byte);
    }
    if (!simple_codes.empty()) {
        f.simple_map = new_stream(f.simple_map, to_unicode_cmap(simple_codes, 1));
        if (f.simple_map) HPDF_Dict_Add(f.font, "ToUnicode", f.simple_map);
    }
    if (!f.embedded) {
        name_not_embedded_face(f);
        return;
    }

    // The glyphs the document drew in the face, and those of the characters listed for it.
    std::vector<unsigned> glyphs;
    std::vector<char32_t> characters;
    auto keep = [&](char32_t c) {
        if (const auto glyph = face_glyph(f, c)) {
            glyphs.push_back(glyph->id);
            characters.push_back(c);
        }
    };
    for (const auto& code : simple_codes) keep(code.second);
    for (const auto& code : f.used_codes) keep(code.second);
    for (const char32_t c : f.listed) keep(c);

    std::unordered_map<unsigned, unsigned> new_glyph;
    bool renumbered = false;
    // A face that drew nothing and has nothing listed (one looked at for a character it lacked) is on no
    // page: it is described without a font file.
    if (!f.whole && simple_codes.empty() && f.used_codes.empty() && f.listed.empty() && !f.def->descriptor) {
        f.def->descriptor = make_descriptor(pdf_, f.def, truetype(f.def)->base_font, f.def->flags);
        f.own_descriptor = f.def->descriptor != nullptr;
        return;
    }
    // A descriptor libharu made (a whole face, or one an earlier save could not cut) stays.
    if (!f.whole && (!f.def->descriptor || f.own_descriptor)) {
        if (!f.face) f.face = std::make_shared<cl_font_face>(f.file, f.index);
        if (auto cut = f.face->subset(glyphs, characters)) {
            if (!f.def->descriptor) f.def->descriptor = make_descriptor(pdf_, f.def, truetype(f.def)->base_font, f.def->flags);
            f.own_descriptor = f.def->descriptor != nullptr;
            f.font_file = f.def->descriptor ? new_stream(f.font_file, cut->data) : nullptr;
            if (f.font_file) {
                HPDF_Dict_AddNumber(f.font_file, "Length1", static_cast<HPDF_UINT32>(cut->data.size()));
                HPDF_Dict_Add(f.def->descriptor, "FontFile2", f.font_file);
                new_glyph = std::move(cut->new_glyph);
                renumbered = true;
            }
        } else {
            mark_every_glyph(f.def);
        }
    }
    // Otherwise libharu's descriptor with its own font file, made now: the composite font refers to it.
    if (!f.def->descriptor && f.font->before_write_fn) f.font->before_write_fn(f.font);
    if (!f.unicode_font || !f.def->descriptor) return;

    // The composite font: each code's glyph and width, and what it stands for.
    const std::string name = truetype(f.def)->base_font;
    HPDF_Dict_AddName(f.unicode_font, "BaseFont", (name + "-Identity-H").c_str());
    if (!f.descendant) {
        f.descendant = HPDF_Dict_New(pdf_->mmgr);
        if (!f.descendant || HPDF_Xref_Add(pdf_->xref, f.descendant) != HPDF_OK) {
            f.descendant = nullptr;
            return;
        }
        HPDF_Dict_AddName(f.descendant, "Type", "Font");
        HPDF_Dict_AddName(f.descendant, "Subtype", "CIDFontType2");
        HPDF_Dict system = HPDF_Dict_New(pdf_->mmgr);
        HPDF_Dict_Add(f.descendant, "CIDSystemInfo", system);
        HPDF_Dict_Add(system, "Registry", HPDF_String_New(pdf_->mmgr, "Adobe", nullptr));
        HPDF_Dict_Add(system, "Ordering", HPDF_String_New(pdf_->mmgr, "Identity", nullptr));
        HPDF_Dict_AddNumber(system, "Supplement", 0);
        HPDF_Array descendants = HPDF_Array_New(pdf_->mmgr);
        HPDF_Dict_Add(f.unicode_font, "DescendantFonts", descendants);
        HPDF_Array_Add(descendants, f.descendant);
    }
    HPDF_Dict_AddName(f.descendant, "BaseFont", name.c_str());
    HPDF_Dict_Add(f.descendant, "FontDescriptor", f.def->descriptor);
    std::map<unsigned, int> widths;
    std::string glyph_map(2 * (f.used_codes.empty() ? 1 : f.used_codes.rbegin()->first + 1), '\0');
    for (const auto& [code, c] : f.used_codes) {
        const auto glyph = face_glyph(f, c);
        unsigned id = glyph ? glyph->id : 0;
        if (renumbered) {
            const auto it = new_glyph.find(id);
            id = it == new_glyph.end() ? 0 : it->second;
        }
        glyph_map[2 * code] = static_cast<char>(id >> 8);
        glyph_map[2 * code + 1] = static_cast<char>(id & 0xFF);
        widths[code] = glyph ? glyph->width : 0;
    }
    HPDF_Dict_AddNumber(f.descendant, "DW", 1000);
    HPDF_Dict_Add(f.descendant, "W", widths_array(pdf_->mmgr, widths));
    f.glyph_map = new_stream(f.glyph_map, glyph_map);
    if (f.glyph_map) HPDF_Dict_Add(f.descendant, "CIDToGIDMap", f.glyph_map);
    f.unicode_map = new_stream(f.unicode_map, to_unicode_cmap(f.used_codes, 2));
    if (f.unicode_map) HPDF_Dict_Add(f.unicode_font, "ToUnicode", f.unicode_map);
}

}  // namespace quillpress
