/*
 * Opens a font file with HarfBuzz and answers three kinds of question about it: the glyph and
 * width of a character, the style recorded in its tables, and a smaller font holding just the
 * glyphs in use. All of them work on the face and font opened by the constructor and leave them
 * unchanged. A caller would look up glyphs first, gather their ids, and then ask for the subset,
 * whose map tells the new id of each.
 */
#include "quillpress/pdf_kit/font_subset.h"

#include <hb-subset.h>
#include <hb.h>

#include <cstdint>

namespace quillpress {

// Owns both HarfBuzz objects. The units per em start at a value above 0 because widths are divided
// by them.
struct cl_font_face::handles {
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    unsigned units_per_em = 1000;
    ~handles() {
        hb_font_destroy(font);
        hb_face_destroy(face);
    }
};

cl_font_face::cl_font_face(const std::string& file, int index) : h_(std::make_unique<handles>()) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
    // Without the file, an empty face: every look-up finds nothing, every subset fails.
    h_->face = hb_face_create(blob ? blob : hb_blob_get_empty(), static_cast<unsigned>(index < 0 ? 0 : index));
    // The face holds its own reference to the data, so the local one is given up here.
    hb_blob_destroy(blob);
    h_->font = hb_font_create(h_->face);
    const unsigned upem = hb_face_get_upem(h_->face);
    if (upem > 0) h_->units_per_em = upem;
}

cl_font_face::~cl_font_face() = default;

std::optional<cl_face_glyph> cl_font_face::glyph(char32_t c) const {
    hb_codepoint_t id = 0;
    // Glyph 0 is the font's shape for missing characters, so it counts as not found and the caller
    // can try another font.
    if (!hb_font_get_nominal_glyph(h_->font, c, &id) || id == 0) return std::nullopt;
    // As libharu counts a width: font units to thousandths, the fraction dropped.
    const auto advance = static_cast<long>(hb_font_get_glyph_h_advance(h_->font, id));
    // A new HarfBuzz font is scaled to its units per em, so the advance is in font units: 1229 of
    // 2048 gives 600.09, kept as 600.
    return cl_face_glyph{id, static_cast<int>(advance * 1000 / static_cast<long>(h_->units_per_em))};
}

namespace {

// A big-endian field of a font table; 0 past its end.
unsigned table_field(hb_blob_t* blob, unsigned offset, unsigned bytes) {
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    if (!data || offset + bytes > length) return 0;
    unsigned value = 0;
    // The cast keeps bytes from 0x80 up from being sign-extended. The bytes 0x01 0x90 give 0x0190,
    // which is 400; four bytes are the most that fit.
    for (unsigned i = 0; i < bytes; ++i) value = value << 8 | static_cast<unsigned char>(data[offset + i]);
    return value;
}

// Holds one reference to a table for the length of a scope. A missing table gives an empty blob,
// so its fields read as 0. It must not be copied, since each copy would release the same
// reference.
struct font_table {
    hb_blob_t* blob;
    font_table(hb_face_t* face, const char* tag) : blob(hb_face_reference_table(face, hb_tag_from_string(tag, 4))) {}
    ~font_table() { hb_blob_destroy(blob); }
    unsigned field(unsigned offset, unsigned bytes) const { return table_field(blob, offset, bytes); }
    bool present() const { return hb_blob_get_length(blob) > 0; }
};

}  // namespace

cl_face_style cl_font_face::style() const {
    cl_face_style style;
    const font_table os2(h_->face, "OS/2"), post(h_->face, "post"), head(h_->face, "head");
    if (os2.present()) {
        // A weight outside 1 to 1000 leaves the default of the style.
        if (const unsigned weight = os2.field(4, 2); weight >= 1 && weight <= 1000) style.weight = static_cast<int>(weight);
        // The family class names serif kinds (1 to 5, 7) and sans serif (8); without it, the PANOSE
        // serif style of a text face: 2 to 10 serifs, 11 to 13 sans serif.
        const unsigned family_class = os2.field(30, 1);
        const unsigned panose_family = os2.field(32, 1), panose_serif = os2.field(33, 1);
        if (family_class != 0) style.serif = (family_class >= 1 && family_class <= 5) || family_class == 7;
        else style.serif = panose_family == 2 && panose_serif >= 2 && panose_serif <= 10;
        style.fixed_pitch = panose_family == 2 && os2.field(35, 1) == 9;  // PANOSE proportion: monospaced
        style.italic = (os2.field(62, 2) & 0x201) != 0;  // fsSelection: italic, oblique
    }
    // This can only switch fixed pitch on; a 0 here does not undo what PANOSE said.
    if (post.field(12, 4) != 0) style.fixed_pitch = true;
    // A 16.16 fixed-point number.
    style.italic_angle = static_cast<std::int32_t>(post.field(4, 4)) / 65536.0;
    // Either table is enough to make the face italic, so a font without an OS/2 table can still be
    // recognised.
    if (head.field(44, 2) & 0x2) style.italic = true;  // macStyle: italic
    return style;
}

// Builds an input, a plan and the cut font in turn, freeing each when the next no longer needs it.
// Any failing step gives nothing, and so does an empty result.
std::optional<cl_font_subset> cl_font_face::subset(const std::vector<unsigned>& glyphs,
                                                   const std::vector<char32_t>& characters) const {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) return std::nullopt;
    hb_set_t* glyph_set = hb_subset_input_glyph_set(input);
    for (unsigned g : glyphs) hb_set_add(glyph_set, g);
    hb_set_t* unicode_set = hb_subset_input_unicode_set(input);
    // Characters are added beside the glyph ids so that the new font also keeps its character map
    // for them; they bring in their own glyphs too.
    for (char32_t c : characters) hb_set_add(unicode_set, c);
    // Layout tables would only bring more glyphs in (ligatures, alternates) that no text here draws.
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "morx", "kerx", "vhea", "vmtx"})
        hb_set_add(dropped, hb_tag_from_string(tag, -1));
    hb_subset_plan_t* plan = hb_subset_plan_create_or_fail(h_->face, input);
    // The plan has taken what it needs from the input, so the input can go now, whether or not the
    // plan was made.
    hb_subset_input_destroy(input);
    if (!plan) return std::nullopt;
    std::optional<cl_font_subset> result;
    if (hb_face_t* cut = hb_subset_plan_execute_or_fail(plan)) {
        hb_blob_t* blob = hb_face_reference_blob(cut);
        unsigned length = 0;
        const char* data = hb_blob_get_data(blob, &length);
        if (data && length > 0) {
            result.emplace();
            // The bytes are copied because the blob is released below.
            result->data.assign(data, length);
            // The map belongs to the plan, which is why the plan is destroyed last. Glyphs are
            // renumbered without gaps: if 36 and 68 are the only ones kept beside glyph 0, they
            // become 1 and 2.
            const hb_map_t* mapping = hb_subset_plan_old_to_new_glyph_mapping(plan);
            // A glyph that the font does not have gets no entry, so a caller must look an id up
            // before using it.
            for (unsigned g : glyphs)
                if (hb_map_has(mapping, g)) result->new_glyph[g] = hb_map_get(mapping, g);
        }
        hb_blob_destroy(blob);
        hb_face_destroy(cut);
    }
    hb_subset_plan_destroy(plan);
    return result;
}

}  // namespace quillpress
