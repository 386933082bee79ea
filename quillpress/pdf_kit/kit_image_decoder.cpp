/*
 * Decodes a picture file into a raster of RGB bytes with an optional alpha plane, and keeps the
 * one decoder that the rest of the kit fetches. That slot starts with the platform's decoder and
 * goes back to it when an empty function is set, so it never holds an empty one.
 */
#include "quillpress/pdf_kit/kit_image_decoder.h"

#include "platform/image/image_codec.h"

namespace quillpress {
namespace {

kit_image_decoder& decoder_slot() {
    static kit_image_decoder decoder = decode_with_platform_image;
    return decoder;
}

}  // namespace

bool decode_with_platform_image(const std::string& path, cl_kit_raster& out) {
    platform::image::pixel_image image;
    // A file that loads without pixels also counts as a failure; out is left as it was.
    if (!platform::image::load_file(path, platform::image::image_format::unknown, image) || image.empty())
        return false;
    out.width = image.width();
    out.height = image.height();
    const auto pixels = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
    // A reused raster must not keep the previous picture's bytes.
    out.rgb.clear();
    out.rgb.reserve(pixels * 3);
    out.alpha.clear();
    if (image.has_alpha()) out.alpha.reserve(pixels);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const auto c = image.color(x, y);
            out.rgb.insert(out.rgb.end(), {c.red, c.green, c.blue});
            if (image.has_alpha()) out.alpha.push_back(image.alpha(x, y));
        }
    }
    return true;
}

void set_kit_image_decoder(kit_image_decoder decoder) {
    decoder_slot() = decoder ? std::move(decoder) : kit_image_decoder(decode_with_platform_image);
}

const kit_image_decoder& installed_kit_image_decoder() { return decoder_slot(); }

}  // namespace quillpress
