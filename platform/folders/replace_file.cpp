/*
 * Replaces a file's content by filling a temporary file in the same folder and renaming it over
 * the target. Links are resolved first, because the temporary must lie beside the real file; FIFOs
 * and devices then branch off to be written in place. When a step after the creation fails, the
 * temporary is removed and the call returns false.
 */
#include "platform/folders/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace zln::platform {

std::string replacement_target(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved)) return resolved;
    }
    return path;
}

int create_file_beside(const std::string& target, std::string& temp_path) {
    auto slash = target.find_last_of('/');
    // For "/etc/app.conf" in process 42 the prefix is "/etc/.app.conf.new-42-". Staying in the
    // target's folder keeps both names on one file system, which rename needs.
    std::string prefix = slash == std::string::npos ? "." + target
                                                    : target.substr(0, slash + 1) + "." + target.substr(slash + 1);
    prefix += ".new-" + std::to_string(::getpid()) + "-";
    thread_local std::mt19937 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_path = prefix + std::to_string(generator() % 1000000);
        // O_EXCL refuses a name that exists, so no other file is opened by chance. Only that case
        // draws a new number; another error, such as a missing folder, returns at once.
        int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void keep_file_mode(int fd, const std::string& target) {
    struct stat info {};
    // fchmod is not cut down by the umask, unlike the mode given to open.
    if (::stat(target.c_str(), &info) == 0) ::fchmod(fd, info.st_mode & 07777);
}

bool is_special_file(const std::string& target) {
    struct stat info {};
    return ::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

int open_special_file_for_writing(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) return -1;
    if (S_ISFIFO(info.st_mode)) {
        int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // The flag was needed only for the open; the writes that follow should wait when the pipe
        // is full.
        if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    errno = EINVAL;
    return -1;
}

namespace {

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // write may take only part: after 3 of 10 bytes the next round starts at byte 3.
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool replace_file_contents(const std::string& path, const std::string& bytes) {
    std::string target = replacement_target(path);
    if (is_special_file(target)) {
        int fd = open_special_file_for_writing(target);
        if (fd < 0) return false;
        bool written = write_all(fd, bytes);
        return (::close(fd) == 0) && written;
    }
    std::string temp;
    int fd = create_file_beside(target, temp);
    if (fd < 0) return false;
    keep_file_mode(fd, target);
    // The data is synced before the rename, so that a crash does not leave the target's name on
    // content that never reached the disk.
    bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
    written = (::close(fd) == 0) && written;
    if (written && ::rename(temp.c_str(), target.c_str()) == 0) return true;
    int error = errno;  // the caller reports why the write failed, not the clean-up
    ::unlink(temp.c_str());
    errno = error;
    return false;
}

}  // namespace zln::platform
