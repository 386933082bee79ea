#pragma once
// UTF-8, the encoding of the library's texts. The reading and writing of characters is the platform's;
// the library adds its reading of older texts.
#include <string>
#include <string_view>

#include "platform/text/utf8.h"

namespace zln {

using platform::append_utf8_character;
using platform::is_valid_utf8;
using platform::next_utf8_character;
using platform::utf8_byte_order_mark;
using platform::windows_1252_byte;
using platform::windows_1252_character;

// A text that is not valid UTF-8 read as Windows-1252, as the library's texts were before; valid UTF-8
// stays as it is.
std::string utf8_of_text(std::string_view text);

}  // namespace zln
