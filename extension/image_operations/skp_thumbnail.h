#pragma once
// The thumbnail of a SketchUp model file as an image, as the shell would extract it.
#include <string>

#include "zln/imaging/ximage.h"

namespace zln {

// Fills the image with the model file's thumbnail, fitted into width x height and never enlarged. False
// only when the file does not exist; a file without a thumbnail leaves the image empty, is traced
// (kind 4) and still answers true.
bool get_skp_thumbnail(cl_ximage& image, const std::string& skp_path, int width, int height);

}  // namespace zln
