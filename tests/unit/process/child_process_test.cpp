// Children get exactly their argument vector, the working folder, /dev/null as input and none of our
// descriptors; their exit status is read; every one is reaped.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "process_test_support.h"
#include "timing.h"

namespace process_test {
namespace {

using zln::platform::start_process;

class child_process_test : public process_fixture {};

TEST_F(child_process_test, the_child_gets_its_arguments_folder_input_and_no_open_descriptors) {
    // Without close-on-exec this descriptor would pass to the child by itself, so the child can
    // report it closed only if the start keeps it back.
    int ours = ::open("/dev/null", O_RDONLY);  // without close-on-exec
    // The numbers 0 to 2 are the standard streams, which the child has in any case, so the check
    // needs a higher one.
    ASSERT_GE(ours, 3);
    // The script leaves its findings as files in its working folder. Its cat ends only at the end
    // of the input, so an input that stayed open would hang the unlimited wait below.
    std::string program = write_program(tree.path("child"),
        "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args\n"
        "pwd > folder\n"
        "cat > input\n"
        "if [ -e /proc/self/fd/" + std::to_string(ours) + " ]; then echo open; else echo closed; fi > descriptor\n");
    std::string folder = tree.folder("work dir");
    // The empty argument must arrive as an argument of its own, and the one with $(touch pwned) as
    // plain text. Had a shell read it, the file pwned would appear in the folder.
    auto started = start_process({program, "a b", "", "$(touch pwned)", "\"q\"", "--flag"}, {folder, false});
    ::close(ours);
    ASSERT_TRUE(started.child.is_started()) << started.error;
    ASSERT_TRUE(started.child.wait_for_exit(-1));
    EXPECT_EQ(started.child.exit_status(), 0);
    EXPECT_EQ(zln_test::read_bytes(folder + "/args"), "[a b]\n[]\n[$(touch pwned)]\n[\"q\"]\n[--flag]\n");
    EXPECT_EQ(zln_test::read_bytes(folder + "/folder"), folder + "\n");
    EXPECT_EQ(zln_test::read_bytes(folder + "/input"), "");
    EXPECT_EQ(zln_test::read_bytes(folder + "/descriptor"), "closed\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "/pwned"));
}

TEST_F(child_process_test, programs_are_found_on_path_and_failed_starts_give_the_reason) {
    write_program(stub_bin + "/on_path", "exit 0\n");
    auto found = start_process({"on_path"});
    ASSERT_TRUE(found.child.is_started());
    EXPECT_TRUE(found.child.wait_for_exit(-1));

    std::string plain = tree.file("not_executable", "#!/bin/sh\n");
    struct case_t {
        std::vector<std::string> argv;
        std::string folder;
    };
    const case_t failures[] = {
        {{}, ""},
        {{tree.path("missing")}, ""},
        {{"no_such_program_anywhere"}, ""},
        {{plain}, ""},
        {{write_program(tree.path("fine"), "exit 0\n")}, tree.path("no such folder")},
    };
    // The cases are an empty argument vector, a path and a name that do not exist, a file that
    // cannot be executed, and a good program with a missing working folder. The last shows that a
    // failure to enter the folder also fails the start.
    for (const auto& c : failures) {
        auto r = start_process(c.argv, {c.folder, false});
        EXPECT_FALSE(r.child.is_started()) << (c.argv.empty() ? "empty" : c.argv[0]);
        EXPECT_NE(r.error, 0);
    }
}

TEST_F(child_process_test, exit_status_is_the_code_or_128_plus_the_signal) {
    struct case_t {
        const char* body;
        int status;
    };
    // In the last case the shell kills itself with signal 9, which must read as 128 + 9 = 137.
    const case_t cases[] = {{"exit 0\n", 0}, {"exit 3\n", 3}, {"exit 255\n", 255}, {"kill -9 $$\n", 128 + 9}};
    for (const auto& c : cases) {
        auto r = start_process({write_program(tree.path("status"), c.body)});
        ASSERT_TRUE(r.child.is_started());
        EXPECT_TRUE(r.child.wait_for_exit(-1));
        EXPECT_EQ(r.child.exit_status(), c.status) << c.body;
    }
}

TEST_F(child_process_test, waits_are_bounded_and_report_whether_the_child_ended) {
    auto r = start_process({"sleep", "1000"});
    ASSERT_TRUE(r.child.is_started());
    // A limit of 0 asks without waiting, and -1, used in the other tests, waits without a limit.
    EXPECT_FALSE(r.child.wait_for_exit(0));
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(r.child.wait_for_exit(30));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(30));
    // While the child runs there is no status yet, which reads as -1.
    EXPECT_EQ(r.child.exit_status(), -1);
    ::kill(r.child.pid(), SIGTERM);
    EXPECT_TRUE(r.child.wait_for_exit(static_cast<int>(zln_test::program_wait.count())));
    EXPECT_EQ(r.child.exit_status(), 128 + SIGTERM);
}

TEST_F(child_process_test, a_child_let_go_while_running_is_still_reaped) {
    pid_t pid = -1;
    {
        auto r = start_process({"sleep", "1000"});
        ASSERT_TRUE(r.child.is_started());
        pid = r.child.pid();
    }  // let go here
    // Letting go must not end the child: it still runs here and ends by the signal below.
    ASSERT_TRUE(process_exists(pid));
    ::kill(pid, SIGTERM);
    // An ended child that was not reaped still counts as existing, so this wait succeeds only
    // after the reaping.
    zln_test::wait_until([pid] { return !process_exists(pid); });
    EXPECT_FALSE(process_exists(pid)) << (is_zombie(pid) ? "left a zombie" : "still running");
}

TEST_F(child_process_test, a_child_someone_else_reaped_counts_as_ended) {
    auto r = start_process({write_program(tree.path("quick"), "exit 7\n")});
    ASSERT_TRUE(r.child.is_started());
    int status = 0;
    pid_t reaped = -1;
    // The wait is repeated when a signal interrupts it, so that the status is surely taken here,
    // before the child object looks for it.
    while ((reaped = ::waitpid(r.child.pid(), &status, 0)) < 0 && errno == EINTR) {
    }
    ASSERT_EQ(reaped, r.child.pid());  // as the host's own waits may do
    EXPECT_TRUE(r.child.wait_for_exit(500));
    EXPECT_TRUE(r.child.has_ended());
    // The code 7 went to the other wait and cannot be had again, so the status stays -1. has_ended
    // tells this from a child still running.
    EXPECT_EQ(r.child.exit_status(), -1);
}

TEST_F(child_process_test, hidden_children_write_nothing_we_can_see) {
    std::string program = write_program(tree.path("noisy"), "echo out; echo err >&2\n");
    // The capture redirects this process's own output descriptors, so it must begin before the
    // start: a child that inherited them would write into it. The wait below lets the child finish
    // before the captures are read.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto r = start_process({program}, {"", true});
    ASSERT_TRUE(r.child.is_started());
    r.child.wait_for_exit(-1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace process_test
