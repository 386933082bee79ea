#include "zln/foundation/text/url_encoding.h"

#include <cstdlib>
#include <string_view>

#include "zln/foundation/text/format.h"

namespace zln {
namespace {

bool is_safe(char c) {
    constexpr std::string_view safe =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_. []()";
    return c != '\0' && safe.find(c) != std::string_view::npos;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Texts whose first escape starts with a digit were always taken as encoded; only those that are
// wholly safe characters and well-formed escapes still are, so a text such as "50%1/../x" gets its
// separators encoded instead of passing through as a path.
bool is_already_encoded(const std::string& text) {
    size_t first = text.find('%');
    if (first == std::string::npos) return false;
    std::string_view after = std::string_view(text).substr(first + 1);
    if (after < "0" || after > "9") return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 2 >= text.size() || !is_hex_digit(text[i + 1]) || !is_hex_digit(text[i + 2])) return false;
            i += 2;
        } else if (!is_safe(text[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string url_encode(const std::string& text) {
    if (is_already_encoded(text)) return text;
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (is_safe(c)) out.push_back(c);
        else out += format("%%%2x", static_cast<unsigned char>(c));
    }
    return out;
}

std::string url_decode(const std::string& text) {
    if (text.find('%') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Read at most the two characters that the text still has; a '%' at its end has none.
        std::string pair = text.substr(i + 1, 2);
        if (pair.empty()) break;
        out.push_back(static_cast<char>(std::strtoul(pair.c_str(), nullptr, 16) & 0xFF));
        i += pair.size();
    }
    return out;
}

}  // namespace zln
