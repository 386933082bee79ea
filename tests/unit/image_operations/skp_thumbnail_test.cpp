// Thumbnails of model files saved as images: the provider's picture fitted and saved by the image
// path's extension; nothing written for a missing model, a missing thumbnail or an unknown format.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/image/image_codec.h"
#include "platform/image/model_thumbnail.h"
#include "ruby_code.h"
#include "trace_capture.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"

namespace zln {
namespace {

namespace pim = ::platform::image;

// Sets up a model file in a temporary tree, a fake thumbnail provider and a record of what that
// provider was asked. The tree is declared before the model because the model's path is made from
// it. The provider keeps a pointer to this object, so the object must stay in place and outlive
// it.
struct thumbnail_files {
    zln_test::trace_capture traces;
    zln_test::temp_tree tree;
    std::string model = tree.file("models/shed.skp", "model");
    // Counts over the whole life of the object and is not reset between saves.
    int asked = 0;
    pim::model_thumbnail_size asked_size;

    // The provider answers a 200 x 100 picture, or nothing.
    pim::scoped_model_thumbnail_provider provider(bool answers) {
        // The caller has to hold the returned object in a variable for as long as the fake should
        // answer.
        return pim::scoped_model_thumbnail_provider([this, answers](const std::string&, pim::model_thumbnail_size size,
                                                                    pim::pixel_image& out) {
            // Counted before the answer is chosen, so a refusal counts as a request too.
            ++asked;
            asked_size = size;
            if (!answers) return false;
            // The picture ignores the requested size, which leaves all fitting to the code under
            // test.
            out.create(200, 100, 24);
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 200; ++x) out.set_color(x, y, pim::rgb_quad{0, 0, 255, 0});
            return true;
        });
    }
    // Calls the Ruby method with both paths and the box the picture must fit, and hands back its
    // answer.
    VALUE save(const std::string& skp, const std::string& image, int width = 64, int height = 64) {
        zln_test::method_call call =
            zln_test::call_method(dll_call_get_skp_thumbnail, {zln_test::ruby_string(skp), zln_test::ruby_string(image), INT2NUM(width), INT2NUM(height)});
        EXPECT_FALSE(call.raised);
        return call.result;
    }
};

// The picture is scaled by the smaller of the two ratios, capped at 1. For 64 x 64 that is min(64
// / 200, 64 / 100) = 0.32, giving 64 x 32; for 50 x 10 it is 0.1, giving 20 x 10. The extension
// counts in either case.
TEST(skp_thumbnail, the_picture_is_fitted_never_enlarged_and_saved_in_the_format_of_the_extension) {
    thumbnail_files files;
    auto fake = files.provider(true);
    struct row {
        const char* name;
        int width, height;
        pim::image_format format;
        int saved_width, saved_height;
    } rows[] = {
        {"thumb.png", 64, 64, pim::image_format::png, 64, 32},
        {"thumb.JPG", 64, 64, pim::image_format::jpeg, 64, 32},
        {"big.bmp", 400, 400, pim::image_format::bmp, 200, 100},  // never enlarged
        {"tall.png", 50, 10, pim::image_format::png, 20, 10},
    };
    for (const row& r : rows) {
        const std::string out = files.tree.path(r.name);
        // The method answers false after a successful save as well, so only the written file can
        // tell success from failure.
        EXPECT_EQ(Qfalse, files.save(files.model, out, r.width, r.height)) << r.name;
        EXPECT_EQ(files.asked_size.width, r.width);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(pim::read_file(out, bytes)) << r.name;
        // The format is detected from the bytes, so a file with the right extension but another
        // format inside would fail.
        EXPECT_EQ(pim::detect_format(bytes), r.format) << r.name;
        pim::pixel_image saved;
        ASSERT_TRUE(pim::decode(bytes, r.format, saved)) << r.name;
        EXPECT_EQ(saved.width(), r.saved_width) << r.name;
        EXPECT_EQ(saved.height(), r.saved_height) << r.name;
    }
    EXPECT_TRUE(files.traces.has_line("get_skp_thumbnail sfile: shed.skp spath: " + files.tree.path("models")));
}

TEST(skp_thumbnail, nothing_is_written_for_a_missing_model_a_missing_thumbnail_or_a_path_without_extension) {
    thumbnail_files files;
    const std::string earlier = files.tree.file("earlier.png", "an earlier image");
    {
        auto fake = files.provider(true);
        const std::string missing = files.tree.path("models/gone.skp");
        EXPECT_EQ(Qfalse, files.save(missing, files.tree.path("missing.png")));
        // The model is looked for before the provider is asked.
        EXPECT_EQ(files.asked, 0);
        EXPECT_FALSE(std::filesystem::exists(files.tree.path("missing.png")));
        EXPECT_EQ(files.traces.error_kind("'Thumbnail file' does not exist: " + missing), 2);

        EXPECT_EQ(Qfalse, files.save(files.model, files.tree.path("no_extension")));
        EXPECT_EQ(Qfalse, files.save(files.model, files.tree.path("dot_last.")));
        // Both paths reached the provider, so a path without a usable extension is refused only
        // after the picture was fetched.
        EXPECT_EQ(files.asked, 2);
    }
    {
        auto none = files.provider(false);
        // Drops the traces of the saves above, so the error found below belongs to this one.
        files.traces.clear();
        EXPECT_EQ(Qfalse, files.save(files.model, earlier));
        EXPECT_EQ(files.traces.error_kind("pIExtract is NULL for: " + files.model), 4);
    }
    // A failed fetch must not even empty a file that already stands at the target path.
    EXPECT_EQ(zln_test::read_bytes(earlier), "an earlier image");
    std::vector<std::string> left;
    // Listing the folder also catches files left under names the test does not expect, such as
    // no_extension.
    for (const auto& entry : std::filesystem::directory_iterator(files.tree.root))
        left.push_back(entry.path().filename().string());
    // The directory iterator gives its entries in no fixed order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"earlier.png", "models"}));
}

}  // namespace
}  // namespace zln
