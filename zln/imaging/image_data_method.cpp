// The Ruby method that reads an image file's size.
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/ximage.h"

namespace zln {

// Builds the image from the path in argv[0] on each call, then answers the figure named by
// argv[1]: an 800 by 600 picture gives 0.75 for "height_to_width". An unknown key gives nil just
// as an unreadable file does, so only the trace tells the two apart.
VALUE dll_call_get_image_data(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_get_image_data", {
        std::string file = value_to_charp(argv[0]);
        std::string key = value_to_charp(argv[1]);
        {
            ZLN_TRACE("RUZU_calls::dll_call_get_image_data", 0, 0);
            trace("image name: %s", file);
        }
        cl_ximage image(file);
        if (!image.is_valid()) {
            ZLN_TRACE("RUZU_calls::dll_call_get_image_data", 2, 0);
            // The load note decides the wording: an empty one is reported as a missing file, any
            // other text is passed on as the reason the read failed.
            if (image.load_note().empty()) trace("Image not found: %s", file);
            else trace("Image not read: %s: %s", file, image.load_note());
            return Qnil;
        }
        if (!image.load_note().empty()) {
            // A metafile cut by its limits: its size is still the picture's.
            ZLN_TRACE("RUZU_calls::dll_call_get_image_data", 1, 0);
            trace("Image read in part: %s: %s", file, image.load_note());
        }
        auto width = static_cast<unsigned>(image.width());
        auto height = static_cast<unsigned>(image.height());
        if (key == "width") return UINT2NUM(width);
        if (key == "height") return UINT2NUM(height);
        if (key == "height_to_width") return DBL2NUM(static_cast<double>(height) / width);
        return Qnil;
    });
}

}  // namespace zln
