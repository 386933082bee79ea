// The freedesktop thumbnail cache as a back end of the model-thumbnail provider. Desktops keep a
// picture of each file they have shown in $XDG_CACHE_HOME/thumbnails/large (256 pixels) and /normal
// (128), named by the MD5 of the file's URI, with the file's modification time in the picture's
// "Thumb::MTime" text; a picture whose time is not the file's is stale and is not used.
#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/image/image_codec.h"
#include "platform/image/model_thumbnail.h"
#include "platform/text/md5.h"

namespace platform::image {
namespace {

// The cache's folder: $XDG_CACHE_HOME, else ~/.cache (a relative setting counts as none).
std::string freedesktop_thumbnail_root() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') return std::string(cache) + "/thumbnails";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/thumbnails";
    return "";
}

// The byte stays as it is in a URI's path; every other byte is written %XX.
bool freedesktop_uri_keeps(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("-._~!$&'()*+,;=:@/", c) != nullptr;
}

// "file://" and the absolute path, as the cache's names are made from it.
std::string freedesktop_file_uri(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return "";
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : absolute.lexically_normal().string()) {
        if (c != 0 && freedesktop_uri_keeps(c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

std::uint32_t freedesktop_be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The text of the PNG's tEXt chunk with that keyword; none when the file has no such chunk or is not
// a PNG. Chunks are walked by their lengths, never past the bytes.
std::optional<std::string> freedesktop_png_text(std::span<const std::uint8_t> png, std::string_view keyword) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), signature, 8) != 0) return std::nullopt;
    std::size_t at = 8;
    while (png.size() - at >= 12) {
        const std::size_t length = freedesktop_be32(&png[at]);
        const std::string_view type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        if (length > png.size() - at - 12) return std::nullopt;
        const std::string_view data(reinterpret_cast<const char*>(&png[at + 8]), length);
        if (type == "tEXt") {
            const std::size_t end_of_key = data.find('\0');
            if (end_of_key != std::string_view::npos && data.substr(0, end_of_key) == keyword)
                return std::string(data.substr(end_of_key + 1));
        }
        if (type == "IEND") break;
        at += 12 + length;
    }
    return std::nullopt;
}

bool freedesktop_mtime_matches(const std::string& text, long long mtime) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end && value == mtime;
}

}  // namespace

bool model_thumbnail_from_freedesktop_cache(const std::string& path, model_thumbnail_size size, pixel_image& out) {
    const std::string root = freedesktop_thumbnail_root();
    struct stat file_status;
    if (root.empty() || ::stat(path.c_str(), &file_status) != 0) return false;
    const std::string name = zln::platform::md5_hex(freedesktop_file_uri(path)) + ".png";
    // The larger picture first: fitting it down loses less than the smaller one would.
    for (const char* folder : {"/large/", "/normal/"}) {
        std::vector<std::uint8_t> bytes;
        if (!read_file(root + folder + name, bytes)) continue;
        std::optional<std::string> mtime = freedesktop_png_text(bytes, "Thumb::MTime");
        if (!mtime || !freedesktop_mtime_matches(*mtime, static_cast<long long>(file_status.st_mtime))) continue;
        pixel_image picture;
        if (!decode(bytes, image_format::png, picture) || picture.empty()) continue;
        fit_model_thumbnail(picture, size);
        out = std::move(picture);
        return true;
    }
    return false;
}

}  // namespace platform::image
