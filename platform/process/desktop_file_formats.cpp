/*
 * Turns the text of the desktop database's files into tables the lookups can search, without
 * touching the disk. Two walkers carry the work: for_each_line cuts the text into lines, and
 * for_each_entry builds on it to follow the current group and hand out key and value pairs. The
 * parsers pass these walkers small functions that fill their result, and split breaks lists into
 * trimmed parts. Lines that do not fit a format are skipped, so the rest of the file still counts.
 */
#include "platform/process/desktop_file_formats.h"

#include <cstdlib>

namespace zln::platform::desktop_files {
namespace {

std::string trimmed(std::string_view text) {
    const char* blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

// Calls take(line) for each line of the text, without its line end.
template <typename Take>
void for_each_line(std::string_view text, Take take) {
    for (std::size_t start = 0; start < text.size();) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        take(text.substr(start, end - start));
        // Steps over the line end; "a\n" gives one line, since start then equals the size and no
        // empty second line follows.
        start = end + 1;
    }
}

// Calls take(group, key, value) for each entry of a desktop-style file; the group is its whole
// header line, "[Desktop Entry]".
template <typename Take>
void for_each_entry(std::string_view text, Take take) {
    // Stays empty until the first header, so entries above it match none of the groups the parsers
    // ask for.
    std::string group;
    for_each_line(text, [&](std::string_view raw) {
        std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') return;
        if (line[0] == '[') {
            group = line;
            return;
        }
        auto equals = line.find('=');
        // Only the first '=' divides: "Exec=app --mode=x" gives the key "Exec" and the value "app
        // --mode=x".
        if (equals != std::string::npos) take(group, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
    });
}

// An Exec or TryExec program, its first word without the quotes.
std::string program_word(const std::string& command) {
    if (command.empty()) return "";
    // A quoted program may hold blanks: "/opt/my app/run" in quotes has its closing quote at 16,
    // so 15 characters are taken from 1.
    if (command[0] == '"') return command.substr(1, command.find('"', 1) - 1);
    return command.substr(0, command.find_first_of(" \t"));
}

}  // namespace

std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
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

std::vector<glob_rule> parse_globs(std::string_view text) {
    std::vector<glob_rule> rules;
    for_each_line(text, [&](std::string_view line) {
        if (line.empty() || line[0] == '#') return;
        auto first = line.find(':');
        // A missing first colon is passed on as npos, so the one test below covers both colons.
        auto second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) return;
        glob_rule rule;
        // A weight that is no number reads as 0 and the rule is kept.
        rule.weight = std::atoi(std::string(line.substr(0, first)).c_str());
        rule.type = std::string(line.substr(first + 1, second - first - 1));
        std::string glob(line.substr(second + 1));
        if (auto third = glob.find(':'); third != std::string::npos) {
            // "50:text/x-c++src:*.C:cs" keeps the pattern "*.C" as written; without the flag it
            // would become "*.c".
            rule.case_sensitive = glob.find("cs", third + 1) != std::string::npos;
            glob.resize(third);
        }
        if (glob.empty()) return;
        rule.pattern = rule.case_sensitive ? glob : lower_ascii(glob);
        rules.push_back(std::move(rule));
    });
    return rules;
}

parent_types parse_subclasses(std::string_view text) {
    parent_types parents;
    for_each_line(text, [&](std::string_view line) {
        std::vector<std::string> pair = split(line, ' ');
        // The first word is the type and the second its parent; further lines for the same type
        // add parents.
        if (pair.size() == 2) parents[pair[0]].push_back(pair[1]);
    });
    return parents;
}

mimeapps_list parse_mimeapps_list(std::string_view text) {
    mimeapps_list list;
    for_each_entry(text, [&](const std::string& group, const std::string& type, const std::string& ids) {
        type_programs* programs = group == "[Default Applications]"   ? &list.defaults
                                  : group == "[Added Associations]"   ? &list.added
                                  : group == "[Removed Associations]" ? &list.removed
                                                                      : nullptr;
        // The first line of a type counts.
        if (programs) programs->try_emplace(type, split(ids, ';'));
    });
    return list;
}

type_programs parse_mimeinfo_cache(std::string_view text) {
    type_programs programs;
    for_each_entry(text, [&](const std::string& group, const std::string& type, const std::string& ids) {
        if (group == "[MIME Cache]") programs.try_emplace(type, split(ids, ';'));
    });
    return programs;
}

desktop_entry parse_desktop_entry(std::string_view text) {
    std::unordered_map<std::string, std::string> keys;
    for_each_entry(text, [&](const std::string& group, const std::string& key, const std::string& value) {
        // Other groups, such as those of actions, may have an Exec of their own; only the main
        // group's keys count, and the first of each.
        if (group == "[Desktop Entry]") keys.try_emplace(key, value);
    });
    desktop_entry entry;
    entry.hidden = keys["Hidden"] == "true";
    // Asked by count, since a TryExec that is present but empty still wins over Exec; a missing
    // Exec reads as "".
    entry.program = program_word(keys.count("TryExec") ? keys["TryExec"] : keys["Exec"]);
    entry.types = split(keys["MimeType"], ';');
    return entry;
}

}  // namespace zln::platform::desktop_files
