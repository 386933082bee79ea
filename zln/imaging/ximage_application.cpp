// cl_ximage::load_from_application: the image folder or the image pack of each application of the chain
// (the given one, "ZlTools" after "Tarnplan", then "comm").
#include "zln/foundation/image/application_images.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/ximage.h"

namespace zln {

namespace {

// Sees three characters only, so "photo.jpeg" ends in "peg" and gives 0; load_file then works out
// the type from the longer ending.
int type_from_last_three(const std::string& path) {
    std::string tail = lower_ascii(path.size() >= 3 ? path.substr(path.size() - 3) : path);
    if (tail == "bmp") return 1;
    if (tail == "png") return 4;
    if (tail == "jpg") return 3;
    return 0;
}

// The development image folders of the product and of the tool suite, below the application folder.
std::string development_image_folder(int which) {
    // The slash is added only where it is lacking, and an empty application folder yields a
    // relative path.
    std::string folder = get_application_folder();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + (which == 0 ? "dev/Tarnplan/images/" : "dev/ZlTools/images/");
}

}  // namespace

bool cl_ximage::load_from_application(const std::string& application, const std::string& image_name,
                                      const std::string& pack_path) {
    // Such a name is only traced here; the search still runs.
    if (image_name.find(".hdr") != std::string::npos) {
        ZLN_TRACE("cl_ximage::load_from_application", 0, 0);
        trace("load_from_application: %s: %s", application, image_name);
    }
    // Walks the chain: "Tarnplan" goes on to "ZlTools" and then "comm", another name goes straight
    // to "comm", and "comm" itself is tried once.
    std::string current = application;
    bool comm_done = false;
    for (;;) {
        std::string image_path = get_full_file_name("images", current, image_name);
        std::string pack = pack_path.empty() ? get_full_file_name("zip", current, current + "_images.zpl") : pack_path;
        bool packs_only = use_packs_only(current);

        // The disk file goes ahead of the pack only if packs are not compulsory for this
        // application and the check of the pack against the file allows it.
        if (!packs_only && is_readable_image_file(image_path) && pack_missing_or_older(pack, image_path)) {
            // A type guessed from a misleading ending may fail, so a second attempt lets load_file
            // choose with type 0.
            if (load_file(image_path, type_from_last_three(image_path)) || load_file(image_path, 0)) return true;
            ZLN_TRACE("cl_ximage::load_from_application", 1, 0);
            trace("Cannot load image from disk: %s", image_path);
        }

        cl_zip_file& zip = get_image_pack_reader(current);
        // The reader is held by reference and may still have an archive open from before, so it is
        // reopened only when the path differs. A given pack_path is the same for the whole chain.
        if (zip.archive_path() != pack) zip.open_zip(pack, true, "");
        if (zip.is_open()) {
            zip.open_member(image_name, true, "");
            if (zip.member_length() > 0) {
                // The member's bytes are borrowed for decoding, so free_member may only follow
                // this call.
                load_image_buffer(zip.member_data().data(), zip.member_data().size(), image_name);
                zip.free_member();
                if (is_valid()) return true;
                ZLN_TRACE("cl_ximage::load_from_application", 1, 0);
                trace("Image in zip file, but not loaded properly: %s %s", pack, image_name);
                // An image that is in the pack but does not decode ends the whole search: neither
                // the disk copy nor the rest of the chain is tried.
                return false;
            }
        }

        bool tried_disk = false;
        // Reached when the pack gave no member. This picks up a disk file that the earlier
        // comparison with the pack had held back.
        if (!packs_only && does_file_exist(image_path, "", true)) {
            if (load_file(image_path, 0)) return true;
            tried_disk = true;
        }
        if (!tried_disk) {
            ZLN_TRACE("cl_ximage::load_from_application", 0, 0);
            trace("IMAGE DOES NOT EXIST (yet): %s (%s)", image_path, current);
        }

        if (current == "Tarnplan") {
            current = "ZlTools";
        } else if (current != "comm" && !comm_done) {
            current = "comm";
            comm_done = true;
        } else {
            break;
        }
    }
    // Tests the name the caller gave, because current has moved along the chain by now. The
    // product's folder is tried before that of the tool suite.
    if (application == "grvnt") {
        for (int which = 0; which < 2; ++which) {
            std::string path = development_image_folder(which) + image_name;
            if (does_file_exist(path, "", true) && load_file(path, 0)) return true;
        }
    }
    ZLN_TRACE("cl_ximage::load_from_application", 1, 0);
    trace("Image not found: %s: %s", application, image_name);
    return false;
}

}  // namespace zln
