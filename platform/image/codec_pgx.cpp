// PGX files, the one-component test format of JPEG-2000: "PG", byte order (ML big-endian, LM little),
// an optional sign, the bit depth, width and height, then the samples (1, 2 or 4 bytes each).
#include <cctype>

#include "platform/image/codec_internal.h"

namespace platform::image::detail {

namespace {

// Line ends are not skipped, because the newline closes the header. A missing number therefore
// shows up as missing instead of being read from the samples.
void skip_blanks(byte_reader& in) {
    while (in.remaining() > 0 && (in.whole()[in.position()] == ' ' || in.whole()[in.position()] == '\t')) in.u8();
}

// Gives -1 when there is no digit or when a tenth digit turns up; leading zeros count as digits.
// It stops before the first other character, so "12x" gives 12 and leaves the x unread.
long read_number(byte_reader& in) {
    skip_blanks(in);
    long v = 0;
    int digits = 0;
    while (in.remaining() > 0 && std::isdigit(in.whole()[in.position()])) {
        v = v * 10 + (in.u8() - '0');
        if (++digits > 9) return -1;
    }
    return digits ? v : -1;
}

}  // namespace

// Reads the one-line header, then brings samples of 1 to 32 bits, signed or not, to an 8-bit gray
// image.
bool decode_pgx(std::span<const std::uint8_t> data, pixel_image& out, std::string* error) {
    byte_reader in(data);
    if (in.u8() != 'P' || in.u8() != 'G') return set_error(error, "not a PGX file");
    skip_blanks(in);
    int a = in.u8(), b = in.u8();
    bool big_endian;
    if (a == 'M' && b == 'L') big_endian = true;
    else if (a == 'L' && b == 'M') big_endian = false;
    else return set_error(error, "bad PGX byte order");
    skip_blanks(in);
    bool is_signed = false;
    if (in.remaining() > 0 && (in.whole()[in.position()] == '+' || in.whole()[in.position()] == '-'))
        is_signed = in.u8() == '-';
    // The three declarators are evaluated from left to right, so the numbers are taken in file
    // order. A missing one is -1 and fails the range check below.
    long depth = read_number(in), width = read_number(in), height = read_number(in);
    while (in.remaining() > 0 && in.whole()[in.position()] != '\n') in.u8();
    // Takes the newline itself, so that the next byte is the first sample.
    in.u8();
    if (in.failed() || depth < 1 || depth > 32 || width < 1 || height < 1 || width > max_image_side || height > max_image_side)
        return set_error(error, "bad PGX header");
    int bytes = depth <= 8 ? 1 : depth <= 16 ? 2 : 4;
    std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Dividing what remains, instead of multiplying the pixel count, keeps the comparison free of
    // overflow.
    if (pixels > in.remaining() / static_cast<std::size_t>(bytes)) return set_error(error, "truncated PGX data");
    if (!create_checked(out, static_cast<int>(width), static_cast<int>(height), 8, error)) return false;
    out.set_gray_palette();
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            std::uint32_t raw = 0;
            if (bytes == 1) raw = in.u8();
            else if (bytes == 2) raw = big_endian ? in.u16be() : in.u16le();
            else raw = big_endian ? in.u32be() : in.u32le();
            // 64 bits hold an unsigned 32-bit sample as well as the negative values that occur
            // below.
            long long v = raw;
            // Drops the bits above the sample's depth, such as a repeated sign: a 12-bit -1 stored
            // as 0xFFFF becomes 0xFFF.
            if (depth < 32) v &= (1LL << depth) - 1;
            // Signed samples are moved up by half the range so that the lowest becomes black. At 8
            // bits, 0x80 is -128 and ends as 0, 0 ends as 128, and 0x7F ends as 255.
            if (is_signed) {
                long long half = 1LL << (depth - 1);
                if (v >= half) v -= 2 * half;  // two's complement in depth bits
                v += half;
            }
            // Deep samples keep their top 8 bits, so 4095 at 12 bits gives 255. Shallow ones are
            // stretched to the full range: 7 at 4 bits gives 7 * 255 / 15 = 119.
            if (depth > 8) v >>= (depth - 8);
            else if (depth < 8) v = v * 255 / ((1LL << depth) - 1);
            out.set_index(x, y, static_cast<int>(v < 0 ? 0 : v > 255 ? 255 : v));
        }
    }
    return true;
}

bool encode_pgx(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error) {
    // One component: gray images keep their values, colour images are written as their luminance.
    bool gray = img.is_indexed() && img.is_gray_palette();
    byte_writer w(out);
    // The plus sign declares the samples unsigned. With one byte per sample the byte order has no
    // effect, but decode_pgx requires one.
    w.text("PG ML + 8 " + std::to_string(img.width()) + " " + std::to_string(img.height()) + "\n");
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            rgb_quad c = img.color(x, y);
            w.u8(static_cast<unsigned>(gray ? c.red : luminance(c)));
        }
    return true;
}

}  // namespace platform::image::detail
