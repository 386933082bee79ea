// Running programs with the wait window and the stepped wait, opening files and addresses, and the
// programs remembered or associated for an extension.
#include "zln/foundation/system/process_runner.h"

#include "platform/process/shell_open.h"
#include "process_test_support.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace process_test {
namespace {

class process_runner_test : public process_fixture {};

// The virtual clock takes the place of real waiting: it records the length of each step and lets
// the child end at a chosen virtual moment, so a limit of a second costs the test no second. The
// step of 0 that opens each waited row is a look at the process before any time has passed.
TEST_F(process_runner_test, the_wait_goes_in_500_ms_steps_and_the_limit_is_looked_at_between_them) {
    struct case_t {
        int limit_ms;
        bool no_wait;
        int ends_at_ms;  // -1: runs on
        std::vector<int> steps;
        bool still_running;
    };
    // A limit is compared with the time already waited, before the next step is taken. With 501,
    // the look at 500 ms is still below it, so a second full step follows and the wait stops at
    // 1000. With an end at 700 the process is gone during the second step, but that is noticed
    // only at 1000, hence again two steps of 500.
    const case_t cases[] = {
        {0, false, 2000, {0, 500, 500, 500, 500}, false},  // no limit: to the end
        {30, false, -1, {0, 500}, true},                   // a limit below one step gives one step
        {500, false, -1, {0, 500}, true},
        {501, false, -1, {0, 500, 500}, true},
        {1000, false, 700, {0, 500, 500}, false},
        {-5, false, 1000, {0, 500, 500}, false},           // below 0 counts as no limit
        {0, true, -1, {}, true},                           // no wait at all
    };
    for (const auto& c : cases) {
        virtual_wait_clock clock;
        clock.end_at_ms = c.ends_at_ms;
        capture.clear();
        EXPECT_TRUE(zln::run_process("sleep 1000", "sleep", c.no_wait, true, true, c.limit_ms)) << c.limit_ms;
        EXPECT_EQ(clock.steps, c.steps) << c.limit_ms;
        // A run that never handed the clock a process leaves no pid to ask about; such a row is
        // judged by its steps and the trace alone.
        if (clock.last_pid > 0) {
            EXPECT_EQ(process_exists(clock.last_pid), c.still_running) << c.limit_ms;
        }
        // 143 is 128 plus 15, the number of SIGTERM: the sleep was ended by a signal, not by
        // running out. The line may appear only when the end was seen within the wait, so a row
        // that hit its limit, or did not wait, must lack it.
        EXPECT_EQ(capture.has_line("PROCESS ENDED: sleep: exit status 143"), !c.still_running) << c.limit_ms;
        EXPECT_TRUE(capture.has_line("END RUN PROCESS: sleep: sleep 1000 RAN: 1"));
    }
}

TEST_F(process_runner_test, the_wait_window_shows_the_action_and_closes_also_when_the_start_fails) {
    virtual_wait_clock clock;
    clock.end_at_ms = 500;
    EXPECT_TRUE(zln::run_process("sleep 1000", "make the report", false, false, false, 0));
    const std::vector<std::string> shown = {"open:Processing|Processing: make the report.\n\nPlease wait...",
                                            "update:50:", "close"};
    EXPECT_EQ(wait_window_events(), shown);

    // The record of events grows from run to run; without clearing it, the next comparison would
    // see the first run's events as well.
    zln::recorded_wait_window_events().clear();
    EXPECT_FALSE(zln::run_process("\"/no/such/program\" x", "make the report", false, false, false, 0));
    // A start that fails must give the same three events as one that succeeds, the close included,
    // or the user would be left with a window that nothing takes down.
    EXPECT_EQ(wait_window_events(), shown);
    EXPECT_EQ(zln::open_wait_window_count(), 0);
    EXPECT_EQ(capture.error_kind("Unable to make the report.\n\nCannot start process: \"/no/such/program\" x"), 2);

    zln::recorded_wait_window_events().clear();
    EXPECT_FALSE(zln::run_process("/no/such/program", "quietly", false, false, true, 0));
    EXPECT_TRUE(wait_window_events().empty()) << "no_dialog";
}

TEST_F(process_runner_test, a_command_text_is_split_by_the_windows_rules_and_limited_to_4095_characters) {
    std::string recorder = write_argv_recorder(tree.path("my recorder"), tree.path("args"));
    // The recorder's own path holds a space, so it has to be quoted. After it, "a b" stays one
    // argument, \" becomes a plain quote inside c"d, and $(x) arrives untouched because no shell
    // reads the text.
    EXPECT_TRUE(zln::run_process("\"" + recorder + "\" \"a b\" c\\\"d $(x)", "record", false, true, true, 0));
    EXPECT_EQ(zln_test::read_bytes(tree.path("args")), "[a b]\n[c\"d]\n[$(x)]\n");

    // Given as a list, arguments are not split again: the inner quotes and the empty last argument
    // arrive as they are. The trace line still shows one command text, with quotes and backslashes
    // put in.
    EXPECT_TRUE(zln::run_process(std::vector<std::string>{recorder, "one \"arg\"", ""}, "record", false, true, true, 0));
    EXPECT_EQ(zln_test::read_bytes(tree.path("args")), "[one \"arg\"]\n[]\n");
    EXPECT_TRUE(capture.has_line("RUN PROCESS: record: \"" + recorder + "\" \"one \\\"arg\\\"\" \"\""));

    // "true " is 5 characters and the padding 4090, together exactly 4095, the longest text
    // accepted; one x more makes 4096 and is refused.
    std::string longest = "true " + std::string(4090, 'x');
    EXPECT_TRUE(zln::run_process(longest, "pad", false, true, true, 0));
    EXPECT_FALSE(zln::run_process(longest + "x", "pad", false, true, true, 0));
    EXPECT_EQ(capture.error_kind("Unable to pad.\n\nCannot start process: true xxx"), 2);
}

// The result tells only whether the program started, so an exit status of 3 still gives true. This
// differs from a waited launch through xdg-open, whose failing status makes launch_file return
// false.
TEST_F(process_runner_test, the_exit_status_is_traced_and_the_result_still_says_started) {
    std::string failing = write_program(tree.path("failing"), "exit 3\n");
    EXPECT_TRUE(zln::run_process(failing, "fail", false, true, true, 0));
    EXPECT_TRUE(capture.has_line("PROCESS ENDED: fail: exit status 3"));
}

TEST_F(process_runner_test, launch_file_needs_the_file_and_a_program_and_traces_its_wait) {
    std::string report = tree.file("report.pdf");
    EXPECT_FALSE(zln::launch_file(tree.path("missing.pdf"), "open report", false, false, 0));
    EXPECT_EQ(capture.error_kind("'open report' does not exist: " + tree.path("missing.pdf")), 2);
    EXPECT_TRUE(wait_window_events().empty());
    // The stub xdg-open leaves its arguments in this file, so its absence shows that a missing
    // report is refused before an opener is started.
    EXPECT_FALSE(std::filesystem::exists(tree.path("xdg-open.args")));

    // With exec the sleep takes over the shell's process, so a signal sent to the started pid
    // reaches the sleep itself and leaves no orphan behind.
    zln::platform::set_association(".pdf", write_program(tree.path("viewer"), "exec sleep 1000\n"));
    {
        virtual_wait_clock clock;
        capture.clear();
        EXPECT_TRUE(zln::launch_file(report, "open report", false, false, 1000));
        EXPECT_EQ(clock.steps, (std::vector<int>{0, 500, 500}));
        std::vector<std::string> waiting;
        // The text before "Waiting: " is cut off so that only the message is compared. When no
        // newline follows, find gives npos and substr stops at the end of the line.
        for (const auto& line : capture.lines)
            if (auto at = line.find("Waiting: "); at != std::string::npos)
                waiting.push_back(line.substr(at, line.find('\n', at) - at));
        EXPECT_EQ(waiting, (std::vector<std::string>{"Waiting: open report - (0.0 seconds elapsed)",
                                                     "Waiting: open report - (0.5 seconds elapsed)",
                                                     "Waiting: open report - (1.0 seconds elapsed)"}));
        // The window closes when the limit is reached, although the viewer has not ended.
        EXPECT_EQ(wait_window_events().back(), "close");
    }
    {
        virtual_wait_clock clock;
        EXPECT_TRUE(zln::launch_file(report, "open report", true, true, 0));
        EXPECT_TRUE(clock.steps.empty());
    }

    // xdg-open that fails after all fails a launch that waits for it; one not waited for has started.
    zln::platform::set_association(".pdf", "");
    write_program(stub_bin + "/xdg-open", "exit 4\n");
    capture.clear();
    EXPECT_FALSE(zln::launch_file(report, "open report", false, true, 0));
    EXPECT_EQ(capture.error_kind("Unable to open report.\n\nCannot launch file: " + report), 2);
    capture.clear();
    EXPECT_TRUE(zln::launch_file(report, "open report", true, true, 0));
    EXPECT_TRUE(capture.errors.empty());

    // PATH is narrowed to the stub folder before the stub is removed; otherwise the machine's own
    // xdg-open could be found and really open the report.
    env.set("PATH", stub_bin);
    std::filesystem::remove(stub_bin + "/xdg-open");
    zln::recorded_wait_window_events().clear();
    EXPECT_FALSE(zln::launch_file(report, "open report", false, false, 0));
    EXPECT_EQ(capture.error_kind("Unable to open report.\n\nCannot launch file: " + report), 2);
    EXPECT_EQ(zln::open_wait_window_count(), 0);
}

// A file of the desktop's database left out for its size is said in the trace; the rest still decides.
TEST_F(process_runner_test, a_desktop_database_file_past_its_bound_is_traced_and_the_rest_still_opens) {
    // The padding after '#' alone is 8 << 20 = 8388608 bytes, so the glob line, the '#' and the
    // newline take the file past the bound. Being a comment, the padding leaves size as the reason
    // for the file to be left out.
    const std::string globs = tree.file("big_share/mime/globs2", "50:application/pdf:*.pdf\n#" + std::string(8u << 20, 'x') + "\n");
    env.set("XDG_DATA_HOME", tree.folder("big_share"));
    const std::string report = tree.file("report.pdf");
    EXPECT_TRUE(zln::launch_file(report, "open report", true, true, 0));
    // The launch did not wait, so the arguments may be written after it returns and have to be
    // waited for.
    EXPECT_EQ(wait_for_file(tree.path("xdg-open.args")), "[" + report + "]\n");
    EXPECT_TRUE(capture.has_line("Desktop database file left out, larger than 8388608 bytes: " + globs)) << globs;
}

TEST_F(process_runner_test, load_url_opens_web_addresses_only) {
    std::string browser = write_argv_recorder(tree.path("browser"), tree.path("browser.args"));
    zln::platform::set_association("http", browser);
    zln::platform::set_association("https", browser);
    const std::pair<const char*, const char*> opened[] = {
        {"www.example.com/page?a=1", "http://www.example.com/page?a=1"},
        {"http:example.com", "http://example.com"},
        {"https://example.com/x y", "https://example.com/x y"},
        {"HTTP://Example.com", "HTTP://Example.com"},
    };
    for (const auto& [given, expected] : opened) {
        // The file of the row before would otherwise satisfy the wait at once, with the wrong
        // address.
        std::filesystem::remove(tree.path("browser.args"));
        zln::load_url(given);
        EXPECT_EQ(wait_for_file(tree.path("browser.args")), std::string("[") + expected + "]\n") << given;
    }
    std::filesystem::remove(tree.path("browser.args"));
    // Having :// is not enough: only the web schemes may reach a program, so these are refused
    // with an error and handed neither to the browser nor to xdg-open.
    for (const char* refused : {"file:///etc/passwd", "javascript://alert(1)", "ftp://example.com", "smb://host/share"}) {
        capture.clear();
        zln::load_url(refused);
        EXPECT_EQ(capture.error_kind(std::string("File: ") + refused + " could not be opened"), 2) << refused;
    }
    EXPECT_FALSE(std::filesystem::exists(tree.path("browser.args")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("xdg-open.args")));
}

TEST_F(process_runner_test, the_remembered_program_comes_first_and_a_deleted_one_gives_way_to_the_association) {
    std::string remembered = write_program(tree.path("remembered"), "exit 0\n");
    std::string associated = write_program(tree.path("associated"), "exit 0\n");
    zln::platform::set_association(".qrx", associated);
    std::string file = tree.file("plan.QRX");
    // The variable's name carries the extension in lower case, so plan.QRX is looked up under qrx.
    zln::set_global_String_value("scomm_launch_qrx_file_name", remembered, 2);
    EXPECT_EQ(zln::get_executable_for_file(file), remembered);

    std::filesystem::remove(remembered);
    EXPECT_EQ(zln::get_executable_for_file(file), associated);
    // The association found replaces the deleted program in the remembered variable, which keeps
    // the save type 2 it was set with.
    EXPECT_EQ(zln::get_global_String_value("scomm_launch_qrx_file_name", 0, 0), associated);
    EXPECT_EQ(zln::get_global_String_value("scomm_launch_application", 0, 0), associated);
    EXPECT_EQ(zln::global_variables().get_global_save_type("scomm_launch_qrx_file_name"), 2);

    std::filesystem::remove(associated);
    zln::platform::set_association(".qrx", tree.file("not_a_program", "text"));
    EXPECT_EQ(zln::get_executable_for_file(file), "") << "an association that cannot run counts as none";
    // The stale name is emptied too, so the next question does not start from a program that is
    // gone.
    EXPECT_EQ(zln::get_global_String_value("scomm_launch_qrx_file_name", 0, 0), "");
}

TEST_F(process_runner_test, an_extension_finds_its_program_through_a_dummy_file_that_is_removed_again) {
    std::string recorder = write_argv_recorder(tree.path("tool"), tree.path("tool.args"));
    zln::platform::set_association(".zzt", recorder);
    EXPECT_EQ(zln::get_executable_from_extension("zzt", false), recorder);
    // The dummy file lived in a folder of the user's own, named by user id. The folder stays, and
    // is_empty would throw if it did not exist.
    EXPECT_TRUE(std::filesystem::is_empty(tree.path("temp") + "/zln-" + std::to_string(::getuid())));
    EXPECT_EQ(zln::get_executable_from_extension("none", false), "");
    // Put into a file name, this extension would lead out of the temporary folder. It finds
    // nothing, although it ends in zzt, which has a program.
    EXPECT_EQ(zln::get_executable_from_extension("x/../../zzt", true), "");

    std::string file = tree.file("data one.zzt");
    EXPECT_TRUE(zln::launch_file_from_extension(file, "zzt"));
    EXPECT_EQ(wait_for_file(tree.path("tool.args")), "[" + file + "]\n");
    EXPECT_FALSE(zln::launch_file_from_extension(file, "none"));
}

}  // namespace
}  // namespace process_test
