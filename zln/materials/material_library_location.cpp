#include "zln/materials/material_library_location.h"

#include <utility>

#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/registry_access.h"

namespace zln {
namespace {

// The folder and list file of the first place that holds the list; both "" when none does. Registry
// values name Windows-form folders, which the file functions take as they are.
std::pair<std::string, std::string> find_generic_library_mllo() {
    std::string places[4] = {
        get_application_folder() + "/appl/texture",
        get_string_from_registry("HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelnor Systems\\ov_support_files", "", true) +
            "/ZLN Material Libraries/Generic",
        get_string_from_registry("HKEY_LOCAL_MACHINE\\SOFTWARE\\Calverin\\Pennacle\\Location", "", true),
        "",
    };
    std::string pennarix = get_string_from_registry("HKEY_LOCAL_MACHINE\\SOFTWARE\\Calverin\\Pennarix\\Location", "", true);
    if (!pennarix.empty()) places[3] = pennarix + "/Materials";
    for (const auto& place : places) {
        if (place.empty()) continue;
        std::string file = with_trailing_separator(place) + "texture_list.CSV";
        if (does_file_exist(file, "", true)) return {place, file};
    }
    return {};
}

}  // namespace

std::string get_generic_texture_list_file() { return find_generic_library_mllo().second; }
std::string get_generic_texture_folder() { return find_generic_library_mllo().first; }

}  // namespace zln
