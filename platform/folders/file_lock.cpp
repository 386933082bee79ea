/*
 * Takes an exclusive flock on a lock file and keeps the open descriptor as the sign of holding it.
 * Both ways of locking run through one routine, which drops the earlier lock first, so an object
 * holds one lock at a time, and closing the descriptor lets go.
 */
#include "platform/folders/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace zln::platform {

file_lock::file_lock(file_lock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::exchange(other.error_, 0)) {}

file_lock& file_lock::operator=(file_lock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::exchange(other.error_, 0);
    }
    return *this;
}

bool file_lock::lock(const std::string& path) { return open_and_lock(path, true); }

bool file_lock::try_lock(const std::string& path) { return open_and_lock(path, false); }

bool file_lock::open_and_lock(const std::string& path, bool wait) {
    release();
    error_ = 0;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    int result;
    do {
        // A signal can break off the wait, so EINTR asks again instead of counting as a failure.
        result = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        error_ = errno;
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void file_lock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace zln::platform
