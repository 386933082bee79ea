// The Ruby methods that prepare photographed textures for materials: evening out a left-to-right
// lighting gradient, and making a texture whose opposite edges meet without a seam.
#include <cmath>
#include <string>
#include <vector>

#include "extension/image_operations/image_operations.h"
#include "platform/gfx/win_types.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/text/hls_color.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln {
namespace {

// Corrects photographed textures in two independent ways, each loading a picture, computing a new
// one and saving it. The lighting correction averages lightness per column, fits a straight line
// through the averages and then shifts each column against that slope, so all columns must be
// measured before any is changed. The seamless texture blends the picture with a copy of itself
// moved by half its size, using a mask that favours the middle of each. The Ruby entry points at
// the end only unpack arguments and turn the result into a Ruby value.
constexpr int texture_traced_row = 5;

// The low byte of the packed result is the lightness, so the value lies in 0..255.
int lightness_of(COLORREF color) { return color_to_hls(&color) & 0xFF; }

// The least-squares slope of avg over the column indices; 0 for a single column, which has no slope.
double illumination_slope(const std::vector<double>& avg, double& sum_x, double& sum_avg) {
    // The sums go back to the caller, which needs them for the intercept. For averages 100, 110,
    // 120 they are 3 and 330, and the slope is (-100 + 120) / 2 = 10.
    const int width = static_cast<int>(avg.size());
    sum_x = 0;
    sum_avg = 0;
    for (int x = 0; x < width; ++x) {
        sum_x += x;
        sum_avg += avg[x];
    }
    const double mean = sum_x / width;
    double numerator = 0, denominator = 0;
    for (int x = 0; x < width; ++x) {
        // The averages need no centring of their own: the offsets x - mean add up to 0, so
        // subtracting a constant from avg would not change the numerator.
        numerator += (x - mean) * avg[x];
        denominator += (x - mean) * (x - mean);
    }
    return denominator > 0 ? numerator / denominator : 0.0;
}

bool adjust_illumination(const std::string& input_path, const std::string& output_path) {
    const char* traced_name = "RUZU_calls::dll_call_adjust_illumination";
    ZLN_TRACE(traced_name, 0, 0);
    cl_fast_image input;
    if (!load_image(input, input_path))
        return report_image_error(traced_name, "Could not create load image : %s", input_path);
    const int width = input.GetWidth(), height = input.GetHeight();
    std::vector<double> avg(width);
    for (int x = 0; x < width; ++x) {
        double sum = 0;
        for (int y = 0; y < height; ++y) {
            COLORREF color = input.get_pixel(x, y);
            int lightness = lightness_of(color);
            // Only one row is traced per column, to keep the trace readable in size; a picture
            // with fewer than six rows traces no pixels here.
            if (y == texture_traced_row) trace("%d, %d col: %#x lum: %d", x, y, color, lightness);
            sum += lightness;
        }
        avg[x] = sum / height;
        trace("%d ave: %g", x, avg[x]);
    }
    double sum_x = 0, sum_avg = 0;
    const double slope = illumination_slope(avg, sum_x, sum_avg);
    // The intercept is only traced; the correction below needs the slope alone. The averages 100,
    // 110, 120 give (330 - 10 * 3) / 3 = 100.
    const double intercept = (sum_avg - slope * sum_x) / width;
    trace("sx_horz: %g sy_horz: %g slope: %g intercept: %g", sum_x, sum_avg, slope, intercept);

    // Alpha is carried over only from inputs above 24 bits; others get a 24-bit output without it.
    const bool with_alpha = input.GetBPP() > 24;
    cl_fast_image output;
    if (with_alpha)
        create_alpha_output(output, width, height);
    else
        create_output(output, width, height, 24);
    for (int x = 0; x < width; ++x) {
        // Columns left of the middle move against the slope one way and those right of it the
        // other. With width 3 and slope 10 the corrections are 15, 5 and -5, which bring averages
        // of 100, 110 and 120 all to 115.
        const double correction = (width * 0.5 - x) * slope;
        trace("IX: %d xadd: %g", x, correction);
        for (int y = 0; y < height; ++y) {
            COLORREF color = input.get_pixel(x, y);
            const int hls = color_to_hls(&color);
            const int hue = (hls >> 16) & 0xFF, saturation = (hls >> 8) & 0xFF, lightness = hls & 0xFF;
            // Rounds to the nearest whole number, with an exact half going down: 114.5 becomes
            // 114. Using floor keeps this right for negative sums too, which a plain cast would
            // pull toward zero.
            int corrected = static_cast<int>(std::floor(lightness + correction + 0.49999));
            // The limit also protects the packing below, where a value outside one byte would
            // spill beyond its field.
            corrected = corrected < 0 ? 0 : corrected > 255 ? 255 : corrected;
            // Lightness goes into the high byte and hue into the low one, the reverse of the
            // layout unpacked from color_to_hls above, so the two packed forms cannot be
            // exchanged.
            const int packed = (corrected << 16) | (saturation << 8) | hue;
            const int rgb = hls_to_color(&packed);
            output.set_pixel_rgb(x, y, static_cast<std::uint32_t>(rgb));
            if (with_alpha) output.set_alpha(x, y, input.get_alpha(x, y));
            if (y == texture_traced_row)
                trace("%d, %d col: %#x HSL: %d, %d, %d xadd: %.1f LUM2: %d col2: %#x", x, y, color, hue, saturation,
                      lightness, correction, corrected, rgb);
        }
    }
    // The format is fixed to PNG, which can hold the alpha channel, instead of following the
    // path's extension.
    if (!save_image(output, output_path, image_save_format::png))
        return report_image_error(traced_name, "Cannot save trimmed Alpha Image: %s", output_path);
    return true;
}

void set_grey(cl_fast_image& image, int x, int y, int value) { image.set_pixel_rgb_parts(x, y, value, value, value); }

// The weight of the input texture at each pixel: built in one quadrant and mirrored into the others, at
// least 1 everywhere so that two weights never sum to 0.
void make_tileable_mask(cl_fast_image& mask, int work_width, int work_height, bool radial) {
    // Both sizes must be even and at least 2: the halves are divisors below, and the four mirrored
    // quadrants then cover each pixel exactly once.
    const int hw = work_width / 2, hh = work_height / 2;
    create_output(mask, work_width, work_height, 24);
    for (int x = 0; x < hw; ++x)
        for (int y = 0; y < hh; ++y) {
            double t;
            if (radial) {
                const double dx = x - hw, dy = y - hh;
                // Distances are relative to the full sizes, so t reaches only about 0.354 at a
                // corner, where the grey is 164. The radial mask therefore never comes near 0.
                t = 0.5 * std::sqrt(dx * dx / (double(work_width) * work_width) +
                                    dy * dy / (double(work_height) * work_height));
            } else {
                // The nearer border decides, in proportion to the half size. With hw and hh of
                // 100, pixel (50, 80) has t = max(0.5, 0.2) and a grey of 127; on the border t is
                // 1.
                t = std::max(double(hw - x) / hw, double(hh - y) / hh);
            }
            double value = 255 - 255 * t;
            value = value < 1 ? 1 : value > 255 ? 255 : value;
            const int grey = static_cast<int>(value);
            set_grey(mask, x, y, grey);
            set_grey(mask, x, work_height - 1 - y, grey);
            set_grey(mask, work_width - 1 - x, y, grey);
            set_grey(mask, work_width - 1 - x, work_height - 1 - y, grey);
        }
}

bool make_tileable(const std::string& input_path, const std::string& output_path, const std::string& mode) {
    const char* traced_name = "RUZU_calls::dll_call_make_tileable";
    // Any mode text other than "r" selects the linear mask.
    const bool radial = mode == "r";
    cl_fast_image input;
    if (!load_image(input, input_path)) return report_image_error(traced_name, "Could not load image: %s", input_path);
    // An odd last column or row is dropped, so 101 becomes 100. Only with an even size does moving
    // by half twice lead back to the start, which the mask lookup in the blend relies on.
    const int work_width = input.GetWidth() / 2 * 2, work_height = input.GetHeight() / 2 * 2;
    // A side of one pixel rounds down to 0 and would make the divisions and remainders below
    // divide by zero.
    if (work_width < 2 || work_height < 2)
        return report_image_error(traced_name, "Image too small to make tileable: %s", input_path);
    const int hw = work_width / 2, hh = work_height / 2;
    // Work files go to the temporary folder, never the process's current folder.
    const std::string temp = get_temporary_directory();
    const std::string prefix = radial ? "radial" : "linear";

    cl_fast_image shifted;
    create_output(shifted, work_width, work_height, 24);
    // The move wraps around, so the input's middle columns hw - 1 and hw land on the right and
    // left borders. Opposite borders of the moved copy are thus neighbours in the input and join
    // without a seam, while the input's own borders meet in its middle.
    for (int y = 0; y < work_height; ++y)
        for (int x = 0; x < work_width; ++x)
            shifted.set_pixel((x + hw) % work_width, (y + hh) % work_height, input.get_pixel(x, y));
    // The work pictures are not read back, and the results of saving them are ignored; only the
    // final save affects the answer.
    save_image(shifted, temp + "diagonal.png", image_save_format::by_extension);

    cl_fast_image mask;
    make_tileable_mask(mask, work_width, work_height, radial);
    save_image(mask, temp + prefix + "_mask.png", image_save_format::by_extension);

    cl_fast_image output, merge1, merge2;
    create_output(output, work_width, work_height, 24);
    create_output(merge1, work_width, work_height, 24);
    create_output(merge2, work_width, work_height, 24);
    for (int y = 0; y < work_height; ++y)
        for (int x = 0; x < work_width; ++x) {
            const int a = GetRValue(mask.get_pixel(x, y));
            // This is the mask value at the place the moved pixel came from. In linear mode with
            // hw and hh of 100, corner (0, 0) has a = 1 and b = 252, so the moved copy supplies
            // 252 of 253 parts there.
            const int b = GetRValue(mask.get_pixel((x + hw) % work_width, (y + hh) % work_height));
            const COLORREF own = input.get_pixel(x, y), moved = shifted.get_pixel(x, y);
            const double own_share = double(a) / (a + b), moved_share = double(b) / (a + b);
            auto blend = [&](int first, int second) {
                // The shares add up to 1, so the result stays within the range of the two channels
                // and needs no limit; the fraction is cut off.
                return static_cast<int>(first * own_share + second * moved_share);
            };
            output.set_pixel(x, y, RGB(blend(GetRValue(own), GetRValue(moved)), blend(GetGValue(own), GetGValue(moved)),
                                       blend(GetBValue(own), GetBValue(moved))));
            // These two pictures show what each source contributes, using the red channel alone;
            // the output does not depend on them.
            set_grey(merge1, x, y, static_cast<int>(GetRValue(own) * own_share));
            set_grey(merge2, x, y, static_cast<int>(GetRValue(moved) * moved_share));
        }
    save_image(merge1, temp + prefix + "_merge1.png", image_save_format::by_extension);
    save_image(merge2, temp + prefix + "_merge2.png", image_save_format::by_extension);
    if (!save_image(output, output_path, image_save_format::by_extension))
        return report_image_error(traced_name, "Could not save image: %s", output_path);
    return true;
}

}  // namespace

VALUE dll_call_adjust_illumination(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_adjust_illumination", {
        std::string input_path = value_to_charp(argv[0]), output_path = value_to_charp(argv[1]);
        return bool_to_value(adjust_illumination(input_path, output_path));
    });
}

VALUE dll_call_make_tileable(VALUE, const VALUE* argv) {
    // The mode is the third argument, so argv must hold at least three values; no count is checked
    // here.
    return ZLN_FRAMED("RUZU_calls::dll_call_make_tileable", {
        std::string input_path = value_to_CString(argv[0]), output_path = value_to_CString(argv[1]);
        std::string mode = value_to_CString(argv[2]);
        return bool_to_value(make_tileable(input_path, output_path, mode));
    });
}

}  // namespace zln
