#pragma once
// What the playback of one picture may spend: work, memory held by the player's own structures, and
// processor time. The canvas and the record walks consult it as they go (per record, per drawing, per
// row of a pixel loop); once it is spent, playback ends and the picture keeps what was drawn so far, the
// report saying why. A few kilobytes of metafile can otherwise ask for minutes and gigabytes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zln::gfx::metafile {

struct playback_limits {
    // Units of work, each about what filling one pixel or walking one record costs (a step of a path, a
    // rectangle of a clip region and a pixel of a loop of our own count more): some seconds' worth.
    std::uint64_t work = 3'000'000'000;
    // Bytes the player's paths, clip states and regions may hold at once.
    std::size_t memory = std::size_t{256} << 20;
    double cpu_seconds = 5;  // in case the work is reckoned too low
    // A region of more rectangles, or a path of more steps, is refused and ends playback.
    std::size_t region_boxes = 100'000;
    std::size_t path_steps = std::size_t{1} << 18;
};

class playback_budget {
public:
    explicit playback_budget(const playback_limits& limits = {});

    // Work done; false once the work or the processor time allowed is passed, which ends playback.
    bool spend(std::uint64_t units);
    // Memory taken and given back; false once more is held than allowed, which ends playback.
    bool hold(std::size_t bytes);
    void release(std::size_t bytes);
    // Ends playback for a reason of the caller's (a region or a path past its bound).
    void stop(const std::string& why);

    bool spent() const { return !why_.empty(); }
    // Why playback ended ("" while it goes on).
    const std::string& why() const { return why_; }
    const playback_limits& limits() const { return limits_; }

private:
    bool check_clock();

    playback_limits limits_;
    std::uint64_t work_ = 0, next_clock_check_ = 0;
    std::size_t held_ = 0;
    double cpu_start_ = 0;
    std::string why_;
};

}  // namespace zln::gfx::metafile
