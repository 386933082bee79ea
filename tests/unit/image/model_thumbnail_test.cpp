// The model-thumbnail provider: a fake provider replaces the back ends while it lives, a missing file
// gives nothing, and pictures are fitted into the requested size without being enlarged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "image_patterns.h"
#include "platform/image/model_thumbnail.h"

namespace {

using namespace image_test;
using platform::image::get_model_thumbnail;
using platform::image::model_thumbnail_size;
using platform::image::scoped_model_thumbnail_provider;

TEST(model_thumbnail, a_fake_provider_answers_while_it_lives_and_nesting_restores_the_previous_one) {
    std::string asked;
    scoped_model_thumbnail_provider outer([&](const std::string& path, model_thumbnail_size size, pixel_image& out) {
        asked = path + " " + std::to_string(size.width) + "x" + std::to_string(size.height);
        return out.create(4, 3, 24);
    });
    pixel_image got;
    ASSERT_TRUE(get_model_thumbnail("/nowhere/chair.skp", {120, 90}, got));
    EXPECT_EQ(asked, "/nowhere/chair.skp 120x90");
    EXPECT_EQ(got.width(), 4);
    {
        scoped_model_thumbnail_provider inner([](const std::string&, model_thumbnail_size, pixel_image&) { return false; });
        EXPECT_FALSE(get_model_thumbnail("/nowhere/chair.skp", {120, 90}, got));
        EXPECT_TRUE(got.empty());
    }
    EXPECT_TRUE(get_model_thumbnail("/nowhere/chair.skp", {120, 90}, got));
}

TEST(model_thumbnail, a_missing_or_empty_path_gives_nothing_from_the_back_ends) {
    pixel_image got;
    ASSERT_TRUE(got.create(2, 2, 24));
    EXPECT_FALSE(get_model_thumbnail("", {10, 10}, got));
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(get_model_thumbnail("/nowhere/at/all.skp", {10, 10}, got));
}

TEST(model_thumbnail, fitting_keeps_the_aspect_and_never_enlarges) {
    struct fit_case {
        int width, height;
        model_thumbnail_size box;
        int want_width, want_height;
    };
    for (const fit_case& c : {fit_case{200, 100, {66, 66}, 66, 33}, fit_case{100, 200, {66, 66}, 33, 66},
                              fit_case{40, 20, {66, 66}, 40, 20}, fit_case{300, 1, {30, 30}, 30, 1},
                              fit_case{80, 60, {0, 0}, 80, 60}}) {
        pixel_image img;
        ASSERT_TRUE(img.create(c.width, c.height, 24));
        platform::image::fit_model_thumbnail(img, c.box);
        EXPECT_EQ(img.width(), c.want_width) << c.width << "x" << c.height;
        EXPECT_EQ(img.height(), c.want_height) << c.width << "x" << c.height;
    }
}

}  // namespace
