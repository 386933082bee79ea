// cl_fast_image::load_from_application: disk image or pack by date, packs only, bad members, the way
// to "comm", and a pack image standing the same way as the disk image.
#include <gtest/gtest.h>

#include "image_test_support.h"
#include "zln/foundation/image/application_images.h"
#include "zln/foundation/image/fast_image.h"

namespace {

using namespace image_test;
using zln::cl_fast_image;

// Bridges the two colour types: the patterns are rgb_quad, while get_pixel returns a COLORREF.
COLORREF colorref(rgb_quad c) { return ::platform::image::colorref_from_rgb(c); }

// The application "demo": a disk image and a pack holding other pictures under the same names.
struct demo_application : image_environment {
    // The disk image carries the later date (1'600'000'000 against 1'500'000'000), so a test that
    // changes nothing gets the p16 picture. The pack holds the colour picture under the same name,
    // which lets a test tell the source by looking at pixels.
    demo_application() {
        disk = place(fixture_path("p16.png"), "appl/demo/images/pattern.png", 1'600'000'000);
        pack = place(pack_fixture("demo_images.zpl"), "appl/demo/demo_images.zpl", 1'500'000'000);
        place(pack_fixture("comm_images.zpl"), "appl/comm/comm_images.zpl", 1'500'000'000);
        zln::get_image_pack_reader_reset();
    }
    std::string disk, pack;
};

// The size is compared first, so the loop never reads outside the image, where get_pixel would
// give white and raise a message box.
bool is_pattern(cl_fast_image& img, pattern p) {
    if (img.GetWidth() != pattern_width || img.GetHeight() != pattern_height) return false;
    for (int y = 0; y < pattern_height; ++y)
        for (int x = 0; x < pattern_width; ++x)
            if (img.get_pixel(x, y) != colorref(pattern_pixel(p, x, y))) return false;
    return true;
}

TEST(fast_image_application, the_newer_of_disk_image_and_pack_wins) {
    demo_application app;
    cl_fast_image img;
    ASSERT_TRUE(img.load_from_application("demo", "pattern.png", "", ""));
    EXPECT_TRUE(is_pattern(img, pattern::p16));  // disk image newer than the pack

    // Replaces the pack at the same path with a date of 1'700'000'000, now later than the disk
    // image. The test calls no reset of its own between the two loads, and the second load must
    // also replace the picture that img already holds.
    app.place(pack_fixture("demo_images.zpl"), "appl/demo/demo_images.zpl", 1'700'000'000);
    ASSERT_TRUE(img.load_from_application("demo", "pattern.png", "", ""));
    EXPECT_TRUE(is_pattern(img, pattern::color));  // now the pack is newer
    EXPECT_EQ(img.GetBPP(), 24);
    EXPECT_TRUE(app.traced("zip_file_for_image->length: pattern.png "));
}

TEST(fast_image_application, a_pack_image_stands_as_the_same_file_does_on_disk) {
    demo_application app;
    // Without packs only, the newer disk image, a p16 picture, would be chosen and the comparison
    // with color.png would fail.
    app.set_global("iapgn_use_zpl_only", 1);
    cl_fast_image from_pack;
    ASSERT_TRUE(from_pack.load_from_application("demo", "pattern.png", "", ""));
    cl_fast_image from_disk;
    ASSERT_GE(from_disk.Load(fixture_path("color.png")), 0);
    ASSERT_EQ(from_pack.GetHeight(), from_disk.GetHeight());
    // Green is y * 36 in the colour pattern, so no two rows are alike and an image standing upside
    // down fails here at once.
    for (int y = 0; y < pattern_height; ++y)
        for (int x = 0; x < pattern_width; ++x) ASSERT_EQ(from_pack.get_pixel(x, y), from_disk.get_pixel(x, y)) << x << "," << y;
}

TEST(fast_image_application, packs_only_skips_the_disk_except_for_the_test_application) {
    demo_application app;
    app.set_global("iapgn_use_zpl_only", 1);
    cl_fast_image img;
    ASSERT_TRUE(img.load_from_application("demo", "pattern.png", "", ""));
    EXPECT_TRUE(is_pattern(img, pattern::color));  // from the pack although the disk image is newer
    app.place(fixture_path("mono.png"), "appl/demo/images/disk_only.png");
    EXPECT_FALSE(img.load_from_application("demo", "disk_only.png", "", ""));

    // The setting is still on, and the same file that was refused under "demo" is now found on
    // disk, because the application is "test".
    app.place(fixture_path("mono.png"), "appl/test/images/disk_only.png");
    ASSERT_TRUE(img.load_from_application("test", "disk_only.png", "", ""));
    EXPECT_TRUE(is_pattern(img, pattern::mono));
}

TEST(fast_image_application, a_member_that_does_not_decode_ends_the_search) {
    demo_application app;
    // A readable picture waits under the same name in "comm". A search that went on after the bad
    // pack member would find it and return true, so the false below proves that the search
    // stopped.
    app.place(fixture_path("gray.png"), "appl/comm/images/broken.png");
    cl_fast_image img;
    EXPECT_FALSE(img.load_from_application("demo", "broken.png", "", ""));
    EXPECT_TRUE(app.traced("Image in zip file, but not loaded properly: " + app.pack + " broken.png"));
    EXPECT_TRUE(app.traced("Cannot load image: broken.png"));
}

TEST(fast_image_application, the_search_goes_on_to_comm_and_reports_the_callers_application) {
    demo_application app;
    cl_fast_image img;
    ASSERT_TRUE(img.load_from_application("demo", "common.png", "", ""));
    EXPECT_TRUE(is_pattern(img, pattern::gray));
    EXPECT_FALSE(img.load_from_application("demo", "nowhere.png", "", ""));
    EXPECT_TRUE(app.traced("Image not found: appl: demo image: nowhere.png"));
    // The search did pass through "comm", but the message has to name the application that the
    // caller asked for.
    EXPECT_FALSE(app.traced("Image not found: appl: comm"));
}

TEST(fast_image_application, only_material_style_archives_are_read_in_place_of_the_pack) {
    demo_application app;
    std::string style = app.place(pack_fixture("demo_images.zpl"), "styles/Wood.MatlStyle");
    // Both archives are copies of the demo pack, so only their names differ. The load with
    // other.zip fails even though demo's own pack comes from the same fixture, so a refused
    // archive does not lead back to that pack.
    std::string other = app.place(pack_fixture("demo_images.zpl"), "styles/other.zip");
    cl_fast_image img;
    EXPECT_TRUE(img.load_from_application("demo", "Only_In_Pack.PNG", style, ""));
    EXPECT_TRUE(is_pattern(img, pattern::p16));
    EXPECT_FALSE(img.load_from_application("demo", "Only_In_Pack.PNG", other, ""));
}

}  // namespace
