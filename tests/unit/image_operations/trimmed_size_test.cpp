// The trimmed-image size: recorded by every trimming method after its output was saved, and by nothing
// else.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "extension/image_operations/image_operations.h"
#include "platform/gfx/win_types.h"
#include "ruby_code.h"
#include "trace_capture.h"

namespace zln {
namespace {

using zln_test::call_method;

// A white picture with a block of colour at [x0, x1) x [y0, y1), saved as PNG.
std::string write_picture(const std::string& path, int width, int height, int x0, int y0, int x1, int y1) {
    cl_fast_image image(width, height, 24);
    // The block's right and bottom bounds are exclusive, so equal bounds give an empty block and a
    // wholly white picture.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.set_pixel(x, y, x >= x0 && x < x1 && y >= y0 && y < y1 ? RGB(9, 9, 9) : RGB(255, 255, 255));
    // Save answers with an HRESULT, where a negative value means failure.
    EXPECT_GE(image.Save(path, CImage::save_format::png), 0);
    return path;
}

// A pair lets one comparison cover width and height and print both on a mismatch.
std::pair<int, int> recorded() {
    trimmed_image_size size = get_trimmed_image_size();
    return {size.width, size.height};
}

// One test, in order: the size starts at 0 and each step depends on the ones before it.
TEST(trimmed_image_size, follows_each_trimmed_output_that_was_saved) {
    zln_test::trace_capture traces;
    zln_test::temp_tree tree;
    // The size is shared state outside the fixture objects, so this holds only while nothing
    // earlier in the process has recorded one.
    EXPECT_EQ(recorded(), std::pair(0, 0));
    const std::string picture = write_picture(tree.path("p.png"), 8, 6, 2, 1, 5, 3);  // box 3 x 2
    const std::string white = write_picture(tree.path("w.png"), 8, 6, 0, 0, 0, 0);
    // The folder "none" is not created, so saving to this path fails.
    const std::string unwritable = tree.path("none/out.png"), out = tree.path("out.png");
    const VALUE key = INT2NUM(static_cast<int>(RGB(255, 255, 255)));

    // The size of a step is what is recorded after it, which for steps that record nothing is the
    // value left by an earlier one. The sizes 3 x 2 and 8 x 6 alternate so that a wrong record
    // shows: the failed trim_alpha would have left 8 x 6, and make_alpha without trim would have
    // left 3 x 2. Key 0 is black, which a white picture does not contain, so trimming keeps the
    // full 8 x 6.
    struct step {
        const char* what;
        ruby_method_body body;
        std::vector<VALUE> argv;
        VALUE answer;
        std::pair<int, int> size;
    } steps[] = {
        {"trim_image", dll_call_trim_image, {zln_test::ruby_string(picture), zln_test::ruby_string(out)}, Qtrue, {3, 2}},
        {"nothing to trim", dll_call_trim_image, {zln_test::ruby_string(white), zln_test::ruby_string(out)}, Qfalse, {3, 2}},
        {"a failed save", dll_call_trim_alpha, {zln_test::ruby_string(picture), zln_test::ruby_string(unwritable)}, Qfalse, {3, 2}},
        {"trim_alpha of a picture without alpha", dll_call_trim_alpha, {zln_test::ruby_string(picture), zln_test::ruby_string(out)}, Qtrue, {8, 6}},
        {"make_alpha with trim", dll_call_make_alpha, {zln_test::ruby_string(picture), zln_test::ruby_string(out), Qtrue, key}, Qtrue, {3, 2}},
        {"add_alpha without trim", dll_call_add_alpha, {zln_test::ruby_string(white), zln_test::ruby_string(out), key, Qfalse, Qfalse}, Qtrue, {3, 2}},
        {"add_alpha with trim", dll_call_add_alpha, {zln_test::ruby_string(white), zln_test::ruby_string(out), INT2NUM(0), Qfalse, Qtrue}, Qtrue, {8, 6}},
        {"make_alpha without trim", dll_call_make_alpha, {zln_test::ruby_string(picture), zln_test::ruby_string(out), Qfalse, key}, Qtrue, {8, 6}},
        {"trim_image2", dll_call_trim_image2, {zln_test::ruby_string(white), zln_test::ruby_string(picture), zln_test::ruby_string(out)}, Qtrue, {3, 2}},
        {"add_alpha with trim again", dll_call_add_alpha, {zln_test::ruby_string(white), zln_test::ruby_string(out), INT2NUM(0), Qfalse, Qtrue}, Qtrue, {8, 6}},
        {"make_alpha2 with trim", dll_call_make_alpha2, {zln_test::ruby_string(picture), zln_test::ruby_string(picture), zln_test::ruby_string(out), Qtrue, key}, Qtrue, {3, 2}},
        {"merge_alpha_image is no trim", dll_call_merge_alpha_image, {zln_test::ruby_string(white), zln_test::ruby_string(white), zln_test::ruby_string(out)}, Qtrue, {3, 2}},
    };
    // The steps must run in table order, and a step added or moved changes what the following ones
    // should find.
    for (auto& s : steps) {
        // Each step starts without an output file, so none of them works on the result of another.
        std::filesystem::remove(out);
        zln_test::method_call call = call_method(s.body, s.argv);
        EXPECT_FALSE(call.raised) << s.what;
        EXPECT_EQ(call.result, s.answer) << s.what;
        EXPECT_EQ(recorded(), s.size) << s.what;
    }
    // Puts the shared size back to its starting value for tests that run later in the same
    // process.
    set_trimmed_image_size(0, 0);
}

}  // namespace
}  // namespace zln
