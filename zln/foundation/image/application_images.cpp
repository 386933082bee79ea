/*
 * Supplies the checks for choosing between an image file on disk and its pack, plus the two
 * readers through which packs are opened. The readers live as long as the process, so closing them
 * leaves references held elsewhere valid. The tests look at the file system or a global at each
 * call and remember nothing.
 */
#include "zln/foundation/image/application_images.h"

#include <sys/stat.h>
#include <unistd.h>

#include "zln/foundation/globals/global_variable_table.h"

namespace zln {

cl_zip_file& get_image_pack_reader(const std::string& application) {
    static cl_zip_file common;
    static cl_zip_file others;
    return application == "comm" ? common : others;
}

void get_image_pack_reader_reset() {
    get_image_pack_reader("comm").close();
    get_image_pack_reader("").close();
}

bool is_readable_image_file(const std::string& path) {
    struct stat st {};
    return ::access(path.c_str(), R_OK) == 0 && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A missing pack is settled first, so the answer is true even when the image is missing too. Equal
// times give false.
bool pack_missing_or_older(const std::string& pack_path, const std::string& image_path) {
    struct stat pack {}, image {};
    if (::stat(pack_path.c_str(), &pack) != 0) return true;
    if (::stat(image_path.c_str(), &image) != 0) return false;
    if (pack.st_mtim.tv_sec != image.st_mtim.tv_sec) return pack.st_mtim.tv_sec < image.st_mtim.tv_sec;
    return pack.st_mtim.tv_nsec < image.st_mtim.tv_nsec;
}

bool use_packs_only(const std::string& application) {
    return application != "test" && get_global_int_value("iapgn_use_zpl_only", 0, 0) != 0;
}

// Changes A to Z only, whatever the locale.
std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace zln
