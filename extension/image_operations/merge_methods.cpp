// The Ruby methods that put two or more images together: an overlay with alpha over a base, a series of
// shadow renderings averaged, edges blended over a picture, and two renderings combined by a named rule.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "extension/image_operations/image_operations.h"
#include "extension/image_operations/image_pixel_rules.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "platform/gfx/win_types.h"

namespace zln {
namespace {

// Puts renderings together pixel by pixel and saves one image per call. Each Ruby method converts
// its arguments and hands them to a function that loads, paints and saves, and that stops at the
// first failure after reporting it. Unequal sizes are handled by operation: an overlay is blended
// over the common area, edges count as white beyond their own image, and the averaged series and
// the named combinations refuse. The output path's extension chooses the format, and the
// trimmed-image size is left alone.
bool merge_alpha_image(const std::string& base_path, const std::string& overlay_path, const std::string& output_path) {
    const char* traced_name = "RUZU_calls::dll_call_merge_alpha_image";
    cl_fast_image base, overlay;
    if (!load_image(base, base_path)) return report_image_error(traced_name, "Could not load image1: %s", base_path);
    if (!load_image(overlay, overlay_path))
        return report_image_error(traced_name, "Could not load image2: %s", overlay_path);
    // Only the area both images share, counted from the top-left, is blended; the rest of the base
    // is saved unchanged. A base of 800 x 600 with an overlay of 640 x 700 is blended over 640 x
    // 600.
    const int width = std::min(base.GetWidth(), overlay.GetWidth());
    const int height = std::min(base.GetHeight(), overlay.GetHeight());
    // The base changes in place; its own alpha bytes stay.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            base.set_pixel(x, y, blend_overlay(base.get_pixel(x, y), overlay.get_pixel(x, y), overlay.get_alpha(x, y)));
    if (!save_image(base, output_path, image_save_format::by_extension))
        return report_image_error(traced_name, "Could not save image: %s", output_path);
    return true;
}

// Channel totals of one pixel over the series.
struct cl_double_color {
    // Whole channel values add up exactly in a double, so nothing is rounded until the final
    // division.
    double red = 0, green = 0, blue = 0;
};

bool merge_images(const std::string& folder, int count, const std::string& output_path) {
    const char* traced_name = "Tarnplan_calls::dll_call_merge_images";
    // The count is the divisor of the averages, and the first image supplies the output size, so a
    // series of none has neither.
    if (count <= 0) return report_image_error(traced_name, "No shadow images to merge: %d", count);
    int width = 0, height = 0;
    std::vector<cl_double_color> sums;
    for (int i = 0; i < count; ++i) {
        // The number is padded to three digits: 0 reads Shadow000.png and 12 reads Shadow012.png.
        // The series must start at 0 without gaps, because one missing file ends the merge.
        std::string path = format("%s/Shadow%03d.png", folder, i);
        cl_fast_image image;
        if (!load_image(image, path)) return report_image_error(traced_name, "Could not load image: %s", path);
        if (i == 0) {
            width = image.GetWidth();
            height = image.GetHeight();
            // The first image fixes the size and zeroes the totals. Widening width before the
            // multiplication keeps the product out of int range limits.
            sums.assign(static_cast<std::size_t>(width) * height, {});
        } else if (image.GetWidth() != width || image.GetHeight() != height) {
            // The totals are laid out by the first image's width, so an image of another size
            // would be added to the wrong pixels or run past the end.
            return report_image_error(traced_name, "Image sizes do not match");
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                COLORREF c = image.get_pixel(x, y);
                // Rows follow one another: at width 100, pixel (3, 2) is element 203. The
                // averaging loop below must use the same formula.
                cl_double_color& sum = sums[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width];
                sum.red += GetRValue(c);
                sum.green += GetGValue(c);
                sum.blue += GetBValue(c);
            }
    }
    cl_fast_image output;
    create_output(output, width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const cl_double_color& sum = sums[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width];
            // Averages are cut off, not rounded: 100, 101 and 101 add up to 302, and 302 / 3 gives
            // 100.
            int red = channel_from(sum.red / count), green = channel_from(sum.green / count);
            int blue = channel_from(sum.blue / count);
            output.set_pixel_rgb_parts(x, y, red, green, blue);
            // One sample pixel is traced with its averages and raw totals. An image with ten or
            // fewer columns or rows has no such pixel and traces nothing.
            if (x == 10 && y == 10) {
                ZLN_TRACE(traced_name, 0, 0);
                trace("AVE (%d,%d)  %d,%d,%d  %g,%g,%g", x, y, red, green, blue, sum.red, sum.green, sum.blue);
            }
        }
    if (!save_image(output, output_path, image_save_format::by_extension))
        return report_image_error(traced_name, "Could not save image: %s", output_path);
    return true;
}

bool merge_edges(const std::string& image_path, const std::string& edge_path, const std::string& output_path,
                 double weight, int mode) {
    const char* traced_name = "Tarnplan_calls::dll_call_merge_edges";
    cl_fast_image image, edges;
    if (!load_image(image, image_path)) return report_image_error(traced_name, "Could not load image1: %s", image_path);
    if (!load_image(edges, edge_path)) return report_image_error(traced_name, "Could not load edge: %s", edge_path);
    cl_fast_image output;
    // The output has the picture's size and 24 bits, so any alpha in the picture is not carried
    // over.
    create_output(output, image.GetWidth(), image.GetHeight(), 24);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            COLORREF pixel = image.get_pixel(x, y);
            // Outside a smaller edge rendering there is no edge: white.
            COLORREF edge = edges.get_pixel_or_white(x, y);
            // Mode 1 draws every other pixel, a checkerboard that halves the edges' density.
            bool is_drawn = !is_near_white(edge) && (mode != 1 || (x + y) % 2 == 0);
            // Near-white edge pixels are skipped so that the white ground of the edge rendering
            // does not lighten the picture. In mode 1, (2, 4) may be drawn since 2 + 4 is even,
            // while (2, 3) keeps the picture. Weight 0 leaves the picture as it is and weight 1
            // puts the edge colour in its place.
            output.set_pixel(x, y, is_drawn ? blend_edge(pixel, edge, weight) : pixel);
        }
    if (!save_image(output, output_path, image_save_format::by_extension))
        return report_image_error(traced_name, "Could not save image: %s", output_path);
    return true;
}

// False after a reported failure, nil when the sizes differ.
VALUE combine_images(const std::string& name, const std::string& first_path, const std::string& second_path,
                     const std::string& output_path) {
    const char* traced_name = "Tarnplan_calls::dll_call_combine_images";
    std::optional<combine_operation> operation = find_combine_operation(name);
    // The name is checked before anything is loaded, so an unknown one costs no file access.
    if (!operation) return bool_to_value(report_image_error(traced_name, "combine images operation not known: %s", name));
    cl_fast_image first, second;
    if (!load_image(first, first_path))
        return bool_to_value(report_image_error(traced_name, "Could not load image: %s", first_path));
    if (!load_image(second, second_path))
        return bool_to_value(report_image_error(traced_name, "Could not load image: %s", second_path));
    if (first.GetWidth() != second.GetWidth() || first.GetHeight() != second.GetHeight()) {
        report_image_error(traced_name, "Image sizes do not match");
        // Answering nil rather than false lets the script tell a size mismatch from a load or save
        // failure.
        return Qnil;
    }
    cl_fast_image output;
    create_output(output, first.GetWidth(), first.GetHeight(), 24);
    // The order of the two images matters for every operation but the average: the others treat
    // the first as the picture and the second as what it is compared with or shaded by.
    for (int y = 0; y < first.GetHeight(); ++y)
        for (int x = 0; x < first.GetWidth(); ++x)
            output.set_pixel(x, y, combine_pixels(*operation, first.get_pixel(x, y), second.get_pixel(x, y)));
    if (!save_image(output, output_path, image_save_format::by_extension))
        return bool_to_value(report_image_error(traced_name, "Could not save image: %s", output_path));
    return Qtrue;
}

}  // namespace

VALUE dll_call_merge_alpha_image(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_merge_alpha_image", {
        std::string base_path = value_to_charp(argv[0]), overlay_path = value_to_charp(argv[1]);
        std::string output_path = value_to_charp(argv[2]);
        return bool_to_value(merge_alpha_image(base_path, overlay_path, output_path));
    });
}

// The third argument is not used.
VALUE dll_call_merge_images(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_merge_images", {
        std::string folder = value_to_charp(argv[0]);
        int count = cl_ruby::value_to_int(argv[1]);
        std::string output_path = value_to_charp(argv[3]);
        return bool_to_value(merge_images(folder, count, output_path));
    });
}

// Takes the picture, the edge rendering, the output path, the weight and the mode. The weight
// needs no check here, because blend_edge limits it to 0..1 and takes NaN as 0.
VALUE dll_call_merge_edges(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_merge_edges", {
        std::string image_path = value_to_charp(argv[0]), edge_path = value_to_charp(argv[1]);
        std::string output_path = value_to_charp(argv[2]);
        double weight = value_to_double(argv[3]);
        int mode = cl_ruby::value_to_int(argv[4]);
        return bool_to_value(merge_edges(image_path, edge_path, output_path, weight, mode));
    });
}

// The answer is passed on without bool_to_value, as combine_images already returns a Ruby value
// and one of its answers is nil.
VALUE dll_call_combine_images(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_combine_images", {
        std::string name = value_to_charp(argv[0]), first_path = value_to_charp(argv[1]);
        std::string second_path = value_to_charp(argv[2]), output_path = value_to_charp(argv[3]);
        return combine_images(name, first_path, second_path, output_path);
    });
}

}  // namespace zln
