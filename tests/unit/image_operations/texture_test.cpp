// The texture operations: the illumination correction and tileable textures, judged on their output files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "extension/image_operations/image_operations.h"
#include "platform/gfx/win_types.h"
#include "ruby_code.h"
#include "trace_capture.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/text/hls_color.h"

namespace zln {
namespace {

using zln_test::call_method;

// The lightness is the lowest byte of the packed result, 0 to 255. For a grey it equals the grey
// value to within 1, which the expectations below rely on.
int lightness(COLORREF color) { return color_to_hls(&color) & 0xFF; }

// Makes a test picture from a colour function and returns its path, so that the call can stand
// where an input path is needed. An alpha function belongs with a depth of 32, the one case where
// the picture is created with an alpha channel.
std::string write_image(const std::string& path, int width, int height, int bpp,
                        const std::function<COLORREF(int, int)>& color,
                        const std::function<int(int, int)>& alpha = nullptr) {
    cl_fast_image image;
    if (bpp == 32)
        create_alpha_output(image, width, height);
    else
        create_output(image, width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            image.set_pixel(x, y, color(x, y));
            if (alpha) image.set_alpha(x, y, alpha(x, y));
        }
    EXPECT_TRUE(save_image(image, path, image_save_format::png));
    return path;
}

// The value must lie in 0 to 255, because RGB keeps only the low byte of each channel. The
// steepest ramp here ends at 16 * 15 = 240.
COLORREF grey(int v) { return RGB(v, v, v); }

// The least-squares slope of the column means of lightness.
double fitted_slope(cl_fast_image& image) {
    const int w = image.GetWidth(), h = image.GetHeight();
    double mean_x = (w - 1) / 2.0, num = 0, den = 0;
    for (int x = 0; x < w; ++x) {
        double avg = 0;
        for (int y = 0; y < h; ++y) avg += lightness(image.get_pixel(x, y));
        avg /= h;
        // The average needs no centring of its own: the distances x - mean_x add up to 0, so a
        // constant in the averages drops out.
        num += (x - mean_x) * avg;
        den += (x - mean_x) * (x - mean_x);
    }
    // A picture one pixel wide has no spread in x, which leaves den at 0.
    return den > 0 ? num / den : 0;
}

// Every illuminate call writes to the same out path, so output() reads the latest result, and an
// earlier file stays there until it is removed. The path is made from the tree, which must be
// declared before it.
struct texture_files {
    zln_test::trace_capture traces;
    zln_test::temp_tree tree;
    std::string out = tree.path("out.png");

    VALUE illuminate(const std::string& input) {
        zln_test::method_call call = call_method(dll_call_adjust_illumination, {zln_test::ruby_string(input), zln_test::ruby_string(out)});
        EXPECT_FALSE(call.raised);
        return call.result;
    }
    // Loads the saved file afresh, so the checks cover the saving as well as the correction.
    cl_fast_image output() {
        cl_fast_image image;
        EXPECT_TRUE(load_image(image, out));
        return image;
    }
};

// Each column x is moved by slope * (W / 2 - x). The ramp runs from 40 to 200 with slope 8, so
// column 0 gains 8 * 10.5 = 84 and column 20 loses 8 * 9.5 = 76; both end at 124, as does column
// 10 with its gain of 4.
TEST(adjust_illumination, flattens_a_ramp_around_its_middle_column) {
    texture_files f;
    const std::string ramp = write_image(f.tree.path("ramp.png"), 21, 8, 24, [](int x, int) { return grey(40 + 8 * x); });
    EXPECT_EQ(f.illuminate(ramp), Qtrue);
    cl_fast_image out = f.output();
    ASSERT_EQ(out.GetWidth(), 21);
    EXPECT_EQ(out.GetBPP(), 24);
    EXPECT_NEAR(fitted_slope(out), 0.0, 0.5);
    // The middle column (W * 0.5 - x = 0 at x = 10.5, so columns 10 and 11 move by half a step each way).
    EXPECT_NEAR(lightness(out.get_pixel(10, 3)), 40 + 8 * 10 + 4, 1);
    EXPECT_GT(lightness(out.get_pixel(0, 3)), 40 + 40);
    EXPECT_LT(lightness(out.get_pixel(20, 3)), 40 + 8 * 20 - 40);
    EXPECT_TRUE(f.traces.has_line("slope: 8 "));
}

TEST(adjust_illumination, uniform_narrow_steep_and_alpha_inputs) {
    texture_files f;
    // Uniform: unchanged within the colour conversion's rounding.
    const std::string uniform = write_image(f.tree.path("u.png"), 9, 7, 24, [](int x, int y) {
        // The colour is the same everywhere; the term with 0 merely uses the parameters.
        return RGB(180, 90 + 0 * x * y, 40);
    });
    EXPECT_EQ(f.illuminate(uniform), Qtrue);
    cl_fast_image out = f.output();
    for (int x : {0, 4, 8}) {
        COLORREF c = out.get_pixel(x, 3);
        EXPECT_NEAR(GetRValue(c), 180, 2);
        EXPECT_NEAR(GetGValue(c), 90, 2);
        EXPECT_NEAR(GetBValue(c), 40, 2);
    }
    // One pixel wide: no slope, nothing divided by zero.
    const std::string narrow = write_image(f.tree.path("n.png"), 1, 6, 24, [](int, int y) { return grey(30 * y); });
    EXPECT_EQ(f.illuminate(narrow), Qtrue);
    out = f.output();
    // The correction depends on the column alone, so the differences between rows survive.
    for (int y = 0; y < 6; ++y) EXPECT_NEAR(lightness(out.get_pixel(0, y)), 30 * y, 1);
    // A white row over a steep ramp: the left columns brighten past 255 and stop there.
    const std::string steep = write_image(f.tree.path("s.png"), 16, 2, 24,
                                          [](int x, int y) { return y == 0 ? grey(255) : grey(16 * x); });
    EXPECT_EQ(f.illuminate(steep), Qtrue);
    out = f.output();
    // The column means rise by 8, half the ramp's 16, because the white row is constant. Column 0
    // therefore gains 8 * 8 = 64: white would reach 319, which wraps to 63 if it is not capped,
    // and the black pixel below it becomes about 64.
    EXPECT_EQ(lightness(out.get_pixel(0, 0)), 255);
    EXPECT_GT(lightness(out.get_pixel(0, 1)), 50);
    // 32-bit input: the alphas are copied.
    const std::string with_alpha = write_image(
        f.tree.path("a.png"), 6, 4, 32, [](int x, int) { return grey(60 + 20 * x); }, [](int x, int y) { return 10 * x + 40 * y; });
    EXPECT_EQ(f.illuminate(with_alpha), Qtrue);
    out = f.output();
    EXPECT_EQ(out.GetBPP(), 32);
    // The alphas run from 0 to 170, so transparent and partly transparent pixels are both covered.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(out.get_alpha(x, y), 10 * x + 40 * y);
    // A missing input is reported and writes nothing.
    std::filesystem::remove(f.out);
    // The output of the previous step was removed just before, otherwise the check that no file
    // exists would find that one.
    EXPECT_EQ(f.illuminate(f.tree.path("none.png")), Qfalse);
    EXPECT_EQ(f.traces.error_kind("Could not create load image : "), 2);
    EXPECT_FALSE(std::filesystem::exists(f.out));
}

VALUE tileable(const std::string& in, const std::string& out, const char* mode) {
    zln_test::method_call call = call_method(dll_call_make_tileable, {zln_test::ruby_string(in), zln_test::ruby_string(out), zln_test::ruby_string(mode)});
    EXPECT_FALSE(call.raised);
    return call.result;
}

// Reads red alone, which is enough for a grey picture, and loads the file anew on each call.
int grey_at(const std::string& path, int x, int y) {
    cl_fast_image image;
    EXPECT_TRUE(load_image(image, path));
    return GetRValue(image.get_pixel(x, y));
}

// The step in red across the wrap: between the last and first column and the last and first row.
double seam(cl_fast_image& image) {
    // The sum runs over h row ends and w column ends, so dividing by w + h gives the mean step.
    // The 101 x 75 ramp below steps by 100 across each row and 74 down each column: (75 * 100 +
    // 101 * 74) / 176, about 85.
    const int w = image.GetWidth(), h = image.GetHeight();
    double sum = 0;
    for (int y = 0; y < h; ++y) sum += std::abs(GetRValue(image.get_pixel(w - 1, y)) - GetRValue(image.get_pixel(0, y)));
    for (int x = 0; x < w; ++x) sum += std::abs(GetRValue(image.get_pixel(x, h - 1)) - GetRValue(image.get_pixel(x, 0)));
    return sum / (w + h);
}

// An odd size is rounded down to even, 101 x 75 to 100 x 74, so that the mask splits into four
// equal quadrants. Only mode "r" uses the radial mask here; the empty and the unknown mode behave
// like "l".
TEST(make_tileable, work_size_masks_and_seam) {
    texture_files f;
    // A ramp both ways: smooth inside, a hard step where it wraps.
    const std::string input =
        write_image(f.tree.path("t.png"), 101, 75, 24, [](int x, int y) { return grey(20 + x + y); });
    cl_fast_image original;
    ASSERT_TRUE(load_image(original, input));
    const std::string temp = get_temporary_directory();
    struct row {
        const char* mode;
        const char* mask;
        // A mask is dark at the border and bright in the middle. The point (49, 36) is the
        // innermost pixel of the top-left quadrant.
        int edge, corner, centre;  // at (0, 37), (0, 0) and (49, 36)
    } rows[] = {
        {"l", "linear_mask.png", 1, 1, 248},
        {"", "linear_mask.png", 1, 1, 248},
        {"x", "linear_mask.png", 1, 1, 248},
        {"r", "radial_mask.png", 191, 164, 252},
    };
    for (const row& r : rows) {
        // Removed in each round, so the result of the previous mode cannot pass for this one.
        std::filesystem::remove(f.out);
        EXPECT_EQ(tileable(input, f.out, r.mode), Qtrue) << r.mode;
        cl_fast_image out = f.output();
        EXPECT_EQ(out.GetWidth(), 100);
        EXPECT_EQ(out.GetHeight(), 74);
        // The name is appended directly, which needs the temporary folder's path to end in a
        // separator.
        const std::string mask = temp + r.mask;
        EXPECT_EQ(grey_at(mask, 0, 37), r.edge) << r.mode;
        EXPECT_EQ(grey_at(mask, 0, 0), r.corner) << r.mode;
        EXPECT_EQ(grey_at(mask, 49, 36), r.centre) << r.mode;
        // Mirrored into the other quadrants.
        EXPECT_EQ(grey_at(mask, 99, 73), r.corner) << r.mode;
        // The point (50, 37) is the innermost pixel of the bottom-right quadrant and mirrors (49,
        // 36).
        EXPECT_EQ(grey_at(mask, 50, 37), r.centre) << r.mode;
        EXPECT_LT(seam(out), seam(original) / 2) << r.mode;
    }
    for (const char* name : {"diagonal.png", "linear_merge1.png", "linear_merge2.png", "radial_merge1.png"})
        EXPECT_TRUE(std::filesystem::exists(temp + name)) << name;
    // No work file in the current folder.
    for (const char* name : {"linear_merge1.png", "linear_merge2.png", "radial_merge1.png", "radial_merge2.png"})
        EXPECT_FALSE(std::filesystem::exists(name)) << name;
}

TEST(make_tileable, refusals) {
    texture_files f;
    // A width of 1 rounded down to even leaves no column to work on.
    const std::string thin = write_image(f.tree.path("thin.png"), 1, 5, 24, [](int, int) { return grey(9); });
    EXPECT_EQ(tileable(thin, f.out, "l"), Qfalse);
    EXPECT_EQ(f.traces.error_kind("Image too small to make tileable: "), 2);
    EXPECT_FALSE(std::filesystem::exists(f.out));
    EXPECT_EQ(tileable(f.tree.path("none.png"), f.out, "l"), Qfalse);
    EXPECT_EQ(f.traces.error_kind("Could not load image: "), 2);
    // Four by four is large enough and loads well, so the missing folder of the output path is
    // what makes this call fail.
    const std::string fine = write_image(f.tree.path("fine.png"), 4, 4, 24, [](int, int) { return grey(9); });
    EXPECT_EQ(tileable(fine, f.tree.path("no/such/out.png"), "l"), Qfalse);
    EXPECT_EQ(f.traces.error_kind("Could not save image: "), 2);
}

}  // namespace
}  // namespace zln
