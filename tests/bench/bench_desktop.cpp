// The desktop database's benchmark: the decision an Open makes before it starts xdg-open (the file's type
// from the globs, its program from the mimeapps.list files, the mimeinfo.cache or the desktop entries)
// against a generated desktop of 4,000 and 16,000 programs, with and without a mimeinfo.cache, its files
// an hour old as on a real desktop. For each: the first decision (nothing kept yet: what every Open cost
// while the database was read afresh each time) and every later one, by wall and processor time, and
// the files read by each; a later decision reads none while the files are unchanged.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/desktop_associations.h"

namespace {

namespace fs = std::filesystem;

constexpr int type_count = 1'000;
constexpr int types_per_program = 10;

// The desktops made, by programs and cache, removed at the end.
std::map<std::pair<int, bool>, fs::path> made_desktops;

void write_file(const fs::path& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
}

std::string type_name(int i) { return "application/x-bench-kind" + std::to_string(i); }
std::string program_id(int j) { return "org.example.bench.Program" + std::to_string(j) + ".desktop"; }

// A desktop database: globs for 1,000 types, one for PDF files; the programs, each declaring ten types
// (the PDF type among them for one in a hundred), with a few translated names as real entries have; the
// cache made from them when asked; a mimeapps.list with defaults for other types only.
fs::path make_desktop(int programs, bool with_cache) {
    const fs::path root = fs::temp_directory_path() /
                          ("zln-bench-desktop-" + std::to_string(programs) + (with_cache ? "-cache-" : "-entries-") +
                           std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "share/mime");
    fs::create_directories(root / "share/applications");
    fs::create_directories(root / "config");
    std::string globs = "# generated\n50:application/pdf:*.pdf\n";
    std::string subclasses;
    for (int i = 0; i < type_count; ++i) {
        globs += "50:" + type_name(i) + ":*.k" + std::to_string(i) + "\n";
        if (i % 10 != 0) subclasses += type_name(i) + " " + type_name(i - i % 10) + "\n";
    }
    write_file(root / "share/mime/globs2", globs);
    write_file(root / "share/mime/subclasses", subclasses);
    std::map<std::string, std::string> cache;
    for (int j = 0; j < programs; ++j) {
        std::string types;
        for (int k = 0; k < types_per_program; ++k) {
            const std::string type = k == 0 && j % 100 == 99 ? "application/pdf" : type_name((j * 7 + k * 101) % type_count);
            types += type + ";";
            cache[type] += program_id(j) + ";";
        }
        std::string entry = "[Desktop Entry]\nType=Application\nName=Program " + std::to_string(j) + "\n";
        for (const char* language : {"de", "fr", "es", "it", "nl", "pl"})
            entry += "Name[" + std::string(language) + "]=Program " + std::to_string(j) + " (" + language + ")\n";
        entry += "Exec=/bin/true %U\nMimeType=" + types + "\n";
        write_file(root / "share/applications" / program_id(j), entry);
    }
    if (with_cache) {
        std::string text = "[MIME Cache]\n";
        for (const auto& [type, ids] : cache) text += type + "=" + ids + "\n";
        write_file(root / "share/applications/mimeinfo.cache", text);
    }
    write_file(root / "config/mimeapps.list", "[Default Applications]\ntext/plain=" + program_id(0) + "\n");
    write_file(root / "report.pdf", "%PDF-1.4\n");
    const auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& item : fs::recursive_directory_iterator(root)) fs::last_write_time(item.path(), an_hour_ago);
    fs::last_write_time(root, an_hour_ago);
    // Setting the times moved the change times to now, which no program can put back: only once they
    // lie more than two seconds behind (the coarsest step of file times) is a file kept unread.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    return root;
}

void use_desktop(const fs::path& root) {
    const std::string share = (root / "share").string(), config = (root / "config").string();
    setenv("XDG_DATA_HOME", share.c_str(), 1);
    setenv("XDG_DATA_DIRS", share.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_CONFIG_DIRS", config.c_str(), 1);
}

double cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string decide(const fs::path& root) {
    return zln::platform::desktop_application_for(zln::platform::desktop_type_of((root / "report.pdf").string()));
}

struct measured {
    double wall = 0, cpu = 0, files = 0;
};

// Open's decision against the desktop; with first, nothing of the database is kept before it.
measured measure(const fs::path& root, bool first) {
    if (first) {
        // Other folders first: what was kept of these is let go.
        use_desktop(root / "elsewhere");
        benchmark::DoNotOptimize(decide(root));
        use_desktop(root);
    }
    const auto reads = zln::platform::desktop_database_reads();
    const double wall = wall_seconds(), cpu = cpu_seconds();
    std::string id = decide(root);
    measured m{wall_seconds() - wall, cpu_seconds() - cpu,
               static_cast<double>(zln::platform::desktop_database_reads() - reads)};
    if (id.empty()) std::abort();  // the generated desktop names programs for PDF files
    return m;
}

void BM_OpenDecision(benchmark::State& state) {
    const int programs = static_cast<int>(state.range(0));
    const bool with_cache = state.range(1) != 0;
    fs::path& root = made_desktops[{programs, with_cache}];
    if (root.empty()) root = make_desktop(programs, with_cache);

    constexpr int first_runs = 3;
    measured first;
    for (int i = 0; i < first_runs; ++i) {
        measured m = measure(root, true);
        first.wall += m.wall / first_runs;
        first.cpu += m.cpu / first_runs;
        first.files += m.files / first_runs;
    }
    measured later;
    std::int64_t runs = 0;
    for (auto _ : state) {
        measured m = measure(root, false);
        later.wall += m.wall;
        later.cpu += m.cpu;
        later.files += m.files;
        ++runs;
    }
    state.counters["first_ms"] = first.wall * 1000;
    state.counters["first_cpu_ms"] = first.cpu * 1000;
    state.counters["first_files_read"] = first.files;
    state.counters["later_ms"] = later.wall / static_cast<double>(runs) * 1000;
    state.counters["later_cpu_ms"] = later.cpu / static_cast<double>(runs) * 1000;
    state.counters["later_files_read"] = later.files / static_cast<double>(runs);
    state.counters["x_first"] = later.cpu > 0 ? first.cpu / (later.cpu / static_cast<double>(runs)) : 0;
}

BENCHMARK(BM_OpenDecision)
    ->ArgNames({"programs", "cache"})
    ->Args({4'000, 1})
    ->Args({4'000, 0})
    ->Args({16'000, 1})
    ->Args({16'000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [made, root] : made_desktops) fs::remove_all(root);
    return 0;
}
