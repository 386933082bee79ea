// The application material array and its filling from the active model's materials.
#include "zln/materials/app_material_array.h"

#include <stdexcept>

#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/url_encoding.h"
#include "zln/foundation/trace/trace.h"
#include "zln/materials/model_materials.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"

namespace zln {

// Appends a copy of the material and returns its index. Names are decoded twice for the lookup, so
// a%2520b becomes a%20b and then "a b"; if two materials decode to the same name, the later index
// replaces the earlier.
int cl_app_material_array::add_app_material(const cl_material_info& info) {
    int index = count();
    materials.push_back(info);
    name_to_index[url_decode(url_decode(info.name))] = index;
    // Runs after the push, because set_TLK_to_APM_cross_reference refuses an index that is not yet
    // below count().
    for (int tlk : info.tlk_indices)
        if (tlk >= 0) set_TLK_to_APM_cross_reference(tlk, index, "add_app_material");
    return index;
}

// Records which application material a tlk_index stands for, together with the source that said
// so. A later call for the same tlk_index overwrites the earlier one.
void cl_app_material_array::set_TLK_to_APM_cross_reference(int tlk_index, int apm_index, const std::string& source) {
    if (apm_index >= count()) {
        ZLN_TRACE("cl_app_material_array::set_TLK_to_APM_cross_reference", 4, 0);
        trace("APM_mat_index out of range: %d (%d)", apm_index, count());
        return;
    }
    if (tlk_index < 0) return;
    // Grows the table just far enough: index 5 on an empty table makes six slots, the first five
    // holding default values.
    if (tlk_index >= static_cast<int>(tlk_table.size())) tlk_table.resize(static_cast<size_t>(tlk_index) + 1);
    tlk_table[static_cast<size_t>(tlk_index)] = {apm_index, source};
}

// Both go together, since the indices in name_to_index refer to positions in materials. tlk_table
// is not touched.
void cl_app_material_array::clear() {
    name_to_index.clear();
    materials.clear();
}

// The reference is into materials, so it must not be kept across clear().
const cl_material_info& cl_app_material_array::at(int index) const {
    if (index < 0 || index >= count()) throw std::invalid_argument("application material index out of range");
    return materials[static_cast<size_t>(index)];
}

// One array for the whole program, built on the first call; callers share it and its changes.
cl_app_material_array& application_material_array() {
    static cl_app_material_array array;
    return array;
}

// Rebuilds the shared array from the active model. It is cleared before the model is looked up, so
// without a model it ends up empty instead of keeping old materials.
void fill_wizard_app_materials_array() {
    zln_mkdir(model_material_image_folder());
    cl_app_material_array& array = application_material_array();
    array.clear();
    VALUE model = get_active_model();
    if (NIL_P(model)) return;
    VALUE materials = cl_ruby::get_class_member(model, "materials");
    if (NIL_P(materials)) return;
    int length = cl_ruby::get_class_member_int(materials, "length");
    for (int i = 0; i < length; ++i) {
        VALUE material = ruby_array_at(materials, i);
        // A skipped material leaves no gap, so array indices can fall behind i: if item 1 is nil,
        // item 2 gets index 1.
        if (NIL_P(material)) continue;
        // Drops the top byte, leaving the three colour bytes of a COLORREF.
        COLORREF color = cl_ruby::get_class_member_COLORREF(material, "color") & 0xFFFFFF;
        double alpha = cl_ruby::get_class_member_double(material, "alpha");
        cl_material_info info;
        info.name = cl_ruby::get_class_member_CString(material, "name");
        info.display_name = cl_ruby::get_class_member_CString(material, "display_name");
        VALUE texture = cl_ruby::get_class_member(material, "texture");
        info.material_type = cl_ruby::get_class_member_int(material, "materialType");
        info.use_alpha = RTEST(cl_ruby::get_class_member(material, "use_alpha?")) ? 1 : 0;
        info.set_daylight = cl_ruby::get_skp_attribute_bool(material, material_dictionary, "set_daylight", false);
        info.glow_intensity = cl_ruby::get_skp_attribute_double(material, material_dictionary, "Glow_intensity", 0);
        double highlight = cl_ruby::get_skp_attribute_double(material, material_dictionary, "Highlight_intensity", 0);
        {
            ZLN_TRACE("fill_wizard_app_materials_array", 0, 0);
            trace("illumination_factor: %g", info.glow_intensity);
        }
        if (!NIL_P(texture)) {
            info.average_color = cl_ruby::get_class_member_COLORREF(texture, "average_color");
            info.texture_height = cl_ruby::get_class_member_double(texture, "height");
            info.texture_width = cl_ruby::get_class_member_double(texture, "width");
        }
        info.is_model_material = true;
        // Must follow the texture block, which sets both sizes.
        info.size_text = format("Width: %g Height: %g", info.texture_width, info.texture_height);
        info.color_text = format("%d", static_cast<int>(color));
        info.texture_width_int = static_cast<int>(info.texture_width);
        info.material_properties.color = color;
        // Alpha is opacity, so 0.25 becomes a transparency of 0.75.
        info.material_properties.transparency = 1 - alpha;
        info.material_properties.highlight_intensity = highlight;
        // The saved mark is looked up only for a material with neither daylight nor glow.
        if (!info.set_daylight && info.glow_intensity == 0 &&
            cl_ruby::get_skp_attribute_bool(material, material_dictionary, "OVvYq Material Saved", false))
            info.renderer_saved = true;
        array.add_app_material(info);
    }
}

}  // namespace zln
