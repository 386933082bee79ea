/*
 * Copies pictures in both directions between straight-alpha pixels and Cairo's premultiplied
 * 32-bit words. Colours are multiplied by alpha on the way out and divided by it on the way back,
 * so a translucent pixel can lose a little precision. For example, 200 at alpha 128 becomes 100
 * and returns as 199. Direct access to surface memory is bracketed by Cairo's flush and mark-dirty
 * calls.
 */
#include "platform/image/cairo_bridge.h"

#include <algorithm>
#include <cstring>

namespace platform::image {

cairo_surface_t* make_cairo_surface(const pixel_image& image) {
    if (image.empty()) return nullptr;
    bool alpha = image.has_alpha();
    cairo_surface_t* surface =
        cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, image.width(), image.height());
    // Cairo reports failure through an error surface, not a null pointer, so the status has to be
    // asked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height(); ++y) {
        // The stride counts bytes, so the row offset is added before the cast to 32-bit words.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
        for (int x = 0; x < image.width(); ++x) {
            rgb_quad c = image.color(x, y);
            std::uint32_t a = alpha ? c.reserved : 255;
            // Adding 127 rounds to nearest; with alpha 255 the value comes out unchanged.
            auto pre = [a](std::uint32_t v) { return (v * a + 127) / 255; };
            row[x] = a << 24 | pre(c.red) << 16 | pre(c.green) << 8 | pre(c.blue);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

pixel_image from_cairo_surface(cairo_surface_t* surface) {
    pixel_image out;
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return out;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return out;
    // Pending drawing must reach the pixel memory before it is read.
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    bool alpha = format == CAIRO_FORMAT_ARGB32;
    if (!out.create(width, height, alpha ? 32 : 24)) return out;
    out.set_inline_alpha(alpha);
    // Row by row into the image's own bytes (blue, green, red, then alpha): a picture of millions of
    // pixels is copied once, not a call per pixel.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    const std::size_t step = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        std::uint8_t* to = out.row(y);
        for (int x = 0; x < width; ++x, to += step) {
            const std::uint32_t v = row[x];
            const std::uint32_t a = alpha ? v >> 24 : 255;
            if (a == 255) {
                to[0] = static_cast<std::uint8_t>(v);
                to[1] = static_cast<std::uint8_t>(v >> 8);
                to[2] = static_cast<std::uint8_t>(v >> 16);
            } else {
                // Alpha 0 would divide by zero, so it gives black. The cap at 255 catches colours
                // larger than their alpha: 200 at alpha 100 would give 510.
                auto un = [a](std::uint32_t c) {
                    return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
                };
                to[0] = un(v & 0xFF);
                to[1] = un(v >> 8 & 0xFF);
                to[2] = un(v >> 16 & 0xFF);
            }
            if (alpha) to[3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

}  // namespace platform::image
