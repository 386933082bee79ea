#pragma once
// What the playback of one picture may spend: work, memory held by the player's own structures, and
// processor time. The canvas and the record walks consult it as they go (per record, per drawing, per
// row of a pixel loop); once it is spent, playback ends and the picture keeps what was drawn so far, the
// report saying why. A few kilobytes of metafile can otherwise ask for minutes and gigabytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gfx/metafile/drawing_rates.h"

namespace zln::gfx::metafile {

struct playback_limits {
    // Units of work, each about what filling one pixel or walking one record costs (a step of a path, an
    // edge carried along a row of pixels, a dash of a styled line, a rectangle of a clip region, a pixel
    // of a loop of our own and a character laid out count more): some seconds' worth.
    std::uint64_t work = 3'000'000'000;
    // Bytes the player's paths, clip states and regions may hold at once.
    std::size_t memory = std::size_t{256} << 20;
    // In case the work is reckoned too low. The work, not the time, decides where a costly picture is
    // cut, so that a busy machine cuts it where a quiet one does: the known costs reach the work allowed
    // well within this time, even at twice or three times their quiet time. It is the playing thread's
    // own processor time as the scheduler counts it, never the clock.
    double cpu_seconds = 8;
    // A region of more rectangles, or a path of more steps, is refused and ends playback.
    std::size_t region_boxes = 100'000;
    std::size_t path_steps = std::size_t{1} << 18;
};

// What decoding a bitmap of that size costs: its every pixel is read, however reduced it is kept.
constexpr std::uint64_t bitmap_decoding_cost(int width, int height) {
    return width > 0 && height > 0
               ? static_cast<std::uint64_t>(rate::bitmap_decoding) * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height)
               : 0;
}

// What a character of text costs to decode, and to put in reading order and lay out.
constexpr auto text_decoding_cost = static_cast<std::uint64_t>(rate::text_decoding), text_layout_cost = static_cast<std::uint64_t>(rate::text_layout);

class playback_budget {
public:
    explicit playback_budget(const playback_limits& limits = {});

    // Work done; false once the work or the processor time allowed is passed, which ends playback.
    bool spend(std::uint64_t units);
    // Memory taken and given back; false once more is held than allowed, which ends playback. A hold that
    // would pass the memory allowed first has the spare memory given back.
    bool hold(std::size_t bytes);
    void release(std::size_t bytes);
    // Of the memory held, what is kept only to be used again and can be given back at any time; give_back
    // releases it (and sets it to 0) when a hold needs it. The memory left counts it.
    void set_spare(std::size_t bytes) { spare_ = bytes; }
    void when_spare_wanted(std::function<void()> give_back) { give_back_ = std::move(give_back); }
    // Ends playback for a reason of the caller's (a region or a path past its bound).
    void stop(const std::string& why);

    // Memory held while it lives (a picture decoded for one drawing), counted when it is made.
    class holding {
    public:
        holding(playback_budget& budget, std::size_t bytes) : budget_(budget), bytes_(bytes), held_(budget.hold(bytes)) {}
        ~holding() { budget_.release(bytes_); }
        holding(const holding&) = delete;
        holding& operator=(const holding&) = delete;
        // False when the budget would not hold it (playback is then stopped).
        bool held() const { return held_; }

    private:
        playback_budget& budget_;
        std::size_t bytes_;
        bool held_;
    };

    bool spent() const { return !why_.empty(); }
    // The work that may still be done, and the memory that may still be held.
    std::uint64_t work_left() const { return spent() || work_ >= limits_.work ? 0 : limits_.work - work_; }
    std::size_t memory_left() const {
        const std::size_t needed = held_ - std::min(spare_, held_);
        return spent() || needed >= limits_.memory ? 0 : limits_.memory - needed;
    }
    // The most memory held at once.
    std::size_t memory_peak() const { return peak_; }
    // Why playback ended ("" while it goes on).
    const std::string& why() const { return why_; }
    const playback_limits& limits() const { return limits_; }
    // The work spent, no more than the work allowed: what the picture cost, the same on every machine.
    std::uint64_t work_spent() const { return work_ < limits_.work ? work_ : limits_.work; }

private:
    bool check_clock();

    playback_limits limits_;
    std::uint64_t work_ = 0, next_clock_check_ = 0;
    std::size_t held_ = 0, spare_ = 0, peak_ = 0;
    std::function<void()> give_back_;
    double cpu_start_ = 0;
    std::string why_;
};

// How a record's bitmap is decoded within a playback's budget. Its decoding is paid for by its full
// size (a JPEG's or PNG's own) and refused when the budget cannot pay it, and its picture must fit beside
// the memory the playback holds. A JPEG or PNG is read at the smallest reduced size (down to an eighth)
// that is still the size needed; a bitmap of another format decoded at twice that size or more each way
// is made that size at once (nearest pixels), so no picture far larger than its place is kept.
struct bitmap_limits {
    playback_budget* budget = nullptr;  // none: decoded unpaid
    int needed_width = 0, needed_height = 0;  // 0: the whole size is needed
};

}  // namespace zln::gfx::metafile
