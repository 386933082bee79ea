/*
 * Holds a top-down pixel_image behind bottom-up coordinates, with the format it was decoded from
 * kept beside it. A load passes the file's bytes to decode, which replaces the pixels, the format
 * and the load note together. Pixel access turns the row over with flip_y before it reaches the
 * pixel_image.
 */
#include "platform/image/kit_image.h"

namespace platform::image {

bool kit_image::create(int width, int height, int bits_per_pixel, image_format type) {
    type_ = type;
    return pixels_.create(width, height, bits_per_pixel);
}

void kit_image::destroy() {
    pixels_.destroy();
    type_ = image_format::unknown;
}

bool kit_image::load(const std::string& path, image_format type) {
    destroy();
    load_note_.clear();
    std::vector<std::uint8_t> data;
    if (!read_file(path, data)) return false;
    return decode(data, type);
}

bool kit_image::decode(std::span<const std::uint8_t> data, image_format type) {
    destroy();
    load_note_.clear();
    if (type != image_format::unknown && platform::image::decode(data, type, pixels_, &load_note_)) {
        type_ = type;
        return true;
    }
    image_format found = detect_format(data);
    // Stopping here keeps the note of the first attempt, and a format that has just failed is not
    // tried again.
    if (found == image_format::unknown || found == type) return false;
    load_note_.clear();
    if (!platform::image::decode(data, found, pixels_, &load_note_)) return false;
    type_ = found;
    return true;
}

bool kit_image::save(const std::string& path, image_format type) const {
    if (type == image_format::unknown || !is_valid()) return false;
    return save_file(path, type, pixels_);
}

void kit_image::transfer(kit_image& other) {
    // Without this check, a transfer to itself would end in destroy and lose the picture.
    if (&other == this) return;
    pixels_ = std::move(other.pixels_);
    type_ = other.type_;
    other.destroy();
}

bool kit_image::resample(int new_width, int new_height, resample_mode mode) {
    if (!is_valid() || new_width < 1 || new_height < 1) return false;
    // Resampled into a separate image, so a failure leaves the old pixels in place.
    pixel_image resampled = pixels_.resampled(new_width, new_height, mode);
    if (resampled.empty()) return false;
    pixels_ = std::move(resampled);
    return true;
}

rgb_quad kit_image::pixel_color(int x, int y, bool get_alpha) const {
    // With a height of 10, y = 0 reads stored row 9, and y = 10 gives row -1, which is outside.
    if (!pixels_.inside(x, flip_y(y))) return pixels_.is_indexed() ? palette_color(0) : rgb_quad{};
    rgb_quad c = pixels_.color(x, flip_y(y));
    if (!get_alpha) c.reserved = 0;
    return c;
}

void kit_image::set_pixel_color(int x, int y, rgb_quad color, bool set_alpha) {
    // Asking for alpha does not create a plane: without one, only the colour is written.
    pixels_.set_color(x, flip_y(y), color, set_alpha && pixels_.has_alpha());
}

rgb_quad kit_image::palette_color(int index) const {
    auto palette = pixels_.palette();
    if (index < 0 || static_cast<std::size_t>(index) >= palette.size()) return {};
    return palette[static_cast<std::size_t>(index)];
}

void kit_image::set_palette_color(int index, rgb_quad color) {
    auto palette = pixels_.palette();
    if (index < 0 || static_cast<std::size_t>(index) >= palette.size()) return;
    color.reserved = 0;
    palette[static_cast<std::size_t>(index)] = color;
}

}  // namespace platform::image
