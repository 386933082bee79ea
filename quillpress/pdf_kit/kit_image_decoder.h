// Pictures the kit does not hand to the PDF library as they are (everything but JPEG) reach it decoded:
// rows from the top, 8-bit RGB, with an optional 8-bit alpha plane that becomes a soft mask. The
// platform's image decoding serves unless a test installs another decoder.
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

// The platform's decoder: every format platform/image reads, recognised by content.
bool decode_with_platform_image(const std::string& path, cl_kit_raster& out);

void set_kit_image_decoder(kit_image_decoder decoder);  // an empty decoder restores the platform's
const kit_image_decoder& installed_kit_image_decoder();

}  // namespace quillpress
