/*
 * Wraps one bitmap and moves it to and from files through the shared codecs. Loading goes by the
 * file's content, while saving goes by the name's extension unless PNG is requested. Both report
 * their outcome as S_OK_ or E_FAIL_.
 */
#include "platform/image/cimage.h"

#include <algorithm>
#include <cctype>

#include "platform/image/image_codec.h"

using platform::image::image_format;

bool CImage::Create(int width, int height, int bits_per_pixel, unsigned flags) {
    // On failure the alpha flag is left untouched, since it is set only on a bitmap that was made.
    if (!bitmap_.create(width, height, bits_per_pixel)) return false;
    bitmap_.set_inline_alpha((flags & createAlphaChannel) != 0);
    return true;
}

COLORREF CImage::GetPixel(int x, int y) const {
    if (!bitmap_.inside(x, y)) return 0xFFFFFFFFu;
    return platform::image::colorref_from_rgb(bitmap_.color(x, y));
}

void CImage::SetPixel(int x, int y, COLORREF color) { bitmap_.set_color(x, y, platform::image::rgb_from_colorref(color)); }

long CImage::Load(const std::string& path) {
    // The old bitmap is dropped first, so after a failed load the object is empty.
    Destroy();
    std::vector<std::uint8_t> data;
    if (!platform::image::read_file(path, data)) return E_FAIL_;
    // The platform's decoders, each recognised by the content.
    image_format format = platform::image::detect_format(data);
    static const image_format readable[] = {image_format::bmp, image_format::png, image_format::jpeg,
                                            image_format::gif, image_format::tiff, image_format::ico};
    if (std::find(std::begin(readable), std::end(readable), format) == std::end(readable)) return E_FAIL_;
    platform::image::pixel_image decoded;
    if (!platform::image::decode(data, format, decoded)) return E_FAIL_;
    // Transparency kept in a separate plane is folded into the fourth byte of each pixel.
    if (decoded.has_alpha_plane()) decoded = decoded.converted_to(32);
    bitmap_ = std::move(decoded);
    return S_OK_;
}

long CImage::Save(const std::string& path, save_format format) const {
    if (IsNull()) return E_FAIL_;
    image_format type = image_format::png;
    if (format == save_format::by_extension) {
        auto slash = path.find_last_of("/\\");
        auto dot = path.rfind('.');
        // A dot before the last slash belongs to a folder: "dir.v2/photo" has no extension and is
        // refused below.
        std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot + 1);
        // The unsigned cast keeps bytes above 127 from reaching tolower as negative values, which
        // is undefined.
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == "bmp" || ext == "dib" || ext == "rle") type = image_format::bmp;
        else if (ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "jfif") type = image_format::jpeg;
        else if (ext == "gif") type = image_format::gif;
        else if (ext == "tif" || ext == "tiff") type = image_format::tiff;
        else if (ext == "png") type = image_format::png;
        else return E_FAIL_;
    }
    // A 32-bit bitmap without the alpha flag is saved without alpha.
    platform::image::encode_options options;
    options.jpeg_quality = 75;
    return platform::image::save_file(path, type, bitmap_, options) ? S_OK_ : E_FAIL_;
}
