#pragma once
// Pieces shared by the codecs: a bounds-checked reader, a little writer, and the codec entry points.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/image/image_codec.h"

namespace platform::image::detail {

// Reads from a byte span; every read past the end sets failed and gives 0, so a decoder tests once.
class byte_reader {
public:
    explicit byte_reader(std::span<const std::uint8_t> data) : data_(data) {}
    std::size_t size() const { return data_.size(); }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }
    bool failed() const { return failed_; }
    void fail() { failed_ = true; }
    void seek(std::size_t pos) {
        if (pos > data_.size()) failed_ = true;
        else pos_ = pos;
    }
    void skip(std::size_t n) {
        if (n > remaining()) failed_ = true;
        else pos_ += n;
    }
    std::uint8_t u8() {
        if (pos_ >= data_.size()) {
            failed_ = true;
            return 0;
        }
        return data_[pos_++];
    }
    std::uint16_t u16le() { unsigned a = u8(); return static_cast<std::uint16_t>(a | u8() << 8); }
    std::uint16_t u16be() { unsigned a = u8(); return static_cast<std::uint16_t>(a << 8 | u8()); }
    std::uint32_t u32le() { std::uint32_t a = u16le(); return a | static_cast<std::uint32_t>(u16le()) << 16; }
    std::uint32_t u32be() { std::uint32_t a = u16be(); return a << 16 | u16be(); }
    // A view of the next n bytes, or an empty span (and failed) when they are not there.
    std::span<const std::uint8_t> bytes(std::size_t n) {
        if (n > remaining()) {
            failed_ = true;
            return {};
        }
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    std::span<const std::uint8_t> whole() const { return data_; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

class byte_writer {
public:
    explicit byte_writer(std::vector<std::uint8_t>& out) : out_(out) {}
    void u8(unsigned v) { out_.push_back(static_cast<std::uint8_t>(v)); }
    void u16le(unsigned v) { u8(v & 0xFF); u8(v >> 8 & 0xFF); }
    void u16be(unsigned v) { u8(v >> 8 & 0xFF); u8(v & 0xFF); }
    void u32le(std::uint32_t v) { u16le(v & 0xFFFF); u16le(v >> 16); }
    void u32be(std::uint32_t v) { u16be(v >> 16); u16be(v & 0xFFFF); }
    void bytes(const void* p, std::size_t n) {
        auto b = static_cast<const std::uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    void text(const std::string& s) { bytes(s.data(), s.size()); }
    std::size_t size() const { return out_.size(); }
    std::vector<std::uint8_t>& buffer() { return out_; }

private:
    std::vector<std::uint8_t>& out_;
};

inline bool set_error(std::string* error, const char* text) {
    if (error) *error = text;
    return false;
}

// Makes the image or reports why not; decoders call this before touching pixel memory.
inline bool create_checked(pixel_image& img, int width, int height, int bpp, std::string* error) {
    if (!img.create(width, height, bpp)) return set_error(error, "image size out of range");
    return true;
}

inline int luminance(rgb_quad c) { return (c.red * 299 + c.green * 587 + c.blue * 114 + 500) / 1000; }

// An image with a depth the writer can take: indexed depths and 24 stay, 32 stays when alpha is wanted.
pixel_image as_true_color(const pixel_image& img);  // 24 bits, alpha kept as a plane

// Decoders and encoders, one pair per format (the dispatch lives in image_codec.cpp).
bool decode_bmp(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
bool encode_bmp(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error);
// A DIB (info header, palette, bits) as BMP and ICO hold it; an icon's DIB has a doubled height and a mask.
bool decode_dib(byte_reader& in, std::size_t bits_offset, bool is_icon, pixel_image& out, std::string* error);
bool encode_dib(const pixel_image& img, bool is_icon, std::vector<std::uint8_t>& out);
bool decode_ico(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
bool encode_ico(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error);
bool decode_jpeg(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
// Reduced decoding (image_codec.h's decode_reduced): a file whose own size has more than max_pixels
// pixels is refused from its header; full_size gets that size even then.
bool decode_jpeg_reduced(std::span<const std::uint8_t> data, const size_check* enough, std::size_t max_pixels,
                         pixel_image& out, image_size* full_size, std::string* error);
bool encode_jpeg(const pixel_image& img, const encode_options& options, std::vector<std::uint8_t>& out, std::string* error);
bool decode_png(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
bool decode_png_reduced(std::span<const std::uint8_t> data, const size_check* enough, std::size_t max_pixels,
                        pixel_image& out, image_size* full_size, std::string* error);
bool encode_png(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error);
bool decode_tiff(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
bool encode_tiff(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error);
bool decode_gif(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
bool encode_gif(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error);
bool decode_jp2(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
bool encode_jp2(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error);
bool decode_jpc(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
bool encode_jpc(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error);
bool decode_tga(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
bool encode_tga(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error);
bool decode_pcx(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
bool encode_pcx(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error);
bool decode_pnm(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
bool encode_pnm(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error);
bool decode_ras(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
bool encode_ras(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error);
bool decode_wbmp(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
bool encode_wbmp(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error);
bool decode_pgx(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
bool encode_pgx(const pixel_image& img, const encode_options&, std::vector<std::uint8_t>& out, std::string* error);
bool looks_like_tga(std::span<const std::uint8_t> data);
bool looks_like_wbmp(std::span<const std::uint8_t> data);

}  // namespace platform::image::detail
