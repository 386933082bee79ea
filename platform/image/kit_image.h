#pragma once
// The imaging kit's image, on which the library's image class is built. Rows are numbered from the
// BOTTOM, as the kit numbers them: (x, 0) is in the bottom row. Every (x, y) of this header counts so.
// Copies copy pixels, palette and alpha.
#include <cstdint>
#include <span>
#include <string>

#include "platform/image/image_codec.h"
#include "platform/image/pixel_image.h"

namespace platform::image {

class kit_image {
public:
    kit_image() = default;
    virtual ~kit_image() = default;
    kit_image(const kit_image&) = default;
    kit_image& operator=(const kit_image&) = default;

    // A new image: palette (1, 4, 8 bits) and pixels cleared to black, no alpha. False for a bad size.
    bool create(int width, int height, int bits_per_pixel, image_format type = image_format::unknown);
    void destroy();
    bool is_valid() const { return !pixels_.empty(); }
    int width() const { return pixels_.width(); }
    int height() const { return pixels_.height(); }
    int bits_per_pixel() const { return pixels_.bits_per_pixel(); }
    image_format type() const { return type_; }

    // Tries the given format first, then the one the content shows; false when both fail.
    bool load(const std::string& path, image_format type);
    bool decode(std::span<const std::uint8_t> data, image_format type);
    // What the decoder said of the last load: why it failed, or of a picture it drew only in part
    // (a metafile cut by its limits) why; "" when there was nothing to say.
    const std::string& load_note() const { return load_note_; }
    // False for the unknown format or a failed write; the file is replaced whole or not at all.
    bool save(const std::string& path, image_format type) const;

    // Takes the other image's data and leaves it empty.
    void transfer(kit_image& other);
    // A resampled image of the new size (mode 0 bilinear, 1 nearest); false for a size below 1.
    bool resample(int new_width, int new_height, resample_mode mode);
    void mirror() { pixels_.mirror(); }
    void flip() { pixels_.flip(); }

    // Pixels, from the bottom row up. Reads outside give the first palette colour (indexed) or black;
    // writes outside are ignored. pixel_color puts alpha into reserved when get_alpha and the image has alpha.
    rgb_quad pixel_color(int x, int y, bool get_alpha = true) const;
    void set_pixel_color(int x, int y, rgb_quad color, bool set_alpha = false);
    int pixel_index(int x, int y) const { return pixels_.index(x, flip_y(y)); }
    void set_pixel_index(int x, int y, int index) { pixels_.set_index(x, flip_y(y), index); }
    int nearest_index(rgb_quad color) const { return pixels_.nearest_index(color); }
    int palette_size() const { return static_cast<int>(pixels_.palette().size()); }
    rgb_quad palette_color(int index) const;
    void set_palette_color(int index, rgb_quad color);

    bool alpha_is_valid() const { return pixels_.has_alpha(); }
    void alpha_create() { pixels_.create_alpha_plane(255); }
    void alpha_delete() { pixels_.drop_alpha_plane(); }
    std::uint8_t alpha_get(int x, int y) const { return pixels_.alpha(x, flip_y(y)); }
    void alpha_set(int x, int y, std::uint8_t a) { pixels_.set_alpha(x, flip_y(y), a); }

    // The pixels in top-down form, for conversions to bitmaps of the graphics layer.
    const pixel_image& pixels() const { return pixels_; }
    pixel_image& pixels() { return pixels_; }

private:
    std::string load_note_;
    int flip_y(int y) const { return pixels_.height() - 1 - y; }

    pixel_image pixels_;
    image_format type_ = image_format::unknown;
};

}  // namespace platform::image
