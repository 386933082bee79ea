#pragma once
// cl_fast_image: the library's bitmap for pixel work, with a cache of the current row so that pixels of
// 24- and 32-bit images are read and written in memory directly. Rows are counted from the TOP in every
// operation here, except crop, whose y values count from the BOTTOM edge.
//
// Pixel memory: blue, green, red (and alpha at 32 bits) per pixel. Colours are COLORREF (0x00BBGGRR)
// except where an operation says 0xRRGGBB.
#include <cstdint>
#include <string>

#include "platform/image/cimage.h"

namespace zln {

class cl_fast_image : public CImage {
public:
    cl_fast_image();
    cl_fast_image(int width, int height, int bits_per_pixel);
    // A copy owns a copy of the pixels; its row cache starts empty.
    cl_fast_image(const cl_fast_image& other);
    cl_fast_image& operator=(const cl_fast_image& other);
    ~cl_fast_image() override;

    // Flags: CImage::createAlphaChannel makes the fourth byte of a 32-bit image its alpha.
    bool create_image(int width, int height, int bits_per_pixel, unsigned flags = 0);
    void update_cache();
    void set_current_row(int y);

    // Writes outside the image are ignored (all three forms).
    void set_pixel(int x, int y, COLORREF color);
    void set_pixel_stub(int x, int y, COLORREF color) { set_pixel(x, y, color); }
    void set_pixel_rgb(int x, int y, std::uint32_t rrggbb);
    void set_pixel_rgb_parts(int x, int y, int red, int green, int blue);
    // Only 32-bit images have an alpha byte; on others, and outside the image, nothing is written.
    void set_alpha(int x, int y, int alpha);
    // The alpha byte of a 32-bit image; 255 (opaque) for images without alpha, 0 outside the image.
    int get_alpha(int x, int y);

    // Outside the image: 0xFFFFFF, and the message "Error in GetPixel" the first time for this image.
    COLORREF get_pixel(int x, int y);
    // The same read without the message: for loops that read a smaller image on purpose, where white
    // outside is the answer they want.
    COLORREF get_pixel_or_white(int x, int y);
    // The pixel as blue, green, red and 0.
    void get_pixel_bytes(std::uint8_t* out, int x, int y);

    void replace_gray_with_button_face();
    bool make_high_color();
    // y1 and y2 count from the bottom edge; the rectangle goes to the target, or replaces this image.
    bool crop(int x1, int y1, int x2, int y2, cl_fast_image* target);
    // The platform's load status: negative on failure. Palette images come back with 24 bits.
    long Load(const std::string& path);
    bool load_from_application(const std::string& application, const std::string& image_name,
                               const std::string& archive_path, const std::string& password);
    std::string get_info_text() const;

    int cached_row() const { return cached_row_; }
    int cached_bits_per_pixel() const { return cached_bits_per_pixel_; }

private:
    friend bool copy_fast_image(cl_fast_image& target, cl_fast_image& source);
    void reset_cache();
    void fill_cache_if_needed();
    std::uint8_t* select_pixel(int x, int y);

    std::uint8_t* bits_base_ = nullptr;
    std::uint8_t* row_pointer_ = nullptr;
    std::uint8_t* pixel_pointer_ = nullptr;
    int bytes_per_pixel_ = 0;
    int cached_row_ = -1;
    int pitch_ = 0;
    int cached_bits_per_pixel_ = 0;
    std::uint64_t reserved_[5] = {0, 0, 0, 0, 0};
    COLORREF color_ = 0xFFFFFF;
    bool get_pixel_error_shown_ = false;
};

bool copy_fast_image(cl_fast_image& target, cl_fast_image& source);
void set_pixel(cl_fast_image& image, int x, int y, COLORREF color);

// A picture file that decodes whole, with at least one pixel: what a picture another program has just
// saved must be before it may take the place of an older one (a disk that filled up leaves an empty or
// cut-off file behind).
bool is_whole_picture_file(const std::string& path);

// Free helpers that live with the pixel operations.
double get_pixel_intensity(COLORREF color, int mode);

}  // namespace zln
