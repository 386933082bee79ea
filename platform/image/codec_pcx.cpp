// PCX files: monochrome, 16-colour planar or packed, 256-colour with the palette at the end, and 24-bit
// (three planes) or with alpha (four planes), all run-length encoded.
#include <algorithm>

#include "platform/image/codec_internal.h"

namespace platform::image::detail {

// Checks the 128-byte header, picks a pixel layout from bits per sample and plane count, then
// unpacks one scan line at a time into out. A scan line holds its planes one after the other,
// bytes_per_line bytes each. The 256-colour palette can only be looked up after the pixels,
// because its place depends on where they end. On false, out may already hold part of the picture.
bool decode_pcx(std::span<const std::uint8_t> data, pixel_image& out, std::string* error) {
    byte_reader in(data);
    if (in.u8() != 0x0A) return set_error(error, "not a PCX file");
    int version = in.u8();
    int encoding = in.u8();
    int bits = in.u8();
    int xmin = in.u16le(), ymin = in.u16le(), xmax = in.u16le(), ymax = in.u16le();
    in.skip(4);
    auto header_palette = in.bytes(48);
    in.u8();
    int planes = in.u8();
    int bytes_per_line = in.u16le();
    if (in.failed() || data.size() < 128) return set_error(error, "truncated PCX header");
    in.seek(128);
    // Both corners belong to the picture, so xmin 0 and xmax 639 give 640 columns. A corner pair
    // in the wrong order gives a width or height below 1 and is refused next.
    int width = xmax - xmin + 1, height = ymax - ymin + 1;
    if (width < 1 || height < 1 || encoding > 1) return set_error(error, "bad PCX header");
    int depth;
    if (bits == 1 && planes == 1) depth = 1;
    else if ((bits == 1 && planes >= 2 && planes <= 4) || (bits == 2 && planes == 1) || (bits == 4 && planes == 1)) depth = 4;
    else if (bits == 8 && planes == 1) depth = 8;
    else if (bits == 8 && (planes == 3 || planes == 4)) depth = 24;
    else return set_error(error, "unsupported PCX layout");
    // The pixel loops index the line by x without a check of their own, so a plane must hold at
    // least width pixels. Ten 1-bit pixels need 10 bits: one byte per line is refused, two are
    // enough.
    if (bytes_per_line * 8 < width * bits) return set_error(error, "bad PCX line length");
    std::size_t line_bytes = static_cast<std::size_t>(bytes_per_line) * static_cast<std::size_t>(planes);
    std::size_t total = line_bytes * static_cast<std::size_t>(height);
    // A two-byte run yields at most 63 bytes, so input that could not fill the picture even at 63
    // per byte is refused before pixel memory is created. This is a loose upper bound; a shortage
    // that slips through shows up while the lines are read.
    if (total > (in.remaining() + 1) * 63) return set_error(error, "truncated PCX data");
    if (!create_checked(out, width, height, depth, error)) return false;

    if (depth <= 4) {
        bool header_has_colors = std::any_of(header_palette.begin(), header_palette.end(), [](std::uint8_t b) { return b != 0; });
        // The header has room for 16 entries of three bytes, so this relies on a palette of no
        // more than 16 colours. The file stores red first, while rgb_quad starts with blue.
        for (std::size_t i = 0; i < out.palette().size(); ++i) {
            const std::uint8_t* p = header_palette.data() + i * 3;
            out.palette()[i] = {p[2], p[1], p[0], 0};
        }
        // Two equal colours would make the whole picture one flat area, so such a palette is
        // replaced by black for 0 and white for 1.
        if (depth == 1 && (!header_has_colors || out.palette()[0] == out.palette()[1])) {
            out.palette()[0] = {0, 0, 0, 0};
            out.palette()[1] = {255, 255, 255, 0};
        }
    }
    if (planes == 4 && depth == 24) out.create_alpha_plane();

    std::vector<std::uint8_t> line(line_bytes);
    // The run state lives outside the row loop because a run may go on past the end of a line.
    // With 4 bytes left in the line, a run of 10 fills those and leaves 6 for the next line.
    int run = 0;
    std::uint8_t run_value = 0;
    for (int y = 0; y < height; ++y) {
        for (std::size_t i = 0; i < line_bytes; ++i) {
            if (encoding == 0) {
                line[i] = in.u8();
                continue;
            }
            if (run == 0) {
                std::uint8_t c = in.u8();
                // Two set top bits mark a count in the low six bits, followed by the value: 0xC5
                // 0x07 gives five bytes of 7. Any other byte stands for itself.
                if ((c & 0xC0) == 0xC0) {
                    run = c & 0x3F;
                    run_value = in.u8();
                } else {
                    run = 1;
                    run_value = c;
                }
            }
            if (run > 0) {
                line[i] = run_value;
                --run;
            } else {
                // At i == 0 the unsigned index wraps around, and the loop's ++i brings it back to
                // 0, so the same position is tried again.
                --i;  // a run of length 0 gives nothing
            }
        }
        if (in.failed()) return set_error(error, "truncated PCX data");
        for (int x = 0; x < width; ++x) {
            if (depth == 24) {
                const std::uint8_t* l = line.data();
                std::size_t b = static_cast<std::size_t>(bytes_per_line);
                std::size_t xi = static_cast<std::size_t>(x);
                // The planes come in the order red, green, blue and then alpha, each starting
                // bytes_per_line after the one before.
                out.set_color(x, y, {l[2 * b + xi], l[b + xi], l[xi], 0});
                if (planes == 4) out.set_alpha(x, y, l[3 * b + xi]);
            } else if (bits == 8) {
                out.set_index(x, y, line[static_cast<std::size_t>(x)]);
            } else if (planes == 1) {
                // Packed pixels start at the high bits of a byte. With 2 bits and x = 5 there are
                // 4 pixels per byte, so the pixel is in byte 1 with shift 8 - 2 * 2 = 4 and mask
                // 3.
                int per_byte = 8 / bits;
                int b = line[static_cast<std::size_t>(x / per_byte)];
                int shift = 8 - bits * (x % per_byte + 1);
                out.set_index(x, y, (b >> shift) & ((1 << bits) - 1));
            } else {
                // Each plane gives one bit of the index, plane 0 the lowest. For x = 10 that is
                // bit 5 of byte 1 in each plane; if it is set in planes 0 and 2, the index is 5.
                int value = 0;
                for (int p = 0; p < planes; ++p) {
                    int b = line[static_cast<std::size_t>(p * bytes_per_line + x / 8)];
                    value |= ((b >> (7 - x % 8)) & 1) << p;
                }
                out.set_index(x, y, value);
            }
        }
    }
    if (depth == 8) {
        // The 256-colour palette follows the pixels after a 0x0C byte; a file that ends right after the
        // pixels is an old gray one, a file that ends inside the palette is cut short.
        std::size_t at = in.position();
        // 769 bytes are the marker and 256 entries of three bytes. The place right after the
        // pixels is tried first, then the last 769 bytes of the file, which finds the palette when
        // other bytes lie in between.
        if (version >= 5 && data.size() - at >= 769 && data[at] == 0x0C) {
            const std::uint8_t* p = data.data() + at + 1;
            for (int i = 0; i < 256; ++i) out.palette()[static_cast<std::size_t>(i)] = {p[i * 3 + 2], p[i * 3 + 1], p[i * 3], 0};
        } else if (data.size() >= 128 + 769 && data[data.size() - 769] == 0x0C) {
            const std::uint8_t* p = data.data() + data.size() - 768;
            for (int i = 0; i < 256; ++i) out.palette()[static_cast<std::size_t>(i)] = {p[i * 3 + 2], p[i * 3 + 1], p[i * 3], 0};
        } else if (at == data.size()) {
            out.set_gray_palette();
        } else {
            return set_error(error, "truncated PCX palette");
        }
    }
    return true;
}

namespace {

// Each call starts a new run, so runs end with the line, though they may cross from one plane into
// the next. The count has six bits, hence the limit of 63: a hundred bytes of 7 become 0xFF 0x07
// 0xE5 0x07, runs of 63 and 37.
void write_rle_line(byte_writer& w, const std::vector<std::uint8_t>& line) {
    std::size_t i = 0;
    while (i < line.size()) {
        std::uint8_t v = line[i];
        std::size_t n = 1;
        while (i + n < line.size() && line[i + n] == v && n < 63) ++n;
        // A single byte of 0xC0 or more would be read back as a count, so it is written as a run
        // of one: 0xC8 becomes 0xC1 0xC8.
        if (n > 1 || (v & 0xC0) == 0xC0) w.u8(0xC0 | static_cast<unsigned>(n));
        w.u8(v);
        i += n;
    }
}

}  // namespace

// Writes a run-length encoded file whose layouts decode_pcx can read: one plane for 1 and 8 bits,
// four 1-bit planes for 4 bits, three or four 8-bit planes for 24 bits.
bool encode_pcx(const pixel_image& source, const encode_options&, std::vector<std::uint8_t>& out, std::string* error) {
    if (source.width() > 65535 || source.height() > 65535) return set_error(error, "too large for PCX");
    pixel_image converted;
    const pixel_image* img = &source;
    // These forms have no layout of their own here and go through a 24-bit copy. The copy is
    // declared outside the block because img points to it until the end.
    if (source.bits_per_pixel() == 32 || (source.is_indexed() && source.has_alpha())) {
        converted = source.converted_to(24);
        img = &converted;
    }
    int depth = img->bits_per_pixel();
    bool alpha = img->has_alpha();
    int bits = depth == 1 || depth == 4 ? 1 : 8;
    int planes = depth == 1 || depth == 8 ? 1 : depth == 4 ? 4 : alpha ? 4 : 3;
    int width = img->width();
    // Rounded up to whole bytes, then to an even number: 17 pixels of 1 bit need 3 bytes and get
    // 4.
    int bytes_per_line = (width * bits + 7) / 8;
    bytes_per_line += bytes_per_line & 1;
    byte_writer w(out);
    w.u8(0x0A);
    w.u8(5);
    w.u8(1);
    w.u8(static_cast<unsigned>(bits));
    w.u16le(0);
    w.u16le(0);
    w.u16le(static_cast<unsigned>(width - 1));
    w.u16le(static_cast<unsigned>(img->height() - 1));
    w.u16le(72);
    w.u16le(72);
    // Sixteen entries are written in every case to keep the header's layout fixed; missing ones
    // are zero. For 8-bit images they stay zero too, as the palette goes after the pixels.
    for (int i = 0; i < 16; ++i) {
        rgb_quad q = depth <= 4 && i < static_cast<int>(img->palette().size()) ? img->palette()[static_cast<std::size_t>(i)] : rgb_quad{};
        w.u8(q.red);
        w.u8(q.green);
        w.u8(q.blue);
    }
    w.u8(0);
    w.u8(static_cast<unsigned>(planes));
    w.u16le(static_cast<unsigned>(bytes_per_line));
    w.u16le(1);
    while (w.size() < 128) w.u8(0);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytes_per_line) * static_cast<std::size_t>(planes));
    for (int y = 0; y < img->height(); ++y) {
        // The 1- and 4-bit branch only sets bits with |=, so bits of the previous row would remain
        // without this. It also keeps the padding bytes zero.
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < width; ++x) {
            std::size_t xi = static_cast<std::size_t>(x);
            std::size_t b = static_cast<std::size_t>(bytes_per_line);
            if (depth == 8) {
                line[xi] = static_cast<std::uint8_t>(img->index(x, y));
            } else if (depth == 24) {
                rgb_quad c = img->color(x, y);
                line[xi] = c.red;
                line[b + xi] = c.green;
                line[2 * b + xi] = c.blue;
                if (alpha) line[3 * b + xi] = c.reserved;
            } else {
                // Bit p of the index goes to plane p. Index 5 at x = 10 sets 0x20 in byte 1 of
                // planes 0 and 2. A 1-bit image takes the same path with one plane.
                int value = img->index(x, y);
                for (int p = 0; p < planes; ++p)
                    if (value >> p & 1) line[static_cast<std::size_t>(p) * b + xi / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        write_rle_line(w, line);
    }
    // decode_pcx looks for this marker followed by 256 entries, so nothing may be written after
    // the palette or between the two.
    if (depth == 8) {
        w.u8(0x0C);
        for (const rgb_quad& q : img->palette()) {
            w.u8(q.red);
            w.u8(q.green);
            w.u8(q.blue);
        }
    }
    return true;
}

}  // namespace platform::image::detail
