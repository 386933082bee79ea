#include "quillpress/images/metafile_bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/gfx/metafile/metafile_player.h"

namespace quillpress {
namespace {

namespace img = platform::image;

constexpr std::size_t metafile_header_bytes = 18;
constexpr std::size_t placeable_header_bytes = 22;
constexpr std::uint32_t placeable_key = 0x9AC6CDD7;
constexpr std::uint32_t min_record_words = 3;  // the length word pair and the function

// The two stretched-bitmap records: where their source height and width stand (16-bit word indexes
// from the record start) and where their packed device-independent bitmap begins (bytes).
struct bitmap_record {
    std::uint16_t function;
    std::size_t height_word, width_word, bitmap_offset;
};
constexpr bitmap_record bitmap_records[] = {
    {0x0B41, 5, 6, 26},  // stretched blit of a device-independent bitmap
    {0x0F43, 6, 7, 28},  // stretched device-independent bitmap with its colour use
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

class record_reader {
public:
    explicit record_reader(std::string_view data) : data_(data) {}
    std::size_t size() const { return data_.size(); }
    // False when the bytes are not all there.
    bool u16(std::size_t at, std::uint16_t& out) const {
        if (at > data_.size() || data_.size() - at < 2) return false;
        out = static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8);
        return true;
    }
    bool u32(std::size_t at, std::uint32_t& out) const {
        std::uint16_t low, high;
        if (!u16(at, low) || !u16(at + 2, high)) return false;
        out = low | static_cast<std::uint32_t>(high) << 16;
        return true;
    }

private:
    std::uint32_t byte(std::size_t at) const { return static_cast<unsigned char>(data_[at]); }
    std::string_view data_;
};

// Records that draw something other than a bitmap: lines, shapes, text, pixels and fills.
constexpr std::uint16_t other_drawing_records[] = {
    0x0213, 0x0324, 0x0325, 0x0538, 0x041B, 0x061C, 0x0418, 0x0817, 0x081A, 0x0830,  // lines and shapes
    0x0521, 0x0A32, 0x041F, 0x061D, 0x0419, 0x0548, 0x0228, 0x0429, 0x012A, 0x012B,  // text, pixels, fills
};

// The source size of the last stretched-bitmap record, which becomes the picture's size when the
// metafile draws nothing but bitmaps (a picture held as a metafile keeps its own pixels). A metafile
// that also draws lines, shapes or text keeps the size the picture gives: a small bitmap inside a
// drawing would otherwise shrink the whole drawing to its size. The walk stops at the end record, at a
// record shorter than its own head, and at a record that runs past the data.
std::optional<std::pair<int, int>> last_bitmap_size(const record_reader& in) {
    std::optional<std::pair<int, int>> found;
    std::size_t at = metafile_header_bytes;
    std::uint32_t key = 0;
    if (in.u32(0, key) && key == placeable_key) at += placeable_header_bytes;
    for (;;) {
        std::uint32_t words = 0;
        std::uint16_t function = 0;
        if (!in.u32(at, words) || !in.u16(at + 4, function)) break;
        if (words < min_record_words || words > (in.size() - at) / 2 || function == 0) break;
        if (std::ranges::find(other_drawing_records, function) != std::end(other_drawing_records)) return std::nullopt;
        const std::size_t length = std::size_t{words} * 2;
        for (const bitmap_record& r : bitmap_records) {
            std::uint16_t height = 0, width = 0;
            if (function != r.function || length <= r.bitmap_offset) continue;
            if (!in.u16(at + 2 * r.height_word, height) || !in.u16(at + 2 * r.width_word, width)) continue;
            found = std::pair{std::abs(static_cast<std::int16_t>(width)), std::abs(static_cast<std::int16_t>(height))};
        }
        at += length;
    }
    return found;
}

}  // namespace

int decode_hex_pair(char high, char low) {
    const int h = hex_digit(high), l = hex_digit(low);
    return (h < 0 ? 0 : h * 16) + (l < 0 ? 0 : l);
}

std::size_t decode_hex_buffer(std::string& buffer) {
    std::size_t out = 0;
    char high = 0;
    bool have_high = false;
    for (char c : buffer) {
        if (hex_digit(c) < 0) continue;
        if (!have_high) {
            high = c;
            have_high = true;
            continue;
        }
        buffer[out++] = static_cast<char>(decode_hex_pair(high, c));
        have_high = false;
    }
    buffer.resize(out);
    return out;
}

namespace {

namespace mf = zln::gfx::metafile;

std::string picture_name(const cl_metafile_picture& picture) {
    return picture.number > 0 ? "Metafile picture " + std::to_string(picture.number) : std::string("Metafile picture");
}

std::span<const std::uint8_t> bytes_of(std::string_view data) {
    return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

// The bitmap size for the picture of that pixel size: what its printed size needs (its goal size where
// it gives none), at most the largest picture.
mf::picture_size bitmap_size_of(int width, int height, const cl_metafile_picture& picture) {
    const bool printed = picture.printed_width > 0 && picture.printed_height > 0;
    const auto [w, h] = metafile_bitmap_size(width, height, printed ? picture.printed_width : picture.goal_width,
                                             printed ? picture.printed_height : picture.goal_height);
    return {std::min(w, img::max_image_side), std::min(h, img::max_image_side)};
}

}  // namespace

std::pair<int, int> metafile_bitmap_size(int width, int height, int goal_width, int goal_height) {
    if (width < 1 || height < 1 || goal_width <= 0 || goal_height <= 0) return {width, height};
    constexpr double twips_per_inch = 1440;
    const double most_w = goal_width * metafile_pixels_per_inch / twips_per_inch;
    const double most_h = goal_height * metafile_pixels_per_inch / twips_per_inch;
    const double scale = std::min({1.0, most_w / width, most_h / height});
    return {std::max(1, static_cast<int>(std::lround(width * scale))), std::max(1, static_cast<int>(std::lround(height * scale)))};
}

bool is_sized_metafile(std::string_view data) {
    const mf::metafile_kind kind = mf::detect_metafile(bytes_of(data));
    return kind == mf::metafile_kind::enhanced || kind == mf::metafile_kind::placeable_windows;
}

std::optional<cl_metafile_job> prepare_sized_metafile(std::string_view data, const cl_metafile_picture& picture) {
    const std::optional<mf::picture_size> natural = mf::natural_size(bytes_of(data));
    if (!natural) {
        std::fprintf(stderr, "%s cannot be drawn: it gives no size of its own\n", picture_name(picture).c_str());
        return std::nullopt;
    }
    cl_metafile_job job{std::string(data), {}, picture_name(picture)};
    job.options.size = bitmap_size_of(natural->width, natural->height, picture);
    job.options.mapping_mode = 8;  // anisotropic: the header places the picture
    return job;
}

std::optional<cl_metafile_job> prepare_metafile(std::string data, bool raw, cl_metafile_picture& picture) {
    if (!raw) decode_hex_buffer(data);
    const record_reader in(data);
    if (const std::optional<std::pair<int, int>> size = last_bitmap_size(in)) {
        const bool sized = size->first > 0 && size->second > 0;
        picture.width = sized ? size->first : 100;
        picture.height = sized ? size->second : 100;
    }
    if (picture.width < 1 || picture.height < 1) return std::nullopt;
    const mf::metafile_kind kind = mf::detect_metafile(bytes_of(data));
    if (kind == mf::metafile_kind::enhanced || kind == mf::metafile_kind::none) return std::nullopt;
    mf::play_options options;
    // The picture's size is the most it is drawn at; a picture printed smaller needs fewer pixels.
    options.size = bitmap_size_of(picture.width, picture.height, picture);
    options.mapping_mode = picture.mapping_mode;
    // A scaled mode's pixel size is the picture's extent, often in hundredths of a millimetre: its
    // one-pixel pens and hatches are those of a screen showing it at the size it is shown.
    constexpr int twips_per_screen_pixel = 15;
    if ((picture.mapping_mode == 7 || picture.mapping_mode == 8) && picture.goal_width > 0 && picture.goal_height > 0)
        options.reference = {std::max(1, picture.goal_width / twips_per_screen_pixel),
                             std::max(1, picture.goal_height / twips_per_screen_pixel)};
    return cl_metafile_job{std::move(data), options, picture_name(picture)};
}

std::optional<img::pixel_image> play_metafile_job(const cl_metafile_job& job, cl_document_pictures& pictures) {
    return pictures.play(bytes_of(job.data), job.options, job.name);
}

std::optional<img::pixel_image> convert_sized_metafile(std::string_view data, const cl_metafile_picture& picture,
                                                       cl_document_pictures& pictures) {
    const std::optional<cl_metafile_job> job = prepare_sized_metafile(data, picture);
    return job ? play_metafile_job(*job, pictures) : std::nullopt;
}

std::optional<img::pixel_image> convert_metafile_to_bitmap(std::string data, bool raw, cl_metafile_picture& picture,
                                                           cl_document_pictures& pictures) {
    const std::optional<cl_metafile_job> job = prepare_metafile(std::move(data), raw, picture);
    return job ? play_metafile_job(*job, pictures) : std::nullopt;
}

}  // namespace quillpress
