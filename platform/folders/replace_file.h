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

// A path that exists and is not a regular file (a FIFO, a device node) is never replaced by a regular
// file: renaming over it would remove the device. True for such a path; links are followed.
bool is_special_file(const std::string& target);

// Opens such a file for writing in place: a FIFO only while someone reads it (never blocks), a device as
// it is. -1 with errno set otherwise (ENXIO: a FIFO nobody reads; EINVAL: a socket or another kind).
int open_special_file_for_writing(const std::string& target);

// Replaces the file's content with the bytes; false (and the old file untouched) on any failure. A
// special file is written in place; a failed write there is a failure too.
bool replace_file_contents(const std::string& path, const std::string& bytes);

}  // namespace zln::platform
