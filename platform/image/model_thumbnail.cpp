/*
 * Asks a fixed chain of back ends for a model file's picture, or a single installed fake in their
 * place. The fake is shared by the whole process, so it is read and swapped only under one mutex.
 */
#include "platform/image/model_thumbnail.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <filesystem>
#include <utility>

namespace platform::image {

namespace {

using model_thumbnail_function = bool (*)(const std::string&, model_thumbnail_size, pixel_image&);

// The back ends in the order they are asked: one line each.
constexpr model_thumbnail_function model_thumbnail_chain[] = {
    &model_thumbnail_from_freedesktop_cache,
    &model_thumbnail_from_embedded_png,
};

std::mutex& model_thumbnail_mutex() {
    static std::mutex m;
    return m;
}

model_thumbnail_backend& model_thumbnail_fake() {
    static model_thumbnail_backend fake;
    return fake;
}

}  // namespace

// A 256 by 128 picture fitted into 100 by 100 takes the scale 0.390625, the smaller of the two
// ratios, and becomes 100 by 50. At 1000 by 1 the height would round to 0, so it is held at 1.
void fit_model_thumbnail(pixel_image& image, model_thumbnail_size size) {
    if (image.empty() || size.width < 1 || size.height < 1) return;
    if (image.width() <= size.width && image.height() <= size.height) return;
    // The side that overflows most decides the scale; the other keeps the aspect, at least one pixel.
    const double scale = std::min(static_cast<double>(size.width) / image.width(),
                                  static_cast<double>(size.height) / image.height());
    const int w = std::max(1, static_cast<int>(image.width() * scale + 0.5));
    const int h = std::max(1, static_cast<int>(image.height() * scale + 0.5));
    image = image.resampled(std::min(w, size.width), std::min(h, size.height), resample_mode::bilinear);
}

bool get_model_thumbnail(const std::string& path, model_thumbnail_size size, pixel_image& out) {
    out.destroy();
    model_thumbnail_backend fake;
    {
        std::lock_guard lock(model_thumbnail_mutex());
        // Copied under the lock but called after it is released, so a fake may itself use this
        // provider without a deadlock.
        fake = model_thumbnail_fake();
    }
    // Comes before the path checks, so a fake also answers for files that do not exist.
    if (fake) return fake(path, size, out) && !out.empty();
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    for (model_thumbnail_function backend : model_thumbnail_chain) {
        // A new image for each back end keeps leftovers of a failed one out of the result.
        pixel_image found;
        if (backend(path, size, found) && !found.empty()) {
            out = std::move(found);
            return true;
        }
    }
    return false;
}

scoped_model_thumbnail_provider::scoped_model_thumbnail_provider(model_thumbnail_backend fake) {
    std::lock_guard lock(model_thumbnail_mutex());
    previous_ = std::exchange(model_thumbnail_fake(), std::move(fake));
}

// Nested providers must end in reverse order, since each puts back what it found.
scoped_model_thumbnail_provider::~scoped_model_thumbnail_provider() {
    std::lock_guard lock(model_thumbnail_mutex());
    model_thumbnail_fake() = std::move(previous_);
}

}  // namespace platform::image
