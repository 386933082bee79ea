#pragma once
// The profile store: INI files named after the profile in a folder named after the company under the
// user's application data folder, with the registry (HKEY_CURRENT_USER\Software\<company>\Profile) as a
// fallback for reading. Registry paths under the maker's own key are served from the INI section "Common".
#include <cstdint>
#include <string>
#include <vector>

namespace zln {

// What an INI read gives back when the key is not there.
inline constexpr const char* absent_mark = "XX9999";

// The company word of the profile and registry store as a plain file-name word (no separators, no
// ".."): the one fixed when the library started its edition, else the current edition's maker name.
std::string get_company_word();
// Fixes the company word from the edition's maker name; a later change of the maker name (a client's
// name shown instead) leaves the store where it is.
void fix_company_word(const std::string& vendor);
// The application data folder, the company word and a trailing separator.
std::string get_profile_folder();

std::string get_string_from_ini_file(const std::string& section, const std::string& key, const std::string& default_value,
                                     const std::string& profile);
int get_int_from_ini_file(const std::string& section, const std::string& key, int default_value, const std::string& profile);
void write_string_to_ini_file(const std::string& section, const std::string& key, const std::string& value,
                              const std::string& profile);
void write_int_to_ini_file(const std::string& section, const std::string& key, int value, const std::string& profile);

std::string get_profile_string(const std::string& section, const std::string& key, const std::string& default_value,
                               bool silent);
int get_profile_int(const std::string& section, const std::string& key, int default_value, bool silent);
double get_profile_double(const std::string& section, const std::string& key, double default_value, bool silent);
void write_profile_string(const std::string& section, const std::string& key, const std::string& value);
void write_profile_int(const std::string& section, const std::string& key, int value);
void write_profile_double(const std::string& section, const std::string& key, double value);
bool get_profile_binary(const std::string& section, const std::string& key, std::vector<unsigned char>& data, bool silent);
void write_profile_binary(const std::string& section, const std::string& key, const void* data, std::uint32_t length);

bool is_company_registry_path(const std::string& path);
// The path begins below the root (such as "SOFTWARE\..."): the INI file first for the maker's paths, then
// HKEY_CURRENT_USER, then HKEY_LOCAL_MACHINE, then the default. A path that begins with its root word is read
// under that root only.
std::string get_from_registry_both(const std::string& path, const std::string& default_value);

// Plain INI files; an empty file name means the edition's own file.
std::string get_private_profile_string(const std::string& section, const std::string& key,
                                       const std::string& default_value, const std::string& file);
void write_private_profile_string(const std::string& section, const std::string& key, const std::string& value,
                                  const std::string& file);

std::string get_user_company();
std::string get_support_information();

}  // namespace zln

namespace zln {

// A secret of the default profile (a key): read from the INI file only, and never traced.
std::string get_profile_secret(const std::string& section, const std::string& key, const std::string& default_value);

}  // namespace zln
