// BMP files and the device-independent bitmaps inside them and inside icons.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "platform/image/codec_internal.h"

namespace platform::image::detail {

namespace {

// Compression codes as the BMP header stores them; they are compared with the raw field.
constexpr std::uint32_t bi_rgb = 0, bi_rle8 = 1, bi_rle4 = 2, bi_bitfields = 3, bi_alphabitfields = 6;

// Filled by read_header. The defaults matter: a 12-byte header has no compression, colour count or
// mask fields, so those keep the values set here.
struct dib_header {
    std::uint32_t header_size = 0;
    int width = 0;
    int height = 0;  // of the image, without an icon's mask
    bool top_down = false;
    int bpp = 0;
    std::uint32_t compression = bi_rgb;
    std::uint32_t colors_used = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    bool core = false;                      // 12-byte header, 3-byte palette entries
};

// Channel extraction for 16- and 32-bit pixels with bit masks.
struct channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    // A zero mask is skipped because shifting by its 32 trailing zeros would be undefined. For
    // 0x03E0 the shift is 5 and the width 5 bits.
    explicit channel(std::uint32_t m) : mask(m) {
        if (m) {
            shift = std::countr_zero(m);
            bits = std::popcount(m >> shift);
        }
    }
    // Narrow channels are scaled with rounding so that their maximum becomes 255: 16 of 31 gives
    // (16 * 255 + 15) / 31 = 132. Channels of 8 bits or more keep their top 8 bits, so 1023 in 10
    // bits gives 255.
    std::uint8_t get(std::uint32_t v) const {
        if (!mask || bits == 0) return 0;
        std::uint32_t x = (v & mask) >> shift;
        if (bits >= 8) return static_cast<std::uint8_t>(x >> (bits - 8));
        std::uint32_t max = (1u << bits) - 1;
        return static_cast<std::uint8_t>((x * 255 + max / 2) / max);
    }
};

// Leaves the reader at the palette, or at the pixels when there is none, which is where decode_dib
// carries on. The height comes out without its sign; the row order moves to top_down.
bool read_header(byte_reader& in, bool is_icon, dib_header& h, std::string* error) {
    std::size_t start = in.position();
    h.header_size = in.u32le();
    if (h.header_size == 12) {
        h.core = true;
        h.width = in.u16le();
        int height = in.u16le();
        in.u16le();
        h.bpp = in.u16le();
        h.height = height;
    } else if (h.header_size >= 40 && h.header_size <= 124) {
        auto w = static_cast<std::int32_t>(in.u32le());
        auto hh = static_cast<std::int32_t>(in.u32le());
        in.u16le();
        h.bpp = in.u16le();
        h.compression = in.u32le();
        in.skip(12);  // image size, resolution
        h.colors_used = in.u32le();
        in.u32le();
        // Headers of 52 bytes and more carry the colour masks inside, and from 56 bytes the alpha
        // mask too.
        if (h.header_size >= 52) {
            for (int i = 0; i < 3; ++i) h.masks[i] = in.u32le();
        }
        if (h.header_size >= 56) h.masks[3] = in.u32le();
        // INT_MIN has no positive counterpart, so it is refused before the negation below.
        if (hh == INT_MIN || w <= 0) return set_error(error, "bad bitmap size");
        h.width = w;
        h.top_down = hh < 0;
        h.height = hh < 0 ? -hh : hh;
    } else {
        return set_error(error, "unknown bitmap header");
    }
    // An icon's header counts the colour rows and the mask rows together: 64 means a picture 32
    // high. A height of 1 becomes 0, which decode_dib refuses.
    if (is_icon) h.height /= 2;
    // Jumps over whatever fields of a longer header were not read above.
    in.seek(start + h.header_size);
    // With a 40-byte header the masks come after the header, so they can only be read once the
    // seek is done.
    if ((h.compression == bi_bitfields || h.compression == bi_alphabitfields) && h.header_size == 40) {
        for (int i = 0; i < 3; ++i) h.masks[i] = in.u32le();
        if (h.compression == bi_alphabitfields) h.masks[3] = in.u32le();
    }
    if (in.failed()) return set_error(error, "truncated bitmap header");
    bool depth_ok = h.bpp == 1 || h.bpp == 4 || h.bpp == 8 || h.bpp == 16 || h.bpp == 24 || h.bpp == 32;
    if (!depth_ok) return set_error(error, "unsupported bitmap depth");
    // Each compression is tied to its depths: run-length coding to 8 or 4 bits, masks to 16 or 32.
    // The pixel loops in decode_dib depend on this pairing.
    bool compression_ok = h.compression == bi_rgb || (h.compression == bi_rle8 && h.bpp == 8) ||
                          (h.compression == bi_rle4 && h.bpp == 4) ||
                          ((h.compression == bi_bitfields || h.compression == bi_alphabitfields) &&
                           (h.bpp == 16 || h.bpp == 32));
    if (!compression_ok) return set_error(error, "unsupported bitmap compression");
    // Uncompressed 16-bit pixels have 5 bits per channel, with red at the top; this lets them
    // share the masked path.
    if (h.compression == bi_rgb && h.bpp == 16) {
        h.masks[0] = 0x7C00;
        h.masks[1] = 0x03E0;
        h.masks[2] = 0x001F;
    }
    return true;
}

// Decodes run-length data bottom-up (or top-down) into an indexed image; runs outside the image are dropped.
void decode_rle(byte_reader& in, bool four_bit, bool top_down, pixel_image& img) {
    // x and y count in file order, and put turns y into an image row. x may run past the right
    // edge; it returns to 0 only at an end-of-line code.
    int x = 0, y = 0;
    auto put = [&](int value) {
        int row = top_down ? y : img.height() - 1 - y;
        img.set_index(x, row, value);
        ++x;
    };
    while (!in.failed() && y < img.height()) {
        int count = in.u8();
        int value = in.u8();
        if (in.failed()) break;
        if (count > 0 && !four_bit) {
            // A run of one byte value: the bytes of its row at once.
            const int n = std::max(0, std::min(count, img.width() - x));
            // At 8 bits an index is one whole byte, so memset can fill the run. Four-bit runs have
            // two pixels per byte and go through put.
            if (n > 0) std::memset(img.row(top_down ? y : img.height() - 1 - y) + x, value, static_cast<std::size_t>(n));
            x += n;
            continue;
        }
        if (count > 0) {
            // The two halves of the byte alternate, high half first: count 5 with 0x3A gives 3, A,
            // 3, A, 3.
            for (int i = 0; i < count && x < img.width(); ++i) put((i & 1) ? value & 0x0F : value >> 4);
            continue;
        }
        // A count of 0 makes the second byte a code: 0 ends the row, 1 ends the picture, 2 moves
        // the position, and 3 or more announces that many literal pixels.
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            // Pixels jumped over are not written and keep what the new image held. A jump below
            // the last row ends the loop.
            x += in.u8();
            y += in.u8();
        } else {
            // Two 4-bit pixels share a byte, rounded up: 5 pixels take 3 bytes.
            int bytes = four_bit ? (value + 1) / 2 : value;
            auto run = in.bytes(static_cast<std::size_t>(bytes));
            // Must come before run is indexed, as a failed read may not supply all the bytes.
            if (in.failed()) break;
            for (int i = 0; i < value; ++i) {
                int b = run[static_cast<std::size_t>(four_bit ? i / 2 : i)];
                if (x < img.width()) put(four_bit ? ((i & 1) ? b & 0x0F : b >> 4) : b);
                else ++x;
            }
            // Literal runs are padded to an even number of bytes; without this read, the following
            // codes would be out of step.
            if (bytes & 1) in.u8();
        }
    }
}

}  // namespace

// Decodes header, palette and pixels in file order, then an icon's mask. A bits_offset of 0 means
// that the pixels follow the palette directly. Otherwise it is a position in the reader's data.
bool decode_dib(byte_reader& in, std::size_t bits_offset, bool is_icon, pixel_image& out, std::string* error) {
    dib_header h;
    if (!read_header(in, is_icon, h, error)) return false;
    // Also keeps the divisions by the height below from dividing by zero.
    if (h.height < 1) return set_error(error, "bad bitmap size");
    int palette_entries = 0;
    if (h.bpp <= 8) {
        // A colour count of 0, or one too large for the depth, means a full palette. At 8 bits, a
        // count of 20 reads 20 entries and a count of 0 reads 256.
        palette_entries = 1 << h.bpp;
        if (h.colors_used > 0 && h.colors_used < static_cast<std::uint32_t>(palette_entries))
            palette_entries = static_cast<int>(h.colors_used);
    }
    std::vector<rgb_quad> palette;
    for (int i = 0; i < palette_entries; ++i) {
        // Braces make the reads run left to right, which the blue, green, red order in the file
        // needs. In a function call's arguments the order would be open.
        rgb_quad q{in.u8(), in.u8(), in.u8(), 0};
        if (!h.core) in.u8();
        palette.push_back(q);
    }
    if (in.failed()) return set_error(error, "truncated palette");
    if (bits_offset != 0) in.seek(bits_offset);
    if (in.failed()) return set_error(error, "bitmap data offset out of range");

    if (h.width > max_image_side || h.height > max_image_side) return set_error(error, "bad bitmap size");
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 15 bytes and take 16.
    std::size_t stride = ((static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.bpp) + 31) / 32) * 4;
    bool rle = h.compression == bi_rle8 || h.compression == bi_rle4;
    // Dividing the remaining bytes avoids the overflow a product could have, and the check
    // precedes the allocation of the image.
    if (!rle && stride > in.remaining() / static_cast<std::size_t>(h.height))
        return set_error(error, "truncated bitmap data");
    // Run-length data expands at most 255 pixels per two bytes.
    if (rle && static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height) / 128 > in.remaining() + 1)
        return set_error(error, "truncated bitmap data");

    // Direct-colour pixels of 16 and 32 bits are stored as 24-bit colour; alpha goes into a plane
    // of its own.
    int depth = h.bpp <= 8 ? h.bpp : 24;
    if (!create_checked(out, h.width, h.height, depth, error)) return false;
    if (depth <= 8) {
        std::copy(palette.begin(), palette.end(), out.palette().begin());
    }
    if (rle) {
        decode_rle(in, h.compression == bi_rle4, h.top_down, out);
        return true;
    }

    channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    bool any_alpha = false;
    std::vector<std::uint8_t> alpha_values;
    // In uncompressed 32-bit files the fourth byte may be alpha or just filler, so it is collected
    // first and judged after the last row.
    bool want_alpha = h.bpp == 32 && (h.compression == bi_rgb || h.masks[3] != 0);
    if (want_alpha) alpha_values.resize(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height));
    for (int row = 0; row < h.height; ++row) {
        auto src = in.bytes(stride);
        int y = h.top_down ? row : h.height - 1 - row;
        std::uint8_t* dst = out.row(y);
        if (h.bpp <= 8) {
            std::size_t n = std::min(out.pitch(), stride);
            std::copy_n(src.data(), n, dst);
        } else if (h.bpp == 24) {
            // Both sides hold blue, green, red, so only the padding at the row's end has to be
            // left out.
            std::copy_n(src.data(), static_cast<std::size_t>(h.width) * 3, dst);
        } else {
            for (int x = 0; x < h.width; ++x) {
                std::uint8_t* p = dst + static_cast<std::size_t>(x) * 3;
                std::uint8_t a = 255;
                if (h.bpp == 16) {
                    std::uint32_t v = src[static_cast<std::size_t>(x) * 2] | src[static_cast<std::size_t>(x) * 2 + 1] << 8;
                    p[0] = blue.get(v);
                    p[1] = green.get(v);
                    p[2] = red.get(v);
                } else if (h.compression == bi_rgb) {
                    const std::uint8_t* s = src.data() + static_cast<std::size_t>(x) * 4;
                    p[0] = s[0];
                    p[1] = s[1];
                    p[2] = s[2];
                    a = s[3];
                } else {
                    const std::uint8_t* s = src.data() + static_cast<std::size_t>(x) * 4;
                    // The fourth byte is made unsigned before the shift, because as an int a value
                    // of 128 or more would reach the sign bit.
                    std::uint32_t v = s[0] | s[1] << 8 | s[2] << 16 | static_cast<std::uint32_t>(s[3]) << 24;
                    p[0] = blue.get(v);
                    p[1] = green.get(v);
                    p[2] = red.get(v);
                    if (h.masks[3]) a = alpha.get(v);
                }
                if (want_alpha) {
                    alpha_values[static_cast<std::size_t>(y) * static_cast<std::size_t>(h.width) + static_cast<std::size_t>(x)] = a;
                    if (a != 0) any_alpha = true;
                }
            }
        }
    }
    // A 32-bit bitmap whose fourth bytes are all 0 was written without alpha.
    if (want_alpha && any_alpha) {
        // The plane takes the values as they are, since both run top-down with the width as row
        // length.
        out.create_alpha_plane();
        std::copy(alpha_values.begin(), alpha_values.end(), out.alpha_plane().begin());
    }
    if (is_icon) {
        // The mask follows the colour bits: 1 bit per pixel, set where the icon is transparent.
        std::size_t mask_stride = row_bytes_for(h.width, 1);
        if (mask_stride > in.remaining() / static_cast<std::size_t>(h.height)) return set_error(error, "truncated icon mask");
        // Alpha found in the pixels wins over the mask, which then is only checked for its length.
        if (!out.has_alpha_plane()) {
            for (int row = 0; row < h.height; ++row) {
                auto src = in.bytes(mask_stride);
                int y = h.top_down ? row : h.height - 1 - row;
                for (int x = 0; x < h.width; ++x) {
                    // The leftmost pixel is the highest bit: x = 10 is byte 1, shifted right by 5.
                    if (!(src[static_cast<std::size_t>(x >> 3)] >> (7 - (x & 7)) & 1)) continue;
                    // Made at the first transparent pixel, so an icon with an empty mask stays
                    // without alpha.
                    if (!out.has_alpha_plane()) out.create_alpha_plane();
                    out.set_alpha(x, y, 0);
                }
            }
        }
    }
    return true;
}

bool decode_bmp(std::span<const std::uint8_t> data, pixel_image& out, std::string* error) {
    byte_reader in(data);
    if (in.u8() != 'B' || in.u8() != 'M') return set_error(error, "not a BMP file");
    in.skip(8);
    std::uint32_t offset = in.u32le();
    if (in.failed()) return set_error(error, "truncated BMP header");
    // The pixels cannot begin before the 14-byte file header and the smallest, 12-byte bitmap
    // header. An impossible offset becomes 0, so the data is taken from right after the palette.
    if (offset < 14 + 12 || offset > data.size()) offset = 0;
    return decode_dib(in, offset, false, out, error);
}

// Writes a 40-byte header, the palette, the rows bottom-up and, for icons, the mask. The output is
// uncompressed at any depth.
bool encode_dib(const pixel_image& source, bool is_icon, std::vector<std::uint8_t>& out) {
    // A bitmap holds alpha only at 32 bits; indexed and 24-bit images with alpha are widened.
    pixel_image widened;
    const pixel_image* img = &source;
    bool alpha = source.has_alpha();
    if (alpha && source.bits_per_pixel() != 32) {
        widened = source.converted_to(32);
        img = &widened;
    }
    int bpp = img->bits_per_pixel();
    bool write_alpha = bpp == 32 && img->has_alpha();
    // Without alpha the fourth byte carries nothing, so the picture is narrowed to 24 bits.
    if (bpp == 32 && !write_alpha) {
        widened = img->converted_to(24);
        img = &widened;
        bpp = 24;
    }
    byte_writer w(out);
    int width = img->width(), height = img->height();
    w.u32le(40);
    w.u32le(static_cast<std::uint32_t>(width));
    // An icon's height covers the mask as well; read_header halves it again.
    w.u32le(static_cast<std::uint32_t>(is_icon ? height * 2 : height));
    w.u16le(1);
    w.u16le(static_cast<unsigned>(bpp));
    w.u32le(bi_rgb);
    w.u32le(static_cast<std::uint32_t>(img->pitch() * static_cast<std::size_t>(height)));
    w.u32le(2835);  // 72 dots per inch
    w.u32le(2835);
    w.u32le(static_cast<std::uint32_t>(img->palette().size()));
    w.u32le(0);
    for (const rgb_quad& q : img->palette()) {
        w.u8(q.blue);
        w.u8(q.green);
        w.u8(q.red);
        w.u8(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        const std::uint8_t* r = img->row(y);
        std::size_t start = w.size();
        // Writes the row with its padding, so the image's pitch must match the 4-byte row
        // alignment of the format.
        w.bytes(r, img->pitch());
        // Alpha may live in a separate plane, so the fourth bytes just written are replaced with
        // the values alpha() reports.
        if (write_alpha)
            for (int x = 0; x < width; ++x) out[start + static_cast<std::size_t>(x) * 4 + 3] = img->alpha(x, y);
    }
    if (is_icon) {
        std::size_t mask_stride = row_bytes_for(width, 1);
        for (int y = height - 1; y >= 0; --y) {
            // A fresh zeroed row means opaque. Alpha below 128 sets the bit, so x = 10 sets 0x20
            // in byte 1.
            std::vector<std::uint8_t> mask(mask_stride, 0);
            for (int x = 0; x < width; ++x)
                if (source.has_alpha() && source.alpha(x, y) < 128) mask[static_cast<std::size_t>(x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            w.bytes(mask.data(), mask.size());
        }
    }
    return true;
}

bool encode_bmp(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error) {
    std::vector<std::uint8_t> dib;
    encode_dib(img, false, dib);
    // Bytes 32 to 34 of the header hold the palette size written by encode_dib, at 4 bytes per
    // entry. With 256 colours that is 1024 bytes, and the pixels start at 14 + 40 + 1024 = 1078.
    std::uint32_t palette_bytes = static_cast<std::uint32_t>(dib[32] | dib[33] << 8 | dib[34] << 16) * 4;
    byte_writer w(out);
    w.u8('B');
    w.u8('M');
    w.u32le(static_cast<std::uint32_t>(14 + dib.size()));
    w.u32le(0);
    w.u32le(14 + 40 + palette_bytes);
    w.bytes(dib.data(), dib.size());
    return true;
}

}  // namespace platform::image::detail
