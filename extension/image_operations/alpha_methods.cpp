// The Ruby methods that give a rendering an alpha channel: by a colour key with a tolerance, by an exact
// key, and from two renderings of the same view.
#include <string>

#include "extension/image_operations/image_operations.h"
#include "extension/image_operations/image_pixel_rules.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln {
namespace {

// Gives renderings an alpha channel and saves them as 32-bit PNG files. The two exact-key methods
// wrap their loaded images in a rule that maps a position to colour, alpha and content flag, and
// write_alpha_image paints and saves from that rule. The tolerance method goes through add_alpha
// instead, whose key may be replaced by the first pixel it reads. When trimming, both routes save
// through save_trimmed_image, so a successful call also changes the size later handed to the
// bump-map converter. An image without content pixels is an error when trimming, but is otherwise
// saved with alpha 0 throughout.
void set_alpha_pixel(cl_fast_image& image, int x, int y, const alpha_pixel& pixel) {
    image.set_pixel(x, y, pixel.color);
    image.set_alpha(x, y, pixel.alpha);
}

// Writes the image with alpha that the rule gives for every pixel position of a width x height
// rendering. With trim the output is the box of the content pixels, found in a first pass and filled in
// a second, so that no full-size copy is made.
template <class Rule>
bool write_alpha_image(const char* traced_name, int width, int height, bool trim, const std::string& input_path,
                       const std::string& output_path, Rule&& rule) {
    cl_fast_image output;
    if (!trim) {
        create_alpha_output(output, width, height);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) set_alpha_pixel(output, x, y, rule(x, y));
        if (!save_image(output, output_path, image_save_format::png))
            return report_image_error(traced_name, "Cannot save Alpha Image: %s", output_path);
        return true;
    }
    // The rule runs here for its content flag and again below for colour and alpha, so it must
    // give the same answer for the same position both times.
    content_box box = find_content_box(width, height, [&](int x, int y) { return rule(x, y).is_content; });
    // This must come before the output is created: an empty box still holds its start values, so
    // for a width of 800 its width() would be 0 - 799 + 1 = -798.
    if (box.is_empty()) return report_nothing_to_trim(traced_name, input_path);
    create_alpha_output(output, box.width(), box.height());
    // Both box edges belong to the content, hence <=. With xmin 10 and xmax 14 the output is 5
    // wide and column 14 lands in column 4.
    for (int x = box.xmin; x <= box.xmax; ++x)
        for (int y = box.ymin; y <= box.ymax; ++y) set_alpha_pixel(output, x - box.xmin, y - box.ymin, rule(x, y));
    // The size is recorded only once the file is written; after a failed save the previous trimmed
    // size stays in force.
    if (!save_trimmed_image(output, output_path, image_save_format::png))
        return report_image_error(traced_name, "Cannot save trimmed Alpha Image: %s", output_path);
    return true;
}

bool load_rendering(const char* traced_name, cl_fast_image& image, const std::string& path) {
    if (load_image(image, path)) return true;
    return report_image_error(traced_name, "Could not create load image : %s", path);
}

bool add_alpha(const std::string& input_path, const std::string& output_path, COLORREF key, bool key_from_corner,
               bool trim) {
    const char* traced_name = "Tarnplan_calls::dll_call_add_alpha";
    // The setting is a percentage: 10 becomes 10 * 255 / 100 + 1 = 26 levels per channel.
    int threshold = alpha_swap_threshold(get_global_int_value("ialpha_swap_tolerance", 0, 0));
    cl_fast_image input;
    if (!load_image(input, input_path))
        return report_image_error(traced_name, "Cannot load image: %s", input_path);
    const int width = input.GetWidth(), height = input.GetHeight();
    cl_fast_image output;
    create_alpha_output(output, width, height);
    // The box grows during the one painting pass, whether or not trim is asked for; only the
    // trimming branch reads it.
    content_box box(width, height);
    // The scan has to begin at (0, 0), because with key_from_corner that pixel sets the key for
    // every comparison after it.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            COLORREF pixel = input.get_pixel(x, y);
            // The corner's colour is the key, so the corner itself is always transparent.
            if (key_from_corner && x == 0 && y == 0) key = pixel;
            bool is_opaque = !is_within_key(pixel, key, threshold);
            // Transparent pixels keep their own colour here, unlike in alpha_from_key, which
            // stores alpha_key_fill for them.
            output.set_pixel(x, y, pixel);
            output.set_alpha(x, y, is_opaque ? 255 : 0);
            if (is_opaque) box.add(x, y);
        }
    if (!trim) {
        if (!save_image(output, output_path, image_save_format::png))
            return report_image_error(traced_name, "Could not save image: %s", output_path);
        return true;
    }
    if (box.is_empty()) return report_nothing_to_trim(traced_name, input_path);
    cl_fast_image trimmed;
    // The alpha flag does two things: it gives the trimmed image an alpha channel and makes
    // copy_box carry the alpha values over. Without it the cut-out would lose its transparency.
    copy_box(output, box, trimmed, 32, CImage::createAlphaChannel);
    if (!save_trimmed_image(trimmed, output_path, image_save_format::png))
        return report_image_error(traced_name, "Could not save image: %s", output_path);
    return true;
}

}  // namespace

VALUE dll_call_add_alpha(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_add_alpha", {
        std::string input_path = value_to_charp(argv[0]), output_path = value_to_charp(argv[1]);
        COLORREF key = value_to_COLORREF(argv[2]);
        bool key_from_corner = value_to_bool(argv[3]), trim = value_to_bool(argv[4]);
        return bool_to_value(add_alpha(input_path, output_path, key, key_from_corner, trim));
    });
}

// The trim flag comes before the key here, the reverse of dll_call_add_alpha. The key must match
// exactly: a pixel one level off in one channel stays opaque.
VALUE dll_call_make_alpha(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_make_alpha", {
        const char* traced_name = "RUZU_calls::dll_call_make_alpha";
        std::string input_path = value_to_charp(argv[0]), output_path = value_to_charp(argv[1]);
        bool trim = value_to_bool(argv[2]);
        COLORREF key = value_to_COLORREF(argv[3]);
        cl_fast_image input;
        if (!load_rendering(traced_name, input, input_path)) return Qfalse;
        auto rule = [&](int x, int y) { return alpha_from_key(input.get_pixel(x, y), key); };
        return bool_to_value(write_alpha_image(traced_name, input.GetWidth(), input.GetHeight(), trim, input_path,
                                               output_path, rule));
    });
}

// Takes the two input paths, the output path, the trim flag and the key. Both images must have the
// same size, since the rule reads them at the same position; a trimming error names the first
// path.
VALUE dll_call_make_alpha2(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_make_alpha2", {
        const char* traced_name = "RUZU_calls::dll_call_make_alpha2";
        std::string first_path = value_to_charp(argv[0]), second_path = value_to_charp(argv[1]);
        std::string output_path = value_to_charp(argv[2]);
        bool trim = value_to_bool(argv[3]);
        COLORREF key = value_to_COLORREF(argv[4]);
        cl_fast_image first, second;
        if (!load_rendering(traced_name, first, first_path) || !load_rendering(traced_name, second, second_path))
            return Qfalse;
        if (first.GetWidth() != second.GetWidth() || first.GetHeight() != second.GetHeight()) {
            report_image_error(traced_name, "Cannot create alpha image. Input images are not the same size");
            return Qfalse;
        }
        auto rule = [&](int x, int y) {
            // Only the first rendering is tested against the key, so a position that is key there
            // becomes transparent whatever the second one shows.
            return alpha_from_two_renderings(first.get_pixel(x, y), second.get_pixel(x, y), key);
        };
        return bool_to_value(write_alpha_image(traced_name, first.GetWidth(), first.GetHeight(), trim, first_path,
                                               output_path, rule));
    });
}

}  // namespace zln
