#pragma once
// Long paths shortened for a narrow control: middle folders give way to "...", the file name stays.
#include <string>

namespace zln {

// The path as it fits a buffer of buffer_size characters, the terminator included: unchanged when it
// fits; else the leading folders that fit, "..." and the file name ("C:\...\report.rtf"); else "..." and
// the file name; else the file name's start followed by "...".
std::string compact_path_text(const std::string& path, int buffer_size);

}  // namespace zln
