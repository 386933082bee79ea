// Regions as the two metafile kinds store them.
#include "platform/gfx/metafile/record_decoding.h"

namespace zln::gfx::metafile {

std::optional<region_spec> windows_region(record_view& r, std::size_t at) {
    // After the object's header (next in chain, type, count, size), its scan count, largest scan and
    // bounds; each scan is its number of x values, its top and bottom, the left and right of each run,
    // and the number again.
    constexpr std::size_t scans_at = 22, scan_head = 6;
    const std::uint16_t scans = r.u16(at + 10);
    region_spec region;
    std::size_t p = at + scans_at;
    for (std::uint16_t i = 0; i < scans && r.ok(); ++i) {
        const std::uint16_t values = r.u16(p);
        const double top = r.i16(p + 2), bottom = r.i16(p + 4);
        if (values % 2 != 0 || !r.has_items(p + scan_head, values, 2) || r.u16(p + scan_head + 2 * std::size_t{values}) != values) {
            r.fail();
            break;
        }
        for (std::size_t k = 0; k < values; k += 2)
            region.boxes.push_back({static_cast<double>(r.i16(p + scan_head + 2 * k)), top,
                                    static_cast<double>(r.i16(p + scan_head + 2 * k + 2)), bottom});
        p += scan_head + 2 * std::size_t{values} + 2;
    }
    if (!r.ok()) return std::nullopt;
    return region;
}

std::optional<region_spec> enhanced_region(record_view& r, std::size_t at, std::uint32_t size) {
    constexpr std::size_t header_bytes = 32;
    const std::uint32_t count = r.u32(at + 8);
    if (!r.has(at, size) || size < header_bytes || !r.has_items(at + header_bytes, count, 16) ||
        header_bytes + std::uint64_t{count} * 16 > size) {
        r.fail();
        return std::nullopt;
    }
    region_spec region;
    region.boxes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t b = at + header_bytes + 16 * i;
        region.boxes.push_back({static_cast<double>(r.i32(b)), static_cast<double>(r.i32(b + 4)),
                                static_cast<double>(r.i32(b + 8)), static_cast<double>(r.i32(b + 12))});
    }
    return region;
}

}  // namespace zln::gfx::metafile
