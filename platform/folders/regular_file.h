#pragma once
// Reading files that a user or another program can place: only a regular file is read. The path is
// opened without blocking (a FIFO nobody writes to would otherwise hold the open for ever) and its kind
// is checked on the opened descriptor, so nothing can be swapped in between a check and the open.
#include <cstdio>
#include <istream>
#include <memory>
#include <string>

namespace zln::platform {

// A descriptor open for reading (close-on-exec, blocking reads), or -1 with errno set: EISDIR for a
// folder, EINVAL for a FIFO, a device, a socket.
int open_regular_file(const std::string& path);

// The same as a stream of the C library, opened "rb"; null with errno set.
std::FILE* fopen_regular_file(const std::string& path);

// An input stream over the regular file at the path, in binary; a path that is no regular file gives a
// stream that has failed, as a missing file does.
class regular_file_stream : public std::istream {
public:
    explicit regular_file_stream(const std::string& path);
    ~regular_file_stream() override;
    regular_file_stream(const regular_file_stream&) = delete;
    regular_file_stream& operator=(const regular_file_stream&) = delete;

private:
    std::unique_ptr<std::streambuf> buffer_;
};

}  // namespace zln::platform
