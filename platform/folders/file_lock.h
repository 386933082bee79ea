#pragma once
// Advisory locks between processes: an exclusive flock on a lock file, held as long as the object (or a
// child process that was handed its descriptor) keeps the file open.
#include <string>

namespace zln::platform {

class file_lock {
public:
    file_lock() = default;
    ~file_lock() { release(); }
    file_lock(file_lock&& other) noexcept;
    file_lock& operator=(file_lock&& other) noexcept;
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;

    // Opens (making it when missing) and locks the file, waiting for another holder to let go.
    bool lock(const std::string& path);
    // The same without waiting: false at once when someone else holds it (or it cannot be opened).
    bool try_lock(const std::string& path);
    // Why the last lock or try_lock failed: the system's error number, EWOULDBLOCK when another holds
    // the lock; 0 after a success.
    int error() const { return error_; }
    bool is_held() const { return fd_ >= 0; }
    // The open descriptor that holds the lock, for handing it to a child; -1 when not held.
    int descriptor() const { return fd_; }
    void release();

private:
    bool open_and_lock(const std::string& path, bool wait);
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace zln::platform
