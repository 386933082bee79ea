/*
 * Picks a format number for an image from its name and leaves the reading, writing and decoding to
 * the kit base class, casting that number to image_format. Files and memory take separate routes:
 * load_file passes a name to load, while load_image_buffer empties the image and passes a byte
 * range to decode. A name that settles nothing gives 0, which is handed on as it stands. The
 * constructors drop the result of their work, so a caller learns of a failure only by asking the
 * finished object whether it is valid.
 */
#include "zln/imaging/ximage.h"

#include <cctype>
#include <exception>

#include "zln/foundation/trace/trace.h"

namespace zln {

namespace {

using ::platform::image::image_format;

std::string lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, and a plain char above 127 may
    // be negative, hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ends_with(const std::string& text, const std::string& tail) {
    // The length test has to come first: without it the unsigned subtraction would wrap for a text
    // shorter than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

struct extension_type {
    const char* extension;
    int type;
};

// These numbers are cast to image_format by save_file, so they must agree with the kit's
// numbering.
const extension_type extension_types[] = {
    {"bmp", 1}, {"gif", 2}, {"jpg", 3}, {"jpeg", 3}, {"png", 4}, {"ico", 5}, {"tif", 6}, {"tiff", 6},
    {"tga", 7}, {"pcx", 8}, {"wbmp", 9}, {"wmf", 10}, {"jp2", 11}, {"jpc", 12}, {"pgx", 13}, {"pnm", 14},
    {"ras", 15},
};

}  // namespace

int get_image_type_from_extension(const std::string& extension) {
    std::string e = lower(extension);
    for (const extension_type& t : extension_types)
        if (e == t.extension) return t.type;
    return 0;
}

cl_ximage::cl_ximage(int width, int height, int bits_per_pixel) { create(width, height, bits_per_pixel); }

cl_ximage::cl_ximage(const std::string& file_name) { load_file(file_name, 0); }

bool cl_ximage::load_file(const std::string& file_name, int type) {
    // The lower-case name only chooses the type; the name as given is opened, since file names are
    // case-sensitive here.
    std::string name = lower(file_name);
    if (type == 0) {
        if (ends_with(name, ".hdr")) return false;  // HDR images are not read
        if (ends_with(name, ".tga")) type = 7;
        else if (ends_with(name, ".jpg") || ends_with(name, "jpeg")) type = 3;
        else if (ends_with(name, ".bmp")) type = 1;
        else if (ends_with(name, ".gif")) type = 2;
        else if (ends_with(name, ".png")) type = 4;
    }
    return load(file_name, static_cast<image_format>(type));
}

void cl_ximage::load_image_buffer(const std::uint8_t* buffer, std::size_t size, const std::string& name) {
    destroy();
    if (!buffer) return;
    int type = 0;
    auto dot = name.rfind('.');
    // A name whose only dot is its first character, such as ".png", counts as having no extension
    // and keeps type 0.
    if (dot != std::string::npos && dot != 0) {
        std::string e = lower(name.substr(dot));
        if (e == ".png") type = 4;
        else if (e == ".jpg" || e == ".jpeg") type = 3;
        else if (e == ".bmp") type = 1;
        else if (e == ".gif") type = 2;
        else if (e == ".tif" || e == ".tiff") type = 6;
    }
    if (decode(std::span<const std::uint8_t>(buffer, size), static_cast<image_format>(type))) return;
    ZLN_TRACE("cl_ximage::load_image_buffer", 1, 0);
    trace("Cannot load image: %s", name);
}

bool cl_ximage::save_file(const std::string& file_name, int type) {
    if (type == 0) {
        auto start = file_name.find_last_of("/\\:");
        // Folders are cut off first so that a dot in one is not taken for an extension: "a.b/pic"
        // gives "pic" and type 0.
        std::string base = start == std::string::npos ? file_name : file_name.substr(start + 1);
        auto dot = base.rfind('.');
        type = dot == std::string::npos ? 0 : get_image_type_from_extension(base.substr(dot + 1));
    }
    try {
        return save(file_name, static_cast<image_format>(type));
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace zln
