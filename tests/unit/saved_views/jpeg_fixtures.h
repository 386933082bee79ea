#pragma once
// JPEG files made by the tests: a small image from the platform's encoder, hand-built segments put in
// after its APP0 section, EXIF data laid out byte by byte in either order, and the sections of a file
// listed again for checking.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/image_codec.h"

namespace zln_test {

// A 16 x 8 colour gradient as the encoder writes it: SOI, APP0, DQT, SOF0, DHT, SOS, data, EOI.
inline std::string encoded_jpeg() {
    platform::image::pixel_image image;
    image.create(16, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            image.set_color(x, y, {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 32), 128, 0});
    std::vector<std::uint8_t> bytes;
    platform::image::encode(image, platform::image::image_format::jpeg, bytes);
    return std::string(bytes.begin(), bytes.end());
}

inline std::string segment(std::uint8_t marker, std::string_view payload) {
    const std::size_t length = payload.size() + 2;
    std::string out = {'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
    return out + std::string(payload);
}

inline std::string comment_segment(std::string_view text) { return segment(0xFE, text); }
// An APP1 section of another program's data, which a rewrite drops.
inline std::string foreign_app1_segment() { return segment(0xE1, std::string("Ducky\0\1\2", 8)); }
inline std::string xmp_app1_segment() { return segment(0xE1, "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>"); }

// The file with the segments put in after SOI and the APP0 section that follows it.
inline std::string with_segments(const std::string& jpeg, std::initializer_list<std::string> segments) {
    const std::size_t app0_end = 4 + (std::uint8_t(jpeg[4]) << 8 | std::uint8_t(jpeg[5]));
    std::string out = jpeg.substr(0, app0_end);
    for (const auto& s : segments) out += s;
    return out + jpeg.substr(app0_end);
}

struct listed_section {
    int marker;
    std::string payload;  // without the length bytes
};

// The marker sections up to and including the start of scan, as a plain reader of the format sees them.
inline std::vector<listed_section> list_sections(const std::string& jpeg) {
    std::vector<listed_section> out;
    for (std::size_t at = 2; at + 4 <= jpeg.size() && std::uint8_t(jpeg[at]) == 0xFF;) {
        const int marker = std::uint8_t(jpeg[at + 1]);
        const std::size_t length = std::uint8_t(jpeg[at + 2]) << 8 | std::uint8_t(jpeg[at + 3]);
        out.push_back({marker, jpeg.substr(at + 4, length - 2)});
        if (marker == 0xDA) break;
        at += 2 + length;
    }
    return out;
}

// The bytes after the start-of-scan header: the entropy-coded data and the end of image.
inline std::string image_data(const std::string& jpeg) {
    std::size_t at = 2;
    for (const auto& s : list_sections(jpeg)) at += 4 + s.payload.size();
    return jpeg.substr(at);
}

// TIFF-form EXIF data laid out by offset, in Intel or Motorola order; offsets count from the byte-order
// mark. The header names the first directory at offset 8.
class tiff_bytes {
public:
    struct entry {
        unsigned tag, format;
        std::uint32_t count, value;
    };

    tiff_bytes(bool motorola, std::size_t size) : motorola_(motorola), data_(size, '\0') {
        data_[0] = data_[1] = motorola ? 'M' : 'I';
        put16(2, 42).put32(4, 8);
    }

    tiff_bytes& put16(std::size_t at, unsigned value) {
        grow(at + 2);
        data_[at + (motorola_ ? 1 : 0)] = static_cast<char>(value & 0xFF);
        data_[at + (motorola_ ? 0 : 1)] = static_cast<char>(value >> 8 & 0xFF);
        return *this;
    }
    tiff_bytes& put32(std::size_t at, std::uint32_t value) {
        return motorola_ ? put16(at, value >> 16).put16(at + 2, value & 0xFFFF)
                         : put16(at, value & 0xFFFF).put16(at + 2, value >> 16);
    }
    tiff_bytes& text(std::size_t at, std::string_view text) {
        grow(at + text.size());
        data_.replace(at, text.size(), text);
        return *this;
    }
    // A count, the entries and the link; a single short is held in the first half of its value field.
    tiff_bytes& directory(std::size_t at, std::initializer_list<entry> entries, std::uint32_t next) {
        put16(at, static_cast<unsigned>(entries.size()));
        std::size_t e = at + 2;
        for (const auto& item : entries) {
            put16(e, item.tag).put16(e + 2, item.format).put32(e + 4, item.count);
            if (item.format == 3 && item.count == 1) put16(e + 8, item.value).put16(e + 10, 0);
            else put32(e + 8, item.value);
            e += 12;
        }
        return put32(e, next);
    }
    tiff_bytes& resize(std::size_t size) {
        data_.resize(size, '\0');
        return *this;
    }

    const std::string& bytes() const { return data_; }
    // The APP1 segment that carries the data.
    std::string app1_segment() const { return segment(0xE1, std::string("Exif\0\0", 6) + data_); }

private:
    void grow(std::size_t size) {
        if (data_.size() < size) data_.resize(size, '\0');
    }
    bool motorola_;
    std::string data_;
};

// A camera's EXIF: make "Canon", orientation 1 and DateTime in the main directory, the capture date
// (0x9003) in the Exif directory.
inline tiff_bytes camera_exif(bool motorola, std::string_view capture_date) {
    tiff_bytes t(motorola, 170);
    t.directory(8, {{0x010F, 2, 6, 100}, {0x0112, 3, 1, 1}, {0x0132, 2, 20, 110}, {0x8769, 4, 1, 62}}, 0);
    t.directory(62, {{0x9003, 2, 20, 140}}, 0);
    return t.text(100, std::string("Canon\0", 6)).text(110, "2001:01:01 00:00:00").text(140, capture_date);
}

}  // namespace zln_test
