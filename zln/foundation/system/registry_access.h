#pragma once
// Registry values through one textual path each: the root word "HKEY_LOCAL_MACHINE" or
// "HKEY_CURRENT_USER", the key names and last the value name, joined by '\'. Readers take a default that
// comes back whenever the value cannot be read; writers make missing keys on the way and answer 1 or 0.
// Texts written under the maker's own key go to the profile store instead.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace zln {

using registry_root = platform::registry_root;

struct cl_registry_result {
    static constexpr std::uint32_t data_size = 4096;
    unsigned char data[data_size] = {};
    std::uint32_t length = data_size;  // on return, the bytes read
    std::uint32_t type = 0;

    // True when the value was found with the expected type; the type name fills the wrong-type message.
    bool read_registry_entry(const std::string& path, std::uint32_t expected_type, const std::string& type_name,
                             bool silent);
};

std::string get_string_from_registry(const std::string& path, const std::string& default_value, bool silent);
int get_int_from_registry(const std::string& path, int default_value, bool silent);
double get_double_from_registry(const std::string& path, double default_value, bool silent);
// The value's bytes, whatever its type; data is cleared on failure.
bool get_binary_from_registry(const std::string& path, std::vector<unsigned char>& data, bool silent);

// Writers with the root word in the path.
int set_registry_int(const std::string& path, int value, int report);
int set_registry_double(const std::string& path, double value, int report);
int set_registry_binary(const std::string& path, const void* data, std::uint32_t length, int report);

// Writers below a root: the path starts with the first key name.
int set_registry_int_data(registry_root root, const std::string& path, int value, int report);
int set_registry_double_data(registry_root root, const std::string& path, double value, int report);
int set_registry_binary_data(registry_root root, const std::string& path, const void* data, std::uint32_t length,
                             int report);
int set_registry_string_data(registry_root root, const std::string& path, const std::string& value, int report);

// Forgets that a failed text write was already reported, as a fresh load would (tests).
void reset_registry_report_flag();

}  // namespace zln
