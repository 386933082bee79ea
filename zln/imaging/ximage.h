#pragma once
// cl_ximage: the library's one image class, on the imaging kit's image. Rows are counted from the BOTTOM
// in every (x, y) of this class, as the kit counts them; pixels() gives the top-down form.
//
// Besides the kit's image it keeps cached mean colours and a size limit; copies copy them with the
// pixels, palette and alpha.
#include <cstdint>
#include <string>

#include "platform/image/kit_image.h"

namespace zln {

using rgb_quad = ::platform::image::rgb_quad;
using COLORREF = std::uint32_t;

class cl_ximage : public ::platform::image::kit_image {
public:
    cl_ximage() = default;
    // Pixel memory of the new image is cleared to black.
    cl_ximage(int width, int height, int bits_per_pixel);
    // The constructor from a file: load_file with type 0; valid only when a bitmap was loaded.
    explicit cl_ximage(const std::string& file_name);
    // A full copy: pixels, palette, alpha and the cached fields of this class.
    static cl_ximage construct_copy(const cl_ximage& source) { return cl_ximage(source); }

    // Type 0 chooses by the name's last four characters (".tga", ".jpg"/"jpeg", ".bmp", ".gif", ".png");
    // the kit then tries that type and, failing it, the content. ".hdr" files are not read: false.
    bool load_file(const std::string& file_name, int type);
    // Empties the image and decodes the buffer, the name's extension choosing the format (content
    // recognition when that fails). Leaves the image empty and traces when nothing decodes.
    void load_image_buffer(const std::uint8_t* buffer, std::size_t size, const std::string& name);
    // A named image of an application: its image folder or its image pack, then the chain of
    // applications ending with "comm". The pack path may be empty.
    bool load_from_application(const std::string& application, const std::string& image_name,
                               const std::string& pack_path = "");
    // Type 0 takes the type from the file name's extension; false for an unknown type or a failed write.
    bool save_file(const std::string& file_name, int type);

    // [x1, x2) x [y1, y2), corners in any order, y from the bottom.
    void fill_rect(int x1, int y1, int x2, int y2, rgb_quad color);
    void fill_rect_colorref(int x1, int y1, int x2, int y2, COLORREF color);
    void swap_colors(int type);
    bool tile_for_decal(int repeat_x, int repeat_y);
    void compute_mean_colors(bool force);
    rgb_quad colorize_color(rgb_quad pixel, COLORREF target, int mode) const;
    void colorize(COLORREF target, bool keep_size, int mode);
    void set_max_size(double size_limit);

    double mean_lightness = 0;
    double mean_red = 0;
    double mean_green = 0;
    double mean_blue = 0;
    double max_size = 0;
};

// Copies the source into the destination, the cached fields included.
inline void copy_ximage_to_image(cl_ximage& destination, const cl_ximage& source) { destination = source; }

// The kit's format number for an extension without its dot, ignoring case; 0 when unknown.
int get_image_type_from_extension(const std::string& extension);

}  // namespace zln
