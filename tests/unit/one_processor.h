#pragma once
// One processor of those this test may use, for tests that run copies of a costly job on it at once to
// see the job do the same as alone.
#include <sched.h>

namespace zln_test {

inline int one_processor() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) return cpu;
    return 0;
}

}  // namespace zln_test
