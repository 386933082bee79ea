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

}  // namespace

std::pair<int, int> metafile_bitmap_size(int printed_width, int printed_height, int pixel_width, int pixel_height,
                                         bool holds_only_a_bitmap) {
    double width = pixel_width, height = pixel_height;
    if (printed_width > 0 && printed_height > 0) {
        constexpr double twips_per_inch = 1440;
        width = printed_width * metafile_pixels_per_inch / twips_per_inch;
        height = printed_height * metafile_pixels_per_inch / twips_per_inch;
        if (holds_only_a_bitmap && pixel_width > 0 && pixel_height > 0) {
            const double scale = std::min({1.0, pixel_width / width, pixel_height / height});
            width *= scale;
            height *= scale;
        }
    }
    if (!(width > 0 && height > 0)) return {pixel_width, pixel_height};
    const double largest = img::max_image_side;
    const double cap = std::min({1.0, largest / width, largest / height});
    auto side = [&](double v) { return std::clamp(static_cast<int>(std::lround(v * cap)), 1, img::max_image_side); };
    return {side(width), side(height)};
}

void size_metafile_job(cl_metafile_job& job, int printed_width, int printed_height) {
    const auto [w, h] = metafile_bitmap_size(printed_width, printed_height, job.pixel_width, job.pixel_height,
                                             job.holds_only_a_bitmap);
    job.options.size = {w, h};
}

namespace {

// The size a picture is printed at (twips): the printed size found when it was read, else its goal
// size.
std::pair<int, int> printed_size_of(const cl_metafile_picture& picture) {
    if (picture.printed_width > 0 && picture.printed_height > 0) return {picture.printed_width, picture.printed_height};
    return {picture.goal_width, picture.goal_height};
}

// The job of a picture of that pixel size, sized for the picture's printed size.
void size_job_for(cl_metafile_job& job, const cl_metafile_picture& picture, int pixel_width, int pixel_height,
                  bool holds_only_a_bitmap) {
    job.pixel_width = pixel_width;
    job.pixel_height = pixel_height;
    job.holds_only_a_bitmap = holds_only_a_bitmap;
    const auto [w, h] = printed_size_of(picture);
    size_metafile_job(job, w, h);
}

}  // namespace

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
    size_job_for(job, picture, natural->width, natural->height, false);
    job.options.mapping_mode = 8;  // anisotropic: the header places the picture
    return job;
}

std::optional<cl_metafile_job> prepare_metafile(std::string data, bool raw, cl_metafile_picture& picture) {
    if (!raw) decode_hex_buffer(data);
    const record_reader in(data);
    const std::optional<std::pair<int, int>> bitmap = last_bitmap_size(in);
    const mf::picture_size on_screen{picture.width, picture.height};  // before a bitmap's size replaces it
    if (bitmap) {
        const bool sized = bitmap->first > 0 && bitmap->second > 0;
        picture.width = sized ? bitmap->first : 100;
        picture.height = sized ? bitmap->second : 100;
    }
    if (picture.width < 1 || picture.height < 1) return std::nullopt;
    const mf::metafile_kind kind = mf::detect_metafile(bytes_of(data));
    if (kind == mf::metafile_kind::enhanced || kind == mf::metafile_kind::none) return std::nullopt;
    cl_metafile_job job{std::move(data), {}, picture_name(picture)};
    size_job_for(job, picture, picture.width, picture.height, bitmap.has_value());
    mf::play_options& options = job.options;
    options.mapping_mode = picture.mapping_mode;
    // The picture on the screen it was made for, stretched onto the bitmap. A scaled mode's pixel size
    // is the picture's extent, often in hundredths of a millimetre: its one-pixel pens and hatches are
    // those of a screen showing it at the size it is shown. A fixed mode's units are their size on that
    // screen, which the picture's pixel size is.
    constexpr int twips_per_screen_pixel = 15;
    const bool is_scaled_mode = picture.mapping_mode == 7 || picture.mapping_mode == 8;
    if (is_scaled_mode && picture.goal_width > 0 && picture.goal_height > 0)
        options.reference = {std::max(1, picture.goal_width / twips_per_screen_pixel),
                             std::max(1, picture.goal_height / twips_per_screen_pixel)};
    else if (!is_scaled_mode && on_screen.width > 0 && on_screen.height > 0)
        options.reference = on_screen;
    return job;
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
