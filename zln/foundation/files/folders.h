#pragma once
// The folder functions every subsystem finds its files through. Folders carry no trailing separator
// except the temporary folder and the application folder found from the module file.
#include <string>

namespace zln {

// Standard folders.
std::string get_appdata_folder();
std::string get_local_appdata_folder();
// The folder of application data that all users share (read only).
std::string get_common_appdata_folder();
std::string get_my_documents_folder();
// The temporary folder, ending in a separator. One that cannot be made is reported once, with the
// system's reason, and the folder is returned all the same (files in it then fail at once).
std::string get_temporary_directory();
// How many failures of the temporary folder have been reported, so a caller that fails for the same
// cause can tell whether the user has just been told.
int temporary_folder_failures_reported();
// True when the file is in a temporary folder that get_temporary_directory reported it cannot make.
bool is_in_unusable_temporary_folder(const std::string& path);
std::string get_program_files();

// Product folders below them, made when missing.
std::string get_appdata_zln_folder();
std::string get_appdata_product_folder();
std::string get_my_documents_product_folder();
std::string get_my_documents_zln_folder();
std::string get_project_folder();
std::string get_reports_folder();

// Installation.
std::string get_dll_folder();
std::string get_product_location(const std::string& company, const std::string& product);
std::string get_installation_folder();
std::string get_application_folder();

std::string get_full_file_name(const std::string& sub_folder, const std::string& appl_word, const std::string& name);

// Forgets the module folder and product location, as a fresh load would have them (tests).
void reset_folder_caches();

}  // namespace zln
