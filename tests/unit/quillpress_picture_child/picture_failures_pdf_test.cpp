// Pictures the converter cannot make end the run, never a report silently without them: a temporary
// folder on a full file system (pictures of every kind: an enhanced metafile, a Windows metafile, a
// PNG), a player program that is missing or cannot be run, and one that starts but cannot answer are
// named with the cause, the status fails and the old PDF stays. So does a PDF that a full folder cannot take.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "pdf_tools.h"
#include "player_stand_ins.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

namespace fs = std::filesystem;
using testing::lines_of;
using testing::run_tool;

std::string metafile_fixture(const std::string& name) { return std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/" + name; }

class PictureFailuresPdf : public ::testing::Test {
protected:
    // The report and an old PDF in its place; the argument file naming them.
    std::string prepare(const std::string& rtf) {
        test::write_file(pdf(), "the old PDF");
        const std::string args = folder_ / "args.txt";
        test::write_file(args, "*@KEY:RTF;" + rtf + "\r\n*@KEY:PDF;" + pdf() + "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
        return args;
    }
    std::string pdf() const { return folder_ / "report.pdf"; }

    test::temp_folder folder_;
};

// A PNG picture in a report of its own, as a word processor writes one.
std::string png_report(const test::temp_folder& folder) {
    const std::string path = folder / "png.rtf";
    test::write_file(path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 Before the PNG.\\par " +
                               test::picture_group("quadrants.png", "pngblip", 1440, 720) + "\\par After the PNG.\\par}");
    return path;
}

// Whether a mount namespace of the test's own can be made (a user namespace maps the caller to root
// where the caller is not).
bool makes_mount_namespace() {
    if (run_tool("unshare -rm true").status == 0) return true;
    EXPECT_NE(::geteuid(), 0u) << "a mount namespace can always be made as root";
    return false;
}

TEST_F(PictureFailuresPdf, APictureThatCannotBeWrittenToAFullTemporaryFolderEndsTheRun) {
    // The temporary folder is a small file system of its own, filled up, in a mount namespace of the
    // converter's own.
    if (!makes_mount_namespace()) GTEST_SKIP() << "this system makes no user namespace for an unprivileged caller";
    const std::string full = folder_ / "full";
    fs::create_directory(full);
    struct picture_case {
        const char* kind;
        std::string rtf;
    };
    for (const auto& [kind, rtf] : {
             picture_case{"enhanced metafile", metafile_fixture("shapes_emf.rtf")},
             picture_case{"Windows metafile", metafile_fixture("shapes_wmf.rtf")},
             picture_case{"PNG", png_report(folder_)},
         }) {
        SCOPED_TRACE(kind);
        const std::string args = prepare(rtf);
        const std::string script =
            "mount -t tmpfs -o size=64k tmpfs '" + full + "' || exit 99\n"
            "cat /dev/zero > '" + full + "/filler' 2>/dev/null\n"
            "env QUILLPRESS_OPENER= ZLN_TEMP='" + full + "' '" + ZLN_BINARY_DIR + "/bin/quillpress' '" + args + "' 2>'" +
            (folder_ / "err.txt") + "'\n"
            "echo $? >'" + (folder_ / "status.txt") + "'\n"
            "ls -A '" + full + "' >'" + (folder_ / "left.txt") + "'\n";
        test::write_file(folder_ / "full.sh", script);
        ASSERT_EQ(run_tool("unshare -rm sh '" + (folder_ / "full.sh") + "'").status, 0);
        EXPECT_EQ(test::read_file(folder_ / "status.txt"), "1\n");
        const std::string err = test::read_file(folder_ / "err.txt");
        const std::string named = "RichText Error: Error opening image file for writing - " + full + "/quillpress_pictures_";
        EXPECT_EQ(err.rfind(named, 0), 0u) << err;
        EXPECT_TRUE(err.ends_with("/ZLN_temp_rtf_image_0.jpg\n" + std::string(std::strerror(ENOSPC)) + "\n")) << err;
        EXPECT_TRUE(test::read_file(pdf()) == "the old PDF") << "the old PDF is kept";
        EXPECT_EQ(test::read_file(folder_ / "left.txt"), "filler\n") << "the run's picture folder is gone";
    }
}

TEST_F(PictureFailuresPdf, APdfThatAFullFolderCannotTakeIsNamedWithTheReason) {
    if (!makes_mount_namespace()) GTEST_SKIP() << "this system makes no user namespace for an unprivileged caller";
    const std::string full = folder_ / "full";
    fs::create_directory(full);
    const std::string target = full + "/report.pdf";
    const std::string args = folder_ / "args.txt";
    test::write_file(args, "*@KEY:RTF;" + metafile_fixture("shapes_emf.rtf") + "\r\n*@KEY:PDF;" + target +
                               "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
    const std::string script =
        "mount -t tmpfs -o size=64k tmpfs '" + full + "' || exit 99\n"
        "echo 'the old PDF' > '" + target + "'\n"
        "cat /dev/zero > '" + full + "/filler' 2>/dev/null\n"
        "env QUILLPRESS_OPENER= '" + ZLN_BINARY_DIR + "/bin/quillpress' '" + args + "' 2>'" + (folder_ / "err.txt") + "'\n"
        "echo $? >'" + (folder_ / "status.txt") + "'\n"
        "cp '" + target + "' '" + (folder_ / "kept.pdf") + "'\n"
        "ls -A '" + full + "' >'" + (folder_ / "left.txt") + "'\n";
    test::write_file(folder_ / "full.sh", script);
    ASSERT_EQ(run_tool("unshare -rm sh '" + (folder_ / "full.sh") + "'").status, 0);
    EXPECT_EQ(test::read_file(folder_ / "status.txt"), "1\n");
    EXPECT_EQ(test::read_file(folder_ / "err.txt"),
              "ZLN QUILLPRESS Error: Cannot save the PDF file: " + target + "\n\nThe disk is full.\n");
    EXPECT_EQ(test::read_file(folder_ / "kept.pdf"), "the old PDF\n");
    EXPECT_EQ(test::read_file(folder_ / "left.txt"), "filler\nreport.pdf\n") << "nothing half-written is left";
}

// The converter and its library copied into a folder of their own: the player is looked for beside
// them (and is missing until a test puts one there). Answers the folder.
std::string converter_copy(const test::temp_folder& folder) {
    const std::string copy = folder / "program";
    fs::create_directory(copy);
    fs::copy_file(std::string(ZLN_BINARY_DIR) + "/bin/quillpress", copy + "/quillpress");
    fs::copy_file(std::string(ZLN_BINARY_DIR) + "/lib/libzln_platform_core.so", copy + "/libzln_platform_core.so");
    return copy;
}

// The report with its first picture given twice: a fault of the player is named once, at the first.
std::string with_two_pictures(const test::temp_folder& folder, const std::string& rtf_path) {
    const std::string two = folder / "two.rtf";
    std::string rtf = test::read_file(rtf_path);
    const std::size_t group = rtf.find("{\\pict");
    rtf.insert(group, rtf.substr(group, rtf.find('}', group) + 1 - group) + "\\par ");
    test::write_file(two, rtf);
    return two;
}

TEST_F(PictureFailuresPdf, APlayerProgramThatCannotBeStartedIsNamedOnceAndEndsTheRun) {
    const std::string copy = converter_copy(folder_);
    const std::string player = copy + "/zln_metafile_player";
    const std::string two = with_two_pictures(folder_, metafile_fixture("shapes_wmf.rtf"));
    struct player_case {
        const char* what;
        bool present;
        int error;
    };
    for (const auto& [what, present, error] : {player_case{"missing", false, ENOENT}, player_case{"not executable", true, EACCES}}) {
        SCOPED_TRACE(what);
        if (present) {
            fs::copy_file(std::string(ZLN_BINARY_DIR) + "/bin/zln_metafile_player", player);
            fs::permissions(player, fs::perms::owner_read | fs::perms::owner_write);
        }
        const std::string args = prepare(two);
        const std::string command = "env QUILLPRESS_OPENER= LD_LIBRARY_PATH='" + copy + "' '" + copy + "/quillpress' '" + args +
                                    "' 2>'" + (folder_ / "err.txt") + "'; echo $?";
        const std::string exit_status = run_tool(command).output;
        const std::string err = test::read_file(folder_ / "err.txt");
        EXPECT_EQ(exit_status, "1\n");
        const auto lines = lines_of(err);
        ASSERT_EQ(lines.size(), 1u) << err;
        EXPECT_EQ(lines[0].rfind("ZLN QUILLPRESS Error: Metafile picture 1 cannot be drawn: ", 0), 0u) << err;
        EXPECT_NE(lines[0].find(player), std::string::npos) << "the program is named: " << err;
        EXPECT_NE(lines[0].find(std::strerror(error)), std::string::npos) << "with the system's reason: " << err;
        EXPECT_TRUE(test::read_file(pdf()) == "the old PDF") << "the old PDF is kept";
    }
}

// A player that starts but cannot answer (a library missing, ended without an answer, never answering,
// busy past the wall limit, killed from outside as it draws), or that cannot start for want of
// descriptors, fails through no fault of the picture: the run ends at the first picture, named once with
// the cause, and the old PDF stays.
// One that never answers is ended after the stall time (10 s unless lowered), not the wall limit.
TEST_F(PictureFailuresPdf, APlayerThatStartsButCannotAnswerEndsTheRun) {
    const std::string copy = converter_copy(folder_);
    const std::string player = copy + "/zln_metafile_player";
    const std::string fixtures = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/";
    ASSERT_EQ(run_tool("python3 '" + fixtures + "make_child_limit_fixtures.py' '" + folder_ / "" + "' budget_picture.rtf").status, 0);
    // A costly picture, so that the real player is still drawing when it is killed.
    const std::string two = with_two_pictures(folder_, folder_ / "budget_picture.rtf");
    const std::string real_player = std::string(ZLN_BINARY_DIR) + "/bin/zln_metafile_player";
    struct player_case {
        const char* what;
        std::string script;
        const char* why;
        const char* shell = "";
        const char* environment = "";
    };
    for (const auto& [what, script, why, shell, environment] : {
             player_case{"a library missing", "exit 127",
                         "its player ended without an answer (status 127: it could not be run; a library it needs may be missing)"},
             player_case{"no answer", "exit 0", "its player ended without an answer (status 0)"},
             player_case{"never answering", "exec sleep 600", "its player made no progress for 10 seconds and was ended"},
             // Still at the picture past the wall limit (lowered to 3 s) though it makes progress.
             player_case{"busy, never answering", zln_test::busy_without_answering,
                         "its player was still at the picture after 3 seconds and was stopped", "", "ZLN_TEST_METAFILE_CHILD_LIMITS=wall_s=3 "},
             // The player itself, killed once it has drawn for a fifth of a second (user and system time:
             // on a loaded machine the kernel may count all of it as either).
             player_case{"killed from outside", "player=$$\n(while [ \"$(awk '{print $14 + $15}' /proc/$player/stat)\" -lt " +
                                                    std::to_string(::sysconf(_SC_CLK_TCK) / 5) +
                                                    " ]; do sleep 0.05; done; kill -9 $player) </dev/null >/dev/null 2>&1 3<&- &\nexec '" +
                                                    real_player + "'",
                         "its player was killed from outside (signal 9: by another program, or by the system when memory ran short)"},
             // Room for the converter's own files, none for the player's socket and picture file (the
             // descriptors this test holds are closed first).
             player_case{"no descriptors left", "exec '" + real_player + "'", "its player cannot be started: Too many open files",
                         "python3 -c 'import os, resource, sys; os.closerange(3, 65536); "
                         "resource.setrlimit(resource.RLIMIT_NOFILE, (7, resource.getrlimit(resource.RLIMIT_NOFILE)[1])); "
                         "os.execvp(sys.argv[1], sys.argv[1:])' "},
         }) {
        SCOPED_TRACE(what);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers' runtime checks memory through a pipe of its own: with no descriptors left it
        // takes every object for a broken one.
        if (*shell) continue;
#endif
        test::write_file(player, "#!/bin/sh\n" + script + "\n");
        fs::permissions(player, fs::perms::owner_all);
        const std::string args = prepare(two);
        const std::string command = std::string(shell) + "env QUILLPRESS_OPENER= " + environment + "LD_LIBRARY_PATH='" + copy + "' timeout 300 '" + copy +
                                    "/quillpress' '" + args + "' 2>'" + (folder_ / "err.txt") + "'; echo $?";
        // The stall time is what is tested: room for a machine four times oversubscribed.
        const auto started = std::chrono::steady_clock::now();
        const std::string exit_status = run_tool(command).output;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
        const std::string err = test::read_file(folder_ / "err.txt");
        EXPECT_EQ(exit_status, "1\n");
        EXPECT_EQ(err, "ZLN QUILLPRESS Error: Metafile picture 1 cannot be drawn: " + std::string(why) + "\n");
        EXPECT_TRUE(test::read_file(pdf()) == "the old PDF") << "the old PDF is kept";
    }
}

}  // namespace
}  // namespace quillpress
