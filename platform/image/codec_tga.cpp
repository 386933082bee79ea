// Targa files: colour-mapped, true-colour and gray, plain or run-length encoded.
#include <algorithm>

#include "platform/image/codec_internal.h"

namespace platform::image::detail {

namespace {

// The fields are widened to int, so sums such as map_first + map_length cannot wrap at 16 bits.
struct tga_header {
    int id_length, map_type, image_type, map_first, map_length, map_entry_bits;
    int width, height, depth, descriptor;
};

// Takes the fixed 18 bytes in file order. It does not report a short input itself; callers must
// test in.failed() before they use the result.
tga_header read_header(byte_reader& in) {
    tga_header h{};
    h.id_length = in.u8();
    h.map_type = in.u8();
    h.image_type = in.u8();
    h.map_first = in.u16le();
    h.map_length = in.u16le();
    h.map_entry_bits = in.u8();
    in.skip(4);  // origin
    h.width = in.u16le();
    h.height = in.u16le();
    h.depth = in.u8();
    h.descriptor = in.u8();
    return h;
}

// The header has no signature to test, so this check on plausible values is what both
// looks_like_tga and decode_tga go by. It also guarantees a depth of at least 8, which decode_tga
// needs when it divides by the bytes per pixel.
bool header_is_sane(const tga_header& h) {
    // Bit 8 marks run-length encoding. Without it, 1 is colour-mapped, 2 true-colour and 3 gray,
    // so type 10 is encoded true-colour.
    int base = h.image_type & ~8;
    if (h.map_type > 1 || (base != 1 && base != 2 && base != 3) || h.image_type > 11) return false;
    if (h.width < 1 || h.height < 1) return false;
    if (base == 1) {
        bool entry = h.map_entry_bits == 15 || h.map_entry_bits == 16 || h.map_entry_bits == 24 || h.map_entry_bits == 32;
        return h.map_type == 1 && entry && (h.depth == 8 || h.depth == 16) && h.map_length > 0;
    }
    if (base == 2) return h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32;
    return h.depth == 8 || h.depth == 16;
}

rgb_quad read_color(byte_reader& in, int bits) {
    if (bits == 15 || bits == 16) {
        unsigned v = in.u16le();
        // Scales 0..31 to 0..255 so that both ends are exact: 31 gives 255 and 16 gives 131. Blue
        // is in the lowest five bits, and the top bit is ignored.
        auto five = [](unsigned x) { return static_cast<std::uint8_t>((x & 31) * 255 / 31); };
        return {five(v), five(v >> 5), five(v >> 10), 255};
    }
    // Braces evaluate their items from left to right, so the three reads happen in file order:
    // blue, green, red.
    rgb_quad c{in.u8(), in.u8(), in.u8(), 255};
    if (bits == 32) c.reserved = in.u8();
    return c;
}

}  // namespace

bool looks_like_tga(std::span<const std::uint8_t> data) {
    byte_reader in(data);
    tga_header h = read_header(in);
    return !in.failed() && header_is_sane(h);
}

bool decode_tga(std::span<const std::uint8_t> data, pixel_image& out, std::string* error) {
    byte_reader in(data);
    tga_header h = read_header(in);
    if (in.failed() || !header_is_sane(h)) return set_error(error, "not a Targa file");
    in.skip(static_cast<std::size_t>(h.id_length));
    std::vector<rgb_quad> map;
    if (h.map_type == 1) {
        // A true-colour or gray file may carry a map as well. It must still be read to reach the
        // pixels.
        for (int i = 0; i < h.map_length; ++i) map.push_back(read_color(in, h.map_entry_bits));
    }
    if (in.failed()) return set_error(error, "truncated Targa header");
    int base = h.image_type & ~8;
    bool rle = (h.image_type & 8) != 0;
    int bytes = (h.depth + 7) / 8;
    std::size_t pixels = static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height);
    if (!rle && pixels > in.remaining() / static_cast<std::size_t>(bytes)) return set_error(error, "truncated Targa data");
    // A packet gives at most 128 pixels and takes at least two bytes, so this bound never refuses
    // a complete file. It runs before the image is created.
    if (rle && pixels > (in.remaining() + 1) * 128) return set_error(error, "truncated Targa data");

    // The file's indices are kept only if the whole map fits in 256 palette slots. A map of 100
    // entries starting at 200 would end at 300, so its pixels are looked up and stored as 24-bit
    // colours.
    bool indexed = base == 1 && h.depth == 8 && h.map_first + h.map_length <= 256;
    bool gray = base == 3;
    // A fourth byte counts as alpha only if the descriptor's low four bits declare alpha bits. In
    // 16-bit gray the second byte is taken as alpha without that test.
    bool alpha = (base == 2 && h.depth == 32 && (h.descriptor & 15) != 0) || (gray && h.depth == 16);
    if (!create_checked(out, h.width, h.height, indexed || gray ? 8 : 24, error)) return false;
    if (gray) out.set_gray_palette();
    if (indexed)
        for (std::size_t i = 0; i < map.size(); ++i) {
            rgb_quad c = map[i];
            // read_color sets this byte to 255 for entries without alpha, while palette entries
            // here carry 0.
            c.reserved = 0;
            out.palette()[static_cast<std::size_t>(h.map_first) + i] = c;
        }
    if (alpha) out.create_alpha_plane();
    bool top_down = (h.descriptor & 0x20) != 0;
    bool right_to_left = (h.descriptor & 0x10) != 0;

    // The packet state lives outside the lambda so that a packet can continue from one row into
    // the next.
    int packet_left = 0;
    bool packet_is_run = false;
    std::uint8_t run_bytes[4] = {0, 0, 0, 0};
    auto next_raw = [&](std::uint8_t* dst) {
        if (!rle) {
            for (int i = 0; i < bytes; ++i) dst[i] = in.u8();
            return;
        }
        if (packet_left == 0) {
            int header = in.u8();
            packet_is_run = (header & 0x80) != 0;
            // The low seven bits hold the count less one: 0x83 is a run of 4 pixels sharing one
            // stored value, and 0x03 is followed by 4 separate pixels.
            packet_left = (header & 0x7F) + 1;
            if (packet_is_run)
                for (int i = 0; i < bytes; ++i) run_bytes[i] = in.u8();
        }
        --packet_left;
        for (int i = 0; i < bytes; ++i) dst[i] = packet_is_run ? run_bytes[i] : in.u8();
    };
    for (int row = 0; row < h.height && !in.failed(); ++row) {
        // Rows are stored bottom first unless bit 0x20 is set: with height 10 and a clear bit, the
        // first stored row goes to y = 9.
        int y = top_down ? row : h.height - 1 - row;
        for (int col = 0; col < h.width; ++col) {
            int x = right_to_left ? h.width - 1 - col : col;
            std::uint8_t raw[4] = {0, 0, 0, 0};
            next_raw(raw);
            // Tested after every pixel, before anything is stored, so bytes from a failed read do
            // not reach the image.
            if (in.failed()) return set_error(error, "truncated Targa data");
            if (base == 1) {
                int index = h.depth == 16 ? raw[0] | raw[1] << 8 : raw[0];
                if (indexed) {
                    out.set_index(x, y, index);
                } else {
                    int slot = index - h.map_first;
                    // Stored indices count from map_first, so that is taken off first. An index
                    // outside the map gives an all-zero colour instead of reading past the vector.
                    rgb_quad c = slot >= 0 && slot < static_cast<int>(map.size()) ? map[static_cast<std::size_t>(slot)] : rgb_quad{};
                    out.set_color(x, y, c);
                }
            } else if (gray) {
                out.set_index(x, y, raw[0]);
                if (alpha) out.set_alpha(x, y, raw[1]);
            } else if (bytes == 2) {
                byte_reader pixel(std::span<const std::uint8_t>(raw, 2));
                // Depths 15 and 16 both take two bytes and share the same five-bit layout, so 16
                // serves for both.
                out.set_color(x, y, read_color(pixel, 16));
            } else {
                out.set_color(x, y, {raw[0], raw[1], raw[2], raw[3]}, alpha);
            }
        }
    }
    return true;
}

bool encode_tga(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error) {
    if (img.width() > 65535 || img.height() > 65535) return set_error(error, "too large for Targa");
    // The map is written with 24-bit entries, which have no room for alpha, so an indexed image
    // with alpha is written as 32-bit colour.
    bool indexed = img.is_indexed() && !img.has_alpha();
    bool alpha = img.has_alpha();
    byte_writer w(out);
    w.u8(0);
    w.u8(indexed ? 1 : 0);
    w.u8(indexed ? 1 : 2);
    w.u16le(0);
    w.u16le(indexed ? static_cast<unsigned>(img.palette().size()) : 0);
    w.u8(indexed ? 24 : 0);
    w.u16le(0);
    w.u16le(0);
    w.u16le(static_cast<unsigned>(img.width()));
    w.u16le(static_cast<unsigned>(img.height()));
    w.u8(indexed ? 8 : alpha ? 32 : 24);
    // The value 8 declares eight alpha bits, without which decode_tga would ignore the fourth
    // byte. Bit 0x20 stays clear, which is why the row loop below runs from the last row up.
    w.u8(alpha ? 8 : 0);  // bottom-up rows
    if (indexed)
        for (const rgb_quad& q : img.palette()) {
            w.u8(q.blue);
            w.u8(q.green);
            w.u8(q.red);
        }
    for (int y = img.height() - 1; y >= 0; --y) {
        for (int x = 0; x < img.width(); ++x) {
            if (indexed) {
                w.u8(static_cast<unsigned>(img.index(x, y)));
                continue;
            }
            rgb_quad c = img.color(x, y);
            w.u8(c.blue);
            w.u8(c.green);
            w.u8(c.red);
            if (alpha) w.u8(c.reserved);
        }
    }
    return true;
}

}  // namespace platform::image::detail
