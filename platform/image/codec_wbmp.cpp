// Wireless bitmaps (type 0): one bit per pixel, 1 white and 0 black, rows padded to whole bytes.
#include "platform/image/codec_internal.h"

namespace platform::image::detail {

namespace {

// A multi-byte integer: seven bits per byte, high bit set on every byte but the last.
long read_multibyte(byte_reader& in) {
    // Returns -1 for a number that is cut short or runs past four bytes, so a result has at most
    // 28 bits. For example, 0x81 0x00 is 1 * 128 + 0 = 128.
    long value = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint8_t b = in.u8();
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80)) return in.failed() ? -1 : value;
    }
    return -1;
}

void write_multibyte(byte_writer& w, std::uint32_t v) {
    // Five groups of seven bits cover all 32 bits. They are split off lowest first and written in
    // reverse: 300 is 2 * 128 + 44 and becomes 0x82 0x2C.
    std::uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n > 1) w.u8(bytes[--n] | 0x80u);
    w.u8(bytes[0]);
}

// A failed read gives -1, which the tests against 0 reject along with real but unsuitable values.
// On success both sides lie in 1..max_image_side, so callers can narrow them to int.
bool read_header(byte_reader& in, long& width, long& height) {
    if (read_multibyte(in) != 0 || in.u8() != 0) return false;
    width = read_multibyte(in);
    height = read_multibyte(in);
    return !in.failed() && width > 0 && height > 0 && width <= max_image_side && height <= max_image_side;
}

}  // namespace

bool looks_like_wbmp(std::span<const std::uint8_t> data) {
    byte_reader in(data);
    long width = 0, height = 0;
    if (!read_header(in, width, height)) return false;
    // Two zero bytes and two small numbers say little about a file, so detection asks for exactly
    // the right length. decode_wbmp is more lenient and ignores bytes after the last row.
    return in.remaining() == static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(height);
}

bool decode_wbmp(std::span<const std::uint8_t> data, pixel_image& out, std::string* error) {
    byte_reader in(data);
    long width = 0, height = 0;
    if (!read_header(in, width, height)) return set_error(error, "not a WBMP file");
    std::size_t stride = static_cast<std::size_t>((width + 7) / 8);
    if (stride * static_cast<std::size_t>(height) > in.remaining()) return set_error(error, "truncated WBMP data");
    if (!create_checked(out, static_cast<int>(width), static_cast<int>(height), 1, error)) return false;
    // The rows are copied bit for bit, so it is the palette that makes 0 black and 1 white.
    out.palette()[0] = {0, 0, 0, 0};
    out.palette()[1] = {255, 255, 255, 0};
    for (int y = 0; y < out.height(); ++y) {
        auto row = in.bytes(stride);
        std::copy(row.begin(), row.end(), out.row(y));
    }
    return true;
}

bool encode_wbmp(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error) {
    byte_writer w(out);
    // The type and the header byte after it, both 0 as read_header requires.
    write_multibyte(w, 0);
    w.u8(0);
    write_multibyte(w, static_cast<std::uint32_t>(img.width()));
    write_multibyte(w, static_cast<std::uint32_t>(img.height()));
    std::vector<std::uint8_t> row(static_cast<std::size_t>((img.width() + 7) / 8));
    for (int y = 0; y < img.height(); ++y) {
        // White pixels are ORed in, so the row starts out black and its padding bits stay 0.
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < img.width(); ++x)
            if (luminance(img.color(x, y)) >= 128) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        w.bytes(row.data(), row.size());
    }
    return true;
}

}  // namespace platform::image::detail
