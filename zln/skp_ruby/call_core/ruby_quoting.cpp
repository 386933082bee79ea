/*
 * Both functions build a new text one byte at a time, putting a backslash before the bytes that
 * would end or alter the literal.
 */
#include "zln/skp_ruby/call_core/ruby_quoting.h"

namespace zln {

std::string ruby_quote(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\\' || c == '\'') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string ruby_double_quote(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\0') {
            out += "\\x00";
            continue;
        }
        // Only {, $ or @ after a # starts an interpolation: a#{b} becomes a\#{b}, while a#b stays
        // as it is.
        if (c == '\\' || c == '"' || (c == '#' && (next == '{' || next == '$' || next == '@'))) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace zln
