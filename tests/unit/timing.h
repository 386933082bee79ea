#pragma once
// How tests time things, so that each passes on two cores that other builds and tests share: work this
// process does is timed by the processor time it used, which the machine's load does not change; a wait
// for another process or thread to do its part is timed by the wall clock, with a limit far past what a
// loaded machine needs, since only a failing test ever waits it out.
#include <time.h>

#include <chrono>
#include <thread>

namespace zln_test {

// How long a test waits for a program it started (or a thread) to have done its part: written its file,
// taken its lock, ended after a signal. A quiet machine needs milliseconds.
inline constexpr std::chrono::milliseconds program_wait{60'000};

// The processor time this process has used, all its threads together, in seconds.
inline double process_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The processor time this process spent since the stopwatch was made: what a piece of work costs, the
// same on a busy machine as on a quiet one.
class cpu_stopwatch {
public:
    double seconds() const { return process_cpu_seconds() - start_; }

private:
    double start_ = process_cpu_seconds();
};

// Asks until the condition holds or the limit has passed on the wall clock; answers the last answer.
template <typename Condition>
bool wait_until(Condition condition, std::chrono::steady_clock::duration limit = program_wait) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace zln_test
