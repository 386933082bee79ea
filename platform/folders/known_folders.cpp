/*
 * Finds each known folder by trying environment variables in order and then a fallback. An empty
 * string means "not given" between the helpers, so a variable set to nothing moves the search on
 * just as an unset one does. The only state kept is the table of relative folders already
 * resolved, which threads share under a mutex.
 */
#include "platform/folders/known_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

namespace zln::platform {
namespace {

std::string environment_text(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A lone "/" stays, since the root has no shorter form; "/a//" becomes "/a".
std::string without_trailing_separators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A relative folder is taken against the current folder of the first time that text is read, and keeps
// that meaning: a later change of folder (ours or a library's) must not move the files it names.
std::string absolute_folder(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    static std::mutex guard;
    static std::map<std::string, std::string> resolved;
    std::lock_guard lock(guard);
    // Only the first caller with this text gets added as true and fills in the entry; later
    // callers read the stored folder.
    auto [at, added] = resolved.try_emplace(path);
    if (added) {
        std::error_code error;
        std::filesystem::path full = std::filesystem::absolute(path, error);
        // Normalising works on the text alone: with /work as the current folder, "data/../x"
        // becomes "/work/x".
        at->second = error ? path : full.lexically_normal().string();
    }
    return at->second;
}

// The variable's folder, else the XDG variable's, else the folder below home.
std::string from_environment(const char* own, const char* xdg, const char* below_home) {
    std::string path = environment_text(own);
    if (path.empty() && xdg) path = environment_text(xdg);
    if (path.empty() && below_home) {
        std::string home = get_home_folder();
        if (!home.empty()) path = without_trailing_separators(home) + "/" + below_home;
    }
    // The inner trim lets "data" and "data/" share one table entry. The outer one is needed
    // because normalising can bring a separator back: "." read in /work becomes "/work/".
    return without_trailing_separators(absolute_folder(without_trailing_separators(path)));
}

}  // namespace

std::string get_home_folder() {
    std::string home = environment_text("HOME");
    if (!home.empty()) return without_trailing_separators(home);
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return without_trailing_separators(entry->pw_dir);
    return "";
}

std::string get_known_folder_path(known_folder which) {
    switch (which) {
    case known_folder::appdata:
        return from_environment("ZLN_APPDATA", "XDG_CONFIG_HOME", ".config");
    case known_folder::local_appdata:
        return from_environment("ZLN_LOCALAPPDATA", "XDG_DATA_HOME", ".local/share");
    case known_folder::documents:
        return from_environment("ZLN_DOCUMENTS", "XDG_DOCUMENTS_DIR", "Documents");
    case known_folder::program_files: {
        std::string path = from_environment("ZLN_PROGRAM_FILES", nullptr, nullptr);
        return path.empty() ? "/opt" : path;
    }
    case known_folder::common_appdata: {
        std::string path = from_environment("ZLN_COMMON_APPDATA", nullptr, nullptr);
        if (path.empty()) {
            std::string dirs = environment_text("XDG_DATA_DIRS");
            // "/a:/b" gives "/a". Without a colon, find returns npos and the whole text is taken;
            // an empty first entry falls through to the default below.
            path = without_trailing_separators(dirs.substr(0, dirs.find(':')));
        }
        return path.empty() ? "/usr/local/share" : path;
    }
    case known_folder::registry: {
        std::string path = from_environment("ZLN_REGISTRY", nullptr, nullptr);
        if (!path.empty()) return path;
        std::string appdata = get_known_folder_path(known_folder::appdata);
        return appdata.empty() ? "" : appdata + "/zln_registry";
    }
    case known_folder::temp_root: {
        std::string path = from_environment("ZLN_TEMP", "TMPDIR", nullptr);
        return path.empty() ? "/tmp" : path;
    }
    }
    return "";
}

}  // namespace zln::platform
