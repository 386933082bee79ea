// The converter's metafile pictures played in a child process within limits of the system (pictures
// written by tests/fixtures/metafile/make_child_limit_fixtures.py): a picture that the child's memory
// limit stops is named and the document completes; pictures cut by their limits leave the cheap ones
// after them drawn, and only the document's work leaves pictures out; a header's picture that
// no page shows is never played; a converter stopped with its player as it draws gives, once continued,
// the PDF it gives without the stop; a converter that itself fails says so with a failing status and
// keeps the old PDF.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <span>
#include <thread>

#include "pdf_tools.h"
#include "process_stat.h"
#include "quillpress/images/document_pictures.h"
#include "quillpress_test_support.h"
#include "timing.h"

namespace quillpress {
namespace {

using testing::run_tool;

struct conversion {
    int status = -1;
    std::string err;
    double cpu_seconds = 0;  // the converter's and its player's processor time
};

double children_cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A sanitizer's build reserves terabytes of address space when a program starts, so no limit of it holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_space_can_be_limited = false;
#else
constexpr bool address_space_can_be_limited = true;
#endif

class PictureChildPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string script = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/make_child_limit_fixtures.py";
        ASSERT_EQ(run_tool("python3 '" + script + "' '" + folder() / "" + "'").status, 0);
    }
    static test::temp_folder& folder() {
        static test::temp_folder f;
        return f;
    }
    std::string pdf(const std::string& name) { return folder() / (name + ".pdf"); }

    // Writes the argument file of NAME.rtf into NAME.pdf and answers the converter's command with the
    // environment's additions, run through the wrapper's command, its standard error into NAME_err.txt.
    std::string converter_command(const std::string& name, const std::string& environment, const std::string& wrapper) {
        const std::string args = folder() / (name + "_args.txt");
        test::write_file(args, "*@KEY:RTF;" + folder() / (name + ".rtf") + "\r\n*@KEY:PDF;" + pdf(name) +
                                   "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
        return "env QUILLPRESS_OPENER= " + environment + " " + wrapper + std::string(ZLN_BINARY_DIR) + "/bin/quillpress '" + args +
               "' 2>'" + err_file(name) + "'";
    }
    std::string err_file(const std::string& name) { return folder() / (name + "_err.txt"); }

    // Converts NAME.rtf to NAME.pdf with the environment's additions, after the shell's commands, the
    // converter run through the host's command.
    conversion convert(const std::string& name, const std::string& environment, const std::string& shell = "",
                       const std::string& host = "") {
        const std::string command = shell + converter_command(name, environment, "timeout 120 " + host);
        conversion c;
        const double before = children_cpu_seconds();
        const int status = std::system(("sh -c \"" + command + "\"").c_str());
        c.cpu_seconds = children_cpu_seconds() - before;
        c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        c.err = test::read_file(err_file(name));
        return c;
    }
};

TEST_F(PictureChildPdf, APictureStoppedByTheChildsMemoryLimitIsNamedAndTheDocumentCompletes) {
    if (!address_space_can_be_limited) GTEST_SKIP() << "a sanitizer's build reserves more address space than the limit";
    const conversion c = convert("memory_picture", "ZLN_TEST_METAFILE_CHILD_LIMITS=memory_mb=160");
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_NE(c.err.find("Metafile picture 1 is drawn only in part: it needed more memory than one picture is allowed"),
              std::string::npos)
        << c.err;
    const std::string text = testing::page_text(pdf("memory_picture"), 1);
    EXPECT_NE(text.find("After the pictures."), std::string::npos) << text;
    EXPECT_EQ(testing::lines_of(run_tool("pdfimages -list '" + pdf("memory_picture") + "'").output).size(), 3u)
        << "what was drawn is in the PDF";
}

// Four pictures cut by the processor time one picture may use (lowered to a second), then six cheap ones:
// the cheap ones are drawn, however many were cut before them. A host that ignores SIGCHLD (which its
// children inherit), so that the system reaps the player and its reaping reports nothing, gets the same.
TEST_F(PictureChildPdf, CheapPicturesAfterCutOnesAreDrawn) {
    const std::string ignoring_host =
        "python3 -c 'import os, signal, sys; signal.signal(signal.SIGCHLD, signal.SIG_IGN); os.execv(sys.argv[1], sys.argv[1:])' ";
    for (const std::string& host : {std::string(), ignoring_host}) {
        SCOPED_TRACE(host);
        const conversion c = convert("cut_then_cheap_pictures", "ZLN_TEST_METAFILE_CHILD_LIMITS=cpu_s=1", "", host);
        ASSERT_EQ(c.status, 0) << c.err;
        const auto lines = testing::lines_of(c.err);
        ASSERT_EQ(lines.size(), 4u) << "the cut pictures only: " << c.err;
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(lines[static_cast<std::size_t>(n - 1)].rfind("Metafile picture " + std::to_string(n) + " is drawn only in part: ", 0), 0u)
                << c.err;
        EXPECT_EQ(testing::lines_of(run_tool("pdfimages -list '" + pdf("cut_then_cheap_pictures") + "'").output).size(), 12u)
            << "ten pictures below the list's two heading lines";
        const std::string text = run_tool("pdftotext '" + pdf("cut_then_cheap_pictures") + "' -").output;
        for (const char* part : {"Costly picture 4 follows.", "Cheap picture 6 follows.", "After the pictures."})
            EXPECT_NE(text.find(part), std::string::npos) << part;
    }
}

// The process of that process group that runs the player program, or 0.
pid_t player_in_group(pid_t group) {
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", failed)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        const zln_test::process_stat stat = zln_test::read_process_stat(pid);
        if (stat.seen && stat.group == group && std::string("zln_metafile_player").starts_with(stat.command)) return pid;
    }
    return 0;
}

// A PDF with its dates taken out: what two conversions of one report share.
std::string without_dates(const std::string& pdf) {
    return std::regex_replace(test::read_file(pdf), std::regex("\\(D:[0-9Z+'-]*\\)"), "(D:)");
}

// The converter stopped with its player (its whole process group, as Ctrl-Z stops a program) while the
// player draws, for longer than the stall and the wall limit (lowered), then continued: the stop is no
// time of the player's, and the run gives the PDF it gives without the stop.
TEST_F(PictureChildPdf, AConverterStoppedWhileItsPlayerDrawsIsNotHeldToTheStop) {
    const std::string name = "drawn_awhile_picture", limits = "ZLN_TEST_METAFILE_CHILD_LIMITS=stall_s=2,wall_s=8";
    ASSERT_EQ(run_tool("python3 '" + std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/make_child_limit_fixtures.py' '" +
                       folder() / "" + "' " + name + ".rtf")
                  .status,
              0);
    const conversion unstopped = convert(name, limits);
    ASSERT_EQ(unstopped.status, 0) << unstopped.err;
    EXPECT_EQ(unstopped.err, "");
    const std::string unstopped_pdf = without_dates(pdf(name));
    std::filesystem::remove(pdf(name));

    // The converter in a process group of its own.
    const std::string command = "exec " + converter_command(name, limits, "");
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    pid_t converter = 0;
    const int spawned = ::posix_spawn(&converter, "/bin/sh", nullptr, &attributes, const_cast<char* const*>(argv), environ);
    ::posix_spawnattr_destroy(&attributes);
    ASSERT_EQ(spawned, 0);
    // Stopped once the player has drawn for a tenth of a second; it draws on after the stop.
    pid_t player = 0;
    const bool drawing = zln_test::wait_until([&] {
        player = player_in_group(converter);
        return player != 0 && zln_test::read_process_stat(player).ticks >= zln_test::ticks_of(0.1);
    });
    bool stopped = false, drew_on = false;
    if (drawing) {
        ::kill(-converter, SIGTSTP);
        stopped = zln_test::wait_until([&] {
            return zln_test::read_process_stat(converter).state == 'T' && zln_test::read_process_stat(player).state == 'T';
        });
        std::this_thread::sleep_for(std::chrono::seconds(10));  // the stop is what is tested
        const long ticks_at_stop = zln_test::read_process_stat(player).ticks;
        ::kill(-converter, SIGCONT);
        drew_on = zln_test::wait_until([&] {
            const zln_test::process_stat now = zln_test::read_process_stat(player);
            return !now.seen || now.ticks >= ticks_at_stop + zln_test::ticks_of(0.05);
        }) && zln_test::read_process_stat(player).seen;
    }
    int status = 0;
    if (!zln_test::wait_until([&] { return ::waitpid(converter, &status, WNOHANG) == converter; })) {
        ::kill(-converter, SIGKILL);
        ::waitpid(converter, &status, 0);
    }
    ASSERT_TRUE(drawing && stopped);
    EXPECT_TRUE(drew_on) << "the player was still at the picture when it was stopped";
    const std::string err = test::read_file(err_file(name));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_TRUE(without_dates(pdf(name)) == unstopped_pdf) << "the PDF made without the stop";
}

// Twenty headers of a costly picture each, every one replaced before a page shows it: none is played,
// and the pictures the document shows (its header's and its body's) are drawn.
TEST_F(PictureChildPdf, HeaderPicturesThatNoPageShowsSpendNothing) {
    const conversion c = convert("unseen_header_pictures", "");
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.err, "") << "no picture cut or left out";
    EXPECT_LT(c.cpu_seconds, 2) << "one costly picture alone takes seconds";
    EXPECT_EQ(testing::lines_of(run_tool("pdfimages -list '" + pdf("unseen_header_pictures") + "'").output).size(), 6u)
        << "the header's picture and the body's three";
    const std::string text = testing::page_text(pdf("unseen_header_pictures"), 1);
    for (const char* part : {"Letterhead", "Cheap picture 3 follows.", "After the pictures."})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

// The document's work is what leaves pictures out: here a budget of half a picture's work, which the
// first picture, cut by its processor time at a second and so charged all the work allowed it, spends;
// the next is left out, named with what was spent.
TEST_F(PictureChildPdf, PicturesPastTheDocumentsWorkAreLeftOutAndNamed) {
    struct limits_scope {
        limits_scope() { ::setenv("ZLN_TEST_METAFILE_CHILD_LIMITS", "cpu_s=1", 1); }
        ~limits_scope() { ::unsetenv("ZLN_TEST_METAFILE_CHILD_LIMITS"); }
    } lowered;
    const std::string costly = test::read_file(folder() / "budget_picture.wmf");
    const std::string cheap = test::read_file(std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/shapes.wmf");
    const auto bytes = [](const std::string& data) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    };
    zln::gfx::metafile::play_options options;
    options.size = {600, 400};
    options.mapping_mode = 8;
    cl_document_pictures pictures(cl_picture_budget{options.limits.work / 2});
    ::testing::internal::CaptureStderr();
    const bool cut_drawn = pictures.play(bytes(costly), options, "Metafile picture 1").has_value();
    const bool cheap_drawn = pictures.play(bytes(cheap), options, "Metafile picture 2").has_value();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(cut_drawn) << "drawn as far as it got";
    EXPECT_FALSE(cheap_drawn);
    const auto lines = testing::lines_of(err);
    ASSERT_EQ(lines.size(), 2u) << err;
    EXPECT_EQ(lines[0].rfind("Metafile picture 1 is drawn only in part: ", 0), 0u) << err;
    EXPECT_EQ(lines[1], "Metafile picture 2 is left out: the document's pictures have spent their budget (3.00 billion units of work)")
        << err;
}

TEST_F(PictureChildPdf, AConverterThatRunsOutOfMemoryFailsAndKeepsTheOldPdf) {
    if (!address_space_can_be_limited) GTEST_SKIP() << "a sanitizer's build reserves more address space than the limit";
    // The converter's own memory (not a picture's: it starts in under 60 MB) cannot hold a paragraph of
    // 16 MB, which takes some 120 MB.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\pard\\f0\\fs20 ";
    const std::string line(1000, 'x');
    while (rtf.size() < (std::size_t{16} << 20)) rtf += line + " ";
    test::write_file(folder() / "long_paragraph.rtf", rtf + "\\par}");
    test::write_file(pdf("long_paragraph"), "the old PDF");
    const conversion c = convert("long_paragraph", "", "ulimit -v 100000; ");
    EXPECT_NE(c.status, 0) << c.err;
    EXPECT_NE(c.err.find("RichText Table Error: Out of memory reading file: "), std::string::npos) << c.err;
    EXPECT_EQ(test::read_file(pdf("long_paragraph")), "the old PDF");
}

}  // namespace
}  // namespace quillpress
