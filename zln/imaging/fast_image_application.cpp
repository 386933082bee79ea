// cl_fast_image::load_from_application: an application image from the disk or the application's pack,
// then the same for the common application "comm". It lives with the image class, which decodes a pack's
// members, so that the foundation's fast image stays below the imaging layer.
#include "zln/foundation/image/application_images.h"
#include "zln/foundation/image/fast_image.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/ximage.h"

namespace zln {

namespace {

std::string application_pack(const std::string& application) {
    std::string folder = get_application_folder();
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + "appl/" + application + "/" + application + "_images.zpl";
}

}  // namespace

bool cl_fast_image::load_from_application(const std::string& application, const std::string& image_name,
                                          const std::string& archive_path, const std::string& password) {
    std::string current = application;
    for (;;) {
        std::string disk = get_full_file_name("images", current, image_name);
        bool packs_only = use_packs_only(current);
        std::string pack = archive_path.empty() ? application_pack(current) : archive_path;
        bool pack_allowed = archive_path.empty() || ends_with(lower_ascii(archive_path), ".matlstyle");

        if (!packs_only && is_readable_image_file(disk) && pack_missing_or_older(pack, disk)) {
            if (!ends_with(lower_ascii(disk), "hdr") && Load(disk) >= 0) return true;
            ZLN_TRACE("cl_fast_image::load_from_application", 1, 0);
            trace("Cannot load image from disk: %s", disk);
        }

        if (pack_allowed) {
            cl_zip_file& zip = get_image_pack_reader(current);
            if (zip.archive_path() != pack) zip.open_zip(pack, true, password);
            if (zip.is_open()) {
                zip.open_member(image_name, true, password);
                {
                    ZLN_TRACE("cl_fast_image::load_from_application", 0, 0);
                    trace("zip_file_for_image->length: %s %d", image_name, zip.member_length());
                }
                if (zip.member_length() > 0) {
                    cl_ximage decoded;
                    decoded.load_image_buffer(zip.member_data().data(), zip.member_data().size(), image_name);
                    zip.free_member();
                    if (!decoded.is_valid()) {
                        ZLN_TRACE("cl_fast_image::load_from_application", 1, 0);
                        trace("Image in zip file, but not loaded properly: %s %s", pack, image_name);
                        return false;
                    }
                    // The decoded image counts rows from the bottom and this one from the top: row y
                    // here is row height - 1 - y there, so the picture stands as it does from the disk.
                    int width = decoded.width(), height = decoded.height();
                    if (!create_image(width, height, 24, 0)) return false;
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x) {
                            rgb_quad c = decoded.pixel_color(x, height - 1 - y, false);
                            set_pixel_rgb_parts(x, y, c.red, c.green, c.blue);
                        }
                    return true;
                }
            }
        }

        if (!packs_only && Load(disk) >= 0) return true;
        if (current == "comm") {
            ZLN_TRACE("cl_fast_image::load_from_application", 1, 0);
            trace("Image not found: appl: %s image: %s", application, image_name);
            return false;
        }
        current = "comm";
    }
}

}  // namespace zln
