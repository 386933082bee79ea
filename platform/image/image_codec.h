#pragma once
// Decoding and encoding of image files for the pixel core. Outside input is never trusted: every decoder
// checks sizes before it allocates, reads only inside the buffer, and answers false for anything it
// cannot decode. No codec library may end the process: their errors become false.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/image/pixel_image.h"

namespace platform::image {

// The imaging kit's format numbers.
enum class image_format : int {
    unknown = 0,
    bmp = 1,
    gif = 2,
    jpeg = 3,
    png = 4,
    ico = 5,
    tiff = 6,
    tga = 7,
    pcx = 8,
    wbmp = 9,
    wmf = 10,
    jp2 = 11,
    jpc = 12,
    pgx = 13,
    pnm = 14,
    ras = 15,
};

struct encode_options {
    int jpeg_quality = 90;
};

// The format the bytes look like; unknown when no signature matches. WBMP and TGA have no signature and
// are recognised last by their header rules. Windows and enhanced metafiles are both wmf.
image_format detect_format(std::span<const std::uint8_t> data);

// Metafiles are drawn, not decoded: the drawing layer's metafile player installs its reader here when
// its library is loaded (an enhanced metafile, or a Windows metafile with its placeable header, played at
// its own size). Without a reader, metafiles are refused.
using metafile_reader = bool (*)(std::span<const std::uint8_t> data, pixel_image& out, std::string* error);
void install_metafile_reader(metafile_reader reader);

// Decodes with exactly that format (unknown: the detected one). On failure the image is left empty and
// error, when given, says why; a metafile drawn only in part (stopped by its limits) succeeds with error
// saying why. Decoded images are top-down; indexed files keep their palette, colour
// files are 24 bits; transparency arrives as an alpha plane.
bool decode(std::span<const std::uint8_t> data, image_format format, pixel_image& out, std::string* error = nullptr);

// A packed device-independent bitmap (info header, colour table and bits in one run, as the clipboard
// and metafiles hold it), read where it lies; the same result as decode gives for the bitmap file of it.
bool decode_packed_dib(std::span<const std::uint8_t> packed, pixel_image& out, std::string* error = nullptr);

// Whether a decoded size is enough for what the caller draws from it.
using size_check = std::function<bool(int width, int height)>;
struct image_size {
    int width = 0;
    int height = 0;
};

// Decodes at the smallest size the check still accepts: JPEG scales while it decodes, down to 1/8 of
// the file's size; PNG (not interlaced) is read a row at a time and averaged down by a whole factor, so
// neither holds the whole picture; other formats come whole. A file whose own size has more than
// max_pixels pixels is refused (JPEG and PNG from the header, before anything is decoded). full_size,
// when given, gets the file's own size, also when it was refused for it (0 by 0 when unknown).
bool decode_reduced(std::span<const std::uint8_t> data, image_format format, const size_check& enough, pixel_image& out,
                    image_size* full_size = nullptr, std::string* error = nullptr,
                    std::size_t max_pixels = max_image_pixels);

// Encodes with that format; false for unknown, WMF (metafiles are only read) or an empty image. An image of a depth the format
// cannot hold is converted first (GIF: quantised to a fixed palette).
bool encode(const pixel_image& image, image_format format, std::vector<std::uint8_t>& out,
            const encode_options& options = {}, std::string* error = nullptr);

// Whole-file helpers. read_file refuses files over the image size limit; save_file writes a temporary
// file beside the target and renames it over the target, so a failed save leaves the old file as it was.
bool read_file(const std::string& path, std::vector<std::uint8_t>& out);
bool load_file(const std::string& path, image_format format, pixel_image& out, std::string* error = nullptr);
bool load_file_reduced(const std::string& path, image_format format, const size_check& enough, pixel_image& out,
                       image_size* full_size = nullptr, std::string* error = nullptr,
                       std::size_t max_pixels = max_image_pixels);
bool save_file(const std::string& path, image_format format, const pixel_image& image,
               const encode_options& options = {}, std::string* error = nullptr);
bool write_file_atomically(const std::string& path, std::span<const std::uint8_t> data);

// The fixed palette GIF writing quantises to: 216 colours of a 6-level cube, 39 grays and, last, the
// entry that stands for transparent pixels.
std::span<const rgb_quad> fixed_gif_palette();

}  // namespace platform::image
