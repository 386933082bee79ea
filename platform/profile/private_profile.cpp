#include "platform/profile/private_profile.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/folders/file_lock.h"
#include "platform/folders/known_folders.h"
#include "platform/folders/regular_file.h"
#include "platform/folders/replace_file.h"
#include "platform/registry/registry_image.h"

namespace zln::platform {
namespace {

constexpr const char* blanks = " \t";

std::string trimmed(const std::string& text) {
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> lines;
    regular_file_stream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The section name of a header line.
std::optional<std::string> section_of(const std::string& line) {
    std::string text = trimmed(line);
    if (text.empty() || text[0] != '[') return std::nullopt;
    auto close = text.find(']');
    return trimmed(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

struct entry_line {
    std::string key;
    std::string value;  // trimmed, quotes kept
};

std::optional<entry_line> entry_of(const std::string& line) {
    auto equals = line.find('=');
    if (equals == std::string::npos) return std::nullopt;
    return entry_line{trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))};
}

// Where the first matching section's lines are: [begin, end) after its header; nothing when missing.
struct section_span {
    size_t header;
    size_t end;
};

std::optional<section_span> find_section(const std::vector<std::string>& lines, const std::string& section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        auto name = section_of(lines[i]);
        if (!name || !registry_names_equal(*name, trimmed(section))) continue;
        size_t end = i + 1;
        while (end < lines.size() && !section_of(lines[end])) ++end;
        return section_span{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> find_key(const std::vector<std::string>& lines, const section_span& span, const std::string& key) {
    for (size_t i = span.header + 1; i < span.end; ++i) {
        auto entry = entry_of(lines[i]);
        if (entry && registry_names_equal(entry->key, trimmed(key))) return i;
    }
    return std::nullopt;
}

bool holds_line_end(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// The stand-in for the system folder: a folder of its own, since the application-data folder also holds the
// product's folders, whose names are the default INI file names.
std::string system_folder() { return get_known_folder_path(known_folder::appdata) + "/zln_system"; }

// A name without a folder names a file in the stand-in for the system folder.
bool is_bare_name(const std::string& file) { return file.find_first_of("/\\") == std::string::npos; }

// Two processes (two SketchUp windows) write the same files: each read, change and rename holds the
// lock file beside the target, so no change is lost to another writer's rename.
file_lock lock_beside(const std::string& target) {
    auto slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = target.substr(folder.size());
    file_lock held;
    held.lock(folder + "." + name + ".lock");
    // While the lock is held no one else is writing, so fresh files of this target are left-overs of a
    // writer that was killed.
    std::error_code ignored;
    std::string leftover = "." + name + ".new-";
    std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, ignored), end;
    for (; entry != end; entry.increment(ignored))
        if (entry->path().filename().string().rfind(leftover, 0) == 0) std::filesystem::remove(entry->path(), ignored);
    return held;
}

}  // namespace

std::string profile_file_path(const std::string& file) {
    if (is_bare_name(file)) return system_folder() + "/" + file;
    std::string path = file;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string read_profile_entry(const std::string& section, const std::string& key, const std::string& default_value,
                               std::size_t buffer_size, const std::string& file) {
    std::string value = default_value;
    auto lines = read_lines(profile_file_path(file));
    if (auto span = find_section(lines, section)) {
        if (auto at = find_key(lines, *span, key)) {
            value = entry_of(lines[*at])->value;
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
        }
    }
    if (buffer_size == 0) return "";
    if (value.size() > buffer_size - 1) value.resize(buffer_size - 1);
    return value;
}

bool write_profile_entry(const std::string& section, const std::string& key, const std::string& value,
                         const std::string& file) {
    if (holds_line_end(section) || holds_line_end(key) || holds_line_end(value) || trimmed(key).empty()) return false;
    std::string path = profile_file_path(file);
    if (is_bare_name(file)) {  // the stand-in for the system folder always exists
        std::error_code ignored;
        std::filesystem::create_directories(system_folder(), ignored);
    }
    file_lock held = lock_beside(replacement_target(path));
    auto lines = read_lines(path);
    std::string line = trimmed(key) + "=" + value;
    if (auto span = find_section(lines, section)) {
        if (auto at = find_key(lines, *span, key)) {
            if (entry_of(lines[*at])->value == value) return true;
            lines[*at] = line;
        } else {
            size_t after = span->end;
            while (after > span->header + 1 && trimmed(lines[after - 1]).empty()) --after;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after), line);
        }
    } else {
        lines.push_back("[" + trimmed(section) + "]");
        lines.push_back(line);
    }
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return replace_file_contents(path, text);
}

}  // namespace zln::platform
