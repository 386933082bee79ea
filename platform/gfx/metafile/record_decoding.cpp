/*
 * Turns the raw bytes of metafile records into pictures, palettes, fill patterns and text.
 * Device-independent bitmaps arrive as a header and bits apart or packed together; the decoders
 * read the size from the header, charge the playback budget, decode, and then bring the picture
 * within the caller's limits. A pattern reads just its header at first and keeps a function that
 * decodes the bits later. A band of scan lines is decoded as a small bitmap of its own rows and
 * then drawn where those rows belong. Bitmap data that cannot be used gives an empty result
 * instead of an error.
 */
#include "platform/gfx/metafile/record_decoding.h"

#include <iconv.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/image/image_codec.h"
#include "platform/text/utf8.h"

namespace zln::gfx::metafile {

namespace img = ::platform::image;

namespace {

constexpr std::uint32_t bi_jpeg = 4, bi_png = 5;

// Does not check the range: the caller makes sure that four bytes lie at the offset. The top byte
// is widened to unsigned before its shift, since 0x80 or more shifted by 24 does not fit a signed
// int.
std::uint32_t little_32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Code pages of the character sets a font may name; the rest read as Windows-1252.
const char* code_page_of(int charset) {
    switch (charset) {
    case 77: return "MACINTOSH";
    case 128: return "CP932";
    case 129: return "CP949";
    case 130: return "JOHAB";
    case 134: return "CP936";
    case 136: return "CP950";
    case 161: return "CP1253";
    case 162: return "CP1254";
    case 163: return "CP1258";
    case 177: return "CP1255";
    case 178: return "CP1256";
    case 186: return "CP1257";
    case 204: return "CP1251";
    case 222: return "CP874";
    case 238: return "CP1250";
    case 255: return "CP437";
    default: return nullptr;
    }
}

// One converter per code page, kept for the thread's life: a metafile's every text record would otherwise
// open and close one. Each thread has its own, as a converter holds its state between calls.
class code_page_converters {
public:
    code_page_converters() = default;
    code_page_converters(const code_page_converters&) = delete;
    code_page_converters& operator=(const code_page_converters&) = delete;
    ~code_page_converters() {
        // A code page that could not be opened stays in the list as the failed mark, which must
        // not reach iconv_close.
        for (auto& [name, cd] : open_)
            if (cd != failed) iconv_close(cd);
    }
    // The converter to UTF-32LE, reset to its initial state; nullopt when iconv has no such code page.
    std::optional<iconv_t> to_utf32(const char* code_page) {
        // The list keeps a view of the name and not a copy, so the name must live as long as the
        // thread; the literals of code_page_of do. A failed opening is stored as well, so that an
        // unknown code page is tried once and not again for each text.
        auto it = std::find_if(open_.begin(), open_.end(), [&](const auto& e) { return e.first == code_page; });
        if (it == open_.end()) it = open_.emplace(open_.end(), code_page, iconv_open("UTF-32LE", code_page));
        if (it->second == failed) return std::nullopt;
        iconv(it->second, nullptr, nullptr, nullptr, nullptr);
        return it->second;
    }

private:
    static inline const iconv_t failed = reinterpret_cast<iconv_t>(-1);
    std::vector<std::pair<std::string_view, iconv_t>> open_;
};

std::optional<std::u32string> through_iconv(std::span<const std::uint8_t> bytes, const char* code_page) {
    thread_local code_page_converters converters;
    const std::optional<iconv_t> cd = converters.to_utf32(code_page);
    if (!cd) return std::nullopt;
    std::vector<char> in(bytes.begin(), bytes.end());
    // Room for one four-byte character per input byte and one to spare; double-byte text needs
    // less. Were it too small, iconv would report an error and the text would be read the other
    // way.
    std::vector<char> out(bytes.size() * 4 + 4);
    char* in_at = in.data();
    char* out_at = out.data();
    std::size_t in_left = in.size(), out_left = out.size();
    const std::size_t done = iconv(*cd, &in_at, &in_left, &out_at, &out_left);
    // One invalid or cut-off sequence drops the whole conversion, and decode_charset_text then
    // reads all the bytes as Windows-1252 instead of joining two readings in one string.
    if (done == static_cast<std::size_t>(-1)) return std::nullopt;
    std::u32string text;
    for (const char* p = out.data(); p + 4 <= out_at; p += 4)
        text.push_back(static_cast<char32_t>(little_32({reinterpret_cast<const std::uint8_t*>(p), 4}, 0)));
    return text;
}

// The little-endian 16-bit units of the bytes (an odd last byte is no unit).
std::u16string utf16_units(std::span<const std::uint8_t> bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return units;
}

}  // namespace

namespace {

// Both sides must be set: a zero in either means that the full size is wanted.
bool wants_reduced(const bitmap_limits& limits) { return limits.needed_width > 0 && limits.needed_height > 0; }

// A JPEG or PNG file, read reduced where the limits allow, and paid for by its own size: the budget
// refuses one whose decoding it could not pay before anything is decoded.
std::optional<img::pixel_image> decode_compressed(std::span<const std::uint8_t> file, img::image_format format,
                                                  const bitmap_limits& limits) {
    img::pixel_image picture;
    if (!limits.budget && !wants_reduced(limits)) {
        if (img::decode(file, format, picture)) return picture;
        return std::nullopt;
    }
    std::size_t most = img::max_image_pixels;
    // The work left divided by the cost of a single pixel is the largest number of pixels that can
    // still be paid for; decode_reduced gets it as its bound. Without a budget the general bound
    // on pixels stays.
    if (limits.budget) most = static_cast<std::size_t>(std::min<std::uint64_t>(most, limits.budget->work_left() / bitmap_decoding_cost(1, 1)));
    // A size is enough when it is the size needed, or when the next larger one (twice each way, four bytes
    // a pixel) would not fit in the memory the playback may still hold.
    const double memory = limits.budget ? static_cast<double>(limits.budget->memory_left()) : 1e300;
    // At 1000 by 1000 the next size up is 2000 by 2000 at 4 bytes, or 16,000,000 bytes: 16 times
    // the width times the height. The product is reckoned in double, so that large sides cannot
    // overflow an int. Without a budget the memory counts as 1e300 and just the needed size can
    // end the search.
    const img::size_check enough = [&](int w, int h) {
        return (wants_reduced(limits) && w >= limits.needed_width && h >= limits.needed_height) || 16.0 * w * h > memory;
    };
    img::image_size full;
    const bool decoded = img::decode_reduced(file, format, enough, picture, &full, nullptr, most);
    // Charged by the size put into full and not by the reduced picture's, and before the result is
    // looked at, so that a decoding that failed after its size was read is paid for too.
    if (limits.budget && !limits.budget->spend(bitmap_decoding_cost(full.width, full.height))) return std::nullopt;
    if (!decoded) return std::nullopt;
    return picture;
}

// Pays for decoding a bitmap of the header's size; false when the budget cannot, or when its picture would
// not fit beside the memory the playback holds.
bool pay_for_decoding(std::span<const std::uint8_t> info, const bitmap_limits& limits) {
    if (!limits.budget) return true;
    const std::optional<img::image_size> size = bitmap_header_size(info);
    if (!size) return true;  // no bitmap: the decoder refuses it
    // Depths under 8 count as one byte a pixel and those over 32 as four: 1, 4 and 8 bits give 1,
    // 16 gives 2, 24 gives 3. An unreadable depth of 0 gives 1.
    const std::size_t bytes_per_pixel = static_cast<std::size_t>(std::clamp(bitmap_header_bits(info), 8, 32) / 8);
    // The holding ends with this function: it tests whether the picture would fit and does not
    // keep the room for it. The test comes before spend, so that a picture too large for the
    // memory costs no work.
    const playback_budget::holding picture(*limits.budget, static_cast<std::size_t>(size->width) * static_cast<std::size_t>(size->height) *
                                                                bytes_per_pixel);
    return picture.held() && limits.budget->spend(bitmap_decoding_cost(size->width, size->height));
}

// A decoded picture within the limits: made the size needed when it is far larger, and no larger than
// the memory the budget may still hold beside its own.
std::optional<img::pixel_image> within_limits(std::optional<img::pixel_image> picture, const bitmap_limits& limits) {
    if (!picture) return picture;
    // Both sides must be at least twice the size needed: for 100 by 100, a picture of 200 by 300
    // is made smaller, but one of 199 by 500 stays as it is. If the resampling gives an empty
    // picture the large one is kept.
    if (wants_reduced(limits) && picture->width() >= 2 * limits.needed_width && picture->height() >= 2 * limits.needed_height) {
        img::pixel_image smaller = picture->resampled(limits.needed_width, limits.needed_height, img::resample_mode::nearest);
        if (!smaller.empty()) picture = std::move(smaller);
    }
    if (limits.budget) {
        // Tested with the true size of the pixels and the alpha plane, which can differ from what
        // pay_for_decoding reckoned from the header, and after any reduction, so that a picture is
        // judged by the size it is handed out in.
        const playback_budget::holding held(*limits.budget, picture->bits_size() + picture->alpha_plane().size());
        if (!held.held()) return std::nullopt;
    }
    return picture;
}

}  // namespace

// Tries three ways in turn: a JPEG or PNG file held in the bits, a packed bitmap read in place,
// and a bitmap file put together in memory. The order matters for the budget: decode_compressed
// charges for itself, so pay_for_decoding is called after that branch, and once for both of the
// others.
std::optional<img::pixel_image> decode_record_bitmap(std::span<const std::uint8_t> info,
                                                     std::span<const std::uint8_t> bits, const bitmap_limits& limits) {
    // Twelve bytes is the shortest bitmap header. Later reads beyond them test the size again.
    if (info.size() < 12) return std::nullopt;
    const std::uint32_t header_size = little_32(info, 0);
    if (header_size >= 40 && info.size() >= 20) {
        const std::uint32_t compression = little_32(info, 16);
        if (compression == bi_jpeg || compression == bi_png)
            return within_limits(decode_compressed(bits, compression == bi_jpeg ? img::image_format::jpeg : img::image_format::png, limits),
                                 limits);
    }
    if (!pay_for_decoding(info, limits)) return std::nullopt;
    // Bits right after a header that says as much are read where they lie, as one packed bitmap.
    if (!info.empty() && !bits.empty() && info.data() + info.size() == bits.data()) {
        const std::span<const std::uint8_t> packed(info.data(), info.size() + bits.size());
        // A packed bitmap's bits are found from its header alone, so this way is right only if the
        // header, masks and four-byte colours fill info exactly. An old 12-byte header with 256
        // three-byte colours takes 780 bytes where this reckoning gives 1036, and so goes on to
        // the file below. The decoder is called without limits because the bitmap is already paid
        // for.
        if (packed_info_size(packed, 4) == info.size()) return within_limits(decode_packed_bitmap(packed), limits);
    }
    // Otherwise the bitmap file it would be: file header, info with colours, bits.
    std::vector<std::uint8_t> file;
    const std::uint64_t total = 14 + static_cast<std::uint64_t>(info.size()) + bits.size();
    // The bits begin after the 14-byte file header and the info: with a 40-byte header and 256
    // colours of 4 bytes the info is 1064 bytes and the offset 1078, written low byte first as 36
    // 04 00 00.
    const std::uint64_t offset = 14 + static_cast<std::uint64_t>(info.size());
    if (total > img::max_image_bytes) return std::nullopt;
    file.reserve(static_cast<std::size_t>(total));
    file.insert(file.end(), {'B', 'M'});
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<std::uint8_t>(total >> shift));
    file.insert(file.end(), 4, 0);
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<std::uint8_t>(offset >> shift));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), bits.begin(), bits.end());
    img::pixel_image picture;
    if (!img::decode(file, img::image_format::bmp, picture) || picture.empty()) return std::nullopt;
    return within_limits(std::move(picture), limits);
}

std::optional<img::pixel_image> decode_packed_bitmap(std::span<const std::uint8_t> packed, const bitmap_limits& limits) {
    if (packed.size() < 12) return std::nullopt;
    if (little_32(packed, 0) >= 40 && packed.size() >= 20) {
        const std::uint32_t compression = little_32(packed, 16);
        const std::uint32_t header_size = little_32(packed, 0);
        // For these two the bits begin right after the header, with no colour table between. The
        // size test must come before the split, as first and subspan need a length within the
        // data. The call cannot come back here: it finds the same compression in the header and
        // takes its JPEG or PNG branch.
        if ((compression == bi_jpeg || compression == bi_png) && header_size <= packed.size())
            return decode_record_bitmap(packed.first(header_size), packed.subspan(header_size), limits);
    }
    // No larger than its bitmap file (a 14-byte file header more) may be.
    if (14 + static_cast<std::uint64_t>(packed.size()) > img::max_image_bytes) return std::nullopt;
    if (!pay_for_decoding(packed, limits)) return std::nullopt;
    img::pixel_image picture;
    if (!img::decode_packed_dib(packed, picture) || picture.empty()) return std::nullopt;
    return within_limits(std::move(picture), limits);
}

namespace {

constexpr std::uint32_t bi_bitfields = 3, bi_alpha_bitfields = 6;

std::uint16_t little_16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Colour table entries of a header: (entries, header bytes before the table, mask bytes after it).
struct colour_table {
    std::size_t entries = 0, header = 0, masks = 0;
};
// Reads how a header's colour table is laid out without testing that the table itself is there;
// packed_info_size and with_palette_colours compare its end with the data, each with its own entry
// size.
std::optional<colour_table> colour_table_of(std::span<const std::uint8_t> info) {
    if (info.size() < 12) return std::nullopt;
    const std::uint32_t header_size = little_32(info, 0);
    if (header_size == 12) {
        const int bits = little_16(info, 10);
        // This old header has no count of used colours, so the depth alone sets the table: 4 bits
        // give 16 entries, 8 give 256, and 24 give none.
        return colour_table{bits <= 8 ? std::size_t{1} << bits : 0, 12, 0};
    }
    if (header_size < 40 || header_size > info.size() || info.size() < 36) return std::nullopt;
    const int bits = little_16(info, 14);
    const std::uint32_t compression = little_32(info, 16), used = little_32(info, 32);
    colour_table t;
    t.header = header_size;
    // A count in the header wins over the depth but is cut to 256; zero means the full table of
    // the depth. With 4 bits, a count of 0 gives 16 entries and a count of 10 gives 10.
    t.entries = used != 0 ? std::min<std::uint32_t>(used, 256) : bits <= 8 ? std::size_t{1} << bits : 0;
    if (bits > 8 && used == 0) t.entries = 0;
    // Only a 40-byte header is followed by separate colour masks, three or four of 4 bytes each;
    // the longer headers hold them inside and already count them in their size.
    if (header_size == 40) t.masks = compression == bi_bitfields ? 12 : compression == bi_alpha_bitfields ? 16 : 0;
    return t;
}

}  // namespace

// Gives the bytes before the bits, or 0 when the header is unreadable or the table would run past
// the data. A 40-byte header of 8 bits with no count gives 1064 with 4-byte entries and 552 with
// 2-byte palette indices.
std::size_t packed_info_size(std::span<const std::uint8_t> packed, std::size_t entry_bytes) {
    const std::optional<colour_table> t = colour_table_of(packed);
    if (!t) return 0;
    const std::size_t size = t->header + t->masks + t->entries * entry_bytes;
    return size <= packed.size() ? size : 0;
}

std::optional<img::image_size> bitmap_header_size(std::span<const std::uint8_t> info) {
    if (info.size() < 12) return std::nullopt;
    const std::uint32_t header_size = little_32(info, 0);
    std::int64_t w = 0, h = 0;
    if (header_size == 12) {
        w = little_16(info, 4), h = little_16(info, 6);
    } else if (header_size >= 40 && info.size() >= 16) {
        w = static_cast<std::int32_t>(little_32(info, 4)), h = static_cast<std::int32_t>(little_32(info, 8));
        // A negative height marks rows stored from the top and gives the same size; is_bottom_up
        // reads the sign. In 64 bits even the lowest 32-bit value can be negated.
        h = h < 0 ? -h : h;
    }
    if (w <= 0 || h <= 0 || w > img::max_image_side || h > img::max_image_side) return std::nullopt;
    return img::image_size{static_cast<int>(w), static_cast<int>(h)};
}

int bitmap_header_bits(std::span<const std::uint8_t> info) {
    if (info.size() < 16) return 0;
    return little_32(info, 0) == 12 ? little_16(info, 10) : little_16(info, 14);
}

bool is_bottom_up(std::span<const std::uint8_t> info) {
    if (info.size() < 12) return true;
    // The 12-byte header has an unsigned height and so no way to say top-down.
    return little_32(info, 0) == 12 || static_cast<std::int32_t>(little_32(info, 8)) > 0;
}

// Built once at the first call and then shared by reference. decode_device_bitmap picks from these
// twenty by position, so their number and order must stay.
const logical_palette& default_palette() {
    static const logical_palette colours = [] {
        const std::uint32_t rgb[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                     0xC0C0C0, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000,
                                     0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
        logical_palette p;
        // The lowest byte goes into the first member: 0x800000 becomes {0, 0, 0x80, 0}.
        for (std::uint32_t c : rgb)
            p.push_back({static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c >> 16), 0});
        return p;
    }();
    return colours;
}

// Reads four-byte entries, taking the first three bytes in reverse order and leaving out the
// fourth. If has_items refuses the range the palette is empty, not cut short.
logical_palette palette_entries(record_view& r, std::size_t at, std::size_t count) {
    logical_palette colours;
    if (!r.has_items(at, count, 4)) return colours;
    for (std::size_t i = 0; i < count; ++i) colours.push_back({r.u8(at + 4 * i + 2), r.u8(at + 4 * i + 1), r.u8(at + 4 * i), 0});
    return colours;
}

// Rewrites a header whose colour table holds 16-bit palette indices into one that holds the
// colours themselves. With a 40-byte header and 16 entries, 72 bytes become 104. Whatever follows
// the table in info is left out, so the result ends where its table ends. Headers of 12 bytes,
// with masks after them or without a table are refused.
std::optional<std::vector<std::uint8_t>> with_palette_colours(std::span<const std::uint8_t> info, const logical_palette& palette) {
    const std::optional<colour_table> t = colour_table_of(info);
    if (!t || t->header < 40 || t->masks != 0 || t->entries == 0) return std::nullopt;
    if (t->header + t->entries * 2 > info.size()) return std::nullopt;
    std::vector<std::uint8_t> out(info.begin(), info.begin() + static_cast<std::ptrdiff_t>(t->header));
    for (std::size_t i = 0; i < t->entries; ++i) {
        const std::size_t index = little_16(info, t->header + 2 * i);
        // An index past the palette's end takes its first colour.
        const img::rgb_quad q = palette.empty() ? img::rgb_quad{} : palette[index < palette.size() ? index : 0];
        out.insert(out.end(), {q.blue, q.green, q.red, 0});
    }
    return out;
}

namespace {

// What an old device-dependent bitmap's header says, once checked against its bits: every row there.
struct device_bitmap_layout {
    int width, height, planes, bits_per_pixel;
    // Drawing reads no further than least in a row of one plane, while stride is the step to the
    // next row or plane. Padding that the header asks for makes stride the larger one.
    std::size_t least, stride;  // the bytes a row's pixels need, and a row's bytes in the data
};

std::optional<device_bitmap_layout> device_bitmap_layout_of(std::span<const std::uint8_t> header,
                                                            std::span<const std::uint8_t> bits) {
    // These ten bytes are all that is read of the header, and device_bitmap_pattern relies on this
    // test when it copies ten.
    if (header.size() < 10) return std::nullopt;
    const int width = static_cast<std::int16_t>(little_16(header, 2)), height = static_cast<std::int16_t>(little_16(header, 4));
    const int row_bytes = static_cast<std::int16_t>(little_16(header, 6));
    const int planes = header[8], bits_per_pixel = header[9];
    if (width <= 0 || height <= 0 || planes < 1 || planes > 8) return std::nullopt;
    // Several planes carry one bit each; a single plane carries the whole pixel in one of the
    // usual depths.
    if (planes > 1 ? bits_per_pixel != 1 : (bits_per_pixel != 1 && bits_per_pixel != 4 && bits_per_pixel != 8 &&
                                            bits_per_pixel != 16 && bits_per_pixel != 24 && bits_per_pixel != 32))
        return std::nullopt;
    // Rows are whole 16-bit words; a header that says less than its pixels need is not believed.
    const std::size_t least = ((static_cast<std::size_t>(width) * bits_per_pixel + 15) >> 4) << 1;
    // A width of 17 at 1 bit needs (17 + 15) >> 4 = 2 words, or 4 bytes. If the header says 2 the
    // stride is still 4; if it says 6 the stride is 6 and the last 2 bytes of each row are passed
    // over.
    const std::size_t stride = std::max<std::size_t>(least, row_bytes > 0 ? static_cast<std::size_t>(row_bytes) : 0);
    const std::size_t line = stride * static_cast<std::size_t>(planes);
    // The planes of one row lie one after another, so a line is one stride per plane. Dividing the
    // size of the data, rather than multiplying the line by the height, cannot overflow. Bytes
    // left over after the last row do no harm.
    if (line == 0 || bits.size() / line < static_cast<std::size_t>(height)) return std::nullopt;
    return device_bitmap_layout{width, height, planes, bits_per_pixel, least, stride};
}

}  // namespace

std::optional<img::pixel_image> decode_device_bitmap(std::span<const std::uint8_t> header, std::span<const std::uint8_t> bits) {
    const std::optional<device_bitmap_layout> layout = device_bitmap_layout_of(header, bits);
    if (!layout) return std::nullopt;
    const auto [width, height, planes, bits_per_pixel, least, stride] = *layout;
    const bool planar = planes > 1;
    const std::size_t line = stride * static_cast<std::size_t>(planes);
    // Up to 4 planes make a picture of 4 bits and 5 to 8 planes one of 8, as each plane gives one
    // bit of the index. A single plane of 1, 4 or 8 bits keeps its depth, and 16, 24 and 32 bits
    // become 24.
    const int depth = planar ? (planes <= 4 ? 4 : 8) : bits_per_pixel == 1 ? 1 : bits_per_pixel <= 8 ? bits_per_pixel : 24;
    if (!img::is_size_allowed(width, height, 32)) return std::nullopt;
    img::pixel_image out;
    if (!out.create(width, height, depth)) return std::nullopt;
    if (depth == 1) {
        out.palette()[0] = {0, 0, 0, 0};
        out.palette()[1] = {255, 255, 255, 0};
    } else if (depth <= 8) {
        // The default colours: the first ten reserved ones at the start, the last ten at the end (16
        // colours: the eight dark ones, then gray, then the eight bright ones).
        const logical_palette& d = default_palette();
        auto pal = out.palette();
        if (depth == 4) {
            // Entries 8 to 11 of the twenty default colours are passed over, which leaves sixteen.
            const int order[] = {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 16, 17, 18, 19};
            for (int i = 0; i < 16; ++i) pal[static_cast<std::size_t>(i)] = d[static_cast<std::size_t>(order[i])];
        } else {
            // The last ten land on 246 to 255; the indices between the two groups keep what create
            // gave them.
            for (std::size_t i = 0; i < 10; ++i) pal[i] = d[i], pal[246 + i] = d[10 + i];
        }
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = bits.data() + static_cast<std::size_t>(y) * line;
        std::uint8_t* dst = out.row(y);
        if (planar) {
            for (int x = 0; x < width; ++x) {
                int index = 0;
                // Plane k gives bit k of the index, and the leftmost pixel is a byte's highest
                // bit. For x = 10 the bit is number 5 of byte 1 in each plane; if planes 0 and 2
                // have it set and plane 1 does not, the index is 5.
                for (int k = 0; k < planes; ++k)
                    index |= (src[static_cast<std::size_t>(k) * stride + static_cast<std::size_t>(x >> 3)] >> (7 - (x & 7)) & 1) << k;
                out.set_index(x, y, index);
            }
        } else if (bits_per_pixel <= 8) {
            // The indices are packed alike on both sides, but the padding of rows may differ; the
            // smaller length neither writes past the picture's row nor copies the padding of the
            // data.
            std::copy(src, src + std::min(out.pitch(), least), dst);
        } else {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* d = dst + 3 * static_cast<std::size_t>(x);
                if (bits_per_pixel == 16) {
                    // Five bits a colour, the lowest going to the first byte, stretched so that 31
                    // becomes 255 and 16 becomes 131. The value 0x7C00 sets the third byte to 255
                    // and the others to 0; the top bit is ignored.
                    const unsigned v = little_16({src, least}, 2 * static_cast<std::size_t>(x));
                    d[0] = static_cast<std::uint8_t>((v & 0x1F) * 255 / 31);
                    d[1] = static_cast<std::uint8_t>((v >> 5 & 0x1F) * 255 / 31);
                    d[2] = static_cast<std::uint8_t>((v >> 10 & 0x1F) * 255 / 31);
                } else {
                    // Steps by 3 or 4 bytes; the fourth byte of a 32-bit pixel is not used.
                    const std::uint8_t* p = src + static_cast<std::size_t>(x) * (bits_per_pixel / 8);
                    d[0] = p[0], d[1] = p[1], d[2] = p[2];
                }
            }
        }
    }
    return out;
}

// Moves a rectangle given in the full bitmap's pixels onto a picture that was decoded smaller. If
// 400 by 200 came out as 100 by 50, a span from 40 to 80 across becomes 10 to 20. The unchanged
// case returns early and so keeps its exact numbers.
rect scaled_source(const rect& source, const img::image_size& full, const img::pixel_image& picture) {
    if (full.width <= 0 || full.height <= 0 || (picture.width() == full.width && picture.height() == full.height)) return source;
    const double sx = static_cast<double>(picture.width()) / full.width, sy = static_cast<double>(picture.height()) / full.height;
    return {source.left * sx, source.top * sy, source.right * sx, source.bottom * sy};
}

bitmap_limits scan_band_limits(metafile_canvas& canvas, point at, const rect& source, std::span<const std::uint8_t> info) {
    bitmap_limits limits{&canvas.budget()};
    const std::optional<img::image_size> full = bitmap_header_size(info);
    // Without a readable size the limits carry the budget alone, and no reduced size is asked for.
    if (!full) return limits;
    const double w = source.right - source.left, h = source.bottom - source.top;
    // One bitmap pixel covers one reference pixel here, so the source's own width and height give
    // the target's size. The size needed is reckoned for the whole bitmap; decode_scan_band takes
    // the band's share of it.
    const point size = canvas.reference_pixels_to_logical(at, w, h);
    const metafile_canvas::pixel_size needed =
        canvas.picture_size_needed({at.x, at.y, at.x + size.x, at.y + size.y}, source, full->width, full->height);
    limits.needed_width = needed.width;
    limits.needed_height = needed.height;
    return limits;
}

std::optional<scan_band> decode_scan_band(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                                          std::uint32_t first_scan, std::uint32_t scans, const rect& source,
                                          const bitmap_limits& limits) {
    const std::optional<img::image_size> full = bitmap_header_size(info);
    if (!full || info.size() < 12 || scans == 0) return std::nullopt;
    const bool bottom_up = is_bottom_up(info);
    const std::int64_t height = full->height;
    // A header may hold fewer rows than the record claims; cutting the count here also keeps it
    // within the 16 bits that a 12-byte header has for its height.
    scans = static_cast<std::uint32_t>(std::min<std::int64_t>(scans, height));
    // The band's rows and the source's, counted from the top of the whole bitmap.
    const std::int64_t band_top = bottom_up ? height - first_scan - scans : first_scan, band_bottom = band_top + scans;
    // Bottom-up bitmaps count scans and source rows from the bottom. With a height of 100,
    // first_scan 10 and 20 scans, the band is rows 70 to 90 from the top. A source from 0 with 50
    // rows covers 50 to 100, so rows 70 to 90 are drawn, with 20 source rows above them.
    const double rows = source.bottom - source.top;
    const double source_top = bottom_up ? height - source.top - rows : source.top;
    const double top = std::max<double>(source_top, static_cast<double>(band_top));
    const double bottom = std::min<double>(source_top + rows, static_cast<double>(band_bottom));
    // The negated comparison also refuses a NaN in the source's rows, which a plain test for
    // bottom <= top would let through.
    if (!(bottom > top) || source.right <= source.left) return std::nullopt;
    // The header of a bitmap of the band's rows only.
    std::vector<std::uint8_t> band_info(info.begin(), info.end());
    // The sign keeps the order of the rows, so that the small bitmap is read the same way round as
    // the whole one.
    const std::int64_t signed_scans = bottom_up ? scans : -static_cast<std::int64_t>(scans);
    if (little_32(info, 0) == 12) {
        band_info[6] = static_cast<std::uint8_t>(scans), band_info[7] = static_cast<std::uint8_t>(scans >> 8);
    } else {
        // Written low byte first in two's complement: 20 rows stored from the top are -20, or EC
        // FF FF FF.
        for (int k = 0; k < 4; ++k) band_info[8 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(signed_scans) >> (8 * k));
        if (info.size() >= 24 && little_32(info, 16) == 0)
            for (std::size_t k = 20; k < 24; ++k) band_info[k] = 0;  // the size of the bits: reckoned from the rows
    }
    // The band's rows need the part of the size needed that they are of the whole.
    bitmap_limits band_limits = limits;
    // Rounded up and at least 1, since 0 would mean that no reduction is wanted. Of 50 rows needed
    // for a height of 100, a band of 25 gets (50 * 25 + 99) / 100 = 13. The width stays, because a
    // band spans the whole width.
    if (band_limits.needed_height > 0)
        band_limits.needed_height = std::max(1, static_cast<int>((static_cast<std::int64_t>(band_limits.needed_height) * scans + height - 1) / height));
    std::optional<img::pixel_image> picture = decode_record_bitmap(band_info, bits, band_limits);
    if (!picture) return std::nullopt;
    scan_band band;
    band.picture = std::move(*picture);
    band.size = {source.right - source.left, bottom - top};
    // Rows are counted from the band's own top before scaling, as the decoded picture holds
    // nothing above it: rows 70 to 90 of the whole become 0 to 20.
    band.source = scaled_source({source.left, top - static_cast<double>(band_top), source.right, bottom - static_cast<double>(band_top)},
                                {full->width, static_cast<int>(scans)}, band.picture);
    band.rows_above = top - source_top;
    return band;
}

void draw_scan_band(metafile_canvas& canvas, const scan_band& band, point at) {
    // The rows missing above the band push it down, so that bands of one bitmap drawn from the
    // same point join up. The size is converted from the moved corner, not from the starting
    // point.
    const point down = canvas.reference_pixels_to_logical(at, 0, band.rows_above);
    const point corner{at.x + down.x, at.y + down.y};
    const point size = canvas.reference_pixels_to_logical(corner, band.size.x, band.size.y);
    canvas.blit({corner.x, corner.y, corner.x + size.x, corner.y + size.y}, &band.picture, band.source, rop::src_copy);
}

namespace {

// Reads the header alone, so a pattern that is never drawn costs no decoding; damaged bits show up
// only when decode is called.
std::shared_ptr<pattern_bitmap> pattern_of_header(std::span<const std::uint8_t> info) {
    const std::optional<img::image_size> size = bitmap_header_size(info);
    if (!size) return nullptr;
    auto p = std::make_shared<pattern_bitmap>();
    p->width = size->width;
    p->height = size->height;
    p->monochrome = bitmap_header_bits(info) == 1;
    return p;
}

}  // namespace

std::shared_ptr<pattern_bitmap> dib_pattern(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits) {
    std::shared_ptr<pattern_bitmap> p = pattern_of_header(info);
    if (!p) return nullptr;
    // The header is copied but the bits are only viewed: the record's data must outlive the
    // pattern. As the copy no longer lies in front of the bits, an uncompressed bitmap is decoded
    // by way of the assembled file.
    p->decode = [header = std::vector<std::uint8_t>(info.begin(), info.end()), bits](const bitmap_limits& limits) {
        return decode_record_bitmap(header, bits, limits);
    };
    return p;
}

std::shared_ptr<pattern_bitmap> packed_dib_pattern(std::span<const std::uint8_t> packed) {
    std::shared_ptr<pattern_bitmap> p = pattern_of_header(packed);
    if (!p) return nullptr;
    // Only a view is kept, of header and bits alike, so the data must outlive the pattern.
    p->decode = [packed](const bitmap_limits& limits) { return decode_packed_bitmap(packed, limits); };
    return p;
}

std::shared_ptr<pattern_bitmap> device_bitmap_pattern(std::span<const std::uint8_t> header,
                                                            std::span<const std::uint8_t> bits) {
    const std::optional<device_bitmap_layout> layout = device_bitmap_layout_of(header, bits);
    if (!layout) return nullptr;
    auto p = std::make_shared<pattern_bitmap>();
    p->width = layout->width;
    p->height = layout->height;
    p->monochrome = layout->planes == 1 && layout->bits_per_pixel == 1;
    // decode_device_bitmap knows no budget, so the cost is worked out now and spent at each call
    // before any decoding. The ten header bytes are copied, while the bits are viewed and must
    // outlive the pattern.
    p->decode = [head = std::vector<std::uint8_t>(header.begin(), header.begin() + 10), bits,
                 cost = bitmap_decoding_cost(layout->width, layout->height)](const bitmap_limits& limits) {
        if (limits.budget && !limits.budget->spend(cost)) return std::optional<img::pixel_image>();
        return decode_device_bitmap(head, bits);
    };
    return p;
}

// Falls back to Windows-1252, one character a byte, both for a charset without a code page and for
// a conversion that failed.
std::u32string decode_charset_text(std::span<const std::uint8_t> bytes, int charset) {
    if (const char* code_page = code_page_of(charset))
        if (std::optional<std::u32string> text = through_iconv(bytes, code_page)) return *text;
    std::u32string text;
    for (std::uint8_t b : bytes) text.push_back(zln::platform::windows_1252_character(b));
    return text;
}

std::u32string decode_utf16_text(std::span<const std::uint8_t> bytes) {
    const std::u16string units = utf16_units(bytes);
    std::u32string text;
    for (std::size_t pos = 0; pos < units.size();) text.push_back(zln::platform::next_utf16_character(units, pos));
    return text;
}

std::string face_name_from_bytes(std::span<const std::uint8_t> bytes) {
    std::size_t n = 0;
    while (n < bytes.size() && bytes[n] != 0) ++n;
    std::string name;
    // Charset 0 has no code page in code_page_of, so the name is read as Windows-1252 up to the
    // first zero byte or, without one, to the end of the field.
    for (char32_t c : decode_charset_text(bytes.first(n), 0)) zln::platform::append_utf8_character(name, c);
    return name;
}

std::string face_name_from_utf16(std::span<const std::uint8_t> bytes) {
    std::u16string units = utf16_units(bytes);
    // Without a zero unit find gives npos, the largest size, and min then keeps the whole name.
    units.resize(std::min(units.size(), units.find(u'\0')));
    return zln::platform::utf8_of_utf16(units);
}

}  // namespace zln::gfx::metafile
