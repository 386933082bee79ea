// Metafile pictures whose cost lies inside one call the player makes: a Cairo drawing through many
// clip paths, a bitmap decoded at its full size, a pattern brush decoded at every change of its colours,
// strings that all point at one long text, regions whose rectangles cross, a bitmap far larger than its
// place (written by tests/fixtures/metafile/make_unseen_cost_metafiles.py). Each is converted by the
// program within a few seconds of processor time and well under 500 MB, what it drew before its cut in
// the PDF, the picture that was cut named on the standard error stream with the reason, and the rest of
// the document whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "pdf_tools.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

using testing::run_tool;

struct converter_run {
    int status = -1;  // the exit status; -1 when it did not exit
    double cpu_seconds = 0;
    long peak_mb = 0;
};

// Runs the converter as a child of this process (its processor time limited, so that a regression fails
// rather than hangs) and reads what it used from its resource usage.
converter_run convert(const std::string& args, const std::string& err_file) {
    converter_run run;
    const std::string program = std::string(ZLN_BINARY_DIR) + "/bin/quillpress";
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        const rlimit cpu{60, 60};
        setrlimit(RLIMIT_CPU, &cpu);
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0) _exit(127);
        dup2(err, STDERR_FILENO);
        setenv("QUILLPRESS_OPENER", "", 1);
        execl(program.c_str(), program.c_str(), args.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peak_mb = usage.ru_maxrss / 1024;
    return run;
}

// The pixels darker than mid-grey of the PDF's first page at 10 pixels to the inch.
int dark_pixels(const std::string& pdf) {
    const std::string pgm = run_tool("pdftoppm -r 10 -gray -f 1 -l 1 '" + pdf + "'").output;
    // A binary grey map: its kind, its size, its largest value, each on a line, then the pixels.
    std::size_t pixels = 0;
    for (int line = 0; line < 3; ++line) {
        const std::size_t end = pgm.find('\n', pixels);
        if (end == std::string::npos) return 0;
        pixels = end + 1;
    }
    return static_cast<int>(std::count_if(pgm.begin() + static_cast<std::ptrdiff_t>(pixels), pgm.end(),
                                          [](char c) { return static_cast<unsigned char>(c) < 128; }));
}

// The line of the standard error stream that names the picture as drawn only in part ("" when none does).
std::string cut_line(const std::string& err) {
    for (const std::string& line : testing::lines_of(err))
        if (line.starts_with("Metafile picture 1 is drawn only in part: ")) return line;
    return "";
}

TEST(MetafileUnseenCostsPdf, CostlyCallsAreCutWithinSecondsAndNamed) {
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer's build takes several times the processor time and memory, so its pictures are cut by
    // time where the ordinary build's are cut by the costs this table is about.
    GTEST_SKIP() << "the costs are measured in the ordinary build";
#endif
    test::temp_folder folder;
    const std::string script = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/make_unseen_cost_metafiles.py";
    ASSERT_EQ(run_tool("python3 '" + script + "' '" + std::string(folder / "") + "'").status, 0);
    struct costly_case {
        const char* name;
        const char* why;  // what the standard error stream says stopped it; null: drawn to its end
        int dark = 0;  // the page's dark pixels at 10 to the inch, at least: what the picture drew before its cut
    };
    for (const auto& [name, why, dark] : {
             costly_case{"clip_paths_stroke", "its drawing passed the work allowed for one picture"},
             costly_case{"masked_png", "its drawing passed the work allowed for one picture", 800},
             costly_case{"pattern_colours", nullptr, 300},
             costly_case{"poly_text", "its drawing passed the work allowed for one picture"},
             costly_case{"region_cross", "a region passed 100000 rectangles"},
             // Its stripes beyond the picture make no rectangles of the region: it is filled whole.
             costly_case{"region_fill", nullptr, 800},
             costly_case{"rle8_stretch", "its drawing passed the work allowed for one picture", 300},
         }) {
        SCOPED_TRACE(name);
        const std::string pdf = folder / (std::string(name) + ".pdf");
        const std::string args = folder / (std::string(name) + "_args.txt");
        test::write_file(args, "*@KEY:RTF;" + std::string(folder / (std::string(name) + ".rtf")) + "\r\n*@KEY:PDF;" + pdf +
                                   "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
        const std::string err_file = folder / "err.txt";
        const converter_run run = convert(args, err_file);
        const std::string err = test::read_file(err_file);
        ASSERT_EQ(run.status, 0) << err;
        EXPECT_LT(run.cpu_seconds, 8.0) << err;
        EXPECT_LT(run.peak_mb, 500) << err;
        const std::string text = run_tool("pdftotext '" + pdf + "' -").output;
        EXPECT_NE(text.find("A costly picture follows."), std::string::npos) << text;
        EXPECT_NE(text.find("After the pictures."), std::string::npos) << text;
        EXPECT_EQ(testing::lines_of(run_tool("pdfimages -list '" + pdf + "'").output).size(), 3u)
            << "the picture is in the PDF, below the list's two heading lines";
        EXPECT_GE(dark_pixels(pdf), dark);
        const std::string cut = cut_line(err);
        if (why) EXPECT_NE(cut.find(std::string("stopped before its end: ") + why), std::string::npos) << err;
        else EXPECT_EQ(cut, "") << err;
    }
}

}  // namespace
}  // namespace quillpress
