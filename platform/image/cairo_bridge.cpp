#include "platform/image/cairo_bridge.h"

#include <cstring>

namespace platform::image {

cairo_surface_t* make_cairo_surface(const pixel_image& image) {
    if (image.empty()) return nullptr;
    bool alpha = image.has_alpha();
    cairo_surface_t* surface =
        cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, image.width(), image.height());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
        for (int x = 0; x < image.width(); ++x) {
            rgb_quad c = image.color(x, y);
            std::uint32_t a = alpha ? c.reserved : 255;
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
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    bool alpha = format == CAIRO_FORMAT_ARGB32;
    if (!out.create(width, height, alpha ? 32 : 24)) return out;
    out.set_inline_alpha(alpha);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
        for (int x = 0; x < width; ++x) {
            std::uint32_t v = row[x];
            std::uint32_t a = alpha ? v >> 24 : 255;
            auto un = [a](std::uint32_t c) { return static_cast<std::uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a > 255 ? 255 : (c * 255 + a / 2) / a); };
            rgb_quad c{un(v & 0xFF), un(v >> 8 & 0xFF), un(v >> 16 & 0xFF), static_cast<std::uint8_t>(a)};
            out.set_color(x, y, c, alpha);
        }
    }
    return out;
}

}  // namespace platform::image
