#pragma once
// Small file-system operations: existence tests, making and removing folders, clearing folder trees.
// Every function accepts '/' and '\'. Listings and deletions never follow a symbolic link.
#include <string>

namespace zln {

bool does_file_exist(const std::string& path, const std::string& description, bool silent);
bool does_folder_exist(const std::string& path);
// The absolute path of an existing file or folder; "" when it does not exist.
std::string get_full_path_name(const std::string& path);

int zln_mkdir(const std::string& path);
bool make_folder(const std::string& folder, const std::string& description);
int create_folder_path(const std::string& path);
int zln_make_sure_directory_exists(const std::string& path);
int remove_file(const std::string& path);
void clear_folder(const std::string& folder, bool recursive, const std::string& ending);
int delete_folder_tree(const std::string& folder);

}  // namespace zln
