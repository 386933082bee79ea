// PNG pictures for the kit, decoded here rather than by libharu: libharu's PNG reader leaves libpng's
// errors to libpng's default handler, which aborts the process on a damaged file.
#pragma once

#include <string>

#include "quillpress/pdf_kit/kit_image_decoder.h"

namespace quillpress {

// False for anything that is not a sound PNG of at most max_pixels pixels.
bool decode_png(const std::string& bytes, long long max_pixels, cl_kit_raster& out);

}  // namespace quillpress
