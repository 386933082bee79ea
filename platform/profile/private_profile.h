#pragma once
// The INI engine, with the rules of the system's private profile functions: section and key names match
// without regard to case, blanks around keys and values are ignored, a value in matching quotes is read
// without them, the first matching section and key win, other lines (comments included) are kept when a
// file is written, a new key goes after the last entry of its section and a new section at the end, and
// lines end in CR LF. A file name without a folder names a file in the application data folder (the
// stand-in for the system folder). Files are written whole to a fresh file renamed over the old one.
#include <cstddef>
#include <string>

namespace zln::platform {

// The key's value, cut to buffer_size - 1 characters; the default when the file, section or key is missing.
std::string read_profile_entry(const std::string& section, const std::string& key, const std::string& default_value,
                               std::size_t buffer_size, const std::string& file);

// Writes the entry, making the file and section when missing. A value already stored as given is left
// alone (the file is not rewritten). Texts holding a line end are refused, as they would break the file.
bool write_profile_entry(const std::string& section, const std::string& key, const std::string& value,
                         const std::string& file);

// The file the engine uses for a name.
std::string profile_file_path(const std::string& file);

}  // namespace zln::platform
