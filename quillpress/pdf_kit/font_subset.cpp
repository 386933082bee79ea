#include "quillpress/pdf_kit/font_subset.h"

#include <hb-subset.h>
#include <hb.h>

namespace quillpress {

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
    hb_blob_destroy(blob);
    h_->font = hb_font_create(h_->face);
    const unsigned upem = hb_face_get_upem(h_->face);
    if (upem > 0) h_->units_per_em = upem;
}

cl_font_face::~cl_font_face() = default;

std::optional<cl_face_glyph> cl_font_face::glyph(char32_t c) const {
    hb_codepoint_t id = 0;
    if (!hb_font_get_nominal_glyph(h_->font, c, &id) || id == 0) return std::nullopt;
    // As libharu counts a width: font units to thousandths, the fraction dropped.
    const auto advance = static_cast<long>(hb_font_get_glyph_h_advance(h_->font, id));
    return cl_face_glyph{id, static_cast<int>(advance * 1000 / static_cast<long>(h_->units_per_em))};
}

std::optional<cl_font_subset> cl_font_face::subset(const std::vector<unsigned>& glyphs,
                                                   const std::vector<char32_t>& characters) const {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) return std::nullopt;
    hb_set_t* glyph_set = hb_subset_input_glyph_set(input);
    for (unsigned g : glyphs) hb_set_add(glyph_set, g);
    hb_set_t* unicode_set = hb_subset_input_unicode_set(input);
    for (char32_t c : characters) hb_set_add(unicode_set, c);
    // Layout tables would only bring more glyphs in (ligatures, alternates) that no text here draws.
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "morx", "kerx", "vhea", "vmtx"})
        hb_set_add(dropped, hb_tag_from_string(tag, -1));
    hb_subset_plan_t* plan = hb_subset_plan_create_or_fail(h_->face, input);
    hb_subset_input_destroy(input);
    if (!plan) return std::nullopt;
    std::optional<cl_font_subset> result;
    if (hb_face_t* cut = hb_subset_plan_execute_or_fail(plan)) {
        hb_blob_t* blob = hb_face_reference_blob(cut);
        unsigned length = 0;
        const char* data = hb_blob_get_data(blob, &length);
        if (data && length > 0) {
            result.emplace();
            result->data.assign(data, length);
            const hb_map_t* mapping = hb_subset_plan_old_to_new_glyph_mapping(plan);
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
