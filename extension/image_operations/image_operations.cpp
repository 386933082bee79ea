// The shared part of the image operations: loading, the content box, outputs, saving and the
// trimmed-image size.
#include "extension/image_operations/image_operations.h"

#include <algorithm>
#include <stdexcept>

namespace zln {
namespace {

// Plain integers, zero before the library runs any code: nothing to build at load.
trimmed_image_size last_trimmed_size;

}  // namespace

void content_box::add(int x, int y) {
    // Every pixel lies inside the start values, so the running minimum and maximum are the box.
    xmin = std::min(xmin, x);
    ymin = std::min(ymin, y);
    xmax = std::max(xmax, x);
    ymax = std::max(ymax, y);
    has_content_ = true;
}

bool load_image(cl_fast_image& image, const std::string& path) {
    return image.Load(path) >= 0 && image.GetWidth() > 0 && image.GetHeight() > 0;
}

void create_output(cl_fast_image& image, int width, int height, int bits_per_pixel, unsigned flags) {
    if (!image.create_image(width, height, bits_per_pixel, flags))
        throw std::runtime_error(format("Cannot create an image of %d x %d at %d bits", width, height, bits_per_pixel));
}

void create_alpha_output(cl_fast_image& image, int width, int height) {
    create_output(image, width, height, 32, CImage::createAlphaChannel);
}

void copy_box(cl_fast_image& source, const content_box& box, cl_fast_image& target, int bits_per_pixel,
              unsigned flags) {
    create_output(target, box.width(), box.height(), bits_per_pixel, flags);
    const bool with_alpha = (flags & CImage::createAlphaChannel) != 0;
    for (int y = box.ymin; y <= box.ymax; ++y)
        for (int x = box.xmin; x <= box.xmax; ++x) {
            target.set_pixel(x - box.xmin, y - box.ymin, source.get_pixel(x, y));
            if (with_alpha) target.set_alpha(x - box.xmin, y - box.ymin, source.get_alpha(x, y));
        }
}

bool save_image(const cl_fast_image& image, const std::string& path, image_save_format format) {
    auto kind = format == image_save_format::png ? CImage::save_format::png : CImage::save_format::by_extension;
    return image.Save(path, kind) >= 0;
}

bool save_trimmed_image(const cl_fast_image& image, const std::string& path, image_save_format format) {
    if (!save_image(image, path, format)) return false;
    set_trimmed_image_size(image.GetWidth(), image.GetHeight());
    return true;
}

trimmed_image_size get_trimmed_image_size() { return last_trimmed_size; }

void set_trimmed_image_size(int width, int height) { last_trimmed_size = {width, height}; }

int channel_from(double value) {
    if (!(value > 0)) return 0;  // also NaN
    if (value >= 255) return 255;
    return static_cast<int>(value);
}

}  // namespace zln
