#pragma once
// Material styles on disk: named sets of a model's materials kept as archives in category folders below
// the user's application data.
#include <string>

namespace zln {

// The folder of the style tree ("ZLN/Material Styles" below the roaming application data), made when
// missing and stored in `slu_material_style_folder`.
std::string get_material_style_folder();

// The number of files (not folders) directly in the folder whose name ends with the extension, letter
// case ignored; 0 for a folder that cannot be read.
int count_files_with_extension(const std::string& folder, const std::string& extension);

// The style file of the name in the category below the style folder: '/' and '\\' in the category are
// folder levels; empty, "." and ".." levels are dropped, so the file stays below the style folder.
std::string material_style_path(const std::string& category, const std::string& name);

// Saves the model's materials as a style, asking for its name and category first.
void save_material_style();

// Writes the model's materials (and their thumbnails) into the folder for the style at the path.
void save_material_style_files_to_folder(const std::string& folder, const std::string& style_path,
                                         const std::string& style_name);

// Loads the style at the path into the model; always false.
bool load_material_style(const std::string& style_path);

}  // namespace zln
