#pragma once
// The component and material name files: SketchUp's component and material folders listed into
// "ZLR_components.csv" and "ZLR_materials.csv" in the product's data folder, which the component
// category tree and the material library read. Paths here are in our '/' form; the sort keys use '\',
// so that files sort as the stored name files have them.
#include <string>
#include <vector>

namespace zln {

// One listed component file; cl_skm_file is the same for a material file.
struct cl_skp_file {
    int level = 0;              // position of the top folder it was found under
    std::string sfull;          // spath0, "/ /", sname0: a folder's own files before its subfolders
    std::string sbase_folder;   // full path of the top folder
    std::string sort_key;       // "%8d:%s" of level and sfull, lower-cased, with '\' separators
    std::string skp_file_name;  // file name with extension, as found
    std::string spath0;         // the folder that holds the file
    std::string sname0;         // file name without extension
};
using cl_skm_file = cl_skp_file;

struct cl_skp_folder {
    std::string folder;
    bool own_folder = false;  // the product's own components folder (informational)
};
using cl_skm_folder = cl_skp_folder;

// SketchUp's components folder, corrected when it holds no components; also reads SketchUp's own
// setting of it into "sff_skp_support_components_folder".
std::string get_skp_component_paths();

// Writes the name file when it is missing or rebuild is set. False only when the file existed and was
// left alone; true otherwise, also when it could not be written (the error is shown, the old file stays).
bool get_skp_files(bool rebuild);
bool get_skm_files(bool rebuild);
std::string get_skp_files_csv_name();
std::string get_skm_files_csv_name();

// Lists one top folder and everything below it; always true.
bool get_skp_files2(int position, std::vector<cl_skp_folder>& folders, std::vector<cl_skp_file>& files,
                    const cl_skp_folder& top, const std::string& base);
bool get_skm_files2(int position, std::vector<cl_skm_folder>& folders, std::vector<cl_skm_file>& files,
                    const cl_skm_folder& top, const std::string& base);

// The folder or one below it holds a file ending in ".skp" (any case); links to folders are not followed.
bool folder_has_skp_files(const std::string& folder);

// SketchUp's component folder setting in its preferences file (the "Components" entry after
// "File Locations"); "" when the file has none. Each line read is traced.
std::string read_preferences_components_folder(const std::string& preferences_path);

}  // namespace zln
