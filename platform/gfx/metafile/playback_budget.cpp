#include "platform/gfx/metafile/playback_budget.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace zln::gfx::metafile {

namespace {

// The scheduler's count of this thread's running time: it holds on a busy machine, where the kernel's
// tick-based charging of a process that reads its own clock often falls far behind, and time spent
// waiting for a processor is not in it.
double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The clock is read after this much work, about a millisecond's worth: reading it costs more than a
// record.
constexpr std::uint64_t clock_interval = std::uint64_t{1} << 20;

}  // namespace

playback_budget::playback_budget(const playback_limits& limits)
    : limits_(limits), next_clock_check_(clock_interval), cpu_start_(thread_cpu_seconds()) {}

bool playback_budget::spend(std::uint64_t units) {
    if (spent()) return false;
    work_ += units;
    if (work_ > limits_.work) {
        stop("its drawing passed the work allowed for one picture");
        return false;
    }
    return work_ < next_clock_check_ || check_clock();
}

bool playback_budget::check_clock() {
    next_clock_check_ = work_ + clock_interval;
    if (thread_cpu_seconds() - cpu_start_ <= limits_.cpu_seconds) return true;
    // Worded as the player program words the processor-time signal: one cut, one wording.
    stop("it passed the processor time allowed for one picture");
    return false;
}

bool playback_budget::hold(std::size_t bytes) {
    held_ += bytes;
    if (held_ > limits_.memory && spare_ > 0 && give_back_) give_back_();
    peak_ = std::max(peak_, held_);
    if (held_ <= limits_.memory) return !spent();
    char text[96];
    std::snprintf(text, sizeof text, "it needed more than %zu MB of memory", limits_.memory >> 20);
    stop(text);
    return false;
}

void playback_budget::release(std::size_t bytes) { held_ -= bytes < held_ ? bytes : held_; }

void playback_budget::stop(const std::string& why) {
    if (why_.empty()) why_ = why;
}

}  // namespace zln::gfx::metafile
