#pragma once
// The active model's materials read for the material browser's "In Model" list.
#include <string>
#include <vector>

#include "zln/materials/material_libtree.h"

namespace zln {

// The renderer's attribute dictionary on a SketchUp material; read, never written here.
inline constexpr const char* material_dictionary = "Lumetra_material";

// "MODEL_MATERIAL_IMAGES" under the temporary folder: the thumbnails of the model's textured materials.
std::string model_material_image_folder();
// The image of the named material in that folder: the name url-encoded and made one plain file name.
std::string model_material_image_path(const std::string& folder, const std::string& name);
// The top-left square of the image, as many pixels wide as its shorter side.
cl_ximage top_left_square(const cl_ximage& image);

// Empties materials and refills it from the active model: "*Default Material" first (only for the
// filter "" or "All"), then each material the class filter keeps. view_mode 1 (thumbnails) also makes
// a square JPEG image of every textured material in the image folder.
void fill_model_materials_array(std::vector<cl_material_libtree_material>& materials, int view_mode,
                                const std::string& class_filter);

}  // namespace zln
