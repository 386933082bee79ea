// The Ruby methods that cut an image down to its used area, and the one that measures that area.
#include <algorithm>
#include <string>

#include "extension/image_operations/image_operations.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/call_core/ruby_out_arguments.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln {
namespace {

// Loads an image that must have at least one pixel; the two failures have texts of their own.
bool load_measured_image(const char* traced_name, cl_fast_image& image, const std::string& path) {
    if (image.Load(path) < 0) return report_image_error(traced_name, "Could not load image: %s", path);
    // A load can succeed and still leave no pixels; refusing that here lets both callers scan for
    // content straight away. The text differs from the one above only by the blank before the
    // colon, which tells the two failures apart in a trace.
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return report_image_error(traced_name, "Could not load image : %s", path);
    return true;
}

// Shared by trim_image and get_image_size, so the area one reports is the area the other cuts. The
// comparison is exact: a pixel even slightly off image_white counts as content.
content_box find_non_white_box(cl_fast_image& image) {
    return find_content_box(image.GetWidth(), image.GetHeight(),
                            [&](int x, int y) { return image.get_pixel(x, y) != image_white; });
}

// Content is judged by alpha alone: a white pixel with alpha 1 stretches the box, a coloured one
// with alpha 0 does not.
bool trim_alpha(const std::string& input_path, const std::string& output_path) {
    const char* traced_name = "RUZU_calls::dll_call_trim_alpha";
    cl_fast_image input;
    if (!load_image(input, input_path))
        return report_image_error(traced_name, "Could not create load image : %s", input_path);
    content_box box = find_content_box(input.GetWidth(), input.GetHeight(),
                                       [&](int x, int y) { return input.get_alpha(x, y) != 0; });
    // The box is empty when no pixel has any alpha. Leaving before the output is made means no
    // file is written for such an image.
    if (box.is_empty()) return report_nothing_to_trim(traced_name, input_path);
    cl_fast_image output;
    // The copy needs 32 bits and an alpha channel, or the transparency that was just measured
    // would be lost.
    copy_box(input, box, output, 32, CImage::createAlphaChannel);
    // PNG is asked for whatever the extension of the output path, because it can store the alpha
    // channel.
    if (!save_trimmed_image(output, output_path, image_save_format::png))
        return report_image_error(traced_name, "Cannot save trimmed Alpha Image: %s", output_path);
    return true;
}

bool trim_image(const std::string& input_path, const std::string& output_path) {
    const char* traced_name = "RUZU_calls::dll_call_trim_image";
    cl_fast_image input;
    if (!load_measured_image(traced_name, input, input_path)) return false;
    content_box box = find_non_white_box(input);
    if (box.is_empty()) return report_nothing_to_trim(traced_name, input_path);
    cl_fast_image output;
    // At least 24 bits: an 8-bit picture is copied at 24, so the result needs no palette, while a
    // 32-bit one stays at 32.
    copy_box(input, box, output, std::max(24, input.GetBPP()));
    if (!save_trimmed_image(output, output_path, image_save_format::by_extension))
        return report_image_error(traced_name, "Could not save image: %s", output_path);
    return true;
}

// The image cut to the area where the reference rendering differs from its background, the colour of
// the reference's top-left pixel.
bool trim_image2(const std::string& image_path, const std::string& reference_path, const std::string& output_path) {
    const char* traced_name = "Tarnplan_calls::dll_call_trim_image2";
    cl_fast_image image, reference;
    if (!load_image(image, image_path)) return report_image_error(traced_name, "Could not load image: %s", image_path);
    if (!load_image(reference, reference_path))
        return report_image_error(traced_name, "Could not load image: %s", reference_path);
    const COLORREF background = reference.get_pixel(0, 0);
    content_box box = find_content_box(reference.GetWidth(), reference.GetHeight(),
                                       [&](int x, int y) { return reference.get_pixel(x, y) != background; });
    if (box.is_empty()) return report_nothing_to_trim(traced_name, image_path);
    // The box is measured on the reference but cut from the image, so its last column and row must
    // exist there. With xmax 99 a width of 99 is refused and 100 passes; a larger image passes
    // too.
    if (image.GetWidth() <= box.xmax || image.GetHeight() <= box.ymax)
        return report_image_error(traced_name, "Image sizes do not match");
    cl_fast_image output;
    copy_box(image, box, output, 24);
    if (!save_trimmed_image(output, output_path, image_save_format::by_extension))
        return report_image_error(traced_name, "Could not save image: %s", output_path);
    return true;
}

bool get_image_size(const std::string& path, VALUE object) {
    const char* traced_name = "RUZU_calls::dll_call_get_image_size";
    cl_fast_image image;
    if (!load_measured_image(traced_name, image, path)) return false;
    const int width = image.GetWidth(), height = image.GetHeight();
    // An all-white image keeps the box's start values as its answer.
    content_box box = find_non_white_box(image);
    {
        ZLN_TRACE(traced_name, 0, 0);
        trace("SIZE: %d, %d MIN: %d, %d MAX: %d, %d", width, height, box.xmin, box.ymin, box.xmax, box.ymax);
    }
    // The members are set only after loading and measuring, so a failed load leaves the object as
    // it was. The six names must match the list checked in dll_call_get_image_size.
    cl_ruby::set_class_member_int(object, "width", width);
    cl_ruby::set_class_member_int(object, "height", height);
    cl_ruby::set_class_member_int(object, "xmin", box.xmin);
    cl_ruby::set_class_member_int(object, "ymin", box.ymin);
    cl_ruby::set_class_member_int(object, "xmax", box.xmax);
    cl_ruby::set_class_member_int(object, "ymax", box.ymax);
    return true;
}

}  // namespace

// No argument count comes with argv, so the caller must pass at least the two paths, input first.
VALUE dll_call_trim_alpha(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_trim_alpha", {
        std::string input_path = value_to_charp(argv[0]), output_path = value_to_charp(argv[1]);
        return bool_to_value(trim_alpha(input_path, output_path));
    });
}

VALUE dll_call_trim_image(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_trim_image", {
        std::string input_path = value_to_charp(argv[0]), output_path = value_to_charp(argv[1]);
        return bool_to_value(trim_image(input_path, output_path));
    });
}

// Reads three paths: the image to cut, the reference that gives the area, and the output.
VALUE dll_call_trim_image2(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_trim_image2", {
        std::string image_path = value_to_charp(argv[0]), reference_path = value_to_charp(argv[1]);
        std::string output_path = value_to_charp(argv[2]);
        return bool_to_value(trim_image2(image_path, reference_path, output_path));
    });
}

// The object is checked for all six members before the image is loaded, so the check comes before
// any measuring work.
VALUE dll_call_get_image_size(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_get_image_size", {
        check_object_to_fill(argv[1], "object", {"width", "height", "xmin", "ymin", "xmax", "ymax"});
        return bool_to_value(get_image_size(value_to_charp(argv[0]), argv[1]));
    });
}

}  // namespace zln
