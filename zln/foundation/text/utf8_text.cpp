/*
 * Passes valid UTF-8 through; one invalid sequence makes every byte be read as Windows-1252.
 */
#include "zln/foundation/text/utf8_text.h"

namespace zln {

std::string utf8_of_text(std::string_view text) {
    if (is_valid_utf8(text)) return std::string(text);
    std::string out;
    for (char b : text) append_utf8_character(out, windows_1252_character(static_cast<unsigned char>(b)));
    return out;
}

}  // namespace zln
