#pragma once
// A checked view of one metafile record: every field is read through it, little-endian, and a read that
// would fall outside the record's bytes gives 0 and marks the view bad, so that a record is acted on only
// when everything it said about itself was there.
#include <cstdint>
#include <cstring>
#include <span>

namespace zln::gfx::metafile {

class record_view {
public:
    record_view() = default;
    explicit record_view(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    // True when n bytes stand at offset; marks the view bad when they do not.
    bool has(std::size_t offset, std::size_t n) {
        if (offset <= bytes_.size() && n <= bytes_.size() - offset) return true;
        ok_ = false;
        return false;
    }
    // True when count items of item_size bytes stand at offset (no overflow on the way).
    bool has_items(std::size_t offset, std::uint64_t count, std::size_t item_size) {
        if (offset > bytes_.size() || item_size == 0) return has(offset, 0);
        if (count > (bytes_.size() - offset) / item_size) {
            ok_ = false;
            return false;
        }
        return true;
    }

    std::uint8_t u8(std::size_t at) { return has(at, 1) ? bytes_[at] : 0; }
    std::uint16_t u16(std::size_t at) {
        if (!has(at, 2)) return 0;
        return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }
    std::int16_t i16(std::size_t at) { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) {
        if (!has(at, 4)) return 0;
        return static_cast<std::uint32_t>(bytes_[at]) | static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes_[at + 2]) << 16 | static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
    }
    std::int32_t i32(std::size_t at) { return static_cast<std::int32_t>(u32(at)); }
    float f32(std::size_t at) {
        const std::uint32_t bits = u32(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // The n bytes at offset, or nothing (and a bad view) when they are not all there.
    std::span<const std::uint8_t> bytes(std::size_t offset, std::size_t n) {
        if (!has(offset, n)) return {};
        return bytes_.subspan(offset, n);
    }

private:
    std::span<const std::uint8_t> bytes_;
    bool ok_ = true;
};

}  // namespace zln::gfx::metafile
