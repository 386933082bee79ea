#pragma once
// Mix modes and raster operations as bitwise functions of their operands' pixels (each bit of the
// result is the truth table's entry for the operands' bits at that place).
#include <cstdint>

#include "platform/gfx/metafile/gdi_values.h"

namespace zln::gfx::metafile {

// A Cairo pixel (0x00RRGGBB) of a colour.
constexpr std::uint32_t pixel_of(colour_ref c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// A truth table of 2 or 3 operands spread into one all-ones or all-zeros word per entry, so that a row
// of pixels is mixed without a branch or a loop per pixel.
template <int operands>
struct truth_table_mix {
    std::uint32_t entry[1 << operands] = {};
    constexpr explicit truth_table_mix(unsigned table) {
        for (int bit = 0; bit < (1 << operands); ++bit) entry[bit] = (table >> bit & 1) ? 0xFFFFFFFFu : 0u;
    }
    // Two operands: bit 2A + B of the table; three: bit 4A + 2B + C.
    constexpr std::uint32_t operator()(std::uint32_t a, std::uint32_t b) const
        requires(operands == 2)
    {
        return (~a & ~b & entry[0]) | (~a & b & entry[1]) | (a & ~b & entry[2]) | (a & b & entry[3]);
    }
    constexpr std::uint32_t operator()(std::uint32_t a, std::uint32_t b, std::uint32_t c) const
        requires(operands == 3)
    {
        const std::uint32_t na = ~a, nb = ~b, nc = ~c;
        return (na & nb & nc & entry[0]) | (na & nb & c & entry[1]) | (na & b & nc & entry[2]) | (na & b & c & entry[3]) |
               (a & nb & nc & entry[4]) | (a & nb & c & entry[5]) | (a & b & nc & entry[6]) | (a & b & c & entry[7]);
    }
};

// The sixteen mix modes (1..16) of a pen P on the destination D: the mode less one is the truth table,
// its bit 2P + D the result.
using rop2_mix = truth_table_mix<2>;
constexpr rop2_mix rop2_of(int mode) { return rop2_mix(static_cast<unsigned>(mode - 1) & 0xF); }
constexpr std::uint32_t mix_rop2(int mode, std::uint32_t p, std::uint32_t d) { return rop2_of(mode)(p, d); }

// A raster operation's byte (bits 16..23 of its code) on pattern P, source S and destination D: bit
// 4P + 2S + D of the byte is the result.
using rop3_mix = truth_table_mix<3>;
constexpr rop3_mix rop3_of(std::uint32_t code) { return rop3_mix(code >> 16 & 0xFF); }
constexpr std::uint32_t mix_rop3(std::uint32_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    return rop3_of(code)(p, s, d);
}

constexpr bool rop3_uses_source(std::uint32_t code) {
    const unsigned t = code >> 16 & 0xFF;
    return ((t >> 2) & 0x33) != (t & 0x33);
}
constexpr bool rop3_uses_pattern(std::uint32_t code) {
    const unsigned t = code >> 16 & 0xFF;
    return ((t >> 4) & 0x0F) != (t & 0x0F);
}

static_assert(mix_rop2(13, 0x123456, 0xABCDEF) == 0x123456, "copy pen");
static_assert(mix_rop2(11, 0x123456, 0xABCDEF) == 0xABCDEF, "no operation");
static_assert((mix_rop2(7, 0x00FF00, 0x0F0F0F) & 0xFFFFFF) == 0x0FF00F, "xor pen");
static_assert(mix_rop3(0x00CC0020, 1, 0x42, 7) == 0x42, "source copy");
static_assert(mix_rop3(0x008800C6, 0, 0xF0, 0x3C) == 0x30, "source and");
static_assert(mix_rop3(0x00EE0086, 0, 0xF0, 0x0F) == 0xFF, "source paint");
static_assert(mix_rop3(0x00F00021, 0x5A, 0, 0) == 0x5A, "pattern copy");
static_assert(rop3_uses_source(0x00CC0020) && !rop3_uses_source(0x00F00021) && rop3_uses_pattern(0x00F00021));

}  // namespace zln::gfx::metafile
