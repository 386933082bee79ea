/*
 * Folds and compares case by plain ASCII arithmetic, so bytes outside A-Z and a-z, those of UTF-8
 * sequences included, pass through unchanged. The converters alter a copy of the input; the
 * comparisons fold both sides byte by byte without allocating.
 */
#include "zln/foundation/text/ascii_text.h"

namespace zln {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string to_lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

std::string to_upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

std::string with_first_upper_ascii(std::string_view text) {
    std::string out(text);
    if (!out.empty()) out[0] = upper(out[0]);
    return out;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool ends_with_ignoring_case(std::string_view text, std::string_view ending) {
    // The size test must come first, as it keeps the subtraction from wrapping below zero. An
    // empty ending matches every text.
    return text.size() >= ending.size() && equals_ignoring_case(text.substr(text.size() - ending.size()), ending);
}

}  // namespace zln
