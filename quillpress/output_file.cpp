/*
 * Writes a file in two steps so that the final name only ever receives a finished one. The caller
 * reserves a temporary file, saves to its path and then commits, which renames it over the final
 * name. A non-empty temporary path means that a file is reserved, and an open descriptor means
 * that it is the unnamed kind, which needs a link to a real name before the rename. Without a
 * commit the destructor drops the file.
 */
#include "quillpress/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "quillpress/pdf_kit/pdf_kit.h"

namespace quillpress {
namespace {

// The mode a newly created file would get, or the mode of the file being replaced.
mode_t mode_for(const std::string& final_path) {
    struct stat st {};
    if (::stat(final_path.c_str(), &st) == 0) return st.st_mode & 07777;
    // The mask can be read only by setting it, so it is set to 0 and put back at once. A mask of
    // 022 gives the mode 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The slash is kept, so names can be appended directly: "/a/b.pdf" gives "/a/", and "b.pdf" gives
// "./".
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

}  // namespace

cl_output_file::cl_output_file(std::string final_path) : final_(std::move(final_path)) {}

// An unnamed file vanishes with its last descriptor, so closing is enough; a named one must be
// removed. A successful commit clears the state, which leaves nothing to do here.
cl_output_file::~cl_output_file() {
    if (unnamed_fd_ >= 0) ::close(unnamed_fd_);
    else if (!temporary_.empty()) std::remove(temporary_.c_str());
}

std::string cl_output_file::cause_text(int error) {
    switch (error) {
    case ENOENT: return "The folder does not exist.";
    case ENOTDIR: return "A part of the path is not a folder.";
    case EISDIR: return "A folder has that name.";
    case EACCES:
    case EPERM: return "There is no permission to write in the folder.";
    case ENOSPC:
    case EDQUOT: return "The disk is full.";
    case EROFS: return "The disk can only be read.";
    case ENAMETOOLONG: return "The name is too long.";
    default: return {};
    }
}

bool cl_output_file::reserve() {
    // A second call keeps the file already reserved.
    if (!temporary_.empty()) return true;
    error_ = 0;
    struct stat st {};
    // A rename would replace a device or pipe of that name with a plain file, so only a regular
    // file or a free name is accepted.
    if (::stat(final_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error_ = S_ISDIR(st.st_mode) ? EISDIR : EPERM;
        return false;
    }
    const std::string folder = folder_of(final_);
    if (reserve_unnamed(folder)) return true;
    // Systems without unnamed files say so; any other failure is the folder's own.
    if (error_ != EOPNOTSUPP && error_ != EINVAL && error_ != EISDIR) return false;
    return reserve_named(folder);
}

bool cl_output_file::reserve_unnamed(const std::string& folder) {
    // The file is private until fchmod gives it the final mode, which the umask does not reduce.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    ::fchmod(fd, mode_for(final_));
    // The descriptor must stay open until the commit: the path under /proc/self/fd and the file
    // itself both last only as long as it does.
    unnamed_fd_ = fd;
    // The kit saves through the process's name for the open file.
    temporary_ = "/proc/self/fd/" + std::to_string(fd);
    return true;
}

bool cl_output_file::reserve_named(const std::string& folder) {
    std::string pattern = folder + ".quillpress-XXXXXX";
    if (pattern.size() > kit_name_limit) {
        error_ = ENAMETOOLONG;
        return false;
    }
    // mkstemp writes the chosen letters into its argument, so it needs a writable, terminated
    // copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    ::fchmod(fd, mode_for(final_));
    ::close(fd);
    temporary_ = name.data();
    return true;
}

bool cl_output_file::commit() {
    if (temporary_.empty()) return false;
    error_ = 0;
    if (unnamed_fd_ >= 0) {
        // The complete file gets a name of its own beside the final one, then takes the final name.
        const std::string folder = folder_of(final_);
        // A link cannot replace an existing file, so a name already taken leads to the next
        // number: process 4242 tries ".quillpress-4242-0", then ".quillpress-4242-1".
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string named =
                folder + ".quillpress-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            // The path under /proc is a symbolic link; the flag makes the link go to the open file
            // behind it.
            if (::linkat(AT_FDCWD, temporary_.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                if (errno == EEXIST) continue;
                error_ = errno;
                return false;
            }
            if (std::rename(named.c_str(), final_.c_str()) != 0) {
                error_ = errno;
                // Only the extra name is removed. The descriptor and the path stay, so the data is
                // still held until the destructor runs.
                std::remove(named.c_str());
                return false;
            }
            ::close(unnamed_fd_);
            unnamed_fd_ = -1;
            temporary_.clear();
            return true;
        }
        error_ = EEXIST;
        return false;
    }
    if (std::rename(temporary_.c_str(), final_.c_str()) != 0) {
        error_ = errno;
        return false;
    }
    temporary_.clear();
    return true;
}

}  // namespace quillpress
