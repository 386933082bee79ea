// The temporary folder: one private folder per user below the temporary root, made with mode 0700 and
// checked before every use, so fixed file names inside it cannot be planted or read by another user.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/folders/known_folders.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// True when the path is a real folder (no link) owned by this user that no one else may enter; a folder
// of ours with looser rights is tightened.
bool is_private_folder(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

// A folder of this process alone, for when the per-user folder cannot be trusted.
std::string make_process_folder(const std::string& root) {
    static std::string made;
    if (!made.empty() && is_private_folder(made)) return made;
    std::string pattern = root + "/zln-" + std::to_string(::getuid()) + "-XXXXXX";
    if (::mkdtemp(pattern.data())) made = pattern;
    return made;
}

}  // namespace

std::string get_temporary_directory() {
    std::string root = platform::get_known_folder_path(platform::known_folder::temp_root);
    std::string folder = root + "/zln-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno == ENOENT) {
        create_folder_path(root);
        ::mkdir(folder.c_str(), 0700);
    }
    if (!is_private_folder(folder)) {
        ZLN_TRACE("get_temporary_directory", 2, 0);
        trace("Cannot create temporary folder: %s", folder);
        std::string fallback = make_process_folder(root);
        folder = fallback.empty() ? root : fallback;
    }
    return with_trailing_separator(folder);
}

}  // namespace zln
