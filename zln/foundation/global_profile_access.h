#pragma once
// What the globals need of the profile store: section "Globals" of the profile, the application's
// private INI file consulted by presets, and the registry value of the computer name. The profile and
// registry store fills these when it starts; until it does, profile-saved globals live in memory only.
#include <functional>
#include <string>

namespace zln {

struct global_profile_access {
    std::function<std::string(const std::string& section, const std::string& key, const std::string& def, bool silent)>
        get_profile_string;
    std::function<int(const std::string& section, const std::string& key, int def, bool silent)> get_profile_int;
    std::function<double(const std::string& section, const std::string& key, double def, bool silent)>
        get_profile_double;
    std::function<void(const std::string& section, const std::string& key, const std::string& value)>
        write_profile_string;
    std::function<void(const std::string& section, const std::string& key, int value)> write_profile_int;
    std::function<void(const std::string& section, const std::string& key, double value)> write_profile_double;
    std::function<std::string(const std::string& section, const std::string& key, const std::string& def,
                              const std::string& file)>
        get_private_profile_string;
    std::function<std::string(const std::string& path, const std::string& def, bool silent)> get_string_from_registry;
};

global_profile_access& get_global_profile_access();

}  // namespace zln
