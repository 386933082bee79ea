#pragma once
// Material styles on disk: named sets of a model's materials kept as archives in category folders below
// the user's application data.
#include <cstddef>
#include <string>

namespace zln {

class cl_zip_file;

// The most members a style archive may hold: a material file and a thumbnail for each of 5,000 materials,
// and the model picture.
inline constexpr std::size_t max_style_members = 10001;

// Why the open archive is refused as a style: more members than a style may hold, or members that add up
// to more than an archive may unpack to (zip_archive.h); "" when it is within both.
std::string style_archive_problem(const cl_zip_file& archive);

// The folder of the style tree ("ZLN/Material Styles" below the roaming application data), made when
// missing and stored in `slu_material_style_folder`.
std::string get_material_style_folder();

// The number of files (not folders) directly in the folder whose name ends with the extension, letter
// case ignored; 0 for a folder that cannot be read.
int count_files_with_extension(const std::string& folder, const std::string& extension);

// The style file of the name in the category below the style folder: '/' and '\\' in the category are
// folder levels; empty, "." and ".." levels are dropped, so the file stays below the style folder.
std::string material_style_path(const std::string& category, const std::string& name);

// The longest a style's name, and each level of its category, may be: a file name (with ".MatlStyle")
// or a folder name of 255 bytes is the most a file system takes, with room to spare. Counted in bytes
// of the UTF-8 text, so a letter outside plain ASCII counts as two to four.
inline constexpr std::size_t max_style_name_bytes = 240;

// Why the name (made a valid file name) or the category cannot name a style file: a name or a category
// level longer than the limit, or a path longer than a path may be; "" when they can. The text is ready
// to show.
std::string style_name_problem(const std::string& category, const std::string& name);

// Saves the model's materials as a style, asking for its name and category first.
void save_material_style();

// Writes the model's materials (and their thumbnails) into the folder for the style at the path, after the
// members of the style's old file there; "" when every file was written whole, otherwise why not (an old
// style that cannot be unpacked, a file cut short).
std::string save_material_style_files_to_folder(const std::string& folder, const std::string& style_path,
                                                const std::string& style_name);

// Loads the style at the path into the model; always false.
bool load_material_style(const std::string& style_path);

}  // namespace zln
