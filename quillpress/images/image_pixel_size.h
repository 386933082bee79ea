// The pixel size of a picture file, read from its header (PNG, JPEG, GIF, BMP) or, for other formats,
// through the image decoder the program installed for the kit.
#pragma once

#include <optional>
#include <string>

namespace quillpress {

struct cl_pixel_size {
    int width = 0;
    int height = 0;
};

// Nothing when the file cannot be read or is no picture the converter knows.
std::optional<cl_pixel_size> read_image_pixel_size(const std::string& path);

}  // namespace quillpress
