#pragma once
// One input of the metafile player's fuzz target: any bytes played as a metafile at a small size, as the
// image decoder plays an enhanced or placeable one (at most 128 pixels a side, keeping its shape) and as
// the converter plays a Windows metafile without its placeable header (in the mapping mode the first
// byte names), each within a small budget of work. The fuzzer and the regression tests that replay its
// findings both run this.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gfx/metafile/metafile_player.h"

namespace zln::fuzz {

// A fuzzer's input is played within a budget far smaller than a document's picture gets, so that an input
// that asks for much work is cut short quickly and the fuzzer goes on to the next.
inline zln::gfx::metafile::playback_limits fuzz_limits() {
    zln::gfx::metafile::playback_limits limits;
    limits.work = 20'000'000;
    limits.memory = std::size_t{32} << 20;
    limits.cpu_seconds = 0.5;
    limits.region_boxes = 10'000;
    limits.path_steps = 20'000;
    return limits;
}

// Answers how many records the plays walked, so a replay can tell that something was read.
inline std::size_t play_metafile_input(const std::uint8_t* data, std::size_t size) {
    namespace mf = zln::gfx::metafile;
    const std::span<const std::uint8_t> bytes(data, size);
    std::size_t records = 0;
    ::platform::image::pixel_image picture;
    mf::play_report report;
    if (const auto natural = mf::natural_size(bytes)) {
        const double shrink = std::min(1.0, 128.0 / std::max(natural->width, natural->height));
        mf::play_options options;
        options.limits = fuzz_limits();
        options.size = {std::max(1, static_cast<int>(natural->width * shrink)),
                        std::max(1, static_cast<int>(natural->height * shrink))};
        mf::play_metafile(bytes, options, picture, &report);
        records += report.records;
    }
    mf::play_options options;
    options.limits = fuzz_limits();
    options.size = {96, 64};
    options.reference = {48, 32};
    options.mapping_mode = size > 0 ? data[0] % 9 : 8;
    mf::play_metafile(bytes, options, picture, &report);
    return records + report.records;
}

}  // namespace zln::fuzz
