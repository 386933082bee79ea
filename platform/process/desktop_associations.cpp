#include "platform/process/desktop_associations.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "platform/process/shell_open.h"

namespace zln::platform {
// Named, so that its helpers do not meet those of the other files in one unity build.
namespace desktop_files {

namespace fs = std::filesystem;

std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string trimmed(std::string_view text) {
    const char* blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= text.size();) {
        auto end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        std::string part = trimmed(text.substr(start, end - start));
        if (!part.empty()) parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// The base folder list of one kind, most important first: the variable's absolute folders (relative
// ones are ignored, as the base directory rules say), else the fallback.
std::vector<std::string> folders_of(const char* variable, const std::string& fallback) {
    const char* value = std::getenv(variable);
    std::vector<std::string> folders;
    for (const std::string& folder : split(value && *value ? value : fallback, ':'))
        if (folder.front() == '/') folders.push_back(folder);
    return folders;
}

std::string home_folder(const char* below) {
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? std::string(home) + below : "";
}

std::vector<std::string> data_folders() {
    std::vector<std::string> folders = folders_of("XDG_DATA_HOME", home_folder("/.local/share"));
    for (std::string& folder : folders_of("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) folders.push_back(folder);
    return folders;
}

std::vector<std::string> application_folders() {
    std::vector<std::string> folders;
    for (const std::string& data : data_folders()) folders.push_back(data + "/applications");
    return folders;
}

std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The entries of one group of a desktop-style file: key to value.
std::map<std::string, std::string> ini_group(const std::string& path, std::string_view group) {
    std::map<std::string, std::string> entries;
    bool inside = false;
    for (const std::string& raw : read_lines(path)) {
        std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inside = line == "[" + std::string(group) + "]";
            continue;
        }
        auto equals = line.find('=');
        if (inside && equals != std::string::npos) entries.emplace(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
    }
    return entries;
}

struct glob_match {
    int weight = -1;
    std::size_t length = 0;
    std::string type;
};

std::string type_from_globs(const std::string& name) {
    glob_match best;
    for (const std::string& data : data_folders()) {
        for (const std::string& line : read_lines(data + "/mime/globs2")) {
            if (line.empty() || line[0] == '#') continue;
            // weight:type:glob[:flags]
            auto first = line.find(':'), second = line.find(':', first == std::string::npos ? first : first + 1);
            if (first == std::string::npos || second == std::string::npos) continue;
            int weight = std::atoi(line.substr(0, first).c_str());
            std::string type = line.substr(first + 1, second - first - 1);
            std::string glob = line.substr(second + 1);
            std::string flags;
            if (auto third = glob.find(':'); third != std::string::npos) {
                flags = glob.substr(third + 1);
                glob.resize(third);
            }
            bool case_sensitive = flags.find("cs") != std::string::npos;
            std::string pattern = case_sensitive ? glob : lower_ascii(glob);
            std::string subject = case_sensitive ? name : lower_ascii(name);
            if (glob.empty() || ::fnmatch(pattern.c_str(), subject.c_str(), 0) != 0) continue;
            // A heavier glob wins, then a longer one; on a tie the more important folder's, read first.
            if (weight > best.weight || (weight == best.weight && glob.size() > best.length)) best = {weight, glob.size(), type};
        }
    }
    return best.type;
}

// The type and its parents, nearest first, each once.
std::vector<std::string> type_and_parents(const std::string& type) {
    std::multimap<std::string, std::string> parents;
    for (const std::string& data : data_folders())
        for (const std::string& line : read_lines(data + "/mime/subclasses")) {
            std::vector<std::string> pair = split(line, ' ');
            if (pair.size() == 2) parents.emplace(pair[0], pair[1]);
        }
    std::vector<std::string> chain{type};
    for (std::size_t i = 0; i < chain.size(); ++i) {
        auto [from, to] = parents.equal_range(chain[i]);
        for (auto it = from; it != to; ++it)
            if (std::find(chain.begin(), chain.end(), it->second) == chain.end()) chain.push_back(it->second);
    }
    return chain;
}

// An Exec or TryExec program, its first word without the quotes.
std::string program_word(const std::string& command) {
    if (command.empty()) return "";
    if (command[0] == '"') return command.substr(1, command.find('"', 1) - 1);
    return command.substr(0, command.find_first_of(" \t"));
}

// The desktop entry's file: its id in the first applications folder that has it, where a '-' of the id
// may stand for a subfolder ("kde4-viewer.desktop" as kde4/viewer.desktop).
std::string entry_file(const std::string& id) {
    std::string nested = id;
    std::replace(nested.begin(), nested.end(), '-', '/');
    for (const std::string& folder : application_folders())
        for (const std::string& name : {id, nested}) {
            std::error_code ignored;
            if (fs::is_regular_file(folder + "/" + name, ignored)) return folder + "/" + name;
        }
    return "";
}

bool is_installed(const std::string& id) {
    if (id.find('/') != std::string::npos || id.size() < 9 || id.substr(id.size() - 8) != ".desktop") return false;
    std::string file = entry_file(id);
    if (file.empty()) return false;
    auto entry = ini_group(file, "Desktop Entry");
    if (entry["Hidden"] == "true") return false;
    std::string program = program_word(entry.count("TryExec") ? entry["TryExec"] : entry["Exec"]);
    return !find_program(program).empty();
}

// The associations one mimeapps.list file gives a type.
struct listed {
    std::vector<std::string> defaults, added, removed;
};

std::vector<listed> mimeapps_lists(const std::string& type) {
    std::vector<std::string> folders = folders_of("XDG_CONFIG_HOME", home_folder("/.config"));
    for (std::string& folder : folders_of("XDG_CONFIG_DIRS", "/etc/xdg")) folders.push_back(folder);
    for (std::string& folder : application_folders()) folders.push_back(folder);
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    std::vector<listed> lists;
    for (const std::string& folder : folders) {
        std::vector<std::string> names;
        for (const std::string& desktop : split(desktops ? desktops : "", ':'))
            names.push_back(lower_ascii(desktop) + "-mimeapps.list");
        names.push_back("mimeapps.list");
        for (const std::string& name : names) {
            std::string path = folder + "/" + name;
            lists.push_back({split(ini_group(path, "Default Applications")[type], ';'),
                             split(ini_group(path, "Added Associations")[type], ';'),
                             split(ini_group(path, "Removed Associations")[type], ';')});
        }
    }
    return lists;
}

// The programs of an applications folder that say they open the type: its mimeinfo.cache, else (no
// cache made there) its desktop entries' MimeType lines, in name order.
std::vector<std::string> programs_declaring(const std::string& folder, const std::string& type) {
    std::string cache = folder + "/mimeinfo.cache";
    std::error_code ignored;
    if (fs::exists(cache, ignored)) return split(ini_group(cache, "MIME Cache")[type], ';');
    std::vector<std::string> ids;
    for (fs::directory_iterator it(folder, ignored), end; !ignored && it != end; it.increment(ignored)) {
        std::string name = it->path().filename().string();
        if (name.size() > 8 && name.substr(name.size() - 8) == ".desktop") {
            std::vector<std::string> types = split(ini_group(it->path().string(), "Desktop Entry")["MimeType"], ';');
            if (std::find(types.begin(), types.end(), type) != types.end()) ids.push_back(name);
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::string application_for_one_type(const std::string& type) {
    std::vector<listed> lists = mimeapps_lists(type);
    for (const listed& list : lists)
        for (const std::string& id : list.defaults)
            if (is_installed(id)) return id;
    // No default: the associations, those a more important list removed left out.
    std::set<std::string> removed;
    for (const listed& list : lists) {
        removed.insert(list.removed.begin(), list.removed.end());
        for (const std::string& id : list.added)
            if (!removed.count(id) && is_installed(id)) return id;
    }
    for (const std::string& folder : application_folders())
        for (const std::string& id : programs_declaring(folder, type))
            if (!removed.count(id) && is_installed(id)) return id;
    return "";
}

}  // namespace desktop_files

std::string desktop_type_of(const std::string& target) {
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored)) return "inode/directory";
    return desktop_files::type_from_globs(std::filesystem::path(target).filename().string());
}

std::string desktop_application_for(const std::string& type) {
    if (type.empty()) return "";
    for (const std::string& candidate : desktop_files::type_and_parents(type)) {
        std::string id = desktop_files::application_for_one_type(candidate);
        if (!id.empty()) return id;
    }
    return "";
}

}  // namespace zln::platform
