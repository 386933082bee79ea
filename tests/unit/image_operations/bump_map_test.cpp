// The bump-map converter's call: refused before a trimmed image was saved; then a stub converter below the
// installation folder records the argument vector and folder it was given.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "extension/image_operations/image_operations.h"
#include "ruby_code.h"
#include "trace_capture.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/system/command_execution.h"

namespace zln {
namespace {

// Keeps the application folder and the module's folder apart in a temporary tree: the converter is
// looked for in "bumpmap" beside the module but runs in the application folder. The space in "app
// dir" tests that paths are passed on whole.
class bump_map_test : public ::testing::Test {
protected:
    void SetUp() override {
        tree.folder("app dir/appl");
        get_application_hooks().application_folder_override = [this] { return tree.path("app dir/"); };
        get_application_hooks().module_file_path = [this] { return tree.path("lib/ZLN_Tarnplan_20_2010.so"); };
        // Has to follow the two hooks, because a folder remembered from an earlier test would
        // otherwise still be used.
        reset_folder_caches();
    }
    // The hooks, folder caches, trimmed size and time limit are shared by the whole process, so
    // each is put back here, the limit to 600 seconds.
    void TearDown() override {
        reset_application_hooks();
        reset_folder_caches();
        set_trimmed_image_size(0, 0);
        set_execute_command_limit_seconds(600);
    }
    // Writes a shell script in the converter's place and makes it executable; without that mode it
    // could not be started.
    void write_converter(const std::string& script) {
        std::string path = tree.file("lib/bumpmap/Knurlwell", "#!/bin/sh\n" + script);
        ::chmod(path.c_str(), 0755);
    }
    VALUE call() {
        zln_test::method_call c =
            zln_test::call_method(dll_call_make_bump_map, {zln_test::ruby_string(input), zln_test::ruby_string(bump_map)});
        EXPECT_FALSE(c.raised);
        return c.result;
    }

    zln_test::trace_capture traces;
    zln_test::temp_tree tree;
    // The space and the semicolon would split these paths in a shell command line, so they arrive
    // whole only if the arguments are passed one by one. Both are built from the tree, so they
    // must be declared after it.
    std::string input = tree.path("in put.png"), bump_map = tree.path("out; rm x.bmp");
};

TEST_F(bump_map_test, refused_until_a_trimmed_size_is_known) {
    // The stub leaves a file beside itself as soon as it runs, so the missing file below proves
    // that it was never started.
    write_converter("echo started > \"$(dirname \"$0\")/started\"\n");
    EXPECT_EQ(call(), Qfalse);
    EXPECT_EQ(traces.error_kind("ImageSize not set, save Trimmed Image first."), 2);
    EXPECT_FALSE(std::filesystem::exists(tree.path("lib/bumpmap/started")));
}

TEST_F(bump_map_test, the_converter_gets_the_argument_vector_in_the_application_folder) {
    set_trimmed_image_size(30, 20);
    // The stub writes its own path, each argument and its working folder on separate lines, then
    // makes the file named after "bmfile:". An argument that had been split would show up as extra
    // lines.
    write_converter(
        "printf '%s\\n' \"$0\" \"$@\" > args.txt\npwd >> args.txt\n"
        "for a; do case \"$a\" in bmfile:*) echo bump > \"${a#bmfile:}\";; esac; done\n");
    EXPECT_EQ(call(), Qtrue);
    const std::string expected = tree.path("lib/bumpmap/Knurlwell") + "\ninput:" + input + "\nbmfile:" + bump_map +
                                 "\nwidth:30\nheight:20\n" + tree.path("app dir") + "\n";
    EXPECT_EQ(zln_test::read_bytes(tree.path("app dir/args.txt")), expected);
    EXPECT_EQ(zln_test::read_bytes(bump_map), "bump\n");
    EXPECT_TRUE(traces.has_line("EXEC: "));
    EXPECT_TRUE(traces.errors.empty());
}

TEST_F(bump_map_test, failures_are_reported) {
    // The size is known here, so the refusal for a missing size cannot hide the failures that
    // follow.
    set_trimmed_image_size(30, 20);
    // No converter at all.
    EXPECT_EQ(call(), Qfalse);
    EXPECT_EQ(traces.error_kind("File Conversion failure. Process could not be started."), 2);
    // A converter that writes nothing.
    write_converter("exit 0\n");
    EXPECT_EQ(call(), Qfalse);
    EXPECT_EQ(traces.error_kind("Bump map file was not made: " + bump_map), 2);
    // A converter that does not end within the limit is ended and reaped.
    set_execute_command_limit_seconds(1);
    // The script notes its process number and then exec puts sleep into that same process, so the
    // number in the file is that of the process to be ended.
    write_converter("echo $$ > pid.txt\nexec sleep 30\n");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(call(), Qfalse);
    // Ten seconds leaves room for a slow machine but is well below the 30 seconds of the sleep, so
    // waiting for the converter to end by itself would fail.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(traces.error_kind("Bump-map converter did not finish within 1 seconds:"), 2);
    const pid_t pid = std::stoi(zln_test::read_bytes(tree.path("app dir/pid.txt")));
    // Signal 0 only asks whether the process exists. One that had ended but was not waited for
    // would still be found, so ESRCH shows that it was reaped too.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(std::filesystem::exists(bump_map));
}

}  // namespace
}  // namespace zln
