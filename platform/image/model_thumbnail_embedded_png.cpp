#include "platform/image/model_thumbnail.h"

namespace platform::image {

bool model_thumbnail_from_embedded_png(const std::string&, model_thumbnail_size, pixel_image&) {
    return false;
}

}  // namespace platform::image
