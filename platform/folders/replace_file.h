#pragma once
// Writing a file without ever leaving it half written: new content goes to a fresh file beside the
// target and is renamed over it once complete.
#include <string>

namespace zln::platform {

// Where new content for the path goes: beside the file a symbolic link points to, so the link stays.
std::string replacement_target(const std::string& path);

// Creates a fresh, empty file beside the target (write only) and returns its descriptor, or -1 with errno
// set; temp_path receives its name.
int create_file_beside(const std::string& target, std::string& temp_path);

// Gives the new file the old file's permission bits when there was one.
void keep_file_mode(int fd, const std::string& target);

// Replaces the file's content with the bytes; false (and the old file untouched) on any failure.
bool replace_file_contents(const std::string& path, const std::string& bytes);

}  // namespace zln::platform
