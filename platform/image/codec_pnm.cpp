// Portable any-map files: bitmap, gray map and pixel map, in text (P1-P3) and binary (P4-P6) form.
#include <algorithm>
#include <cctype>

#include "platform/image/codec_internal.h"

namespace platform::image::detail {

namespace {

// A fixed set of characters, so the result does not depend on the locale.
bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Skips blanks and comments, then reads a decimal number; -1 when there is none or it is too large.
long read_number(byte_reader& in) {
    // Blanks and comments may alternate in any number; a comment runs to the end of its line.
    while (!in.failed() && in.remaining() > 0) {
        int c = in.whole()[in.position()];
        if (is_space(c)) {
            in.u8();
        } else if (c == '#') {
            while (in.remaining() > 0 && in.u8() != '\n') {
            }
        } else {
            break;
        }
    }
    long value = 0;
    int digits = 0;
    // Stops before the first character that is not a digit. decode_pnm relies on this, because the
    // one blank before binary data must still be unread. A tenth digit gives -1.
    while (in.remaining() > 0) {
        int c = in.whole()[in.position()];
        if (!std::isdigit(c)) break;
        in.u8();
        value = value * 10 + (c - '0');
        if (++digits > 9) return -1;
    }
    return digits ? value : -1;
}

// A P1 bit: one digit, blanks allowed but not needed between bits.
int read_bit(byte_reader& in) {
    // Takes a single digit per call, so "101" is three bits, where read_number would see one
    // number. Any character other than a digit 0 or 1, a blank or a comment ends the data with -1.
    while (in.remaining() > 0) {
        int c = in.u8();
        if (c == '0' || c == '1') return c - '0';
        if (c == '#') {
            while (in.remaining() > 0 && in.u8() != '\n') {
            }
        } else if (!is_space(c)) {
            return -1;
        }
    }
    return -1;
}

}  // namespace

// Reads the header, checks that the data can be long enough, then brings all six kinds to a 1-bit,
// 8-bit gray or 24-bit image.
bool decode_pnm(std::span<const std::uint8_t> data, pixel_image& out, std::string* error) {
    byte_reader in(data);
    if (in.u8() != 'P') return set_error(error, "not a PNM file");
    int kind = in.u8() - '0';
    if (kind < 1 || kind > 6) return set_error(error, "not a PNM file");
    long width = read_number(in), height = read_number(in);
    // Bitmaps have no maximum value in their header, so reading one would swallow pixels.
    long maxval = kind == 1 || kind == 4 ? 1 : read_number(in);
    // read_number's -1 for a missing or overlong number is caught by the lower bounds.
    if (width < 1 || height < 1 || maxval < 1 || maxval > 65535 || width > max_image_side || height > max_image_side)
        return set_error(error, "bad PNM header");
    int w = static_cast<int>(width), h = static_cast<int>(height);
    bool bitmap = kind == 1 || kind == 4;
    bool gray = kind == 2 || kind == 5;
    bool binary = kind >= 4;
    int samples = kind == 3 || kind == 6 ? 3 : 1;
    int sample_bytes = maxval > 255 ? 2 : 1;
    if (binary) in.u8();  // the one blank before the data
    std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // Binary bitmaps pack eight pixels to a byte and start each row on a new byte: 10 by 2 pixels
    // need 2 * 2 = 4 bytes. For text this is a lower bound of one digit per sample; a real
    // shortage is found while reading.
    std::size_t needed = bitmap && binary ? static_cast<std::size_t>((w + 7) / 8) * static_cast<std::size_t>(h)
                         : binary ? pixels * static_cast<std::size_t>(samples * sample_bytes)
                                  : pixels * static_cast<std::size_t>(samples);
    if (in.failed() || needed > in.remaining() + (binary ? 0 : 1)) return set_error(error, "truncated PNM data");
    if (!create_checked(out, w, h, bitmap ? 1 : gray ? 8 : 24, error)) return false;
    if (bitmap) {
        out.palette()[0] = {255, 255, 255, 0};  // 1 is black in a bitmap
        out.palette()[1] = {0, 0, 0, 0};
    } else if (gray) {
        out.set_gray_palette();
    }
    // Scales a sample to 0..255, rounding to nearest: 7 of 15 gives (7 * 255 + 7) / 15 = 119, and
    // with a maximum of 255 the value is unchanged. A missing or too large sample marks the reader
    // as failed, which ends the row loop below.
    auto sample = [&]() -> int {
        long v = binary ? (sample_bytes == 2 ? in.u16be() : in.u8()) : read_number(in);
        if (v < 0 || v > maxval) {
            in.fail();
            return 0;
        }
        return static_cast<int>((v * 255 + maxval / 2) / maxval);
    };
    for (int y = 0; y < h; ++y) {
        if (bitmap && binary) {
            auto row = in.bytes(static_cast<std::size_t>((w + 7) / 8));
            if (in.failed()) break;
            // The file's rows have the same bit order as the image's, and the palette set above
            // gives 1 as black, so the bytes are copied unchanged.
            std::copy(row.begin(), row.end(), out.row(y));
            continue;
        }
        for (int x = 0; x < w; ++x) {
            if (bitmap) {
                int bit = read_bit(in);
                if (bit < 0) in.fail();
                out.set_index(x, y, bit);
            } else if (gray) {
                out.set_index(x, y, sample());
            } else {
                // Separate declarators are read in order, red first. Calling sample() inside the
                // braces below would take blue first.
                int r = sample(), g = sample(), b = sample();
                out.set_color(x, y, {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r), 0});
            }
        }
        if (in.failed()) break;
    }
    if (in.failed()) return set_error(error, "truncated PNM data");
    return true;
}

// Chooses the smallest fitting binary form: P4 for 1-bit gray, P5 for other indexed gray images,
// P6 for the rest. Alpha is not written.
bool encode_pnm(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error) {
    bool black_white = img.bits_per_pixel() == 1 && img.is_gray_palette();
    bool gray = !black_white && img.is_indexed() && img.is_gray_palette();
    byte_writer w(out);
    // P4 has no maximum value line; anything written there would be read as pixels.
    w.text(std::string("P") + (black_white ? "4" : gray ? "5" : "6") + "\n" + std::to_string(img.width()) + " " +
           std::to_string(img.height()) + "\n" + (black_white ? "" : "255\n"));
    for (int y = 0; y < img.height(); ++y) {
        if (black_white) {
            // Bits are set from the pixel's brightness, not its index, so either palette order
            // works. A dark pixel at x = 10 sets 0x20 in byte 1, and unused bits at the end stay
            // 0.
            std::vector<std::uint8_t> row(static_cast<std::size_t>((img.width() + 7) / 8), 0);
            for (int x = 0; x < img.width(); ++x)
                if (luminance(img.color(x, y)) < 128) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            w.bytes(row.data(), row.size());
            continue;
        }
        for (int x = 0; x < img.width(); ++x) {
            rgb_quad c = img.color(x, y);
            if (gray) {
                w.u8(c.red);
            } else {
                w.u8(c.red);
                w.u8(c.green);
                w.u8(c.blue);
            }
        }
    }
    return true;
}

}  // namespace platform::image::detail
