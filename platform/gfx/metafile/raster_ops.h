#pragma once
// Mix modes and raster operations as bitwise functions of their operands' pixels (each bit of the
// result is the truth table's entry for the operands' bits at that place).
#include <cstdint>

#include "platform/gfx/metafile/gdi_values.h"

namespace zln::gfx::metafile {

// A Cairo pixel (0x00RRGGBB) of a colour.
constexpr std::uint32_t pixel_of(colour_ref c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// The sixteen mix modes (1..16) of a pen P on the destination D: the mode less one is the truth table,
// its bit 2P + D the result.
constexpr std::uint32_t mix_rop2(int mode, std::uint32_t p, std::uint32_t d) {
    const unsigned table = static_cast<unsigned>(mode - 1) & 0xF;
    auto all = [&](int bit) { return (table >> bit & 1) ? 0xFFFFFFFFu : 0u; };
    return (~p & ~d & all(0)) | (~p & d & all(1)) | (p & ~d & all(2)) | (p & d & all(3));
}

// A raster operation's byte (bits 16..23 of its code) on pattern P, source S and destination D: bit
// 4P + 2S + D of the byte is the result.
constexpr std::uint32_t mix_rop3(std::uint32_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    const unsigned table = code >> 16 & 0xFF;
    std::uint32_t out = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (!(table >> bit & 1)) continue;
        const std::uint32_t pp = (bit & 4) ? p : ~p, ss = (bit & 2) ? s : ~s, dd = (bit & 1) ? d : ~d;
        out |= pp & ss & dd;
    }
    return out;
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
