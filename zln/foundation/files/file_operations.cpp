/*
 * Tests, makes and deletes files and folders through POSIX calls. Paths are first brought to '/'
 * form, and the makers of folders check the result with does_file_exist, which accepts an entry of
 * any type. clear_folder deletes files but keeps the folders, after clear_folder_refusal has
 * passed the path; delete_folder_tree removes the folders too. Both read entries through DIR, so a
 * symbolic link is unlinked and its target is left alone. Success is 0 for zln_mkdir and
 * remove_file but 1 for the functions that make or delete folder trees.
 */
#include "zln/foundation/files/file_operations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/folders/known_folders.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/files/dir_listing.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// The path as the system takes it, without one trailing separator (a lone "/" stays).
std::string system_path(const std::string& path) {
    std::string out = normalized_path(path);
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// One character is always left, so "/" survives while "a//" becomes "a".
std::string drop_all_trailing_separators(std::string path) {
    while (path.size() > 1 && ends_with_separator(path)) path.pop_back();
    return path;
}

// The root already ends in '/', and adding another would give "//etc" in place of "/etc".
std::string entry_path(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Matches "/", "c:" and "c:/"; "c:/x" has four characters and is no longer a bare drive.
bool is_drive_with_no_path(const std::string& folder) {
    return folder == "/" || (folder.size() >= 2 && folder.size() <= 3 && folder[1] == ':');
}

// A network form "//server/share/x": a server, a share and something below the share.
bool is_complete_network_path(const std::string& folder) {
    // The search starts behind the leading "//". In "//srv/data/x" the separators are found at 5
    // and 10, and the 'x' at 11 is the part below the share. The two length tests refuse an empty
    // server or share name.
    auto first = folder.find('/', 2);
    if (first == std::string::npos || first < 3) return false;
    auto second = folder.find('/', first + 1);
    if (second == std::string::npos || second < first + 2) return false;
    return second + 1 < folder.size() && folder[second + 1] != '/';
}

bool is_home_folder(const std::filesystem::path& folder) {
    std::string home = platform::get_home_folder();
    if (home.empty()) return false;
    std::error_code ignored;
    std::filesystem::path home_path(home);
    // The comparison as text comes first because it also works for a folder that does not exist.
    if (folder.lexically_normal() == home_path.lexically_normal()) return true;
    // equivalent compares the file system entries themselves, so another route to the home folder,
    // such as a symbolic link, is recognised too.
    return std::filesystem::exists(folder, ignored) && std::filesystem::equivalent(folder, home_path, ignored);
}

// Why a folder text must not be cleared; nothing when it may be.
std::optional<std::string> clear_folder_refusal(const std::string& folder) {
    if (folder.empty()) return std::string("Folder to remove not set properly - name is blank");
    if (folder.find('/') == std::string::npos)
        return format("Cannot remove folder: '%s'\n\nName must contain a backslash", folder);
    if (is_drive_with_no_path(folder)) return format("Cannot remove folder: '%s'\n\nName is a drive letter with no path", folder);
    std::string whole_drive = format("%s%s%s%s", "Cannot remove folder: '", folder, "'\n\nName must contain",
                                     " a file path name and name cannot be an entire drive.");
    // Relative paths end here, and so do drive paths such as "c:/x", which pass the bare-drive
    // test above.
    if (folder[0] != '/') return whole_drive;
    if (folder.size() > 1 && folder[1] == '/' && !is_complete_network_path(folder))
        return format("Cannot remove folder: '%s'\n\nNetwork path must have drive name and a folder", folder);
    // ".." is resolved before counting, so "/home/../etc" counts as "/etc", one component, and is
    // refused. "/var/log" has two and passes unless it is the home folder. A trailing separator
    // leaves an empty last part, which is not counted.
    std::filesystem::path normal = std::filesystem::path(folder).lexically_normal();
    int components = 0;
    for (const auto& part : normal.relative_path())
        if (!part.empty()) ++components;
    if (components < 2 || is_home_folder(normal)) return whole_drive;
    return std::nullopt;
}

}  // namespace

// Uses lstat, so folders count as existing, and so does a symbolic link whose target is gone. The
// description is used only in the trace text, which silent suppresses.
bool does_file_exist(const std::string& path, const std::string& description, bool silent) {
    struct stat info {};
    std::string checked = system_path(path);
    if (!checked.empty() && ::lstat(checked.c_str(), &info) == 0) return true;
    if (!silent) {
        ZLN_TRACE("does_file_exist", 2, 0);
        trace("'%s' does not exist: %s", description, path);
    }
    return false;
}

// Uses stat, unlike does_file_exist, so a symbolic link to a folder counts as a folder.
bool does_folder_exist(const std::string& path) {
    struct stat info {};
    std::string checked = system_path(path);
    return !checked.empty() && ::stat(checked.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string get_full_path_name(const std::string& path) {
    if (!does_file_exist(path, "", true)) return "";
    std::error_code ignored;
    return std::filesystem::absolute(system_path(path), ignored).lexically_normal().string();
}

// Makes one level only and also returns -1 when the folder is already there. The process's umask
// narrows the 0777.
int zln_mkdir(const std::string& path) { return ::mkdir(system_path(path).c_str(), 0777) == 0 ? 0 : -1; }

bool make_folder(const std::string& folder, const std::string& description) {
    if (does_file_exist(folder, description, true)) return true;
    // The result is not used; the second existence test decides, so a folder that another process
    // makes in the meantime counts as success.
    zln_mkdir(folder);
    if (does_file_exist(folder, description, true)) return true;
    ZLN_TRACE("make_folder", 2, 0);
    trace("Cannot create %s folder: %s\n\nMake sure this path is valid, or\n\nContact Zelnor Support", description, folder);
    return false;
}

// Tries the folder itself first and climbs only when that fails. With only "/a" present, "/a/b/c"
// fails, the call for "/a/b" succeeds, and the second mkdir makes "/a/b/c". An empty parent ends
// the climb.
int create_folder_path(const std::string& path) {
    std::string folder = drop_all_trailing_separators(normalized_path(path));
    if (folder.empty()) return 0;
    if (does_file_exist(folder, "Directory", true)) return 1;
    if (::mkdir(folder.c_str(), 0777) == 0) return 1;
    std::string parent = parent_of_path(folder);
    if (!parent.empty() && create_folder_path(parent)) return ::mkdir(folder.c_str(), 0777) == 0 ? 1 : 0;
    return 0;
}

// Works from the top down, making parents before the folder itself. "/" becomes empty once its
// separator is off, and an empty path counts as present.
int zln_make_sure_directory_exists(const std::string& path) {
    ZLN_TRACE("zln_make_sure_directory_exists", 0, 0);
    std::string folder = without_trailing_separator(normalized_path(path));
    if (folder.empty() || does_file_exist(folder, "", true)) return 1;
    std::string parent = parent_of_path(folder);
    if (!parent.empty()) {
        trace("Making sub-folder: %s", parent);
        if (zln_make_sure_directory_exists(parent) == 0) {
            trace("Returning False: %s", parent);
            return 0;
        }
    }
    trace("calling zln_mkdir: %s", folder);
    zln_mkdir(folder);
    if (!does_file_exist(folder, "", true)) {
        ZLN_TRACE("zln_make_sure_directory_exists", 4, 0);
        trace("Could not create folder: %s", folder);
    }
    trace("Directory created: %s", folder);
    return 1;
}

int remove_file(const std::string& path) { return std::remove(system_path(path).c_str()) == 0 ? 0 : -1; }

void clear_folder(const std::string& folder, bool recursive, const std::string& ending) {
    std::string normal = normalized_path(folder);
    if (auto refusal = clear_folder_refusal(normal)) {
        ZLN_TRACE("clear_folder", 2, 0);
        trace("%s", *refusal);
        return;
    }
    DIR listing;
    if (!listing.open(normal)) return;
    std::string base = drop_all_trailing_separators(normal);
    while (listing.read_next()) {
        std::string path = entry_path(base, listing.name);
        if (listing.is_folder()) {
            // The nested call repeats the refusal tests, so a home folder met further down is left
            // untouched: with the home "/data/users/me", clearing "/data/users" skips it.
            if (recursive) clear_folder(path, recursive, ending);
            continue;
        }
        if (!ending.empty() && !ends_with_ignoring_case(listing.name, ending)) continue;
        ::unlink(path.c_str());
    }
}

// Stops with 0 at the first read-only entry or failed unlink; what was deleted before that stays
// deleted. The refusal tests of clear_folder are not applied here.
int delete_folder_tree(const std::string& folder) {
    std::string base = drop_all_trailing_separators(normalized_path(folder));
    {
        // The inner block ends the listing before rmdir removes the folder it was reading.
        DIR listing;
        if (listing.open(base)) {
            while (listing.read_next()) {
                if (listing.is_read_only()) return 0;
                std::string path = entry_path(base, listing.name);
                if (listing.is_folder()) {
                    // The result can be ignored: a subfolder that remains keeps this folder
                    // non-empty, so the rmdir below fails and 0 is returned.
                    delete_folder_tree(path);
                } else if (::unlink(path.c_str()) != 0) {
                    return 0;
                }
            }
        }
    }
    return ::rmdir(base.c_str()) == 0 ? 1 : 0;
}

}  // namespace zln
