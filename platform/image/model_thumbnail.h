#pragma once
// Thumbnails of model (".skp") files, where the host's shell would extract them: a path and a size in,
// pixels or none out. Several back ends can answer; they are tried in a fixed order and the first one
// that gives pixels wins. The order lives in one table in model_thumbnail.cpp; a back end is a plain
// function declared below and defined in its own file (model_thumbnail_<name>.cpp).
//
// Tests replace the whole chain with a fake provider for as long as a `scoped_model_thumbnail_provider`
// lives, so that no test depends on which back ends find something on the machine.
#include <functional>
#include <string>

#include "platform/image/pixel_image.h"

namespace platform::image {

// The requested size: a back end fits its picture inside it and never enlarges it. Sides below 1 mean
// "no limit" (the picture's own size).
struct model_thumbnail_size {
    int width = 0;
    int height = 0;
};

// One back end (or a test's fake provider): true with `out` filled, or false with `out` untouched so
// that the next back end may try.
using model_thumbnail_backend = std::function<bool(const std::string& path, model_thumbnail_size size, pixel_image& out)>;

// The thumbnail of the model file at `path`: the pixels of the first back end that answers (or of the
// installed fake provider), 24 or 32 bits per pixel. False with `out` emptied when none answers, the
// path is empty or the file is missing.
bool get_model_thumbnail(const std::string& path, model_thumbnail_size size, pixel_image& out);

// The back ends, in the order get_model_thumbnail tries them.
// The picture a desktop keeps of the file in the freedesktop thumbnail cache, while it is current.
bool model_thumbnail_from_freedesktop_cache(const std::string& path, model_thumbnail_size size, pixel_image& out);
// The first PNG stored inside the model file itself (found by its signature, at most 4 MB).
bool model_thumbnail_from_embedded_png(const std::string& path, model_thumbnail_size size, pixel_image& out);

// Fits `image` inside `size` keeping its aspect (never enlarged); a helper for every back end.
void fit_model_thumbnail(pixel_image& image, model_thumbnail_size size);

// While it lives, get_model_thumbnail asks only `fake` (nesting restores the previous one). For tests.
class scoped_model_thumbnail_provider {
public:
    explicit scoped_model_thumbnail_provider(model_thumbnail_backend fake);
    ~scoped_model_thumbnail_provider();
    scoped_model_thumbnail_provider(const scoped_model_thumbnail_provider&) = delete;
    scoped_model_thumbnail_provider& operator=(const scoped_model_thumbnail_provider&) = delete;

private:
    model_thumbnail_backend previous_;
};

}  // namespace platform::image
