/*
 * Supplies the member-by-member copy behind the copy constructor and assignment of a material
 * entry.
 */
#include "zln/materials/material_libtree.h"

namespace zln {

// A field added to the class is lost on copying until it is listed here. Assignment leaves the
// target's own images in place. The class has no move constructor, so a vector that reallocates
// also copies its entries through this function, and images loaded into them are gone afterwards,
// while list_item and image_index survive.
void cl_material_libtree_material::copy_values(const cl_material_libtree_material& other) {
    name = other.name;
    display_name = other.display_name;
    info_text = other.info_text;
    base_material = other.base_material;
    xml_file_name = other.xml_file_name;
    is_model_material = other.is_model_material;
    has_image = other.has_image;
    textured = other.textured;
    x_scale = other.x_scale;
    y_scale = other.y_scale;
    color = other.color;
    alpha = other.alpha;
    is_saved = other.is_saved;
    folder = other.folder;
    file_name = other.file_name;
    reserved_text_1 = other.reserved_text_1;
    reserved_text_2 = other.reserved_text_2;
    highlight_intensity = other.highlight_intensity;
    set_daylight = other.set_daylight;
    reserved_flag_1 = other.reserved_flag_1;
    glow_intensity = other.glow_intensity;
    glow_power = other.glow_power;
    self_glow_intensity = other.self_glow_intensity;
    light_channel = other.light_channel;
    translucency = other.translucency;
    ior = other.ior;
    reserved_number = other.reserved_number;
    image_path = other.image_path;
    reserved_flag_3 = other.reserved_flag_3;
    assigned_fullpath = other.assigned_fullpath;
    assigned_material = other.assigned_material;
    assigned_display_name = other.assigned_display_name;
    reserved_text_4 = other.reserved_text_4;
    list_item = other.list_item;
    image_index = other.image_index;
}

}  // namespace zln
