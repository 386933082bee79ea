// Pictures of the libharu kit: JPEG goes to libharu as it is; every other format is decoded by the
// installed decoder (the platform's) and reaches libharu as raw RGB with an alpha soft mask. A picture
// loaded twice (a page background on every page) is stored once.
#include <iterator>

#include "platform/folders/regular_file.h"
#include "quillpress/pdf_kit/hpdf_document.h"
#include "quillpress/pdf_kit/kit_image_decoder.h"

namespace quillpress {
namespace {

bool read_whole_file(const std::string& path, std::string& bytes) {
    zln::platform::regular_file_stream in(path);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool starts_with(const std::string& bytes, std::string_view magic) {
    return bytes.size() >= magic.size() && bytes.compare(0, magic.size(), magic) == 0;
}

// A decoder's answer is taken only when its planes hold together and stay within this many pixels.
constexpr long long max_raster_pixels = 1LL << 28;

bool raster_is_sound(const cl_kit_raster& r) {
    if (r.width <= 0 || r.height <= 0) return false;
    const long long pixels = static_cast<long long>(r.width) * r.height;
    if (pixels > max_raster_pixels) return false;
    if (r.rgb.size() != static_cast<std::size_t>(pixels) * 3) return false;
    return r.alpha.empty() || r.alpha.size() == static_cast<std::size_t>(pixels);
}

}  // namespace

int cl_hpdf_document::add_image(const std::string& path) {
    selected_image = 0;  // a picture that fails to load leaves nothing to draw, not the one before
    std::string bytes;
    if (!read_whole_file(path, bytes) || bytes.empty()) return 0;
    const std::string key = std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>{}(bytes));
    if (auto it = image_by_content_.find(key); it != image_by_content_.end()) {
        selected_image = it->second;
        return it->second;
    }

    HPDF_Image image = nullptr;
    if (starts_with(bytes, "\xFF\xD8\xFF")) {
        image = HPDF_LoadJpegImageFromMem(pdf_, reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                                          static_cast<HPDF_UINT>(bytes.size()));
        if (drop_error()) image = nullptr;
    }
    // libharu's own PNG reader aborts the process on a damaged file: PNG goes through the decoder too,
    // and so does a JPEG that libharu cannot take as it is.
    cl_kit_raster raster;
    if (!image && installed_kit_image_decoder() && installed_kit_image_decoder()(path, raster) &&
        raster_is_sound(raster))
        image = load_raster(raster);
    if (drop_error()) image = nullptr;
    if (!image) return 0;
    images_.push_back({image, static_cast<int>(HPDF_Image_GetWidth(image)),
                       static_cast<int>(HPDF_Image_GetHeight(image))});
    selected_image = static_cast<int>(images_.size());
    image_by_content_[key] = selected_image;
    return selected_image;
}

HPDF_Image cl_hpdf_document::load_raster(const cl_kit_raster& raster) {
    const auto w = static_cast<HPDF_UINT>(raster.width);
    const auto h = static_cast<HPDF_UINT>(raster.height);
    HPDF_Image image = HPDF_LoadRawImageFromMem(pdf_, raster.rgb.data(), w, h, HPDF_CS_DEVICE_RGB, 8);
    if (image && !raster.alpha.empty()) {
        HPDF_Image mask = HPDF_LoadRawImageFromMem(pdf_, raster.alpha.data(), w, h, HPDF_CS_DEVICE_GRAY, 8);
        if (mask) HPDF_Image_AddSMask(image, mask);
    }
    return image;
}

const cl_hpdf_image* cl_hpdf_document::image(int id) const {
    if (id < 1 || id > static_cast<int>(images_.size())) return nullptr;
    return &images_[static_cast<std::size_t>(id - 1)];
}

}  // namespace quillpress
