/*
 * Keeps the library lists and the category list as function statics, each created on first use;
 * one call touches them all, so that, being destroyed in reverse order, they outlive statics
 * completed later.
 */
#include "zln/materials/material_textures.h"

namespace zln {

std::vector<cl_material_texture>& generic_material_list() {
    static std::vector<cl_material_texture> list;
    return list;
}

std::vector<cl_material_texture>& cindra_material_list() {
    static std::vector<cl_material_texture> list;
    return list;
}

std::vector<cl_material_texture>& manufacturer_material_list() {
    static std::vector<cl_material_texture> list;
    return list;
}

std::vector<cl_material_texture_category>& material_category_list() {
    static std::vector<cl_material_texture_category> list;
    return list;
}

void build_material_lists() {
    generic_material_list();
    cindra_material_list();
    manufacturer_material_list();
    material_category_list();
}

}  // namespace zln
