// Icon files: the first image of the directory, stored as a bitmap with a mask or as a PNG.
#include "platform/image/codec_internal.h"

namespace platform::image::detail {

// Reads and writes icon files around the shared DIB and PNG codecs. Decoding checks the header,
// follows the first directory entry and passes its bytes to decode_png or decode_dib, depending on
// the signature. Encoding writes a header, one entry and one DIB straight after them.
bool decode_ico(std::span<const std::uint8_t> data, pixel_image& out, std::string* error) {
    byte_reader in(data);
    std::uint16_t reserved = in.u16le();
    std::uint16_t type = in.u16le();
    std::uint16_t count = in.u16le();
    if (in.failed() || reserved != 0 || (type != 1 && type != 2) || count == 0)
        return set_error(error, "not an icon file");
    in.skip(8);
    std::uint32_t size = in.u32le();
    std::uint32_t offset = in.u32le();
    if (in.failed() || offset >= data.size()) return set_error(error, "bad icon directory");
    std::size_t available = data.size() - offset;
    // A size of zero, or one running past the file, means everything up to the end: offset 22 in a
    // 100-byte file gives at most 78 bytes.
    auto image = data.subspan(offset, size > 0 && size < available ? size : available);
    static const std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (image.size() >= 8 && std::equal(png_signature, png_signature + 8, image.begin()))
        return decode_png(image, out, error);
    byte_reader dib(image);
    return decode_dib(dib, 0, true, out, error);
}

bool encode_ico(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error) {
    if (img.width() > 256 || img.height() > 256) return set_error(error, "icons are at most 256 pixels a side");
    std::vector<std::uint8_t> dib;
    encode_dib(img, true, dib);
    // The depth encode_dib settled on is read back from its info header, low byte first.
    int bpp = dib[14] | dib[15] << 8;
    byte_writer w(out);
    w.u16le(0);
    w.u16le(1);
    w.u16le(1);
    // One byte cannot hold 256, so the format writes that side as 0.
    w.u8(img.width() == 256 ? 0 : static_cast<unsigned>(img.width()));
    w.u8(img.height() == 256 ? 0 : static_cast<unsigned>(img.height()));
    w.u8(bpp < 8 ? 1u << bpp : 0);
    w.u8(0);
    w.u16le(1);
    w.u16le(static_cast<unsigned>(bpp));
    w.u32le(static_cast<std::uint32_t>(dib.size()));
    w.u32le(6 + 16);
    w.bytes(dib.data(), dib.size());
    return true;
}

}  // namespace platform::image::detail
