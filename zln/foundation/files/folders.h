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
std::string get_temporary_directory();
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
