/*
 * Keeps the path of one picture folder for the process and turns pictures into JPEG files. The
 * path sits in a single static string that get_picture_temp_folder fills and
 * remove_picture_temp_folder empties, so calls to these two must not overlap between threads.
 * Saving does not consult that string: it writes to whatever path it is given. A picture is
 * flattened if it has alpha, encoded completely in memory, and only then written, so a failed
 * encoding leaves an existing file at the path untouched.
 */
#include "quillpress/images/picture_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/folders/known_folders.h"
#include "platform/folders/replace_file.h"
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

// Adding 127 before dividing rounds to the nearest value: black at alpha 128 gives (0 + 255 * 127
// + 127) / 255 = 127.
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

// Writes the bytes to a fresh file beside the path, renamed over it once whole; answers 0, or the
// system's error number of the step that failed.
int write_new_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::string temp;
    const int fd = zln::platform::create_file_beside(path, temp);
    if (fd < 0) return errno;
    int error = 0;
    // A write may take only part of the bytes, so the loop goes on from done. An interrupted call
    // (EINTR) is retried, and a write of 0 bytes counts as EIO, which keeps the loop from spinning
    // forever.
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR) error = errno;
        else if (n == 0) error = EIO;
    }
    // Closing can report a write error that was held back, so it is checked before the rename; an
    // earlier error takes precedence.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temp.c_str());
    return error;
}

}  // namespace

std::string get_picture_temp_folder(int* error, std::string* parent) {
    std::string& folder = picture_folder();
    // The folder may have been deleted since the last call, so it is looked up again and replaced
    // by a new one if gone.
    if (!folder.empty() && is_folder(folder)) return folder + "/";
    const std::string root = zln::platform::get_known_folder_path(zln::platform::known_folder::temp_root);
    std::error_code ignored;
    std::filesystem::create_directories(root, ignored);  // a missing temporary folder is made
    std::string pattern = root + "/quillpress_pictures_XXXXXX";
    // mkdtemp writes the chosen name over the six X's, so pattern then holds the real path.
    if (!::mkdtemp(pattern.data())) {
        if (error) *error = errno;
        if (parent) *parent = root;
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

bool save_picture_as_jpeg(const img::pixel_image& picture, const std::string& path, int* error) {
    if (error) *error = 0;
    if (picture.empty()) return false;
    std::vector<std::uint8_t> bytes;
    if (!picture.has_alpha()) {
        if (!img::encode(picture, img::image_format::jpeg, bytes)) return false;
    } else {
        const img::pixel_image flat = flattened_onto_white(picture);
        if (flat.empty() || !img::encode(flat, img::image_format::jpeg, bytes)) return false;
    }
    const int written = write_new_file(path, bytes);
    if (error) *error = written;
    return written == 0;
}

}  // namespace quillpress
