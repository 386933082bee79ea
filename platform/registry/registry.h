#pragma once
// The registry stand-in: a file-backed store with one text file per root in the registry folder
// (ZLN_REGISTRY). Key and value names are case-insensitive and keep the case they were made with;
// values carry their type and exact bytes. Every change is written to a fresh file renamed over the
// old one, under a lock file, so concurrent processes never lose each other's writes.
// HKEY_LOCAL_MACHINE is seeded once from the system: computer name, registered owner, documents folder.
#include <cstdint>
#include <string>

namespace zln::platform {

enum class registry_root { current_user, local_machine };

// Value types, with the registry's numbers.
constexpr std::uint32_t reg_none = 0;
constexpr std::uint32_t reg_sz = 1;
constexpr std::uint32_t reg_binary = 3;
constexpr std::uint32_t reg_dword = 4;

enum class registry_access { query, write };

enum class registry_status {
    ok,
    not_found,          // no such key or value
    access_denied,      // a change through a key opened for querying
    more_data,          // the value is larger than the buffer; the size tells how large
    invalid_name,       // an empty key name
    store_unavailable,  // the store's folder or file cannot be used
};

// An open key: which root, its path below the root ("" for the root itself) and how it was opened.
// Nothing is held open, so there is nothing to close.
struct registry_key {
    registry_root root = registry_root::current_user;
    std::string path;
    registry_access access = registry_access::query;
};

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
const char* registry_root_name(registry_root root);

// Opens an existing key given by a path of names joined by '\' ("" opens the root).
registry_status reg_open_key(registry_root root, const std::string& path, registry_access access, registry_key& key);
// Opens the named sub-key, making it when missing; the result is open for writing.
registry_status reg_create_key(const registry_key& parent, const std::string& name, registry_key& key);
// Reads a value as the registry does: with data null, *size receives the size; a buffer smaller than the
// value gives more_data. *type is set whenever the value exists. "" names the key's default value.
registry_status reg_query_value(const registry_key& key, const std::string& name, std::uint32_t* type, void* data,
                                std::uint32_t* size);
registry_status reg_set_value(const registry_key& key, const std::string& name, std::uint32_t type, const void* data,
                              std::uint32_t size);

// The store file of a root, in the registry folder.
std::string registry_file_path(registry_root root);

}  // namespace zln::platform
