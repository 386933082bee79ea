/*
 * Trims white space by narrowing views without copying, and replaces markers in place inside a
 * string.
 */
#include "quillpress/text_edit.h"

namespace quillpress {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string_view trim_end(std::string_view s) {
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    s = trim_end(s);
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    return s;
}

void replace_every(std::string& text, std::string_view marker, std::string_view by) {
    // An empty marker is found at every position, so the loop below would not end.
    if (marker.empty()) return;
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + by.size())) {
        text.replace(at, marker.size(), by);
    }
}

}  // namespace quillpress
