/*
 * Path and file helpers that work on plain bytes and take either slash as a separator.
 */
#include "quillpress/file_paths.h"

#include <sys/stat.h>

#include <iterator>

#include "platform/folders/regular_file.h"

namespace quillpress {

std::string native_path(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string path_folder(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    // "a\b/c.txt" gives "a\b"; both "/c.txt" and "c.txt" give "".
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// True for a folder as well, since stat succeeds on it.
bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::string> read_file_bytes(const std::string& path) {
    zln::platform::regular_file_stream in(path);
    if (!in) return std::nullopt;
    // An empty file gives an empty string, which callers can tell from nullopt.
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

// Bytes outside A to Z, UTF-8 sequences included, pass unchanged.
std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace quillpress
