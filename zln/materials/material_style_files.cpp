// The material style folder and the counting of style members.
#include "zln/materials/material_style_files.h"

#include <filesystem>
#include <system_error>

#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/ascii_text.h"

namespace zln {

std::string get_material_style_folder() {
    const std::string folder = get_appdata_zln_folder() + "/Material Styles";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) zln_mkdir(folder);
    global_variables().set_global_String("slu_material_style_folder", folder, 0);
    return folder;
}

int count_files_with_extension(const std::string& folder, const std::string& extension) {
    const std::string wanted = to_lower_ascii(extension);
    int count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind_error;
        if (!it->is_regular_file(kind_error)) continue;
        const std::string name = to_lower_ascii(it->path().filename().string());
        if (name.size() >= wanted.size() && name.compare(name.size() - wanted.size(), wanted.size(), wanted) == 0) ++count;
    }
    return count;
}

}  // namespace zln
