// MD5 over a byte string: 64-byte blocks, four rounds of sixteen steps each, little-endian words.
#include "platform/text/md5.h"

#include <cmath>

namespace zln::platform {
namespace {

// Left-rotation amounts by step: one row per round, each cycling through four values.
constexpr int md5_shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// The step constants: the integer part of 2^32 * |sin(i + 1)|.
const std::array<std::uint32_t, 64>& md5_constants() {
    // Built on the first call and kept; the language makes this initialization run once even when
    // threads race for it.
    static const std::array<std::uint32_t, 64> table = [] {
        std::array<std::uint32_t, 64> t{};
        // i + 1.0 is an angle in radians. For i = 0, sin(1) is about 0.84147, which gives
        // 0xD76AA478.
        for (int i = 0; i < 64; ++i) t[i] = static_cast<std::uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
        return t;
    }();
    return table;
}

// n must lie in 1..31, since a shift by 32 is undefined; the table's amounts run from 4 to 23.
std::uint32_t md5_rotate_left(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Mixes one block into state, which carries the chaining value from block to block; 64 bytes must
// be readable at block.
void md5_block(std::uint32_t state[4], const std::uint8_t* block) {
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 | std::uint32_t(block[4 * i + 2]) << 16 |
               std::uint32_t(block[4 * i + 3]) << 24;
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        // g is the message word of the step. Each round visits the sixteen words in another order:
        // step 16 takes word 1, step 32 word 5, step 48 word 0.
        if (i < 16) f = (b & c) | (~b & d), g = i;
        else if (i < 32) f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
        else if (i < 48) f = b ^ c ^ d, g = (3 * i + 5) % 16;
        else f = c ^ (b | ~d), g = (7 * i) % 16;
        const std::uint32_t next = b + md5_rotate_left(a + f + md5_constants()[i] + m[g], md5_shifts[i]);
        // The registers shift in this order so that each takes its neighbour's old value; b comes
        // last because c still needs it.
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a, state[1] += b, state[2] += c, state[3] += d;
}

}  // namespace

std::array<std::uint8_t, 16> md5_digest(std::string_view bytes) {
    std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t at = 0; at < whole; at += 64) md5_block(state, data + at);
    // The tail, a 0x80 byte, zeros up to 56 bytes of a block, then the bit length in 64 bits.
    std::uint8_t tail[128] = {};
    std::size_t rest = bytes.size() - whole;
    for (std::size_t i = 0; i < rest; ++i) tail[i] = data[whole + i];
    tail[rest] = 0x80;
    // The marker and the length need nine bytes, so a rest of 55 just fills one block and a rest
    // of 56 spills into a second.
    std::size_t tail_size = rest < 56 ? 64 : 128;
    std::uint64_t bits = std::uint64_t(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i) tail[tail_size - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (std::size_t at = 0; at < tail_size; at += 64) md5_block(state, tail + at);
    std::array<std::uint8_t, 16> digest{};
    // Each state word leaves low byte first: digest[5] is bits 8 to 15 of state[1].
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (8 * (i % 4)));
    return digest;
}

std::string md5_hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t byte : md5_digest(bytes)) {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

}  // namespace zln::platform
