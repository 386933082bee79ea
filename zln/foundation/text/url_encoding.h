#pragma once
// Percent-encoding of texts that travel in URLs, file names and Ruby strings.
#include <string>

namespace zln {

// Letters, digits and "-_. []()" stay; every other byte becomes '%' and two lower-case hexadecimal
// digits, padded with a blank ("% 9" for a tab). A text that is already encoded comes back unchanged.
std::string url_encode(const std::string& text);

// Turns every '%' and the (up to) two characters after it back into one byte.
std::string url_decode(const std::string& text);

}  // namespace zln
