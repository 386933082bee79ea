/*
 * Appends little-endian integers to byte vectors, and on top of that gives two chained builders
 * that collect finished records in body_. Calling data() wraps a copy of those records in a header
 * whose sizes are worked out at that moment, so a builder can be read out and then extended. The
 * resulting bytes go to play() or play_natural(), which return the player's result, picture and
 * report together. Records are laid down in call order, so an object has to be created before the
 * select that names it.
 */
#pragma once
// Small Windows and enhanced metafiles written record by record for the player's tests, and the
// playback of them onto a picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gfx/metafile/metafile_player.h"
#include "platform/image/pixel_image.h"

namespace zln::test::metafile {

using bytes = std::vector<std::uint8_t>;
namespace mf = zln::gfx::metafile;
namespace img = ::platform::image;

// Keeps the low 16 bits, low byte first; a negative value comes out in two's complement, so -1 is
// FF FF.
inline void put16(bytes& b, int v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The 64-bit parameter lets callers pass both negative coordinates and unsigned values up to
// 0xFFFFFFFF without a cast; only the low 32 bits are written.
inline void put32(bytes& b, std::int64_t v) {
    put16(b, static_cast<int>(v & 0xFFFF));
    put16(b, static_cast<int>((v >> 16) & 0xFFFF));
}
inline void put_float(bytes& b, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    put32(b, bits);
}

// Red is in the low byte, the order metafile records use, so rgb(255, 0, 0) is 0x0000FF, whereas
// played::at gives the same red as 0xFF0000.
constexpr std::uint32_t rgb(int r, int g, int b) { return static_cast<std::uint32_t>(r | g << 8 | b << 16); }

// A 24-bit packed bitmap (header, rows from the bottom) of one colour per pixel, given top row first.
inline bytes packed_bitmap(int width, int height, const std::vector<std::uint32_t>& colours_top_down) {
    bytes b;
    // Bitmap rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of
    // 16, 4 pixels take exactly 12.
    const int stride = (width * 3 + 3) & ~3;
    // The header is 40 bytes with no colour table after it, so the pixels start at byte 40;
    // records that embed the bitmap take their offsets and sizes from that.
    put32(b, 40), put32(b, width), put32(b, height), put16(b, 1), put16(b, 24), put32(b, 0);
    put32(b, stride * height), put32(b, 0), put32(b, 0), put32(b, 0), put32(b, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colours_top_down[static_cast<std::size_t>(y * width + x)];
            // Pixels are stored blue, green, red, and blue is the top byte of an rgb() colour.
            b.push_back(static_cast<std::uint8_t>(c >> 16));
            b.push_back(static_cast<std::uint8_t>(c >> 8));
            b.push_back(static_cast<std::uint8_t>(c));
        }
        b.insert(b.end(), static_cast<std::size_t>(stride - width * 3), 0);
    }
    return b;
}

// Records of a Windows metafile; parameters are 16-bit words as the record stores them.
class wmf_builder {
public:
    wmf_builder& record(int function, std::initializer_list<int> words, const bytes& tail = {}) {
        bytes r;
        // The size counts 16-bit words, including its own two and the function's one: a rectangle
        // with four parameters gives 7. An odd tail is rounded up here and padded below to match.
        put32(r, 3 + static_cast<std::int64_t>(words.size()) + static_cast<std::int64_t>((tail.size() + 1) / 2));
        put16(r, function);
        for (int w : words) put16(r, w);
        r.insert(r.end(), tail.begin(), tail.end());
        if (tail.size() % 2) r.push_back(0);
        body_.insert(body_.end(), r.begin(), r.end());
        return *this;
    }
    wmf_builder& raw(const bytes& b) {
        body_.insert(body_.end(), b.begin(), b.end());
        return *this;
    }
    wmf_builder& colour_record(int function, std::uint32_t colour) {
        return record(function, {static_cast<int>(colour & 0xFFFF), static_cast<int>(colour >> 16)});
    }
    wmf_builder& solid_brush(std::uint32_t colour) {
        return record(0x02FC, {0, static_cast<int>(colour & 0xFFFF), static_cast<int>(colour >> 16), 0});
    }
    wmf_builder& pen(int style, int width, std::uint32_t colour) {
        return record(0x02FA, {style, width, 0, static_cast<int>(colour & 0xFFFF), static_cast<int>(colour >> 16)});
    }
    wmf_builder& select(int index) { return record(0x012D, {index}); }
    // Parameters are stored last first, so the bottom edge leads and the left edge ends the
    // record.
    wmf_builder& rectangle(int l, int t, int r, int b) { return record(0x041B, {b, r, t, l}); }
    // The whole metafile: header, records, end record (unless left off).
    bytes data(bool end_record = true) const {
        bytes body = body_;
        // An end record is three words long with function 0.
        if (end_record) body.insert(body.end(), {3, 0, 0, 0, 0, 0});
        bytes out;
        // The file size is in words too: 9 for this header plus the body, whose records all have
        // an even byte length.
        put16(out, 1), put16(out, 9), put16(out, 0x0300), put32(out, 9 + static_cast<std::int64_t>(body.size() / 2));
        put16(out, 8), put32(out, 0), put16(out, 0);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
    // With the placeable header: the box (logical units) and its units per inch.
    bytes placeable(int left, int top, int right, int bottom, int inch) const {
        bytes out;
        put32(out, 0x9AC6CDD7), put16(out, 0), put16(out, left), put16(out, top), put16(out, right), put16(out, bottom);
        put16(out, inch), put32(out, 0);
        int checksum = 0;
        // The checksum is the XOR of the ten 16-bit words before it, so it has to be taken once
        // they are all written.
        for (std::size_t i = 0; i < out.size(); i += 2) checksum ^= out[i] | out[i + 1] << 8;
        put16(out, checksum);
        const bytes rest = data();
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }

private:
    bytes body_;
};

// Records of an enhanced metafile on a 96 dpi reference device; its frame is the picture's pixels.
class emf_builder {
public:
    emf_builder(int width, int height) : width_(width), height_(height) {}
    emf_builder& record(std::uint32_t type, std::initializer_list<std::int64_t> fields, const bytes& tail = {}) {
        bytes r;
        put32(r, type);
        // Type and size take 8 bytes, each field 4, and the tail is rounded up to a multiple of 4:
        // a 6-byte tail occupies 8, the resize below filling the gap with zeros.
        const std::size_t size = 8 + 4 * fields.size() + ((tail.size() + 3) & ~std::size_t{3});
        put32(r, static_cast<std::int64_t>(size));
        for (std::int64_t f : fields) put32(r, f);
        r.insert(r.end(), tail.begin(), tail.end());
        r.resize(size, 0);
        body_.insert(body_.end(), r.begin(), r.end());
        ++records_;
        return *this;
    }
    // Bytes go in as given, with no padding, and records_ stays as it was.
    emf_builder& raw(const bytes& b) {
        body_.insert(body_.end(), b.begin(), b.end());
        return *this;
    }
    emf_builder& solid_brush(int index, std::uint32_t colour) { return record(39, {index, 0, colour, 0}); }
    emf_builder& pen(int index, int style, int width, std::uint32_t colour) {
        return record(38, {index, style, width, 0, colour});
    }
    emf_builder& select(std::int64_t index) { return record(37, {index}); }
    emf_builder& rectangle(int l, int t, int r, int b) { return record(43, {l, t, r, b}); }
    bytes data(bool end_record = true) const {
        bytes body = body_;
        if (end_record) {
            // The end record has no palette entries, and its size of 20 is repeated in its last
            // field.
            for (std::int64_t v : {14, 20, 0, 16, 20}) put32(body, v);
        }
        bytes out;
        put32(out, 1), put32(out, 108);
        // Bounds include their last pixel, hence the minus one.
        for (std::int64_t v : {0, 0, width_ - 1, height_ - 1}) put32(out, v);  // bounds
        // The frame is in hundredths of a millimetre, 2540 to the inch: 96 pixels give 2540, and
        // 800 give 21166 after truncation.
        for (std::int64_t v : {0, 0, width_ * 2540 / 96, height_ * 2540 / 96}) put32(out, v);  // frame
        put32(out, 0x464D4520), put32(out, 0x10000), put32(out, static_cast<std::int64_t>(108 + body.size()));
        // The two added to the count are the header and the end record, neither of which passes
        // through record().
        put32(out, records_ + 2), put16(out, 64), put16(out, 0), put32(out, 0), put32(out, 0), put32(out, 0);
        // 1920 pixels over 508 mm, which is 20 inches, make the 96 dpi that the frame relies on;
        // the last two values repeat the size in micrometres.
        for (std::int64_t v : {1920, 1080, 508, 286, 0, 0, 0, 508000, 285750}) put32(out, v);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

private:
    int width_, height_;
    bytes body_;
    std::int64_t records_ = 0;
};

inline bytes utf16(const std::u16string& text) {
    bytes b;
    for (char16_t c : text) put16(b, c);
    return b;
}

// An enhanced text record (UTF-16) at (x, y): count, offsets of the string and the spacing from the
// record start.
// box: the rectangle an opaque or clipping option fills or clips to.
struct text_box {
    std::int64_t left = 0, top = 0, right = -1, bottom = -1;
};
inline emf_builder& text_record(emf_builder& e, int x, int y, const std::u16string& text, const std::vector<int>& spacing,
                                unsigned options = 0, text_box box = {}) {
    const std::int64_t n = static_cast<std::int64_t>(text.size());
    // The string follows 8 bytes of type and size and 17 fields of 4, hence 76. Spacing starts at
    // the next multiple of 4: one character puts it at 80, eight at 92.
    const std::int64_t string_at = 76, dx_at = string_at + ((2 * n + 3) & ~3);
    bytes tail = utf16(text);
    tail.resize(static_cast<std::size_t>(dx_at - string_at), 0);
    for (int d : spacing) put32(tail, d);
    // With no spacing given its offset is written as 0 rather than pointing past the string.
    return e.record(84, {0, 0, -1, -1, 1, 0, 0, x, y, n, string_at, options, box.left, box.top, box.right, box.bottom,
                         spacing.empty() ? 0 : dx_at},
                    tail);
}

struct played {
    bool ok = false;
    img::pixel_image image;
    mf::play_report report;
    // The colour at a pixel as 0xRRGGBB.
    std::uint32_t at(int x, int y) const {
        const img::rgb_quad q = image.color(x, y);
        return static_cast<std::uint32_t>(q.red) << 16 | q.green << 8 | q.blue;
    }
};

inline played play(const bytes& data, int width, int height, int mapping_mode = 8, const mf::playback_limits& limits = {}) {
    played p;
    mf::play_options options;
    options.size = {width, height};
    options.mapping_mode = mapping_mode;
    options.limits = limits;
    p.ok = mf::play_metafile(data, options, p.image, &p.report);
    return p;
}

// A picture at its own size, as the image decoder plays it.
inline played play_natural(const bytes& data) {
    played p;
    const auto size = mf::natural_size(data);
    // Without a natural size the player isn't run, and the result keeps ok false.
    if (!size) return p;
    return play(data, size->width, size->height);
}

}  // namespace zln::test::metafile
