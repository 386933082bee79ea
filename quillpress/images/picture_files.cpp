#include "quillpress/images/picture_files.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/folders/known_folders.h"
#include "platform/image/image_codec.h"

namespace quillpress {
namespace {

namespace img = platform::image;

std::string& picture_folder() {
    static std::string folder;
    return folder;
}

bool is_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::uint8_t over_white(std::uint8_t value, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

img::pixel_image flattened_onto_white(const img::pixel_image& picture) {
    img::pixel_image flat;
    if (!flat.create(picture.width(), picture.height(), 24)) return flat;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const img::rgb_quad c = picture.color(x, y);
            const std::uint8_t a = picture.alpha(x, y);
            flat.set_color(x, y, {over_white(c.blue, a), over_white(c.green, a), over_white(c.red, a), 0});
        }
    }
    return flat;
}

}  // namespace

std::string get_picture_temp_folder() {
    std::string& folder = picture_folder();
    if (!folder.empty() && is_folder(folder)) return folder + "/";
    const std::string root = zln::platform::get_known_folder_path(zln::platform::known_folder::temp_root);
    std::error_code ignored;
    std::filesystem::create_directories(root, ignored);  // a missing temporary folder is made
    std::string pattern = root + "/quillpress_pictures_XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        folder.clear();
        return {};
    }
    folder = pattern;
    return folder + "/";
}

void remove_picture_temp_folder() {
    std::string& folder = picture_folder();
    if (folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    folder.clear();
}

bool save_picture_as_jpeg(const img::pixel_image& picture, const std::string& path) {
    if (picture.empty()) return false;
    if (!picture.has_alpha()) return img::save_file(path, img::image_format::jpeg, picture);
    const img::pixel_image flat = flattened_onto_white(picture);
    return !flat.empty() && img::save_file(path, img::image_format::jpeg, flat);
}

}  // namespace quillpress
