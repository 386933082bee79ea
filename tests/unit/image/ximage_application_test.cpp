// cl_ximage::load_from_application over image folders and packs: date order, packs only, a member
// that does not decode, and the chain of applications ending with "comm".
#include <gtest/gtest.h>

#include "image_test_support.h"
#include "zln/foundation/image/application_images.h"
#include "zln/imaging/ximage.h"

namespace {

using namespace image_test;
using zln::cl_ximage;

// Sets up two applications on disk: "demo" with a loose image file dated 1,600,000,000 and a pack
// dated 1,500,000,000, and "comm" with a pack only. The loose "pattern.png" shows the p16 pattern
// and the pack's member of the same name shows the colour pattern, so the pixels tell a test which
// source was used.
struct applications : image_environment {
    applications() {
        disk = place(fixture_path("p16.png"), "appl/demo/images/pattern.png", 1'600'000'000);
        pack = place(pack_fixture("demo_images.zpl"), "appl/demo/zip/demo_images.zpl", 1'500'000'000);
        place(pack_fixture("comm_images.zpl"), "appl/comm/zip/comm_images.zpl", 1'500'000'000);
        // Comes last, once both packs are in their places.
        zln::get_image_pack_reader_reset();
    }
    std::string disk, pack;
};

// An empty string from first_difference means that no pixel differs, so a true result covers the
// whole picture.
bool shows(const cl_ximage& img, pattern p) { return first_difference(img.pixels(), p, false).empty(); }

TEST(ximage_application, the_newer_of_image_file_and_pack_wins) {
    applications app;
    cl_ximage img;
    ASSERT_TRUE(img.load_from_application("demo", "pattern.png"));
    EXPECT_TRUE(shows(img, pattern::p16));
    // The same pack is stored again with the date 1,700,000,000, past the 1,600,000,000 of the
    // loose file, so the same name now has to give the colour pattern.
    app.place(pack_fixture("demo_images.zpl"), "appl/demo/zip/demo_images.zpl", 1'700'000'000);
    ASSERT_TRUE(img.load_from_application("demo", "pattern.png"));
    EXPECT_TRUE(shows(img, pattern::color));
    ASSERT_TRUE(img.load_from_application("demo", "sub/nested.bmp"));
    EXPECT_TRUE(shows(img, pattern::color));
}

TEST(ximage_application, packs_only_ignores_image_files_but_not_for_the_test_application) {
    applications app;
    // The loose file is still the newer one here and would win by date, so the colour pattern
    // below shows that this setting overrides the dates.
    app.set_global("iapgn_use_zpl_only", 1);
    cl_ximage img;
    ASSERT_TRUE(img.load_from_application("demo", "pattern.png"));
    EXPECT_TRUE(shows(img, pattern::color));
    app.place(fixture_path("mono.png"), "appl/demo/images/disk_only.png");
    EXPECT_FALSE(img.load_from_application("demo", "disk_only.png"));
    // The setting is still on, yet the same picture under "test" is found as a loose file.
    app.place(fixture_path("mono.png"), "appl/test/images/disk_only.png");
    ASSERT_TRUE(img.load_from_application("test", "disk_only.png"));
    EXPECT_TRUE(shows(img, pattern::mono));
}

TEST(ximage_application, a_bad_member_stops_the_chain) {
    applications app;
    // A good picture of the same name waits in "comm". If the search went on after the bad member
    // in the pack of "demo", the load would succeed, so the failure shows that it stopped there.
    app.place(fixture_path("gray.png"), "appl/comm/images/broken.png");
    cl_ximage img;
    EXPECT_FALSE(img.load_from_application("demo", "broken.png"));
    EXPECT_TRUE(app.traced("Image in zip file, but not loaded properly: " + app.pack + " broken.png"));
    for (const char* unsafe : {"../escape.png", "/absolute.png"}) EXPECT_FALSE(img.load_from_application("demo", unsafe));
}

TEST(ximage_application, the_chain_runs_through_zltools_to_comm_and_reports_the_given_name) {
    applications app;
    // Only "ZlTools" holds this picture. "Tarnplan" has no folder of its own, so a successful load
    // proves the step from one to the other.
    app.place(fixture_path("mono.png"), "appl/ZlTools/images/tool.png");
    cl_ximage img;
    ASSERT_TRUE(img.load_from_application("Tarnplan", "tool.png"));
    EXPECT_TRUE(shows(img, pattern::mono));
    EXPECT_TRUE(app.traced("IMAGE DOES NOT EXIST (yet): " + app.root.string() + "/appl/Tarnplan/images/tool.png (Tarnplan)"));
    ASSERT_TRUE(img.load_from_application("Tarnplan", "common.png"));  // from the pack of "comm"
    EXPECT_TRUE(shows(img, pattern::gray));
    EXPECT_FALSE(img.load_from_application("demo", "tool.png"));  // "ZlTools" follows only "Tarnplan"
    EXPECT_TRUE(app.traced("Image not found: demo: tool.png"));
    // A third argument names the pack to search directly, so "x" needs no folder. A name the pack
    // lacks still fails.
    EXPECT_TRUE(img.load_from_application("x", "pic.png", pack_fixture("demo_images.zpl")) == false);
    EXPECT_TRUE(img.load_from_application("x", "Only_In_Pack.PNG", pack_fixture("demo_images.zpl")));
    EXPECT_TRUE(shows(img, pattern::p16));
}

TEST(ximage_application, hdr_names_are_traced_and_grvnt_tries_its_development_folders) {
    applications app;
    cl_ximage img;
    // No such picture is placed anywhere, so the load fails in any case; what counts is the trace
    // line.
    EXPECT_FALSE(img.load_from_application("demo", "sky.hdr"));
    EXPECT_TRUE(app.traced("load_from_application: demo: sky.hdr"));
    // The picture lies below "dev" and not below "appl", so "grvnt" finds it while "other", asked
    // at the end, does not.
    app.place(fixture_path("p16.png"), "dev/ZlTools/images/dev_only.png");
    ASSERT_TRUE(img.load_from_application("grvnt", "dev_only.png"));
    EXPECT_TRUE(shows(img, pattern::p16));
    EXPECT_FALSE(img.load_from_application("other", "dev_only.png"));
}

}  // namespace
