// The Ruby method that copies an image by one of three pixel-access methods, to compare their speed in
// the trace: the cached accessor, raw pixel memory, and the platform image class's pixel calls.
#include <string>

#include "extension/image_operations/image_operations.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln {
namespace {

constexpr const char* traced_name = "Tarnplan_calls::dll_call_test_image";

// Blue, green and red straight between the two images' memory; each image is addressed with its own
// bytes per pixel, since the input may have 24 bits and the output has 32.
void copy_raw_bytes(cl_fast_image& input, cl_fast_image& output) {
    const int in_bytes = input.GetBPP() / 8, out_bytes = output.GetBPP() / 8;
    std::uint8_t* in_bits = input.GetBits();
    std::uint8_t* out_bits = output.GetBits();
    for (int y = 0; y < input.GetHeight(); ++y)
        for (int x = 0; x < input.GetWidth(); ++x) {
            const std::uint8_t* from = in_bits + static_cast<std::ptrdiff_t>(y) * input.GetPitch() + x * in_bytes;
            std::uint8_t* to = out_bits + static_cast<std::ptrdiff_t>(y) * output.GetPitch() + x * out_bytes;
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
}

void copy_by_mode(cl_fast_image& input, cl_fast_image& output, int mode) {
    const int width = input.GetWidth(), height = input.GetHeight();
    switch (mode) {
        case 1:
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) output.set_pixel(x, y, input.get_pixel(x, y));
            break;
        case 2:
            copy_raw_bytes(input, output);
            break;
        case 3:
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) output.CImage::SetPixel(x, y, input.CImage::GetPixel(x, y));
            break;
        default:
            break;
    }
}

bool test_image(const std::string& input_path, const std::string& output_path, int mode) {
    cl_fast_image input;
    if (!load_image(input, input_path)) return report_image_error(traced_name, "Could not load image: %s", input_path);
    const int width = input.GetWidth(), height = input.GetHeight();
    cl_fast_image output;
    // The alpha bytes stay 0: only the colours are copied.
    create_alpha_output(output, width, height);
    {
        ZLN_TRACE(traced_name, 0, 0);
        trace("START MODE: %d %d,%d", mode, width, height);
    }
    copy_by_mode(input, output, mode);
    {
        ZLN_TRACE(traced_name, 0, 0);
        trace("END MODE: %d %d,%d", mode, width, height);
    }
    if (!save_image(output, output_path, image_save_format::by_extension))
        return report_image_error(traced_name, "Could not save image: %s", output_path);
    return true;
}

}  // namespace

VALUE dll_call_test_image(VALUE, const VALUE* argv) {
    return ZLN_FRAMED(traced_name, {
        std::string input_path = value_to_charp(argv[0]), output_path = value_to_charp(argv[1]);
        int mode = cl_ruby::value_to_int(argv[2]);
        return bool_to_value(test_image(input_path, output_path, mode));
    });
}

}  // namespace zln
