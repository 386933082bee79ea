#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding).
#include <optional>
#include <string>
#include <string_view>

namespace zln {

// The decoded bytes; empty when the text holds a character outside the alphabet. Decoding stops at
// the first '='; a last group of fewer than four characters gives the bytes it holds.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace zln
