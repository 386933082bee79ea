#include "quillpress/images/metafile_bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "platform/image/image_codec.h"

namespace quillpress {
namespace {

namespace img = platform::image;

constexpr std::size_t metafile_header_bytes = 18;
constexpr std::size_t placeable_header_bytes = 22;
constexpr std::uint32_t placeable_key = 0x9AC6CDD7;
constexpr std::uint32_t min_record_words = 3;  // the length word pair and the function

// The two stretched-bitmap records: where their source height and width stand (16-bit word indexes
// from the record start) and where their packed device-independent bitmap begins (bytes).
struct bitmap_record {
    std::uint16_t function;
    std::size_t height_word, width_word, bitmap_offset;
};
constexpr bitmap_record bitmap_records[] = {
    {0x0B41, 5, 6, 26},  // stretched blit of a device-independent bitmap
    {0x0F43, 6, 7, 28},  // stretched device-independent bitmap with its colour use
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

class record_reader {
public:
    explicit record_reader(std::string_view data) : data_(data) {}
    std::size_t size() const { return data_.size(); }
    // False when the bytes are not all there.
    bool u16(std::size_t at, std::uint16_t& out) const {
        if (at > data_.size() || data_.size() - at < 2) return false;
        out = static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8);
        return true;
    }
    bool u32(std::size_t at, std::uint32_t& out) const {
        std::uint16_t low, high;
        if (!u16(at, low) || !u16(at + 2, high)) return false;
        out = low | static_cast<std::uint32_t>(high) << 16;
        return true;
    }
    std::string_view bytes(std::size_t at, std::size_t n) const { return data_.substr(at, n); }

private:
    std::uint32_t byte(std::size_t at) const { return static_cast<unsigned char>(data_[at]); }
    std::string_view data_;
};

// A packed device-independent bitmap (header, colour table, bits) decoded as the bitmap file it would be.
std::optional<img::pixel_image> decode_packed_bitmap(std::string_view dib) {
    if (dib.size() < 12) return std::nullopt;
    std::vector<std::uint8_t> file;
    file.reserve(dib.size() + 14);
    const auto file_size = static_cast<std::uint32_t>(dib.size() + 14);
    file.insert(file.end(), {'B', 'M'});
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<std::uint8_t>(file_size >> shift));
    // Reserved words and a bits offset of 0: the bits follow the colour table.
    file.insert(file.end(), 8, 0);
    file.insert(file.end(), dib.begin(), dib.end());
    img::pixel_image image;
    if (!img::decode(file, img::image_format::bmp, image) || image.empty()) return std::nullopt;
    return image;
}

struct found_bitmap {
    int width = 0, height = 0;
    std::string_view dib;
};

// The last stretched-bitmap record with its bitmap. The walk stops at the end record, at a record
// shorter than its own head, and at a record that runs past the data.
std::optional<found_bitmap> last_bitmap_record(const record_reader& in) {
    std::optional<found_bitmap> found;
    std::size_t at = metafile_header_bytes;
    std::uint32_t key = 0;
    if (in.u32(0, key) && key == placeable_key) at += placeable_header_bytes;
    for (;;) {
        std::uint32_t words = 0;
        std::uint16_t function = 0;
        if (!in.u32(at, words) || !in.u16(at + 4, function)) break;
        if (words < min_record_words || words > (in.size() - at) / 2 || function == 0) break;
        const std::size_t length = std::size_t{words} * 2;
        for (const bitmap_record& r : bitmap_records) {
            std::uint16_t height = 0, width = 0;
            if (function != r.function || length <= r.bitmap_offset) continue;
            if (!in.u16(at + 2 * r.height_word, height) || !in.u16(at + 2 * r.width_word, width)) continue;
            found = found_bitmap{std::abs(static_cast<std::int16_t>(width)), std::abs(static_cast<std::int16_t>(height)),
                                 in.bytes(at + r.bitmap_offset, length - r.bitmap_offset)};
        }
        at += length;
    }
    return found;
}

// A picture with no bitmap keeps its place as white; its pixels beyond this many a side would show nothing more.
constexpr int max_blank_side = 1024;

img::pixel_image white_bitmap(int width, int height) {
    img::pixel_image image;
    if (image.create(std::min(width, max_blank_side), std::min(height, max_blank_side), 24))
        std::fill(image.bits(), image.bits() + image.bits_size(), 0xFF);
    return image;
}

}  // namespace

int decode_hex_pair(char high, char low) {
    const int h = hex_digit(high), l = hex_digit(low);
    return (h < 0 ? 0 : h * 16) + (l < 0 ? 0 : l);
}

std::size_t decode_hex_buffer(std::string& buffer) {
    std::size_t out = 0;
    char high = 0;
    bool have_high = false;
    for (char c : buffer) {
        if (hex_digit(c) < 0) continue;
        if (!have_high) {
            high = c;
            have_high = true;
            continue;
        }
        buffer[out++] = static_cast<char>(decode_hex_pair(high, c));
        have_high = false;
    }
    buffer.resize(out);
    return out;
}

std::optional<img::pixel_image> convert_metafile_to_bitmap(std::string data, bool raw, cl_metafile_picture& picture) {
    if (!raw) decode_hex_buffer(data);
    const record_reader in(data);
    const std::optional<found_bitmap> record = last_bitmap_record(in);
    if (record) {
        const bool sized = record->width > 0 && record->height > 0;
        picture.width = sized ? record->width : 100;
        picture.height = sized ? record->height : 100;
    }
    if (picture.width < 1 || picture.height < 1) return std::nullopt;
    // The bitmap keeps its own pixels: the picture's place on the page comes from its goal size.
    if (std::optional<img::pixel_image> bitmap = record ? decode_packed_bitmap(record->dib) : std::nullopt) return bitmap;
    return white_bitmap(picture.width, picture.height);
}

}  // namespace quillpress
