// The model file's own preview: a ".skp" file stores a PNG picture of the model among its records. The
// file is read as plain bytes: the first PNG signature starts the picture, which runs chunk by chunk to
// its IEND chunk; a picture longer than the cap, or cut short, gives nothing.
#include <algorithm>
#include <array>
#include <cstring>
#include <istream>
#include <vector>

#include "platform/folders/regular_file.h"
#include "platform/image/image_codec.h"
#include "platform/image/model_thumbnail.h"

namespace platform::image {

namespace {

constexpr std::array<std::uint8_t, 8> embedded_png_signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t embedded_png_cap = std::size_t(4) << 20;

// Scans the stream for the signature; true with the stream just past it.
bool seek_embedded_png_signature(std::istream& in) {
    constexpr std::size_t block = 64 * 1024;
    const std::size_t keep = embedded_png_signature.size() - 1;
    std::vector<char> buffer(block + keep);
    std::size_t held = 0;  // bytes carried over from the previous block
    std::streamoff buffer_start = 0;
    while (in) {
        in.read(buffer.data() + held, static_cast<std::streamsize>(block));
        const std::size_t got = held + static_cast<std::size_t>(in.gcount());
        auto* first = reinterpret_cast<const std::uint8_t*>(buffer.data());
        const auto* hit = std::search(first, first + got, embedded_png_signature.begin(), embedded_png_signature.end());
        if (hit != first + got) {
            in.clear();
            in.seekg(buffer_start + (hit - first) + static_cast<std::streamoff>(embedded_png_signature.size()));
            return static_cast<bool>(in);
        }
        if (got <= keep) return false;
        std::memmove(buffer.data(), buffer.data() + got - keep, keep);
        buffer_start += static_cast<std::streamoff>(got - keep);
        held = keep;
    }
    return false;
}

std::uint32_t embedded_png_be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Reads the chunks after the signature up to and with IEND; false when the cap or the file ends first.
bool read_embedded_png_chunks(std::istream& in, std::vector<std::uint8_t>& png) {
    png.assign(embedded_png_signature.begin(), embedded_png_signature.end());
    for (;;) {
        std::uint8_t header[8];
        if (!in.read(reinterpret_cast<char*>(header), 8)) return false;
        const std::uint64_t length = embedded_png_be32(header);
        const std::uint64_t total = png.size() + 8 + length + 4;  // header, data, CRC
        if (total > embedded_png_cap) return false;
        const std::size_t at = png.size();
        png.resize(static_cast<std::size_t>(total));
        std::memcpy(png.data() + at, header, 8);
        if (!in.read(reinterpret_cast<char*>(png.data() + at + 8), static_cast<std::streamsize>(length + 4)))
            return false;
        if (std::memcmp(header + 4, "IEND", 4) == 0) return true;
    }
}

}  // namespace

bool model_thumbnail_from_embedded_png(const std::string& path, model_thumbnail_size size, pixel_image& out) {
    zln::platform::regular_file_stream in(path);
    if (!in || !seek_embedded_png_signature(in)) return false;
    std::vector<std::uint8_t> png;
    if (!read_embedded_png_chunks(in, png)) return false;
    pixel_image decoded;
    if (!decode(png, image_format::png, decoded)) return false;
    if (decoded.is_indexed()) decoded = decoded.converted_to(24);
    fit_model_thumbnail(decoded, size);
    if (decoded.empty()) return false;
    out = std::move(decoded);
    return true;
}

}  // namespace platform::image
