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
        for (auto& [name, cd] : open_)
            if (cd != failed) iconv_close(cd);
    }
    // The converter to UTF-32LE, reset to its initial state; nullopt when iconv has no such code page.
    std::optional<iconv_t> to_utf32(const char* code_page) {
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
    std::vector<char> out(bytes.size() * 4 + 4);
    char* in_at = in.data();
    char* out_at = out.data();
    std::size_t in_left = in.size(), out_left = out.size();
    const std::size_t done = iconv(*cd, &in_at, &in_left, &out_at, &out_left);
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

std::optional<img::pixel_image> decode_record_bitmap(std::span<const std::uint8_t> info,
                                                     std::span<const std::uint8_t> bits) {
    if (info.size() < 12) return std::nullopt;
    const std::uint32_t header_size = little_32(info, 0);
    if (header_size >= 40 && info.size() >= 20) {
        const std::uint32_t compression = little_32(info, 16);
        if (compression == bi_jpeg || compression == bi_png) {
            img::pixel_image picture;
            if (img::decode(bits, compression == bi_jpeg ? img::image_format::jpeg : img::image_format::png, picture))
                return picture;
            return std::nullopt;
        }
    }
    // The bitmap file it would be: file header, info with colours, bits.
    std::vector<std::uint8_t> file;
    file.reserve(14 + info.size() + bits.size());
    const std::uint64_t total = 14 + static_cast<std::uint64_t>(info.size()) + bits.size();
    const std::uint64_t offset = 14 + static_cast<std::uint64_t>(info.size());
    if (total > img::max_image_bytes) return std::nullopt;
    file.insert(file.end(), {'B', 'M'});
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<std::uint8_t>(total >> shift));
    file.insert(file.end(), 4, 0);
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<std::uint8_t>(offset >> shift));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), bits.begin(), bits.end());
    img::pixel_image picture;
    if (!img::decode(file, img::image_format::bmp, picture) || picture.empty()) return std::nullopt;
    return picture;
}

std::optional<img::pixel_image> decode_packed_bitmap(std::span<const std::uint8_t> packed) {
    if (packed.size() < 12) return std::nullopt;
    if (little_32(packed, 0) >= 40 && packed.size() >= 20) {
        const std::uint32_t compression = little_32(packed, 16);
        const std::uint32_t header_size = little_32(packed, 0);
        if ((compression == bi_jpeg || compression == bi_png) && header_size <= packed.size())
            return decode_record_bitmap(packed.first(header_size), packed.subspan(header_size));
    }
    // No larger than its bitmap file (a 14-byte file header more) may be.
    if (14 + static_cast<std::uint64_t>(packed.size()) > img::max_image_bytes) return std::nullopt;
    img::pixel_image picture;
    if (!img::decode_packed_dib(packed, picture) || picture.empty()) return std::nullopt;
    return picture;
}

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
    for (char32_t c : decode_charset_text(bytes.first(n), 0)) zln::platform::append_utf8_character(name, c);
    return name;
}

std::string face_name_from_utf16(std::span<const std::uint8_t> bytes) {
    std::u16string units = utf16_units(bytes);
    units.resize(std::min(units.size(), units.find(u'\0')));
    return zln::platform::utf8_of_utf16(units);
}

}  // namespace zln::gfx::metafile
