/*
 * Keeps settings as entries of .ini files in the company's folder under the application data, with
 * the registry as a second place to read from. The get_profile readers for text, int and double
 * ask the "Profile" file first and pass absent_mark as the default, which tells a missing entry
 * from one that happens to equal the caller's default. Only then do they try the registry path
 * built from the same section and key. Writes of these three kinds go to the file alone, while
 * binary data is read and written in the registry alone. The company word is part of both places,
 * so changing it midway makes earlier settings unreachable.
 */
#include "zln/foundation/system/profile_store.h"

#include <cerrno>
#include <cstring>
#include <set>

#include "platform/profile/private_profile.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/registry_access.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

constexpr std::size_t value_buffer_size = 4096;

// Without a folder name for the edition, the default profile and the one named "Profile" are the
// same file.
std::string default_profile_name() {
    std::string name = edition_text(edition_field::folder_name);
    return name.empty() ? "Profile" : name;
}

// The profile file, its folder made first.
std::string profile_file(const std::string& profile) {
    std::string folder = get_profile_folder();
    zln_make_sure_directory_exists(folder);
    // The folder already ends in a slash. With "Studio" as the edition's folder name, an empty
    // profile gives "Studio.ini" and "Profile" gives "Profile.ini".
    return folder + (profile.empty() ? default_profile_name() : profile) + ".ini";
}

// Section "Common" and key "Width" give "HKEY_CURRENT_USER\Software\<company
// word>\Profile\Common\Width". Reading and writing of binary data share this path, so a change to
// its form cuts off data already stored.
std::string registry_fallback_path(const std::string& section, const std::string& key) {
    return format("HKEY_CURRENT_USER\\Software\\%s\\%s\\%s\\%s", get_company_word(), "Profile", section, key);
}

}  // namespace

namespace {
// Empty means that no word is fixed and the edition's vendor is used.
std::string& fixed_company_word() {
    static std::string word;
    return word;
}
}  // namespace

// A vendor that leaves an empty plain word undoes an earlier fixing, because empty counts as not
// fixed.
void fix_company_word(const std::string& vendor) { fixed_company_word() = make_plain_file_name_word(vendor); }

std::string get_company_word() {
    const std::string& fixed = fixed_company_word();
    return fixed.empty() ? make_plain_file_name_word(edition_text(edition_field::vendor)) : fixed;
}

std::string get_profile_folder() {
    std::string word = get_company_word();
    // The result ends in a slash in both cases, since callers append the file name directly;
    // without a company word the application data folder itself is used.
    return get_appdata_folder() + "/" + (word.empty() ? "" : word + "/");
}

// The value appears in the trace in full; an entry that must not be seen there is read with
// get_profile_secret.
std::string get_string_from_ini_file(const std::string& section, const std::string& key, const std::string& default_value,
                                     const std::string& profile) {
    std::string file = profile_file(profile);
    std::string value = platform::read_profile_entry(section, key, default_value, value_buffer_size, file);
    ZLN_TRACE("get_string_from_ini_file", 0, 0);
    trace("get_string_from_ini_file: %s: [%s] %s: %s", file, section, key, value);
    return value;
}

int get_int_from_ini_file(const std::string& section, const std::string& key, int default_value, const std::string& profile) {
    std::string value = get_string_from_ini_file(section, key, absent_mark, profile);
    // The default stands in only for a missing entry. Text that is present goes to atoi_text even
    // when it is not a number.
    return value == absent_mark ? default_value : atoi_text(value);
}

void write_string_to_ini_file(const std::string& section, const std::string& key, const std::string& value,
                              const std::string& profile) {
    std::string file = profile_file(profile);
    // Cleared first because a call that succeeds or refuses the text need not reset errno, and an
    // old error would then pass for a disk failure.
    errno = 0;
    if (platform::write_profile_entry(section, key, value, file)) return;
    // Copied at once, before later calls can change errno.
    int error = errno;
    // A text with a line end is refused by the engine, not lost by the disk.
    if (error == 0) return;
    // A full disk fails every entry of a save alike: one line per file and cause tells it.
    static std::set<std::string> reported;
    std::string cause = std::strerror(error);
    // The insert fails for a pair already seen. Forty entries saved to a full disk thus give one
    // line, and another cause for the same file gives one more. The set is not emptied while the
    // process runs, so the same failure stays silent later on.
    if (!reported.insert(file + '\n' + cause).second) return;
    ZLN_TRACE("write_string_to_ini_file", 2, 0);
    trace("Cannot write the profile file %s: %s", file, cause);
}

void write_int_to_ini_file(const std::string& section, const std::string& key, int value, const std::string& profile) {
    write_string_to_ini_file(section, key, format("%d", value), profile);
}

std::string get_profile_string(const std::string& section, const std::string& key, const std::string& default_value,
                               bool silent) {
    // The file is always "Profile" here, not the edition's default profile.
    std::string value = get_string_from_ini_file(section, key, absent_mark, "Profile");
    if (value != absent_mark) return value;
    return get_string_from_registry(registry_fallback_path(section, key), default_value, silent);
}

int get_profile_int(const std::string& section, const std::string& key, int default_value, bool silent) {
    std::string value = get_string_from_ini_file(section, key, absent_mark, "Profile");
    // Only absent_mark leads on to the registry; any other text in the file decides the result,
    // whatever number it gives.
    if (value != absent_mark) return atoi_text(value);
    return get_int_from_registry(registry_fallback_path(section, key), default_value, silent);
}

double get_profile_double(const std::string& section, const std::string& key, double default_value, bool silent) {
    std::string value = get_string_from_ini_file(section, key, absent_mark, "Profile");
    if (value != absent_mark) return atof_text(value);
    return get_double_from_registry(registry_fallback_path(section, key), default_value, silent);
}

void write_profile_string(const std::string& section, const std::string& key, const std::string& value) {
    write_string_to_ini_file(section, key, value, "Profile");
}

void write_profile_int(const std::string& section, const std::string& key, int value) {
    write_profile_string(section, key, format("%d", value));
}

void write_profile_double(const std::string& section, const std::string& key, double value) {
    // Nine significant digits are kept, so 1234.56789012 is stored as 1234.56789 and reads back
    // rounded.
    write_profile_string(section, key, format("%.9g", value));
}

bool get_profile_binary(const std::string& section, const std::string& key, std::vector<unsigned char>& data, bool silent) {
    std::string path = registry_fallback_path(section, key);
    // The "Profile" file is not asked, since write_profile_binary stores the data only in the
    // registry.
    bool found = get_binary_from_registry(path, data, silent);
    ZLN_TRACE("get_profile_binary", 0, 0);
    trace("GET PROFILE BINARY: %s: %d", path, found ? 1 : 0);
    return found;
}

void write_profile_binary(const std::string& section, const std::string& key, const void* data, std::uint32_t length) {
    set_registry_binary(registry_fallback_path(section, key), data, length, 0);
}

bool is_company_registry_path(const std::string& path) {
    // Lower case makes "SOFTWARE" and "Software" match alike. The search accepts the company part
    // anywhere, so paths with and without a root qualify; one subtree of the globals is left out
    // and stays with the registry.
    std::string lower = to_lower_ascii(path);
    return lower.find("software\\zelnor systems\\") != std::string::npos &&
           lower.find("software\\zelnor systems\\profile\\globals\\azure") == std::string::npos;
}

// Looks in the profile files first for the company's own paths, then in the registry. For a path
// ending in "\Company" the key is "Company", read from section "Common" of "Profile". If it is
// missing there, a path without a root is tried under the user's root and then the machine's.
std::string get_from_registry_both(const std::string& path, const std::string& default_value) {
    auto last = path.rfind('\\');
    if (is_company_registry_path(path) && last != 0 && last != std::string::npos) {
        std::string key = path.substr(last + 1);
        // The user's details live in "Profile"; every other text is read where set_registry_string_data
        // writes it, the default profile, whatever folder the path names before the key.
        const bool is_user_detail = key == "Phone" || key == "Email" || key == "User Name" || key == "Company";
        std::string value = get_string_from_ini_file("Common", key, absent_mark, is_user_detail ? "Profile" : "");
        if (value != absent_mark) return value;
    }
    // A path that names its root is read there alone.
    if (path.starts_with("HKEY_")) {
        // An empty registry text counts as missing, so the caller's default is returned for it.
        std::string value = get_string_from_registry(path, "", true);
        return value.empty() ? default_value : value;
    }
    // The user's root comes first, so a personal setting wins over one made for the whole machine.
    for (const char* root : {"HKEY_CURRENT_USER\\", "HKEY_LOCAL_MACHINE\\"}) {
        std::string value = get_string_from_registry(root + path, "", true);
        if (!value.empty()) return value;
    }
    return default_value;
}

std::string get_private_profile_string(const std::string& section, const std::string& key,
                                       const std::string& default_value, const std::string& file) {
    // The file name is passed on as given: unlike profile_file, this adds neither a folder nor
    // ".ini", also when the default name is used.
    return platform::read_profile_entry(section, key, default_value, value_buffer_size,
                                        file.empty() ? default_profile_name() : file);
}

void write_private_profile_string(const std::string& section, const std::string& key, const std::string& value,
                                  const std::string& file) {
    platform::write_profile_entry(section, key, value, file.empty() ? default_profile_name() : file);
}

std::string get_user_company() {
    // The sources are asked in order of preference and the first text that is not empty wins: the
    // application's global, the company's own setting, then the names registered with Windows.
    std::string company = get_application_hooks().string_global("scomm_company");
    if (company.empty()) company = get_from_registry_both("SOFTWARE\\Zelnor Systems\\Company", "");
    for (const char* path : {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\RegisteredOrganization",
                             "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RegisteredOrganization",
                             "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\MS Setup (ACME)\\User Info\\DefCompany"}) {
        // Tested at the top of the loop, so a company already known causes no further registry
        // reads.
        if (!company.empty()) break;
        company = get_string_from_registry(path, "", false);
    }
    return company;
}

}  // namespace zln

namespace zln {

std::string get_profile_secret(const std::string& section, const std::string& key, const std::string& default_value) {
    std::string file = profile_file("Profile");
    // Reads the entry directly, because get_string_from_ini_file would trace its value; here the
    // trace tells only whether it was set. There is no fall back to the registry: a missing entry
    // gives the default.
    std::string value = platform::read_profile_entry(section, key, absent_mark, value_buffer_size, file);
    bool found = value != absent_mark;
    ZLN_TRACE("get_profile_secret", 0, 0);
    trace("get_profile_secret: [%s] %s: %s", section, key, found ? "set" : "default");
    return found ? value : default_value;
}

}  // namespace zln
