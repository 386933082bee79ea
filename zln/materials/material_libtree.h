#pragma once
// The material browser's tree data: one material entry (cl_material_libtree_material, the element of
// every material list of the library), one node of the library tree, and the tree of one browser.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zln/imaging/ximage.h"

namespace zln {

class cl_material_libtree_material {
public:
    cl_material_libtree_material() = default;
    // A copy leaves out both images, reserved_text_3 and reserved_flag_2: it starts with empty images.
    cl_material_libtree_material(const cl_material_libtree_material& other) { copy_values(other); }
    cl_material_libtree_material& operator=(const cl_material_libtree_material& other) {
        if (this != &other) copy_values(other);
        return *this;
    }

    std::string name;           // display name from a list file, SketchUp name of a model material
    std::string display_name;   // shown in the list, compared with the browser's current display name
    std::string info_text;
    std::string base_material;  // renderer base material
    std::string xml_file_name;  // renderer XML file
    bool is_model_material = false;
    bool has_image = false;     // image_path names an existing file
    bool textured = false;      // a model material with a texture
    double x_scale = 0;         // texture width
    double y_scale = 0;         // texture height
    COLORREF color = 0;         // red in the low byte
    double alpha = 1.0;         // 1.0 fully opaque
    bool is_saved = false;      // renderer settings were saved
    std::string folder;         // absolute, or relative to the product's data folder
    std::string file_name;      // the material's reference: file, image path or colour number
    std::string reserved_text_1;
    std::string reserved_text_2;
    double highlight_intensity = 0;
    bool set_daylight = false;
    bool reserved_flag_1 = false;
    bool reserved_flag_2 = false;  // not copied
    double glow_intensity = 0;
    double glow_power = 0;      // glow_intensity times 1700
    double self_glow_intensity = 0;
    std::int32_t light_channel = 0;
    double translucency = 0;
    double ior = 1.3;           // index of refraction
    double reserved_number = 1.0;
    std::string image_path;
    std::string reserved_text_3;  // not copied
    bool reserved_flag_3 = false; // read by the material editor
    std::string assigned_fullpath;     // the material Map/Replace assigned to this one
    std::string assigned_material;     // its reference
    std::string assigned_display_name;
    std::string reserved_text_4;
    std::int32_t list_item = -1;    // the entry's item in the list control showing it
    std::int32_t image_index = -1;  // its image in the Replace list's image list
    cl_ximage image;
    cl_ximage assigned_image;

private:
    void copy_values(const cl_material_libtree_material& other);
};

// One node of the library tree.
struct cl_material_libtree_item {
    std::string name;
    std::int32_t level = 0;  // 0 top level; a node's parent is the closest node before it one level up
    std::vector<cl_material_libtree_material> materials;
};

// The tree data of one browser.
class cl_material_libtree_data {
public:
    virtual ~cl_material_libtree_data() = default;

    std::vector<cl_material_libtree_item> items;  // in tree order
    // Position in the "In Model" node of the material looked for when the model materials were copied
    // into it; unchanged when that copy finds none.
    std::int32_t current_material_index = -1;
    // Reserved values the material library leaves at their reset values.
    std::array<std::string, 6> reserved_texts;
    std::array<std::int32_t, 4> reserved_values{};
    double reserved_scale = 1.0;
};

}  // namespace zln
