/*
 * Handles paths and file names purely as text; the file system is never asked. normalize_path
 * brings a path to '/' form, while the separator tests and parent_of_path accept both kinds. The
 * file name functions replace or drop characters that would split a name or are not allowed in
 * one.
 */
#include "zln/foundation/files/path_text.h"

namespace zln {

void normalize_path(std::string& path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.size() < 2) return;
    // The first character is copied before pairs are merged, so the leading pair of a network path
    // survives: "//srv/a//b" becomes "//srv/a/b".
    std::string out(1, path[0]);
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/' && i + 1 < path.size() && path[i + 1] == '/') {
            out.push_back('/');
            ++i;
            continue;
        }
        out.push_back(path[i]);
    }
    path = std::move(out);
}

std::string normalized_path(std::string path) {
    normalize_path(path);
    return path;
}

bool is_path_separator(char c) { return c == '/' || c == '\\'; }

bool is_absolute_path(std::string_view path) {
    if (!path.empty() && is_path_separator(path[0])) return true;
    // Setting bit 0x20 turns 'C' into 'c', so one range covers both cases. "c:x" is not absolute,
    // because a separator must follow the colon.
    bool drive_letter = path.size() >= 3 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':';
    return drive_letter && is_path_separator(path[2]);
}

bool ends_with_separator(std::string_view path) { return !path.empty() && is_path_separator(path.back()); }

// An empty path stays empty, since a separator added to it would make it the root.
std::string with_trailing_separator(std::string path) {
    if (!path.empty() && !ends_with_separator(path)) path.push_back('/');
    return path;
}

// Takes off one separator only, and "/" becomes empty.
std::string without_trailing_separator(std::string path) {
    if (ends_with_separator(path)) path.pop_back();
    return path;
}

// "/a" gives an empty parent, and "a/b/" gives "a/b", so trailing separators should be removed
// first.
std::string parent_of_path(std::string_view path) {
    auto at = path.find_last_of("/\\");
    return at == std::string_view::npos ? "" : std::string(path.substr(0, at));
}

std::string get_file_extension(std::string_view path) {
    // The folder part is skipped first, so the dot in "v1.2/readme" is not taken for an extension.
    // "a.tar.gz" gives "gz".
    size_t start = 0;
    if (auto at = path.rfind('/'); at != std::string_view::npos) start = at + 1;
    else if (auto back = path.rfind('\\'); back != std::string_view::npos) start = back + 1;
    else if (auto colon = path.rfind(':'); colon != std::string_view::npos) start = colon + 1;
    std::string_view name = path.substr(start);
    auto dot = name.rfind('.');
    return dot == std::string_view::npos ? "" : std::string(name.substr(dot + 1));
}

std::string make_valid_file_name(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '/': case '\\': case '|': case '<': case '>': out.push_back('-'); break;
        case ':': out.push_back('@'); break;
        case '"': out.push_back('\''); break;
        case '*': case '?': break;
        default: out.push_back(c); break;
        }
    }
    return out;
}

std::string make_plain_file_name_word(std::string_view text) {
    std::string word = make_valid_file_name(text);
    // Each search starts from the beginning again, because erasing one dot can leave another pair:
    // "a...b" becomes "a..b" and then "a.b".
    for (auto at = word.find(".."); at != std::string::npos; at = word.find(".."))
        word.erase(at, 1);
    return word == "." ? "" : word;
}

// Only a dot at the start is encoded: ".a/b.c" becomes "%2Ea%2Fb.c".
std::string safe_file_name_part(std::string_view name) {
    std::string part;
    part.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '/')
            part += "%2F";
        else if (c == '\\')
            part += "%5C";
        else if (c == '.' && i == 0)
            part += "%2E";
        else
            part += c;
    }
    return part;
}

std::string make_valid_file_name_no_commas(std::string_view text) {
    std::string out = make_valid_file_name(text);
    for (char& c : out)
        if (c == ',') c = '-';
    return out;
}

}  // namespace zln
