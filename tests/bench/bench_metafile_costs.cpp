// The metafile player's reckoning against Cairo: for each kind of drawing, alone and through clips from a
// rectangle to a path of 100,000 edges and a region of 90,000 boxes, the work the player reckons the
// drawings and the processor time they take, next to the rate at which the work allowed for one picture
// runs out at a third of its processor time; for each clip, the clip set again and drawn through (its mask
// made anew where it is one); and the same for ordinary pictures (charts and a logo) under each clip of
// their plot area. A kind charged under that rate (ratio below 1) is cut by the clock on a loaded
// machine; one charged ten times over it cuts ordinary pictures. Run alone:
// build/tests/bench_metafile_costs [seconds per measure, 0.1 by default] [only the clips whose names hold
// this] [only the kinds and pictures whose names hold this]; or with --picture FILE the same for one
// metafile at its own size.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "../unit/gfx/metafile/drawing_kinds.h"
#include "../unit/gfx/metafile/ordinary_pictures.h"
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
measure timed(const bytes& data, int width = side, int height = side) {
    mf::playback_limits unlimited;
    unlimited.work = std::uint64_t{1} << 60;
    unlimited.cpu_seconds = 1e6;
    const double start = thread_cpu();
    const zln::test::metafile::played p = play(data, width, height, 8, unlimited);
    return {static_cast<double>(p.report.work), thread_cpu() - start};
}

double rate_allowed() {
    const mf::playback_limits limits;
    return static_cast<double>(limits.work) / (limits.cpu_seconds / 3);
}

void print(const char* kind, const char* clip, int count, const measure& m) {
    const double per_second = m.work / std::max(m.seconds, 1e-6);
    std::printf("%-38s %-36s %8d %12.4g %10.3f %12.4g %7.2f\n", kind, clip, count, m.work, m.seconds, per_second, per_second / rate_allowed());
    std::fflush(stdout);
}

// Pictures of count drawings made by make(count), less the picture of none, doubled from first until the
// drawings take long enough to time.
void doubled(const char* kind, const char* clip, double least, const std::function<bytes(int)>& make, int size = side, int first = 1) {
    const measure none = timed(make(0), size, size);
    measure m;
    int count = first;
    for (;; count *= 2) {
        m = timed(make(count), size, size);
        m.work -= none.work, m.seconds -= none.seconds;
        if (m.seconds >= least || count >= 1 << 16) break;
    }
    print(kind, clip, count, m);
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
    const std::string only = argc > 2 ? argv[2] : "";  // clips whose names hold it
    const std::string only_kinds = argc > 3 ? argv[3] : "";  // kinds and pictures whose names hold it
    const mf::playback_limits limits;
    std::printf("metafile drawing costs: units of work reckoned per second of the player's processor time, against\n"
                "%.3g units/s (the work allowed, %.3g, spent in a third of the %.0f-s processor time allowed)\n",
                rate_allowed(), static_cast<double>(limits.work), limits.cpu_seconds);
    std::printf("the reckoning's rates (platform/gfx/metafile/drawing_rates.def), units of work each:\n");
    for (const mf::drawing_rate& r : mf::drawing_rate_table) std::printf("  %-24s %8g  %s\n", r.name, r.units, r.meaning);
    std::printf("%-38s %-36s %8s %12s %10s %12s %7s\n", "kind", "clip", "drawings", "work", "cpu s", "units/s", "ratio");
    for (const clip_kind& clip : clips()) {
        if (std::string(clip.name).find(only) == std::string::npos) continue;
        for (const drawing_kind& kind : drawing_kinds()) {
            if (std::string(kind.name).find(only_kinds) == std::string::npos) continue;
            doubled(kind.name, clip.name, least, [&](int count) { return drawings(kind, clip, count); });
        }
        // A clip of many edges or boxes set again before each drawing of a thin upright box across the
        // picture, which has its mask made in all of its rows: against the same boxes through the clip set
        // once.
        if (!clip.many || std::string("clip's mask made again").find(only_kinds) == std::string::npos) continue;
        auto thin_boxes = [&](int count, bool set_again) {
            emf_builder e = under(clip);
            for (int i = 0; i < count; ++i) {
                if (set_again) clip.set(e);
                e.rectangle(i % side, 0, i % side + 2, side);
            }
            return e.data();
        };
        measure m;
        int count = 2;
        for (;; count *= 2) {
            const measure again = timed(thin_boxes(count, true)), boxes = timed(thin_boxes(count, false));
            m = {again.work - boxes.work, again.seconds - boxes.seconds};
            if (m.seconds >= least || count >= 1 << 12) break;
        }
        print("clip's mask made again", clip.name, count - 1, m);
    }
    // Pictures of a page's size at print resolution through a star: rectangles over the whole of them,
    // and rectangles each taller than the one before from two thirds of them down; and lines of a thick
    // mitred pen through a star.
    if (std::string("star clip path, 100 points").find(only) != std::string::npos) {
        for (const int size : {3300, 4096}) {
            const std::string name = "rectangle over " + std::to_string(size) + " pixels square";
            if (name.find(only_kinds) == std::string::npos) continue;
            doubled(name.c_str(), "star clip path, 100 points", least, [&](int count) { return page_rectangles(size, count); }, size, 20);
        }
        for (const int size : {3300, 4096}) {
            const std::string name = "growing rectangle over " + std::to_string(size) + " pixels";
            if (name.find(only_kinds) == std::string::npos) continue;
            doubled(name.c_str(), "star clip path, 100 points", least, [&](int count) { return growing_rectangles(size, count); }, size, 38);
        }
        if (std::string("line of a 200-unit mitred pen").find(only_kinds) != std::string::npos)
            doubled("line of a 200-unit mitred pen", "star clip path, 100 points", least, [](int count) { return thick_mitred_lines(count); });
    }
    // Ordinary pictures at their own size, whole, under each clip of their plot area.
    for (const zln::test::metafile::ordinary::plot_clip& clip : zln::test::metafile::ordinary::plot_clips()) {
        if (std::string(clip.name).find(only) == std::string::npos) continue;
        for (const zln::test::metafile::ordinary::picture& p : zln::test::metafile::ordinary::pictures()) {
            if (p.name.find(only_kinds) == std::string::npos) continue;
            const bytes data = p.data(clip);
            timed(data, zln::test::metafile::ordinary::width, zln::test::metafile::ordinary::height);  // its fonts found first
            measure m = timed(data, zln::test::metafile::ordinary::width, zln::test::metafile::ordinary::height);
            int runs = 1;
            while (m.seconds < least && runs < 64) {  // played again until long enough to time
                const measure again = timed(data, zln::test::metafile::ordinary::width, zln::test::metafile::ordinary::height);
                m.work += again.work, m.seconds += again.seconds, ++runs;
            }
            print(p.name.c_str(), clip.name, runs, m);
        }
    }
    return 0;
}
