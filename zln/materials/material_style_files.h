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

}  // namespace zln
