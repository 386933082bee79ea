#pragma once
// The files of the desktop's database parsed into what the lookups ask of them: the shared MIME
// database's globs2 and subclasses, the mimeapps.list files, an applications folder's mimeinfo.cache
// and a desktop entry.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zln::platform::desktop_files {

std::string lower_ascii(std::string text);
// The parts between the separators, blanks trimmed, empty parts left out.
std::vector<std::string> split(std::string_view text, char separator);

// One line "weight:type:glob[:flags]" of globs2.
struct glob_rule {
    int weight = 0;
    std::string type;
    std::string pattern;  // in lower case unless case-sensitive
    bool case_sensitive = false;
};
std::vector<glob_rule> parse_globs(std::string_view text);

// Each type's parent types, in the order of the lines.
using parent_types = std::unordered_map<std::string, std::vector<std::string>>;
parent_types parse_subclasses(std::string_view text);

// Programs (desktop entry ids) by type, in the order listed.
using type_programs = std::unordered_map<std::string, std::vector<std::string>>;

struct mimeapps_list {
    type_programs defaults, added, removed;
};
mimeapps_list parse_mimeapps_list(std::string_view text);

type_programs parse_mimeinfo_cache(std::string_view text);

struct desktop_entry {
    bool hidden = false;
    std::string program;  // TryExec, else Exec's first word, without quotes
    std::vector<std::string> types;
};
desktop_entry parse_desktop_entry(std::string_view text);

}  // namespace zln::platform::desktop_files
