// Sun raster files: 1, 8, 24 and 32 bits, with or without a colour map, plain or byte-run encoded.
#include <algorithm>

#include "platform/image/codec_internal.h"

namespace platform::image::detail {

namespace {

constexpr std::uint32_t ras_magic = 0x59A66A95;
constexpr std::uint32_t type_standard = 1, type_rle = 2, type_rgb = 3;

// Undoes the byte-run encoding (0x80 n v: n + 1 copies of v; 0x80 0: one 0x80) up to the given size.
std::vector<std::uint8_t> expand_runs(byte_reader& in, std::size_t size) {
    std::vector<std::uint8_t> out;
    out.reserve(size);
    // The runs form one stream for the whole image, so a run may cross a row end. If the input
    // gives out first the result can be short, and decode_ras then rejects it by comparing its
    // size with the total.
    while (out.size() < size && !in.failed()) {
        std::uint8_t b = in.u8();
        if (b != 0x80) {
            out.push_back(b);
            continue;
        }
        std::uint8_t n = in.u8();
        if (n == 0) {
            out.push_back(0x80);
            continue;
        }
        std::uint8_t v = in.u8();
        // The count byte is one less than the run length, hence i <= n: the bytes 0x80 4 7 give
        // five 7s. The size test cuts off a run that goes past the last pixel byte.
        for (int i = 0; i <= n && out.size() < size; ++i) out.push_back(v);
    }
    return out;
}

}  // namespace

bool decode_ras(std::span<const std::uint8_t> data, pixel_image& out, std::string* error) {
    byte_reader in(data);
    if (in.u32be() != ras_magic) return set_error(error, "not a Sun raster file");
    std::uint32_t width = in.u32be(), height = in.u32be(), depth = in.u32be();
    // This word is the data length that encode_ras fills in. It is passed over because the size is
    // worked out below from width, height and depth.
    in.u32be();
    std::uint32_t type = in.u32be(), map_type = in.u32be(), map_length = in.u32be();
    if (in.failed()) return set_error(error, "truncated Sun raster header");
    if (width < 1 || height < 1 || width > static_cast<std::uint32_t>(max_image_side) ||
        height > static_cast<std::uint32_t>(max_image_side))
        return set_error(error, "bad Sun raster size");
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32) return set_error(error, "unsupported Sun raster depth");
    // Type 0 is let through and read like type_standard. Map type 2 is accepted too, but its bytes
    // are not used as colours.
    if (type > type_rgb || map_type > 2) return set_error(error, "unsupported Sun raster type");
    // The map is read even when has_map turns out false, since the pixel data begins after it.
    auto map = in.bytes(map_length);
    if (in.failed()) return set_error(error, "truncated Sun raster colour map");
    int w = static_cast<int>(width), h = static_cast<int>(height);
    // Rows are padded to 16 bits: 3 pixels of 24 bits are 72 bits, and (72 + 15) / 16 * 2 gives 10
    // bytes.
    std::size_t stride = (static_cast<std::size_t>(width) * depth + 15) / 16 * 2;
    std::size_t total = stride * height;
    if (type != type_rle && total > in.remaining()) return set_error(error, "truncated Sun raster data");
    // The best run turns 3 bytes into 256, a little over 85 for each input byte, so 86 is an upper
    // bound. Testing it first keeps a short file with large dimensions from reserving memory it
    // cannot fill.
    if (type == type_rle && total > (in.remaining() + 1) * 86) return set_error(error, "truncated Sun raster data");
    std::vector<std::uint8_t> expanded;
    std::span<const std::uint8_t> pixels;
    if (type == type_rle) {
        expanded = expand_runs(in, total);
        if (expanded.size() < total) return set_error(error, "truncated Sun raster data");
        // The vector is declared outside this block because pixels only points into it and is used
        // until the end.
        pixels = expanded;
    } else {
        pixels = in.bytes(total);
    }
    bool has_map = map_type == 1 && map_length >= 3;
    int out_depth = depth == 1 ? 1 : depth == 8 ? 8 : 24;
    if (!create_checked(out, w, h, out_depth, error)) return false;
    if (depth <= 8) {
        if (has_map) {
            // The map holds all reds, then all greens, then all blues, while rgb_quad is blue
            // first. With map_length 768, entry i takes blue from 512 + i, green from 256 + i and
            // red from i. Entries beyond the palette are dropped.
            std::size_t n = std::min<std::size_t>(map_length / 3, out.palette().size());
            for (std::size_t i = 0; i < n; ++i)
                out.palette()[i] = {map[2 * (map_length / 3) + i], map[map_length / 3 + i], map[i], 0};
        } else if (depth == 1) {
            out.palette()[0] = {255, 255, 255, 0};  // 1 is black
            out.palette()[1] = {0, 0, 0, 0};
        } else {
            out.set_gray_palette();
        }
    }
    bool rgb_order = type == type_rgb;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = pixels.data() + stride * static_cast<std::size_t>(y);
        if (depth <= 8) {
            // The two row sizes may be padded differently, so the smaller one bounds the copy on
            // both sides.
            std::copy_n(src, std::min(out.pitch(), stride), out.row(y));
            continue;
        }
        for (int x = 0; x < w; ++x) {
            // A 32-bit pixel has its unused byte in front of the colours, so pixel 2 has its first
            // colour at 2 * 4 + 1 = 9.
            const std::uint8_t* p = src + static_cast<std::size_t>(x) * (depth / 8) + (depth == 32 ? 1 : 0);
            rgb_quad c = rgb_order ? rgb_quad{p[2], p[1], p[0], 0} : rgb_quad{p[0], p[1], p[2], 0};
            out.set_color(x, y, c);
        }
    }
    return true;
}

bool encode_ras(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error) {
    // One bit is used only for a gray two-colour palette. Other indexed images are widened to a
    // byte per index, and the rest become 24 bits without alpha.
    bool black_white = img.bits_per_pixel() == 1 && img.is_gray_palette();
    bool indexed = !black_white && img.is_indexed();
    std::uint32_t depth = black_white ? 1 : indexed ? 8 : 24;
    std::size_t stride = (static_cast<std::size_t>(img.width()) * depth + 15) / 16 * 2;
    std::size_t palette_size = indexed ? img.palette().size() : 0;
    byte_writer w(out);
    w.u32be(ras_magic);
    w.u32be(static_cast<std::uint32_t>(img.width()));
    w.u32be(static_cast<std::uint32_t>(img.height()));
    w.u32be(depth);
    w.u32be(static_cast<std::uint32_t>(stride * static_cast<std::size_t>(img.height())));
    w.u32be(type_standard);
    w.u32be(indexed ? 1 : 0);
    w.u32be(static_cast<std::uint32_t>(palette_size * 3));
    for (std::size_t i = 0; i < palette_size; ++i) w.u8(img.palette()[i].red);
    for (std::size_t i = 0; i < palette_size; ++i) w.u8(img.palette()[i].green);
    for (std::size_t i = 0; i < palette_size; ++i) w.u8(img.palette()[i].blue);
    std::vector<std::uint8_t> row(stride);
    for (int y = 0; y < img.height(); ++y) {
        // Black pixels are ORed into the row, so bits of the row before must be cleared. This also
        // zeroes the padding.
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < img.width(); ++x) {
            std::size_t xi = static_cast<std::size_t>(x);
            if (black_white) {
                // The bit is chosen by the colour and not by the index, so a palette in either
                // order comes out with 1 as black. Pixel 10 sets bit 0x20 of byte 1.
                if (luminance(img.color(x, y)) < 128) row[xi / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            } else if (indexed) {
                row[xi] = static_cast<std::uint8_t>(img.index(x, y));
            } else {
                rgb_quad c = img.color(x, y);
                row[xi * 3] = c.blue;
                row[xi * 3 + 1] = c.green;
                row[xi * 3 + 2] = c.red;
            }
        }
        w.bytes(row.data(), row.size());
    }
    return true;
}

}  // namespace platform::image::detail
