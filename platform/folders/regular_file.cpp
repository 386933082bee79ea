/*
 * Opens a path for reading and gives it up unless the opened descriptor proves to be a regular
 * file. The C stream and the C++ stream both start from that descriptor and take over closing it.
 */
#include "platform/folders/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ext/stdio_filebuf.h>

namespace zln::platform {

int open_regular_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // close may change errno, so the reason for the failure is put aside first.
        const int code = errno;
        ::close(fd);
        errno = code;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* fopen_regular_file(const std::string& path) {
    const int fd = open_regular_file(path);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        const int code = errno;
        ::close(fd);
        errno = code;
    }
    return file;
}

regular_file_stream::regular_file_stream(const std::string& path) : std::istream(nullptr) {
    const int fd = open_regular_file(path);
    if (fd < 0) {
        setstate(std::ios::failbit);
        return;
    }
    // The buffer owns the descriptor and closes it.
    buffer_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::in | std::ios::binary);
    // The base class is built before buffer_ and so starts with a null buffer, which sets badbit;
    // rdbuf installs the real one and clears that state.
    rdbuf(buffer_.get());
}

regular_file_stream::~regular_file_stream() = default;

}  // namespace zln::platform
