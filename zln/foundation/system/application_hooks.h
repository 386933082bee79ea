#pragma once
// What the foundation's folder, file and profile functions ask of the edition record, the application
// object, the typed globals and the translation table. The subsystems that own those fill the hooks when
// they start; until then (and in tests) the defaults below answer: edition texts from a small table that
// set_edition_text fills, globals from the process-wide table, texts through the translation table, no
// version date.
#include <functional>
#include <string>

namespace zln {

// The fields of the current edition record that the foundation reads (or, for application_folder, caches).
enum class edition_field {
    folder_name,         // product word of the documents and application-data sub-folders
    vendor,              // company word
    support_folder,      // from the module folder to the application folder, such as "../" or ""
    display_name,
    application_folder,  // cache of the folder found from the module file
    version_text,
    build_code,
    product_code,
    short_code,
    version_version,
    sketchup_version,
};

struct application_hooks {
    std::function<std::string(edition_field)> edition_text;
    std::function<void(edition_field, const std::string&)> set_edition_text;
    std::function<std::string()> application_folder_override;  // the application object's, set from Ruby
    std::function<std::string(const std::string& name)> string_global;
    std::function<int(const std::string& name)> int_global;
    std::function<std::string(const std::string& text)> translate;
    std::function<std::string()> module_file_path;  // the library's own file; "" when it cannot be found
    std::function<std::string()> version_date_text;  // the edition's version date, for the support information
};

application_hooks& get_application_hooks();
// Back to the defaults, with an empty edition table and no override (tests).
void reset_application_hooks();

// Shorthands that go through the hooks.
std::string edition_text(edition_field field);
void set_edition_text(edition_field field, const std::string& value);
std::string translate_text(const std::string& text);

// The file of the loaded module that holds this code, found through the dynamic loader.
std::string get_own_module_file_path();

}  // namespace zln
