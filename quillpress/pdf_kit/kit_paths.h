// Paths reach the kit with "/" or "\" as separator.
#pragma once

#include <string>

namespace quillpress {

inline std::string kit_path(const std::string& path) {
    std::string out = path.substr(0, path.find('\0'));
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

}  // namespace quillpress
