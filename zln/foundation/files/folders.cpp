/*
 * Works out where the program's folders are. User folders come from the platform and are made when
 * missing, and the ZLN, product, project and report folders are built on them. The installation
 * side starts from the module file's path, the registry and the edition texts. The module folder
 * and product location are cached here, while the application folder that was found is kept in the
 * edition text. get_full_file_name joins the application folder with a file's relative name.
 */
#include "zln/foundation/files/folders.h"

#include <string>

#include "platform/folders/known_folders.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/registry_access.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// An empty text means not found yet, so a lookup that yields nothing is tried again on the next
// call.
struct folder_caches {
    std::string module_folder;
    std::string product_location;
};

folder_caches& caches() {
    static folder_caches c;
    return c;
}

// A known folder as the shell gives it with its "create" flag: made when missing.
std::string created_known_folder(platform::known_folder which) {
    std::string folder = platform::get_known_folder_path(which);
    if (!folder.empty()) create_folder_path(folder);
    return folder;
}

// The search goes on behind the inserted text. "Program Files (x86)" contains "Program Files", so
// searching from the same place again would never end. The text to find must not be empty.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool holds_appl_folder(const std::string& folder) {
    return does_file_exist(with_trailing_separator(folder) + "appl", "", true);
}

}  // namespace

// The application folder is not forgotten here, since it is held in the edition text.
void reset_folder_caches() { caches() = {}; }

std::string get_appdata_folder() { return created_known_folder(platform::known_folder::appdata); }

std::string get_local_appdata_folder() { return created_known_folder(platform::known_folder::local_appdata); }

// Falls back step by step: the platform's documents folder, the registry value, the application
// data folder, and at last the temporary folder, which ends in a separator.
std::string get_my_documents_folder() {
    std::string folder = created_known_folder(platform::known_folder::documents);
    if (!folder.empty()) return folder;
    folder = get_string_from_registry(
        "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\Personal", "", false);
    if (!folder.empty()) return folder;
    folder = get_appdata_folder();
    return folder.empty() ? get_temporary_directory() : folder;
}

// Shared by every user and only read here, so it is never made.
std::string get_common_appdata_folder() {
    return platform::get_known_folder_path(platform::known_folder::common_appdata);
}

// The folder is returned even when it does not exist; the trace is then the only sign.
std::string get_program_files() {
    std::string folder = platform::get_known_folder_path(platform::known_folder::program_files);
    if (does_file_exist(folder, "Program Files", true)) return folder;
    ZLN_TRACE("get_program_files", 2, 0);
    trace("Cannot find Program Files");
    return folder;
}

std::string get_appdata_zln_folder() {
    std::string folder = format("%s/%s", get_appdata_folder(), "ZLN");
    // Making one level is enough, because get_appdata_folder has already tried to make the folder
    // above it.
    if (!does_file_exist(folder, "", true)) zln_mkdir(folder);
    return folder;
}

std::string get_appdata_product_folder() {
    std::string folder = format("%s/%s", get_appdata_folder(), edition_text(edition_field::folder_name));
    zln_make_sure_directory_exists(folder);
    return folder;
}

std::string get_my_documents_product_folder() {
    std::string folder = format("%s/%s", get_my_documents_folder(), edition_text(edition_field::folder_name));
    zln_make_sure_directory_exists(folder);
    return folder;
}

std::string get_my_documents_zln_folder() {
    std::string folder = format("%s/%s", get_my_documents_folder(), "ZLN");
    zln_make_sure_directory_exists(folder);
    return folder;
}

// A folder set by the application wins over the product folder. Only its last level is made, so a
// set folder whose parent is missing is returned without having been made.
std::string get_project_folder() {
    std::string folder = get_application_hooks().string_global("scomm_project_folder");
    if (folder.empty()) folder = get_appdata_product_folder();
    if (!does_file_exist(folder, "Project Folder", true)) zln_mkdir(folder);
    return folder;
}

// Only the value 1 selects the project folder; other values give the documents folder. The result
// is empty when the folder cannot be made, so callers have to test for that.
std::string get_reports_folder() {
    std::string folder = get_application_hooks().int_global("icomm_save_reports_to") == 1
                             ? get_project_folder() + "/Reports"
                             : get_my_documents_folder();
    return make_folder(folder, "Reports") ? folder : "";
}

std::string get_dll_folder() {
    auto& cache = caches().module_folder;
    if (cache.empty()) cache = parent_of_path(normalized_path(get_application_hooks().module_file_path()));
    return cache;
}

// Looks in the registry first and builds a path below Program Files when that gives nothing. The
// cached answer is not tied to the arguments: the first one found is returned until
// reset_folder_caches.
std::string get_product_location(const std::string& company, const std::string& product) {
    auto& cache = caches().product_location;
    if (cache.empty())
        cache = get_string_from_registry("HKEY_LOCAL_MACHINE\\Software\\" + company + "\\" + product + "_location", "", false);
    if (cache.empty()) cache = get_program_files() + "/" + company + "/" + product;
    return cache;
}

// The module's own place decides; the product location is returned only when the module path is
// unknown.
std::string get_installation_folder() {
    std::string location = without_trailing_separator(
        get_product_location(edition_text(edition_field::vendor), edition_text(edition_field::folder_name)));
    std::string module = normalized_path(get_application_hooks().module_file_path());
    if (module.empty()) return location;
    std::string folder = parent_of_path(module);
    // Both endings are 8 characters long with their separator, so "/opt/app/bin_Vyq" is cut to
    // "/opt/app". Another ending needs its own length.
    if (ends_with_ignoring_case(folder, "/bin_Vyq") || ends_with_ignoring_case(folder, "/bin_Ov3"))
        folder.resize(folder.size() - 8);
    return without_trailing_separator(folder);
}

// A folder is accepted only if it holds an entry named "appl". The override is tried first, then
// the stored folder, then places around the module file. An override is returned without being
// stored, so it stops counting once the hook no longer gives it.
std::string get_application_folder() {
    auto& hooks = get_application_hooks();
    std::string override_folder = hooks.application_folder_override();
    if (!override_folder.empty() && holds_appl_folder(override_folder)) return override_folder;
    std::string cached = edition_text(edition_field::application_folder);
    if (!cached.empty() && holds_appl_folder(cached)) return cached;

    std::string module_folder = with_trailing_separator(get_dll_folder());
    std::string support = normalized_path(edition_text(edition_field::support_folder));
    // The support folder below the module folder goes before the module folder itself, so it wins
    // when both hold "appl".
    for (const std::string& candidate : {module_folder + support, module_folder}) {
        std::string folder = with_trailing_separator(candidate);
        if (does_file_exist(folder + "appl", "", true)) {
            set_edition_text(edition_field::application_folder, folder);
            return folder;
        }
    }
    // "c:/Program Files/app/" is tried as "c:/Program Files (x86)/app/". A path without "Program
    // Files" comes back unchanged and fails the test again.
    std::string x86 = replace_all(module_folder, "Program Files", "Program Files (x86)");
    if (holds_appl_folder(x86)) {
        set_edition_text(edition_field::application_folder, x86);
        return x86;
    }
    std::string missing = module_folder + "appl";
    {
        ZLN_TRACE("get_application_folder", 0, 0);
        trace("Application appl folder not found: %s", missing);
    }
    // Reached with a stored folder only when that folder no longer holds "appl", which is traced a
    // second time with a different value.
    if (!cached.empty()) {
        ZLN_TRACE("get_application_folder", 2, 0);
        trace("Application appl folder not found: %s", missing);
    }
    // The fallback is not stored, so the next call searches again.
    return module_folder;
}

// With sub folder "forms", word "text" and name "a.txt" the result is the application folder
// followed by "appl/text/forms/a.txt". An absolute name is returned in '/' form, and the other
// arguments are then ignored. The file itself is not looked for.
std::string get_full_file_name(const std::string& sub_folder, const std::string& appl_word, const std::string& name) {
    std::string file = normalized_path(name);
    if (is_absolute_path(file)) return file;
    std::string middle = sub_folder.empty() ? "" : normalized_path(sub_folder) + "/";
    std::string base;
    if (!appl_word.empty()) {
        base = with_trailing_separator(get_application_folder()) + "appl/" + appl_word + "/";
    } else {
        zln_make_sure_directory_exists(with_trailing_separator(get_application_folder()));
        base = with_trailing_separator(get_application_folder());
    }
    return base + middle + file;
}

}  // namespace zln
