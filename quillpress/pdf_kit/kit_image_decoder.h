// Pictures the PDF library cannot read itself (anything but PNG and JPEG) reach the kit decoded: rows
// from the top, 8-bit RGB, with an optional 8-bit alpha plane that becomes a soft mask. The decoder is
// installed by the program (the platform's image decoding); without one such pictures do not load.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quillpress {

struct cl_kit_raster {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;    // width x height x 3
    std::vector<unsigned char> alpha;  // empty, or width x height
};

using kit_image_decoder = std::function<bool(const std::string& path, cl_kit_raster& out)>;

void set_kit_image_decoder(kit_image_decoder decoder);
const kit_image_decoder& installed_kit_image_decoder();

}  // namespace quillpress
