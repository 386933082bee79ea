/*
 * Decodes an in-memory PNG through libpng's simplified API, reading the header first so that the
 * pixel limit is checked before the pixel buffer is allocated; out stays untouched until no
 * failure return remains.
 */
#include "quillpress/pdf_kit/png_decoding.h"

#include <png.h>

namespace quillpress {

bool decode_png(const std::string& bytes, long long max_pixels, cl_kit_raster& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    const long long pixels = static_cast<long long>(image.width) * image.height;
    if (image.width == 0 || image.height == 0 || pixels > max_pixels) {
        // A successful begin leaves libpng holding its read state, so an exit before finish_read
        // has to release it.
        png_image_free(&image);
        return false;
    }
    const bool has_alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = has_alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels_read(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels_read.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.clear();
    out.alpha.clear();
    if (!has_alpha) {
        out.rgb = std::move(pixels_read);
        return true;
    }
    out.rgb.reserve(static_cast<std::size_t>(pixels) * 3);
    out.alpha.reserve(static_cast<std::size_t>(pixels));
    // Splits interleaved RGBA: 10 20 30 255 puts 10 20 30 into rgb and 255 into alpha.
    for (std::size_t i = 0; i < pixels_read.size(); i += 4) {
        out.rgb.insert(out.rgb.end(), pixels_read.begin() + static_cast<std::ptrdiff_t>(i),
                       pixels_read.begin() + static_cast<std::ptrdiff_t>(i + 3));
        out.alpha.push_back(pixels_read[i + 3]);
    }
    return true;
}

}  // namespace quillpress
