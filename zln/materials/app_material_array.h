#pragma once
// The application material array: the model's materials as the material-style writer walks them,
// found by name and cross-referenced from TLK indices. One lives from load to unload.
#include <map>
#include <string>
#include <vector>

#include "zln/imaging/ximage.h"  // COLORREF

namespace zln {

// Colours and factors of one material as the renderer's editor keeps them.
struct cl_material_properties {
    COLORREF color = 0;
    COLORREF second_color = 0xFFFFFF;
    COLORREF third_color = 0xFFFFFF;
    double transparency = 0;
    double highlight_intensity = 0;
    double reserved_1 = 0;
    double reserved_2 = 0;
};

// One model material of the application material array.
struct cl_material_info {
    std::string display_name;
    std::string name;
    std::string uniq_mat_name;  // left empty by the reader
    std::string orig_mat_name;  // left empty by the reader
    int material_type = 0;
    int use_alpha = 0;
    COLORREF average_color = 0xFFFFFF;
    double second_texture_height = 1.0;
    double texture_width = 0;
    double texture_height = 0;
    int texture_width_int = 0;
    std::vector<int> tlk_indices;  // empty in every record this system makes
    bool renderer_saved = false;
    std::string size_text;
    bool is_model_material = false;
    std::string empty_text;
    std::string color_text;
    cl_material_properties material_properties;
    bool set_daylight = false;
    double glow_intensity = 0;
};

struct CL_TLK_info {
    int apm_index = -1;  // an index into the application material array
    std::string source;
};

class cl_app_material_array {
public:
    // Appends a copy, maps its twice url-decoded name to it and records its TLK indices; its index.
    int add_app_material(const cl_material_info& info);
    // An application-material index at or past the count is reported as a program error and changes nothing.
    void set_TLK_to_APM_cross_reference(int tlk_index, int apm_index, const std::string& source);
    void clear();

    // The element at the index; outside the array std::invalid_argument.
    const cl_material_info& at(int index) const;
    int count() const { return static_cast<int>(materials.size()); }

    std::vector<cl_material_info> materials;
    std::map<std::string, int> name_to_index;  // keyed by the name url-decoded twice
    std::vector<CL_TLK_info> tlk_table;        // indexed by TLK index
    std::vector<int> reserved_indices;         // stays empty
};

// The process-wide array, made on first use.
cl_app_material_array& application_material_array();

// Rebuilds the application material array from the active model's materials.
void fill_wizard_app_materials_array();

}  // namespace zln
