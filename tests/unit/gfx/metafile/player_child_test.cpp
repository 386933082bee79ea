// Playback in the player program, a child process within limits of the system: its picture is the one
// played here; the child's soft processor-time limit and its memory limit hand back what was drawn; a
// child that lies, stalls or dies leaves the parent without the picture, within the wall-clock limit,
// and is reaped.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "metafile_builder.h"
#include "platform/gfx/metafile/player_child.h"
#include "platform/image/image_codec.h"

namespace zln::test::metafile::child {
namespace {

constexpr std::uint32_t red = rgb(255, 0, 0), blue = rgb(0, 0, 255);

bytes shapes() {
    emf_builder e(120, 80);
    e.pen(1, 0, 3, blue).select(1).solid_brush(2, red).select(2);
    e.rectangle(10, 10, 70, 60).record(42, {40, 20, 110, 75});  // a rectangle and an ellipse
    return e.data();
}

// A Windows metafile that inverts the whole picture many times: seconds of drawing at a large size.
bytes inverting(int times) {
    wmf_builder w;
    w.solid_brush(red).select(0).rectangle(0, 0, 50, 50);
    for (int i = 0; i < times; ++i) w.record(0x061D, {0x0009, 0x0055, 2000, 2000, 0, 0});  // PATBLT, DSTINVERT
    return w.data();
}

mf::play_options at_size(int width, int height, int mapping_mode = 8) {
    mf::play_options options;
    options.size = {width, height};
    options.mapping_mode = mapping_mode;
    return options;
}

bool same_pixels(const img::pixel_image& a, const img::pixel_image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.color(x, y).red != b.color(x, y).red || a.color(x, y).green != b.color(x, y).green ||
                a.color(x, y).blue != b.color(x, y).blue)
                return false;
    return true;
}

TEST(PlayerChild, ThePictureIsTheOnePlayedHereAndOneChildPlaysManyInTurn) {
    mf::metafile_player_child child;
    for (const auto& [data, options] : {std::pair{shapes(), at_size(120, 80)}, std::pair{inverting(3), at_size(64, 48, 1)},
                                        std::pair{shapes(), at_size(60, 40)}}) {
        const mf::child_picture drawn = child.play(data, options);
        ASSERT_EQ(drawn.outcome, mf::child_outcome::drawn) << drawn.note;
        img::pixel_image here;
        ASSERT_TRUE(mf::play_metafile(data, options, here));
        EXPECT_TRUE(same_pixels(drawn.image, here));
    }
    EXPECT_EQ(child.play(bytes(40, 7), at_size(10, 10)).outcome, mf::child_outcome::not_drawn);
}

TEST(PlayerChild, TheImageDecoderReadsMetafilesThroughTheChild) {
    img::pixel_image decoded, here;
    std::string note;
    ASSERT_TRUE(img::decode(shapes(), img::image_format::unknown, decoded, &note)) << note;
    EXPECT_EQ(note, "");
    ASSERT_TRUE(mf::play_metafile(shapes(), at_size(120, 80), here));
    EXPECT_TRUE(same_pixels(decoded, here));
}

TEST(PlayerChild, TheChildsLimitsHandBackWhatWasDrawn) {
    mf::child_limits limits;
    limits.cpu_seconds = 1;
    mf::metafile_player_child child(limits);
    mf::play_options options = at_size(2000, 2000, 1);
    // The player's own budget out of the way: the child's limit alone stops it.
    options.limits.work = ~std::uint64_t{0};
    options.limits.cpu_seconds = 100;
    const auto started = std::chrono::steady_clock::now();
    mf::child_picture cut = child.play(inverting(5000), options);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    ASSERT_EQ(cut.outcome, mf::child_outcome::drawn_in_part) << cut.note;
    EXPECT_EQ(cut.note, "it passed the processor time allowed for one picture");
    EXPECT_EQ(cut.image.width(), 2000);
    EXPECT_GE(cut.cpu_seconds, 0.9);
    EXPECT_LT(cut.cpu_seconds, 3.5);
    // A new child plays the next picture.
    EXPECT_EQ(child.play(shapes(), at_size(120, 80)).outcome, mf::child_outcome::drawn);

    if (!mf::child_address_space_limited) GTEST_SKIP() << "a sanitizer's build cannot limit the child's address space";
    limits = {};
    limits.address_space = std::size_t{40} << 20;  // less than the libraries and the canvas need
    mf::metafile_player_child small(limits);
    const mf::child_picture starved = small.play(shapes(), at_size(4000, 4000));
    EXPECT_NE(starved.outcome, mf::child_outcome::drawn);
    EXPECT_TRUE(starved.image.empty() || starved.outcome == mf::child_outcome::drawn_in_part);
    EXPECT_FALSE(starved.note.empty());
}

// A stand-in for the player program: a shell script that answers as the text says.
struct stand_in {
    std::string path;
    explicit stand_in(const std::string& script) {
        path = (std::filesystem::temp_directory_path() / ("zln_player_stand_in_" + std::to_string(::getpid()) + ".sh")).string();
        std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    ~stand_in() { std::filesystem::remove(path); }
};

TEST(PlayerChild, AChildThatLiesStallsOrDiesLeavesThePictureOutAndIsReaped) {
    // An answer header: magic, status, width, height, note bytes, ending.
    const std::string header = "printf 'ZFAS\\000\\000\\000\\000%b'";
    struct lying_case {
        const char* name;
        std::string script;
        const char* why;
    };
    for (const auto& [name, script, why] : {
             lying_case{"a larger picture than asked for", header + " '\\377\\377\\000\\000\\001\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000'; sleep 5",
                        "its player"},
             lying_case{"a note past its bound", header + " '\\001\\000\\000\\000\\001\\000\\000\\000\\377\\377\\377\\000\\000\\000\\000\\000'; sleep 5",
                        "its player"},
             lying_case{"a note cut short", header + " '\\002\\000\\000\\000\\002\\000\\000\\000\\012\\000\\000\\000\\000\\000\\000\\000'; printf 'abc'",
                        "its player ended without an answer (status 0)"},
             lying_case{"no answer at all", "exec sleep 30", "its player took more than 1 seconds and was stopped"},
             lying_case{"a crash", "kill -SEGV $$", "its player failed (signal 11)"},
         }) {
        SCOPED_TRACE(name);
        stand_in program(script);
        mf::child_limits limits;
        limits.wall_seconds = 1;
        mf::metafile_player_child child(limits, program.path);
        const auto started = std::chrono::steady_clock::now();
        const mf::child_picture picture = child.play(shapes(), at_size(8, 8));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(picture.outcome, mf::child_outcome::left_out);
        EXPECT_TRUE(picture.image.empty());
        EXPECT_NE(picture.note.find(why), std::string::npos) << picture.note;
    }
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "every child was reaped";
}

}  // namespace
}  // namespace zln::test::metafile::child
