// The metafile player's reckoning against Cairo: for each kind of drawing, alone and through clips from a
// rectangle to a path of 100,000 edges, the work the player reckons the drawings and the processor time
// they take, next to the rate at which the work allowed for one picture runs out at a third of its
// processor time. A kind charged under that rate (ratio below 1) is cut by the clock on a loaded machine;
// one charged ten times over it cuts ordinary pictures. Run alone: build/tests/bench_metafile_costs
// [seconds per measure, 0.1 by default] [only the clips whose names hold this] [only the kinds whose
// names hold this]; or with --picture FILE the same for one metafile at its own size.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "../unit/gfx/metafile/drawing_kinds.h"
#include "platform/gfx/metafile/drawing_rates.h"

namespace {

using namespace zln::test::metafile;
using namespace zln::test::metafile::kinds;

double thread_cpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct measure {
    double work = 0, seconds = 0;
};

// The picture played without limits; the player plays on the calling thread.
measure timed(const bytes& data) {
    mf::playback_limits unlimited;
    unlimited.work = std::uint64_t{1} << 60;
    unlimited.cpu_seconds = 1e6;
    const double start = thread_cpu();
    const zln::test::metafile::played p = play(data, side, side, 8, unlimited);
    return {static_cast<double>(p.report.work), thread_cpu() - start};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--picture") {  // one metafile at its own size
        std::ifstream in(argv[2], std::ios::binary);
        const bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto size = mf::natural_size(data);
        if (!size) return 1;
        mf::playback_limits unlimited;
        unlimited.work = std::uint64_t{1} << 60;
        unlimited.cpu_seconds = 1e6;
        const double start = thread_cpu();
        const zln::test::metafile::played p = play(data, size->width, size->height, 8, unlimited);
        const double seconds = thread_cpu() - start;
        std::printf("%s: %dx%d, work %.4g, cpu %.3f s, ratio %.2f\n", argv[2], size->width, size->height,
                    static_cast<double>(p.report.work), seconds,
                    static_cast<double>(p.report.work) / seconds / (3e9 / (8.0 / 3)));
        return 0;
    }
    const double least = argc > 1 ? std::atof(argv[1]) : 0.1;
    const char* only = argc > 2 ? argv[2] : "";  // clips whose names hold it
    const char* only_kinds = argc > 3 ? argv[3] : "";
    const mf::playback_limits limits;
    const double rate = static_cast<double>(limits.work) / (limits.cpu_seconds / 3);
    std::printf("metafile drawing costs: units of work reckoned per second of the player's processor time, against\n"
                "%.3g units/s (the work allowed, %.3g, spent in a third of the %.0f-s processor time allowed)\n",
                rate, static_cast<double>(limits.work), limits.cpu_seconds);
    std::printf("the reckoning's rates (platform/gfx/metafile/drawing_rates.def), units of work each:\n");
    for (const mf::drawing_rate& r : mf::drawing_rate_table) std::printf("  %-24s %8g  %s\n", r.name, r.units, r.meaning);
    std::printf("%-24s %-30s %8s %12s %10s %12s %7s\n", "kind", "clip", "drawings", "work", "cpu s", "units/s", "ratio");
    for (const clip_kind& clip : clips()) {
        if (std::string(clip.name).find(only) == std::string::npos) continue;
        const measure none = timed(drawings(drawing_kinds()[0], clip, 0));
        for (const drawing_kind& kind : drawing_kinds()) {
            if (std::string(kind.name).find(only_kinds) == std::string::npos) continue;
            // Doubled until the drawings take long enough to time.
            measure m;
            int count = 1;
            for (;; count *= 2) {
                m = timed(drawings(kind, clip, count));
                m.work -= none.work, m.seconds -= none.seconds;
                if (m.seconds >= least || count >= 1 << 16) break;
            }
            const double per_second = m.work / std::max(m.seconds, 1e-6);
            std::printf("%-24s %-30s %8d %12.4g %10.3f %12.4g %7.2f\n", kind.name, clip.name, count, m.work, m.seconds, per_second,
                        per_second / rate);
            std::fflush(stdout);
        }
    }
    return 0;
}
