#pragma once
// A picture played alone, then by four threads at once on one processor, each its own copy: a picture
// whose work is reckoned well within its processor time stops for the same reason at the same record
// with the same pixels under that load as alone.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "metafile_builder.h"
#include "one_processor.h"

namespace zln::test::metafile {

inline std::vector<played> four_at_once_on_one_processor(const bytes& data, int width, int height, const mf::playback_limits& limits) {
    std::vector<played> copies(4);
    std::vector<std::thread> threads;
    for (played& copy : copies)
        threads.emplace_back([&copy, &data, &limits, width, height] {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(zln_test::one_processor(), &one);
            pthread_setaffinity_np(pthread_self(), sizeof one, &one);
            copy = play(data, width, height, 8, limits);
        });
    for (std::thread& t : threads) t.join();
    return copies;
}

// Answers the lone playing.
inline played alone_and_four_at_once_alike(const bytes& picture, int width, int height, const mf::playback_limits& limits) {
    played alone = play(picture, width, height, 8, limits);
    EXPECT_TRUE(alone.ok);
    for (const played& copy : four_at_once_on_one_processor(picture, width, height, limits)) {
        EXPECT_EQ(copy.report.stopped, alone.report.stopped) << copy.report.summary();
        EXPECT_EQ(copy.report.records, alone.report.records);
        EXPECT_TRUE(copy.image.bits_size() == alone.image.bits_size() &&
                    std::equal(copy.image.bits(), copy.image.bits() + copy.image.bits_size(), alone.image.bits()))
            << "the same pixels as alone";
    }
    return alone;
}

// A part of a picture's work and processor time: the work runs out well within the time, though four
// players share one processor.
inline mf::playback_limits part_of_a_picture(int parts) {
    mf::playback_limits part;
    part.work /= parts;
    part.cpu_seconds /= parts;
    return part;
}

}  // namespace zln::test::metafile
