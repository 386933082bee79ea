// Paths and whole files for the converter. Paths from the argument file may use "\" as well as "/".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillpress {

// The path with every "\" taken as "/".
std::string native_path(std::string_view path);

// The path without its last component ("" when it has none).
std::string path_folder(std::string_view path);

bool file_exists(const std::string& path);

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> read_file_bytes(const std::string& path);

// ASCII-only, whatever the locale.
std::string ascii_lower(std::string_view text);

}  // namespace quillpress
