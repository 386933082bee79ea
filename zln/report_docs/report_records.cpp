/*
 * Moves report records between the global variable table, the model and lists held in memory.
 * Numbered buttons and area materials are reached through sets of global names built from their
 * number. Materials are read through Ruby calls into one list that each read fills anew. Fonts go
 * from the shared parallel arrays into font records and from there to the globals. Both shared
 * stores are function statics, so callers work on the same object.
 */
#include "zln/report_docs/report_records.h"

#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {

// The names are matched to the record's members by position, so their order must follow its
// declaration. Button 3 uses "i3dpdf_button_wid_3" but "i3dpdf_button_hgt3".
pdf_button_globals get_pdf_button_globals(int n) {
    // The height's name has no underscore before the number.
    return {format("i3dpdf_button_type_%d", n), format("s3dpdf_button_name_%d", n), format("s3dpdf_button_data_%d", n),
            format("i3dpdf_button_wid_%d", n),  format("i3dpdf_button_hgt%d", n),   format("i3dpdf_button_x_%d", n),
            format("i3dpdf_button_y_%d", n)};
}

void cl_report_font::save_to_globals() const {
    auto& table = global_variables();
    // The prefix makes "font_" appear twice in the stored names: a font named "title" keeps its
    // face in "tplan_font_font_title_face".
    std::string key = "font_" + name;
    table.set_global_String(format("tplan_font_%s_%s", key, "face"), face, 0);
    table.set_global_int(format("itplan_font_%s_%s", key, "font_height"), size, 0);
    table.set_global_int(format("itplan_font_%s_%s", key, "weight"), weight, 0);
    table.set_global_int(format("itplan_font_%s_%s", key, "ital"), italic, 0);
    table.set_global_int(format("itplan_font_%s_%s", key, "color"), color, 0);
}

area_material_globals get_area_material_globals(int n) {
    return {format("szl_area_matl_%d", n),        format("szl_area_matl_name_%d", n),   format("szl_area_matl_desc_%d", n),
            format("rzl_value_per_unit_%d", n),   format("izl_area_bymatl_mode_%d", n), format("szl_area_name_field_%d", n),
            format("szl_area_desc_field_%d", n),  format("szl_area_value_field_%d", n), format("szl_area_field_name_%d", n)};
}

std::vector<model_material>& model_material_list() {
    static std::vector<model_material> list;
    return list;
}

int read_model_materials() {
    auto& list = model_material_list();
    // Cleared before the model is asked for, so that no model leaves an empty list and not the
    // last model's materials.
    list.clear();
    VALUE model = get_active_model();
    if (NIL_P(model)) return 0;
    VALUE materials = cl_ruby::run_func0(model, "materials");
    if (NIL_P(materials)) return 0;
    int count = cl_ruby::value_to_int(cl_ruby::run_func0(materials, "length"));
    for (int i = 0; i < count; ++i) {
        VALUE material = ruby_array_at(materials, i);
        if (NIL_P(material)) continue;
        list.push_back({value_to_CString(cl_ruby::run_func0(material, "name")),
                        value_to_CString(cl_ruby::run_func0(material, "display_name"))});
    }
    // This is the host's count, nil entries included, so it can exceed the list's size; index the
    // list by its own size.
    return count;
}

pdf_shared_arrays& get_pdf_shared_arrays() {
    static pdf_shared_arrays arrays;
    return arrays;
}

// Entry i of each list belongs to font i. A list that is too short leaves that font's earlier
// value, which is still saved with the rest. Sizes arrive as text, so "12" is stored as 12.
void set_report_fonts_from_lists() {
    auto& arrays = get_pdf_shared_arrays();
    const auto& faces = arrays.texts[0];
    const auto& sizes = arrays.texts[1];
    const auto& weights = arrays.numbers[0];
    const auto& italics = arrays.numbers[1];
    for (std::size_t i = 0; i < arrays.report_fonts.size(); ++i) {
        cl_report_font& font = arrays.report_fonts[i];
        if (i < faces.size()) font.face = faces[i];
        if (i < weights.size()) font.weight = weights[i];
        if (i < italics.size()) font.italic = italics[i];
        if (i < sizes.size()) font.size = atoi_text(sizes[i]);
        font.save_to_globals();
    }
}

}  // namespace zln
