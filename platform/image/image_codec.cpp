/*
 * Turns image bytes or files into pixel images and back, leaving the pixel work to one decoder and
 * one encoder per format. Decoding first settles the format, from the caller or from the leading
 * bytes, then runs the table's decoder under a guard that turns memory exhaustion into an error
 * and empties the image on failure. The file functions wrap the memory ones: loading reads the
 * whole file before decoding, and saving encodes completely before it touches the disk. A
 * replaceable metafile reader, kept in a global pointer, stands in for the table row that WMF
 * lacks.
 */
#include "platform/image/image_codec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>

#include "platform/image/codec_internal.h"
#include "platform/folders/regular_file.h"

namespace platform::image {

namespace {

bool starts_with(std::span<const std::uint8_t> data, std::initializer_list<std::uint8_t> sig) {
    if (data.size() < sig.size()) return false;
    std::size_t i = 0;
    for (std::uint8_t b : sig)
        if (data[i++] != b) return false;
    return true;
}

// Icons and cursors share a four-byte start with Targa headers; the first directory entry must fit.
bool looks_like_ico(std::span<const std::uint8_t> d) {
    if (!starts_with(d, {0, 0, 1, 0}) && !starts_with(d, {0, 0, 2, 0})) return false;
    // With fewer than six bytes the count becomes 0 and the test below refuses the data. Passing
    // that test means at least 6 + 16 = 22 bytes, enough for the offset in bytes 18 to 21.
    std::size_t count = d.size() >= 6 ? static_cast<std::size_t>(d[4] | d[5] << 8) : 0;
    if (count == 0 || d.size() < 6 + 16 * count || d[9] != 0) return false;
    std::uint32_t offset = d[18] | d[19] << 8 | d[20] << 16 | static_cast<std::uint32_t>(d[21]) << 24;
    // Image data cannot lie inside the directory: with two entries the first offset must be at
    // least 6 + 32 = 38.
    return offset >= 6 + 16 * count && offset < d.size();
}

bool looks_like_pcx(std::span<const std::uint8_t> d) {
    // A single signature byte is weak evidence, so a full 128-byte header with a known version,
    // encoding and bit depth is required as well.
    if (d.size() < 128 || d[0] != 0x0A) return false;
    bool version = d[1] == 0 || d[1] == 2 || d[1] == 3 || d[1] == 4 || d[1] == 5;
    bool bits = d[3] == 1 || d[3] == 2 || d[3] == 4 || d[3] == 8;
    return version && d[2] <= 1 && bits;
}

}  // namespace

// The order matters. Distinct signatures come first and guesses from plausible header values last.
// An uncompressed true-colour Targa file can begin 0 0 2 0 just like a cursor, so the stricter
// icon test goes before it. Nothing is decoded here, so a match does not promise a readable file.
image_format detect_format(std::span<const std::uint8_t> d) {
    if (starts_with(d, {'B', 'M'})) return image_format::bmp;
    if (starts_with(d, {'G', 'I', 'F', '8'})) return image_format::gif;
    if (starts_with(d, {0xFF, 0xD8, 0xFF})) return image_format::jpeg;
    if (starts_with(d, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return image_format::png;
    if (looks_like_ico(d)) return image_format::ico;
    if (starts_with(d, {'I', 'I', 42, 0}) || starts_with(d, {'M', 'M', 0, 42})) return image_format::tiff;
    if (starts_with(d, {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A})) return image_format::jp2;
    if (starts_with(d, {0xFF, 0x4F, 0xFF, 0x51})) return image_format::jpc;
    if (starts_with(d, {'P', 'G', ' '})) return image_format::pgx;
    // Two characters could easily begin a text, so white space or a comment mark must follow the
    // digit.
    if (d.size() >= 3 && d[0] == 'P' && d[1] >= '1' && d[1] <= '6' &&
        (d[2] == ' ' || d[2] == '\n' || d[2] == '\r' || d[2] == '\t' || d[2] == '#'))
        return image_format::pnm;
    if (starts_with(d, {0x59, 0xA6, 0x6A, 0x95})) return image_format::ras;
    if (starts_with(d, {0xD7, 0xCD, 0xC6, 0x9A}) || starts_with(d, {1, 0, 9, 0, 0, 3})) return image_format::wmf;
    // Enhanced metafiles are reported as wmf too, so they reach the same installed reader. The
    // first four bytes are too common alone, hence the mark at offset 40.
    if (starts_with(d, {1, 0, 0, 0}) && d.size() >= 44 && d[40] == ' ' && d[41] == 'E' && d[42] == 'M' && d[43] == 'F')
        return image_format::wmf;
    if (looks_like_pcx(d)) return image_format::pcx;
    if (detail::looks_like_tga(d)) return image_format::tga;
    if (detail::looks_like_wbmp(d)) return image_format::wbmp;
    return image_format::unknown;
}

namespace {

using decoder = bool (*)(std::span<const std::uint8_t>, pixel_image&, std::string*);
using encoder = bool (*)(const pixel_image&, const encode_options&, std::vector<std::uint8_t>&, std::string*);

struct codec {
    image_format format;
    decoder decode;
    encoder encode;
};

// One row per format the kit knows; WMF and unknown have none and are refused.
const codec codecs[] = {
    {image_format::bmp, detail::decode_bmp, detail::encode_bmp},
    {image_format::gif, detail::decode_gif, detail::encode_gif},
    {image_format::jpeg, detail::decode_jpeg, detail::encode_jpeg},
    {image_format::png, detail::decode_png, detail::encode_png},
    {image_format::ico, detail::decode_ico, detail::encode_ico},
    {image_format::tiff, detail::decode_tiff, detail::encode_tiff},
    {image_format::tga, detail::decode_tga, detail::encode_tga},
    {image_format::pcx, detail::decode_pcx, detail::encode_pcx},
    {image_format::wbmp, detail::decode_wbmp, detail::encode_wbmp},
    {image_format::jp2, detail::decode_jp2, detail::encode_jp2},
    {image_format::jpc, detail::decode_jpc, detail::encode_jpc},
    {image_format::pgx, detail::decode_pgx, detail::encode_pgx},
    {image_format::pnm, detail::decode_pnm, detail::encode_pnm},
    {image_format::ras, detail::decode_ras, detail::encode_ras},
};

// Null until install_metafile_reader is called, and in that state WMF data is refused.
metafile_reader installed_metafile_reader = nullptr;

// Returns null for a format without a row. Callers must test for that and choose the error text.
const codec* find_codec(image_format format) {
    for (const codec& c : codecs)
        if (c.format == format) return &c;
    return nullptr;
}

}  // namespace

// Replaces any earlier reader, and null removes it. The pointer is plain and unlocked, so install
// it before other threads start decoding.
void install_metafile_reader(metafile_reader reader) { installed_metafile_reader = reader; }

namespace {

// Runs a decoder so that running out of memory is a failure like any other, and a failure leaves the
// image empty.
template <class Decoder>
bool guarded_decode(pixel_image& out, std::string* error, Decoder decoder) {
    bool ok = false;
    try {
        ok = decoder();
    } catch (const std::bad_alloc&) {
        ok = detail::set_error(error, "out of memory");
    }
    // Decoders may fail after they have created the image and filled some rows, so the partial
    // picture is dropped here. Exceptions other than bad_alloc pass through and skip this step.
    if (!ok) out.destroy();
    return ok;
}

}  // namespace

bool decode(std::span<const std::uint8_t> data, image_format format, pixel_image& out, std::string* error) {
    out.destroy();
    // Detection runs only for unknown. A format named by the caller is used as given, even if the
    // bytes look like another.
    if (format == image_format::unknown) format = detect_format(data);
    // Must come before the table lookup, because WMF has no row there and would be refused.
    if (format == image_format::wmf && installed_metafile_reader)
        return guarded_decode(out, error, [&] { return installed_metafile_reader(data, out, error); });
    const codec* c = find_codec(format);
    if (!c) return detail::set_error(error, format == image_format::wmf ? "WMF is not supported" : "unknown image format");
    return guarded_decode(out, error, [&] { return c->decode(data, out, error); });
}

// Takes a bitmap without a file header, so there is no format to detect and decode_dib is called
// directly.
bool decode_packed_dib(std::span<const std::uint8_t> packed, pixel_image& out, std::string* error) {
    out.destroy();
    return guarded_decode(out, error, [&] {
        detail::byte_reader in(packed);
        return detail::decode_dib(in, 0, false, out, error);
    });
}

// JPEG and PNG have decoders that take the size check and the pixel limit themselves. Other
// formats are decoded in full first, so for them the limit bounds the result and not the memory
// used on the way, and the size check is not consulted.
bool decode_reduced(std::span<const std::uint8_t> data, image_format format, const size_check& enough, pixel_image& out,
                    image_size* full_size, std::string* error, std::size_t max_pixels) {
    if (full_size) *full_size = {};
    out.destroy();
    if (format == image_format::unknown) format = detect_format(data);
    if (format != image_format::jpeg && format != image_format::png) {
        bool ok = decode(data, format, out, error);
        if (ok && full_size) *full_size = {out.width(), out.height()};
        // The product is formed in 64 bits, since 50000 * 50000 would not fit in a 32-bit int. The
        // full size is already stored, so the caller learns it even when the picture is refused.
        if (ok && static_cast<std::uint64_t>(out.width()) * static_cast<std::uint64_t>(out.height()) > max_pixels) {
            out.destroy();
            return detail::set_error(error, "the picture has more pixels than allowed");
        }
        return ok;
    }
    // An empty function object becomes a null pointer, which tells the reduced decoders that there
    // is no check to call.
    const size_check* wanted = enough ? &enough : nullptr;
    return guarded_decode(out, error, [&] {
        return format == image_format::jpeg ? detail::decode_jpeg_reduced(data, wanted, max_pixels, out, full_size, error)
                                            : detail::decode_png_reduced(data, wanted, max_pixels, out, full_size, error);
    });
}

// Clears the output before the encoder appends to it and again on failure, so a caller never gets
// half a file. Unlike decode, it has no data to detect a format from, so unknown is an error.
bool encode(const pixel_image& image, image_format format, std::vector<std::uint8_t>& out,
            const encode_options& options, std::string* error) {
    out.clear();
    if (image.empty()) return detail::set_error(error, "empty image");
    const codec* c = find_codec(format);
    if (!c) return detail::set_error(error, format == image_format::wmf ? "WMF is not supported" : "no image format given");
    bool ok = false;
    try {
        ok = c->encode(image, options, out, error);
    } catch (const std::bad_alloc&) {
        ok = detail::set_error(error, "out of memory");
    }
    if (!ok) out.clear();
    return ok;
}

bool read_file(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    int fd = zln::platform::open_regular_file(path);
    if (fd < 0) return false;
    struct stat st {};
    // The size is checked before the buffer is allocated. It is also the amount read: bytes added
    // to the file later are not picked up.
    bool ok = ::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) <= max_image_bytes;
    if (ok) {
        try {
            out.resize(static_cast<std::size_t>(st.st_size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    std::size_t done = 0;
    while (ok && done < out.size()) {
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        // A signal interrupted the call before anything was read, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            out.resize(done);  // the file shrank while we read it
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

bool load_file(const std::string& path, image_format format, pixel_image& out, std::string* error) {
    out.destroy();
    std::vector<std::uint8_t> data;
    if (!read_file(path, data)) return detail::set_error(error, "cannot read the file");
    return decode(data, format, out, error);
}

bool load_file_reduced(const std::string& path, image_format format, const size_check& enough, pixel_image& out,
                       image_size* full_size, std::string* error, std::size_t max_pixels) {
    out.destroy();
    // Cleared before the file is read, so a read failure does not leave an old size behind.
    if (full_size) *full_size = {};
    std::vector<std::uint8_t> data;
    if (!read_file(path, data)) return detail::set_error(error, "cannot read the file");
    return decode_reduced(data, format, enough, out, full_size, error, max_pixels);
}

// Writes a temporary file beside the target and renames it over the target only once it is
// complete. Being in the same directory keeps the rename on one file system, where it replaces the
// name in one step: others see the old contents or the new, never a mixture.
bool write_file_atomically(const std::string& path, std::span<const std::uint8_t> data) {
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[64];
        // The process id separates processes and the shared atomic counter separates threads and
        // calls, giving names such as path.1234.0.tmp.
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(::getpid()), counter++);
        temp = path + suffix;
        // O_EXCL refuses a name that already exists, so a leftover or foreign file is not
        // overwritten. In that case the next counter value is tried, up to 100 times; other errors
        // end the attempt at once.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < data.size()) {
        // A write may take only part of the data, so the loop goes on from where it stopped.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result has to be known before
    // the rename.
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    // Reached after a failed write, close or rename. The temporary file is removed, and the target
    // was not changed.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool save_file(const std::string& path, image_format format, const pixel_image& image,
               const encode_options& options, std::string* error) {
    std::vector<std::uint8_t> data;
    // Encoding happens entirely in memory, so an image that cannot be encoded leaves an existing
    // file as it was.
    if (!encode(image, format, data, options, error)) return false;
    if (!write_file_atomically(path, data)) return detail::set_error(error, "cannot write the file");
    return true;
}

std::span<const rgb_quad> fixed_gif_palette() {
    // Built once on first use and kept until the program ends, so the returned span stays valid.
    static const std::array<rgb_quad, 256> palette = [] {
        std::array<rgb_quad, 256> p{};
        std::size_t i = 0;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    p[i++] = {static_cast<std::uint8_t>(b * 51), static_cast<std::uint8_t>(g * 51),
                              static_cast<std::uint8_t>(r * 51), 0};
        // Grays between the cube's own grays (multiples of 51) refine the gray ramp.
        for (int v = 0; v < 256 && i < 255; v += 1) {
            // Takes 3, 9, 15 and so on, leaving out 51 and 153, which the cube already has. The
            // limit of 255 in the loop stops this after 39 grays, the last being 243, so entry 255
            // is left for the black fill.
            if (v % 51 == 0 || v % 6 != 3) continue;
            auto g = static_cast<std::uint8_t>(v);
            p[i++] = {g, g, g, 0};
        }
        while (i < 256) p[i++] = {0, 0, 0, 0};
        return p;
    }();
    return palette;
}

namespace detail {

// Returns a separate image in both cases, so the caller may change the result without touching
// img.
pixel_image as_true_color(const pixel_image& img) {
    if (img.bits_per_pixel() == 24) return img;
    return img.converted_to(24);
}

}  // namespace detail

}  // namespace platform::image
