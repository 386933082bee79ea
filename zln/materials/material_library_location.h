#pragma once
// Where the generic material library lies: the first of four places that holds "texture_list.CSV".
#include <string>

namespace zln {

// The list file's path, or "" when no place holds it. Both search on every call.
std::string get_generic_texture_list_file();
// The folder that holds it, or "".
std::string get_generic_texture_folder();

}  // namespace zln
