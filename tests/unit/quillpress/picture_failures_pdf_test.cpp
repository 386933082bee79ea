// Pictures the converter cannot make end the run, never a report silently without them: a temporary
// folder on a full file system (pictures of every kind: an enhanced metafile, a Windows metafile, a
// PNG) and a player program that is missing or cannot be run are named with the system's reason, the status fails
// and the old PDF stays. So does a PDF that a full folder cannot take.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "pdf_tools.h"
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

TEST_F(PictureFailuresPdf, APlayerProgramThatCannotBeStartedIsNamedOnceAndEndsTheRun) {
    // The converter and its library copied into a folder of their own: the player is looked for
    // beside them, and is missing, or there without leave to run.
    const std::string copy = folder_ / "program";
    fs::create_directory(copy);
    fs::copy_file(std::string(ZLN_BINARY_DIR) + "/bin/quillpress", copy + "/quillpress");
    fs::copy_file(std::string(ZLN_BINARY_DIR) + "/lib/libzln_platform_core.so", copy + "/libzln_platform_core.so");
    const std::string player = copy + "/zln_metafile_player";
    // Two pictures: the fault is named once, at the first.
    const std::string two = folder_ / "two.rtf";
    std::string rtf = test::read_file(metafile_fixture("shapes_wmf.rtf"));
    const std::size_t group = rtf.find("{\\pict");
    rtf.insert(group, rtf.substr(group, rtf.find('}', group) + 1 - group) + "\\par ");
    test::write_file(two, rtf);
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

}  // namespace
}  // namespace quillpress
