// The temporary folder: one private folder per user below the temporary root, made with mode 0700 and
// checked before every use, so fixed file names inside it cannot be planted or read by another user.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/folders/known_folders.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/system_text.h"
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
    std::string prefix = root + "/zln-" + std::to_string(::getuid()) + "-";
    if (made.starts_with(prefix) && is_private_folder(made)) return made;
    // One that is gone, or of another root, is never given again.
    std::string pattern = prefix + "XXXXXX";
    made = ::mkdtemp(pattern.data()) ? pattern : "";
    return made;
}

// The system's text for an error number.
std::string error_text(int code) {
    errno = code;
    std::string text = get_last_error_text();
    return text.empty() ? "error " + std::to_string(code) : text;
}

// Makes the per-user folder (and the root when missing); "" when it is there, else why not.
std::string make_user_folder(const std::string& root, const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return "";
    int error = errno;
    if (error == ENOENT) {
        // A root that cannot be made says why better than the missing parent of the folder does.
        int root_error = create_folder_path(root) ? 0 : errno;
        if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return "";
        error = errno;
        if (error == ENOENT && root_error != 0 && root_error != EEXIST) error = root_error;
    }
    return error_text(error);
}

struct temporary_folder_failures {
    std::mutex guard;
    std::set<std::string> reported;  // "folder: reason" of each failure the user has been told of
    int count = 0;
    std::string unusable;            // the folder returned though it could not be made; "" when usable
};

temporary_folder_failures& failures() {
    static temporary_folder_failures state;
    return state;
}

// The same failure is told once: every file of the folder would otherwise repeat it, and a dialog
// that reads and writes several shows a window for each.
void report_failure(const std::string& text) {
    auto& state = failures();
    // Before the library has started no trace reaches the user, so it is told at the next use.
    bool first = is_library_started();
    {
        std::lock_guard lock(state.guard);
        first = first && state.reported.insert(text).second;
        if (first) ++state.count;
    }
    ZLN_TRACE("get_temporary_directory", first ? 2 : 0, 0);
    trace("Cannot create temporary folder: %s", text);
}

}  // namespace

std::string get_temporary_directory() {
    std::string root = platform::get_known_folder_path(platform::known_folder::temp_root);
    std::string folder = root + "/zln-" + std::to_string(::getuid());
    std::string why = make_user_folder(root, folder);
    std::string unusable;
    if (!is_private_folder(folder)) {
        report_failure(folder + ": " + (why.empty() ? "not a private folder of this user" : why));
        std::string fallback = make_process_folder(root);
        folder = fallback.empty() ? root : fallback;
        if (fallback.empty()) unusable = with_trailing_separator(folder);
    }
    {
        std::lock_guard lock(failures().guard);
        failures().unusable = unusable;
    }
    return with_trailing_separator(folder);
}

int temporary_folder_failures_reported() {
    std::lock_guard lock(failures().guard);
    return failures().count;
}

bool is_in_unusable_temporary_folder(const std::string& path) {
    std::lock_guard lock(failures().guard);
    const std::string& folder = failures().unusable;
    return !folder.empty() && path.starts_with(folder);
}

}  // namespace zln
