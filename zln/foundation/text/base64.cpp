/*
 * Turns Base64 text into bytes by gathering six bits per character and emitting a byte as soon as
 * eight are waiting.
 */
#include "zln/foundation/text/base64.h"

#include <cstdint>

namespace zln {
namespace {

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<std::string> base64_decode(std::string_view text) {
    std::string out;
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (char c : text) {
        if (c == '=') break;
        int value = sextet(c);
        if (value < 0) return std::nullopt;
        // Emitted bits are not cleared but drift off the top; at most 12 are pending. "TQ==" gives
        // 19 and 16, hence the byte 0x4D and four leftover bits that are dropped.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            out.push_back(static_cast<char>((bits >> bit_count) & 0xFF));
        }
    }
    return out;
}

}  // namespace zln
