// The Ruby method that saves the thumbnail of a SketchUp model file as an image, through the platform's
// model-thumbnail provider (where the shell would extract it).
#include <string>

#include "extension/image_operations/skp_thumbnail.h"
#include "platform/image/model_thumbnail.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/ximage.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln {

bool get_skp_thumbnail(cl_ximage& image, const std::string& skp_path, int width, int height) {
    if (!does_file_exist(skp_path, "Thumbnail file", false)) return false;
    const std::string path = normalized_path(skp_path);
    {
        const std::size_t slash = path.rfind('/');
        ZLN_TRACE("get_skp_thumbnail", 0, 0);
        trace("get_skp_thumbnail sfile: %s spath: %s", slash == std::string::npos ? path : path.substr(slash + 1),
              slash == std::string::npos ? std::string() : path.substr(0, slash));
    }
    ::platform::image::pixel_image pixels;
    const ::platform::image::model_thumbnail_size size{width, height};
    if (!::platform::image::get_model_thumbnail(path, size, pixels)) {
        ZLN_TRACE("get_skp_thumbnail", 4, 0);
        trace("pIExtract is NULL for: %s", skp_path);
        return true;
    }
    // Every back end fits its picture; a picture of any other provider is fitted here.
    ::platform::image::fit_model_thumbnail(pixels, size);
    image.pixels() = std::move(pixels);
    return true;
}

namespace {

// The text after the path's last '.', when there is one and it is not the last character.
std::string thumbnail_extension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || dot + 1 == path.size() ? "" : path.substr(dot + 1);
}

}  // namespace

VALUE dll_call_get_skp_thumbnail(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_get_skp_thumbnail", {
        const std::string skp_path = value_to_CString(argv[0]), image_path = value_to_CString(argv[1]);
        const int width = cl_ruby::value_to_int(argv[2]), height = cl_ruby::value_to_int(argv[3]);
        cl_ximage image;
        // An empty image saves nothing: an image saved earlier at that path stays.
        if (get_skp_thumbnail(image, skp_path, width, height))
            image.save_file(image_path, get_image_type_from_extension(thumbnail_extension(image_path)));
        return Qfalse;
    });
}

}  // namespace zln
