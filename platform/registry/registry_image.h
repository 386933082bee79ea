#pragma once
// The content of one registry store file in memory, and its text form:
//   [Software\Maker\Tool]          a key (names joined by '\'; '%' and control bytes as %HH)
//   "Name"="text"                  REG_SZ ending in its one terminating zero
//   "Width"=dword:0000000a         REG_DWORD
//   "Blob"=hex:01,02,ff            REG_BINARY
//   "Other"=hex(7):41,00           any other type, or a text without its terminating zero
//   @="..."                        the key's default value
// In quoted texts '\' and '"' are escaped with '\', and control bytes are written \n, \r, \t or \xHH.
#include <cstdint>
#include <string>
#include <vector>

namespace zln::platform {

struct registry_value_record {
    std::string name;
    std::uint32_t type = 0;
    std::string data;  // the value's exact bytes
};

struct registry_key_record {
    std::string path;
    std::vector<registry_value_record> values;
};

struct registry_image {
    std::vector<registry_key_record> keys;
    bool is_damaged = false;  // a line could not be read; the file must not be rewritten

    registry_key_record* find_key(const std::string& path);
    // The key, made with every missing parent.
    registry_key_record& add_key(const std::string& path);
    static registry_value_record* find_value(registry_key_record& key, const std::string& name);
};

std::string format_registry_image(const registry_image& image, const std::string& root_name);
registry_image parse_registry_image(const std::string& text);

// Case-insensitive (ASCII) equality of names.
bool registry_names_equal(const std::string& a, const std::string& b);

}  // namespace zln::platform
