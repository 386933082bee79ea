// Playback within its budget: a picture that passes the work, memory, region or path bound allowed is
// drawn as far as it got and its report says why it stopped; saved states share their clip until one
// changes it, so that saving costs no memory of its own.
#include <gtest/gtest.h>

#include <time.h>

#include <array>
#include <chrono>
#include <cmath>
#include <thread>

#include "metafile_builder.h"

namespace zln::test::metafile::budget {
namespace {

constexpr std::uint32_t red = rgb(255, 0, 0), blue = rgb(0, 0, 255);

played play_within(const bytes& data, const mf::playback_limits& limits) {
    played p;
    mf::play_options options;
    options.size = {100, 100};
    options.limits = limits;
    p.ok = mf::play_metafile(data, options, p.image, &p.report);
    return p;
}

// A clip path of many points (a star), then saved states, each moving the clip
// when asked: a state that changes its clip needs its own copy, one that only saves does not.
bytes saved_clip_path(int points, int saves, bool move_clip) {
    emf_builder e(100, 100);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2);
    e.record(59, {});  // begin path
    bytes polygon;
    for (std::int64_t v : {0, 0, 100, 100}) put32(polygon, v);
    put32(polygon, points);
    // A star about the middle: its points alternately near and far.
    for (int i = 0; i < points; ++i) {
        const double a = 6.283185307179586 * i / points, radius = i % 2 ? 45 : 20;
        put16(polygon, static_cast<int>(std::lround(50 + radius * std::cos(a))));
        put16(polygon, static_cast<int>(std::lround(50 + radius * std::sin(a))));
    }
    e.record(86, {}, polygon);  // a polygon of short points
    e.record(60, {}).record(67, {5});  // end path; it becomes the clip
    for (int i = 0; i < saves; ++i) {
        e.record(33, {});
        if (move_clip) e.record(26, {i % 2 ? 1 : -1, 0});
    }
    e.rectangle(0, 0, 100, 100);
    return e.data();
}

// A region record: its rectangles in the reference device's pixels, with the mode.
bytes region_record(const std::vector<std::array<int, 4>>& rects, int mode) {
    bytes b;
    put32(b, 32 + 16 * static_cast<std::int64_t>(rects.size())), put32(b, mode);
    put32(b, 32), put32(b, 1), put32(b, static_cast<std::int64_t>(rects.size())), put32(b, 16 * static_cast<std::int64_t>(rects.size()));
    for (std::int64_t v : {0, 0, 100, 100}) put32(b, v);
    for (const auto& r : rects)
        for (int v : r) put32(b, v);
    return b;
}

TEST(PlaybackBudget, APictureThatPassesItsBudgetKeepsWhatWasDrawnAndSaysWhy) {
    // The left half is drawn red, then operations on every pixel, each inverting the right half.
    wmf_builder inverting;
    inverting.record(0x020C, {100, 100}).pen(5, 0, 0).select(0).solid_brush(red).select(1).rectangle(0, 0, 50, 100);
    for (int i = 0; i < 2001; ++i) inverting.record(0x061D, {0x0009, 0x0055, 100, 50, 0, 50});
    mf::playback_limits little_work;
    little_work.work = 1'000'000;

    std::vector<std::array<int, 4>> rows, columns;
    for (int i = 0; i < 50; ++i) {
        rows.push_back({0, 2 * i, 100, 2 * i + 1});
        columns.push_back({2 * i, 0, 2 * i + 1, 100});
    }
    emf_builder crossed(100, 100);
    crossed.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2).rectangle(0, 0, 50, 100);
    crossed.record(75, {}, region_record(rows, 5)).record(75, {}, region_record(columns, 3));  // exclusive or
    crossed.solid_brush(3, blue).select(3).rectangle(0, 0, 100, 100);
    mf::playback_limits few_boxes;
    few_boxes.region_boxes = 1000;

    emf_builder text(100, 100);
    text.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2).rectangle(0, 0, 50, 100);
    bytes face(64, 0);
    for (std::size_t i = 0; i < 5; ++i) face[2 * i] = static_cast<std::uint8_t>("Arial"[i]);
    text.record(82, {3, -40, 0, 0, 0, 400, 0, 0}, face).select(3);
    bytes string_fields;
    // 400 characters, all at the same place (their spacing is 0).
    for (std::int64_t v : {0, 50, 400, 76, 0x100, 76 + 800, 0, 0, 0, 0}) put32(string_fields, v);
    for (int i = 0; i < 400; ++i) put16(string_fields, 'W');
    for (int i = 0; i < 400; ++i) put32(string_fields, 0);
    text.record(59, {}).record(84, {0, 0, -1, -1, 1, 0, 0}, string_fields).record(60, {}).record(62, {0, 0, 100, 100});
    mf::playback_limits short_paths;
    short_paths.path_steps = 2000;

    mf::playback_limits little_memory;
    little_memory.memory = 1 << 20;

    struct budget_case {
        const char* name;
        bytes data;
        mf::playback_limits limits;
        const char* why;
    };
    for (const auto& [name, data, limits, why] : {
             budget_case{"work", inverting.data(), little_work, "its drawing passed the work allowed for one picture"},
             budget_case{"regions", crossed.data(), few_boxes, "a region passed 1000 rectangles"},
             budget_case{"paths", text.data(), short_paths, "a path passed 2000 points"},
             budget_case{"memory", saved_clip_path(10000, 64, true), little_memory, "it needed more than 1 MB of memory"},
         }) {
        SCOPED_TRACE(name);
        const played p = play_within(data, limits);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.report.stopped, why) << p.report.summary();
        EXPECT_NE(p.report.summary().find(std::string("stopped before its end: ") + why), std::string::npos);
        if (std::string(name) != "memory") {
            EXPECT_EQ(p.at(25, 50), 0xFF0000u) << "what was drawn before stays";
        }
    }
    // Within the budget, every operation is done: inverted an odd number of times, the white half is black.
    const played unbounded = play_within(inverting.data(), {});
    EXPECT_TRUE(unbounded.report.stopped.empty()) << unbounded.report.summary();
    EXPECT_EQ(unbounded.at(75, 50), 0x000000u);
}

double thread_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void spin_for(double seconds) {
    const double until = thread_cpu_seconds() + seconds;
    while (thread_cpu_seconds() < until) {
    }
}

// The processor time allowed is the playing thread's own: neither a wait for a processor or anything
// else (the clock) nor another thread's work spends it, so ten conversions sharing one processor cut
// a picture where one alone does.
TEST(PlaybackBudget, TheProcessorTimeAllowedIsThePlayingThreadsOwn) {
    mf::playback_limits limits;
    limits.work = ~std::uint64_t{0};
    limits.cpu_seconds = 0.2;
    mf::playback_budget budget(limits);
    constexpr std::uint64_t past_a_clock_reading = std::uint64_t{4} << 20;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // time off the processor is what is tested
    std::thread other([] { spin_for(0.4); });
    other.join();
    EXPECT_TRUE(budget.spend(past_a_clock_reading)) << budget.why();
    spin_for(0.3);
    EXPECT_FALSE(budget.spend(past_a_clock_reading));
    EXPECT_EQ(budget.why(), "it passed the processor time allowed for one picture");
}

TEST(PlaybackBudget, SavedStatesShareTheirClipUntilOneChangesIt) {
    mf::playback_limits little_memory;
    little_memory.memory = 1 << 20;
    // 256 saves of a clip path of 10,000 points would copy 256 times half a megabyte.
    const played shared = play_within(saved_clip_path(10000, 256, false), little_memory);
    ASSERT_TRUE(shared.ok);
    EXPECT_TRUE(shared.report.stopped.empty()) << shared.report.summary();
    EXPECT_EQ(shared.at(50, 50), 0xFF0000u) << "inside the clip path";
    EXPECT_EQ(shared.at(50, 98), 0xFFFFFFu) << "outside it";
    // A state that changes its clip has its own, so the one saved keeps the clip it had.
    emf_builder e(100, 100);
    e.pen(1, 5, 0, 0).select(1).solid_brush(2, red).select(2);
    e.record(30, {0, 0, 50, 100}).record(33, {}).record(30, {0, 0, 100, 20}).record(34, {-1});
    e.rectangle(0, 0, 100, 100);
    const played restored = play_within(e.data(), little_memory);
    EXPECT_EQ(restored.at(25, 50), 0xFF0000u);
    EXPECT_EQ(restored.at(75, 50), 0xFFFFFFu);
}

// Memory kept only to be used again is spare: the memory left counts it, and a hold that would pass the
// memory allowed first has it given back, so that it costs no other memory.
TEST(PlaybackBudget, SpareMemoryCountsAsLeftAndIsGivenBackWhenAHoldWouldPassTheMemoryAllowed) {
    mf::playback_limits limits;
    limits.memory = 100;
    mf::playback_budget budget(limits);
    int given_back = 0;
    budget.when_spare_wanted([&] {
        budget.release(40);
        budget.set_spare(0);
        ++given_back;
    });
    ASSERT_TRUE(budget.hold(60));
    budget.set_spare(40);
    EXPECT_EQ(budget.memory_left(), 80u);
    EXPECT_TRUE(budget.hold(30));
    EXPECT_EQ(given_back, 0) << "kept while the memory allowed holds both";
    EXPECT_TRUE(budget.hold(30));
    EXPECT_EQ(given_back, 1);
    EXPECT_EQ(budget.memory_peak(), 90u);
    EXPECT_FALSE(budget.hold(40)) << "nothing spare is left to give back";
    EXPECT_EQ(budget.why(), "it needed more than 0 MB of memory");
}

}  // namespace
}  // namespace zln::test::metafile::budget
