/*
 * Finds an image file's width and height, choosing the format by the first bytes and not by the
 * file name. read_image_pixel_size loads the whole file and passes it to the PNG, JPEG, GIF or BMP
 * reader; other data goes to the installed kit decoder, if there is one. Each reader checks the
 * length before it touches a field, and sized has the last word on the range. A known signature
 * with a bad header gives nothing, without a try at the decoder.
 */
#include "quillpress/images/image_pixel_size.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "quillpress/file_paths.h"
#include "quillpress/pdf_kit/kit_image_decoder.h"

namespace quillpress {
namespace {

// The cast keeps bytes from 0x80 up from turning negative where char is signed, which would spoil
// the shifts and ors.
std::uint32_t byte_at(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
std::uint32_t big_endian_16(std::string_view b, std::size_t i) { return byte_at(b, i) << 8 | byte_at(b, i + 1); }
std::uint32_t big_endian_32(std::string_view b, std::size_t i) {
    return big_endian_16(b, i) << 16 | big_endian_16(b, i + 2);
}
std::uint32_t little_endian_16(std::string_view b, std::size_t i) { return byte_at(b, i) | byte_at(b, i + 1) << 8; }
std::uint32_t little_endian_32(std::string_view b, std::size_t i) {
    return little_endian_16(b, i) | little_endian_16(b, i + 2) << 16;
}

// Sizes beyond this are no sound header.
constexpr std::uint32_t max_side = 1u << 24;

// The limit also makes the casts to int lossless. A side of 0 passes.
std::optional<cl_pixel_size> sized(std::uint32_t width, std::uint32_t height) {
    if (width > max_side || height > max_side) return std::nullopt;
    return cl_pixel_size{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<cl_pixel_size> png_size(std::string_view b) {
    // The signature takes 8 bytes, the chunk length and type 8 more, then width and height 4 each:
    // 24 in all.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    return sized(big_endian_32(b, 16), big_endian_32(b, 20));
}

// The first frame header's size; the markers before it are passed over by their lengths.
std::optional<cl_pixel_size> jpeg_size(std::string_view b) {
    // Starts past the two-byte FF D8 signature.
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (byte_at(b, at) != 0xFF) return std::nullopt;
        const std::uint32_t marker = byte_at(b, at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const std::uint32_t length = big_endian_16(b, at + 2);
        // C4, C8 and CC lie within the range of frame markers but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) return std::nullopt;
            // The height is stored before the width.
            return sized(big_endian_16(b, at + 7), big_endian_16(b, at + 5));
        }
        if (length < 2) return std::nullopt;
        // The length counts its own two bytes but not the marker's: from 2, a length of 16 leads
        // to 20.
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<cl_pixel_size> gif_size(std::string_view b) {
    if (b.size() < 10) return std::nullopt;
    return sized(little_endian_16(b, 6), little_endian_16(b, 8));
}

std::optional<cl_pixel_size> bmp_size(std::string_view b) {
    if (b.size() < 26) return std::nullopt;
    // The 12-byte header stores its sides in 16 bits.
    if (little_endian_32(b, 14) == 12) return sized(little_endian_16(b, 18), little_endian_16(b, 20));
    // Rows stored top-down give a negative height.
    const auto height = static_cast<std::int32_t>(little_endian_32(b, 22));
    // Widened before abs, as the lowest 32-bit value has no positive counterpart; -480 gives 480.
    return sized(little_endian_32(b, 18), static_cast<std::uint32_t>(std::abs(static_cast<std::int64_t>(height))));
}

}  // namespace

std::optional<cl_pixel_size> read_image_pixel_size(const std::string& path) {
    const std::optional<std::string> bytes = read_file_bytes(path);
    if (!bytes) return std::nullopt;
    const std::string_view b = *bytes;
    if (b.starts_with("\x89PNG\r\n\x1a\n")) return png_size(b);
    if (b.starts_with("\xFF\xD8")) return jpeg_size(b);
    if (b.starts_with("GIF87a") || b.starts_with("GIF89a")) return gif_size(b);
    if (b.starts_with("BM")) return bmp_size(b);
    cl_kit_raster raster;
    const kit_image_decoder& decode = installed_kit_image_decoder();
    // A negative side becomes a huge unsigned number, which sized refuses.
    if (decode && decode(path, raster)) return sized(static_cast<std::uint32_t>(raster.width), static_cast<std::uint32_t>(raster.height));
    return std::nullopt;
}

}  // namespace quillpress
