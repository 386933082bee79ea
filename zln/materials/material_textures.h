#pragma once
// The three process-wide library lists (generic, Cindra, manufacturer) and the category list. They are
// built empty at load and nothing fills them, so every library-entry reference finds no entry.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zln {

// One entry of a library list.
struct cl_material_texture {
    std::array<std::string, 6> texts;
    std::int32_t number = -1;
    std::string text_7;
    std::string image_path;       // preview or texture image
    std::string pack_path;        // the zip image pack holding the image
    std::string text_10;
    std::string image_file_name;  // a member of the pack, or a file of the generic library's "Images"
    std::string text_12;
    std::string text_13;
    std::string text_14;
    std::string texture_file_name;  // below a "Textures" folder
    std::string name;
    std::string text_17;
    std::int32_t value_1 = 0;
    std::array<std::int64_t, 2> values_2{};
    double scale_x = 1.0;
    double scale_y = 1.0;
    std::array<std::int64_t, 4> values_3{};  // the second holds the entry's COLORREF
    std::int32_t value_4 = 0;
    double value_5 = 0.05;
    std::array<std::int64_t, 3> values_6{};
};

struct cl_material_texture_category {
    std::string name;
    std::string text;
};

std::vector<cl_material_texture>& generic_material_list();
std::vector<cl_material_texture>& cindra_material_list();
std::vector<cl_material_texture>& manufacturer_material_list();
std::vector<cl_material_texture_category>& material_category_list();
// Builds the four lists (the load set's row), so that they are destroyed after everything that reads them.
void build_material_lists();

}  // namespace zln
