// The bridge's trace, process, download, image-size and window methods as the Ruby side calls them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "bridge_fixture.h"
#include "net/script_server.h"
#include "zln/skp_ruby/call_core/ruby_location.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/foundation/system/command_execution.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

VALUE text(const std::string& s) { return rb_str_new(s.data(), static_cast<long>(s.size())); }

std::string file_text(const std::string& path) {
    // Binary mode keeps line endings as they are, so files are compared byte by byte. A file that
    // cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// The answer tells a returned value, result, from a Ruby exception, raised, so a test can check
// either without catching anything.
zln_test::method_call call(ruby_method_body body, std::vector<VALUE> argv) {
    return zln_test::call_method(body, std::move(argv));
}

TEST(ruby_location, splits_drive_file_line_and_method) {
    struct row {
        const char* location;
        const char* file;
        int line;
        const char* method;
    };
    const row rows[] = {
        {"C:/a/b.rb:12:in `m'", "C:/a/b.rb", 12, "in `m'"},
        {"C:\\a\\\\b.rb:7:in `x'", "C:/a/b.rb", 7, "in `x'"},
        {"/plugins/t.rb:3:in `run'", "/plugins/t.rb", 3, "in `run'"},
        {"/plugins/t.rb::5", "/plugins/t.rb", 5, ""},  // the empty field is skipped
        {"just a text", "", 0, ""},
        {"C:", "", 0, ""},
        {"", "", 0, ""},
    };
    for (const auto& r : rows) {
        cl_trace_source source = split_ruby_location(r.location);
        EXPECT_EQ(r.file, source.source_file) << r.location;
        EXPECT_EQ(r.line, source.line) << r.location;
        EXPECT_EQ(r.method, source.method) << r.location;
    }
}

class trace_methods_test : public bridge_test {};

TEST_F(trace_methods_test, trace_line_carries_the_ruby_location) {
    EXPECT_EQ(Qtrue, call(dll_call_do_trace, {text("hello from ruby"), text("C:/a/b.rb:12:in `m'")}).result);
    ASSERT_FALSE(traces.lines.empty());
    EXPECT_NE(std::string::npos, traces.lines.back().find("hello from ruby"));
    EXPECT_NE(std::string::npos, traces.lines.back().find("b.rb")) << traces.lines.back();
}

// A trace whose text cannot be made, or whose error output fails, ends in a Ruby exception; the method
// still traces on its next call.
TEST_F(trace_methods_test, a_failed_trace_releases_the_method_for_the_next_call) {
    // Converting this object to text raises in the middle of the method's work. Whatever the
    // method holds while tracing has to be released on that path too, or the second trace would be
    // missing.
    VALUE unprintable = ruby("o = Object.new; def o.to_s = raise('no text'); o");
    EXPECT_TRUE(call(dll_call_do_trace, {unprintable, text("x.rb:1:in `a'")}).raised);
    EXPECT_EQ(Qtrue, call(dll_call_do_trace, {text("second trace"), text("x.rb:2:in `a'")}).result);
    EXPECT_EQ(1, count_lines("second trace"));

    bool fail = true;
    get_trace_hooks().error_out = [&](const std::string& message, int kind) {
        // exchange answers the old flag and clears it, so only the first error throws; later ones
        // are recorded in the list that error_kind searches.
        if (std::exchange(fail, false)) throw fatal_error("error output failed");
        traces.errors.emplace_back(kind, message);
    };
    EXPECT_TRUE(call(dll_call_do_error, {text("first error"), text("x.rb:1:in `a'")}).raised);
    EXPECT_EQ(Qtrue, call(dll_call_do_error, {text("second error"), text("x.rb:2:in `a'")}).result);
    EXPECT_EQ(2, traces.error_kind("second error"));
}

TEST_F(trace_methods_test, error_in_the_partner_edition_shows_the_partners_address) {
    const std::string message = std::string("Please write to ") + maker::support_address + ".";
    // With no sign of the partner edition the maker's address passes unchanged; the loop below
    // then sets one sign per round.
    call(dll_call_do_error, {text(message), text("x.rb:1:in `a'")});
    EXPECT_EQ(2, traces.error_kind(message));
    // Either sign of the partner edition: its display name, or the model's flag.
    for (int way : {0, 1}) {
        traces.clear();
        if (way == 0) current_application().display_name = "Qadro 5D";
        else global_variables().set_global_bool("btplan_is_qadro_5d", true, 0);
        call(dll_call_do_error, {text(message), text("x.rb:1:in `a'")});
        // error_kind answers -1 when no recorded error matches, so this shows that the maker's
        // address was replaced and not just joined by the partner's.
        EXPECT_EQ(-1, traces.error_kind(maker::support_address)) << way;
        EXPECT_EQ(2, traces.error_kind("Please write to support@qadro.example.")) << way;
        // Both signs are reset after each round; otherwise the display name of the first round
        // would hide a flag that has no effect in the second.
        current_application().display_name.clear();
        global_variables().remove_all();
    }
}

class execute_command_test : public bridge_test {
protected:
    void TearDown() override {
        // The limit outlives a single test, and one test lowers it to 1 second, so it is put back
        // here for the tests that follow.
        set_execute_command_limit_seconds(600);
        bridge_test::TearDown();
    }
    zln_test::temp_tree tree;
};

TEST_F(execute_command_test, runs_in_the_folder_and_leaves_the_support_batch_file) {
    current_application().display_name = "touch";
    std::string folder = tree.folder("work");
    // The file name in the command is relative, so finding it in the work folder proves where the
    // command ran. The two trailing numbers reappear in the trace as 3 4.
    EXPECT_EQ(INT2FIX(0), call(dll_call_execute_command, {text(folder), text("touch made.txt"), INT2FIX(3), INT2FIX(4)}).result);
    EXPECT_TRUE(std::filesystem::exists(folder + "/made.txt"));
    // The batch file takes its name from the edition, touch here, and lands in the temporary
    // directory rather than in the work folder.
    std::string batch = get_temporary_directory() + "touch_debug.bat";
    EXPECT_EQ(file_text(std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/bridge/touch_debug.bat"), file_text(batch));
    for (const std::string& line : {"BATCH FILE: '" + batch + "'", "execute_command: " + folder + " touch made.txt 3 4",
                                    std::string("COMMAND: touch made.txt"), std::string("EXEC: touch made.txt")})
        EXPECT_EQ(1, count_lines(line)) << line;
}

TEST_F(execute_command_test, batch_file_name_is_a_plain_word_of_the_edition_name) {
    // Used as it stands, this name would put the batch file outside the temporary directory. The
    // loops below check that the work folder stays empty and that no batch name contains two dots
    // in a row.
    current_application().display_name = "../../evil/name";
    call(dll_call_execute_command, {text(tree.root), text("true"), INT2FIX(0), INT2FIX(0)});
    for (const auto& entry : std::filesystem::directory_iterator(tree.root)) ADD_FAILURE() << entry.path();
    int batches = 0;
    for (const auto& entry : std::filesystem::directory_iterator(get_temporary_directory()))
        if (entry.path().filename().string().ends_with("_debug.bat")) {
            ++batches;
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find("..")) << entry.path();
        }
    // Other runs may have left batch files in the temporary directory, so only a lower bound can
    // be expected.
    EXPECT_GE(batches, 1);
}

TEST_F(execute_command_test, a_process_past_the_limit_is_ended_reaped_and_reported) {
    set_execute_command_limit_seconds(1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, execute_command(tree.root, "sleep 100", 0, 0));
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0) << "a second's limit and room for a busy machine, not the 100 s of the program";
    EXPECT_EQ(2, traces.error_kind("Executable command did not finish within 1 seconds:\nCMD_LINE: sleep 100"));
    // Reaped: no child of this process is left, running or dead.
    EXPECT_EQ(-1, waitpid(-1, nullptr, WNOHANG));
}

TEST_F(execute_command_test, refused_lines_report_the_start_failure) {
    // The second line has 5 + 4091 = 4096 characters, one more than the 4095 that are accepted
    // below. The empty line is refused as well.
    for (const std::string& line : {std::string("no_such_program_zln"), "echo " + std::string(4091, 'x'), std::string("")}) {
        traces.clear();
        // A failed start answers 0 just like a command that ran, so the trace is what tells them
        // apart.
        EXPECT_EQ(0, execute_command(tree.root, line, 0, 0));
        EXPECT_EQ(2, traces.error_kind("Executable command failure. Process could not be started.\nCould not convert IDTF "
                                       "file:\nCMD_LINE: " + line.substr(0, 40))) << line.size();
    }
    traces.clear();
    EXPECT_EQ(0, execute_command(tree.root, "echo " + std::string(4090, 'x'), 0, 0));
    EXPECT_EQ(-1, traces.error_kind("Executable command failure"));
}

class download_test : public bridge_test {
protected:
    // The tests of this class share the server, so it is stopped once after the last of them and
    // not after each test.
    static void TearDownTestSuite() { zln_test::stop_shared_script_servers(); }
    zln_test::temp_tree tree;
};

TEST_F(download_test, a_whole_reply_is_the_file_and_fresh_asks_past_caches) {
    zln_test::script_server& server = zln_test::shared_script_server(false);
    ASSERT_TRUE(server.is_running());
    std::string target = tree.path("sample.txt");
    EXPECT_EQ(Qtrue, call(dll_call_download_file, {text(server.url("/files/sample.txt")), text(target), Qfalse}).result);
    EXPECT_EQ(file_text(std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/net/sample.txt"), file_text(target));
    ASSERT_EQ(1u, server.requests().size());
    EXPECT_EQ(std::string::npos, server.requests()[0].find("no-cache"));

    // The server keeps its request list between downloads; without this step the count below would
    // be 2.
    server.forget_requests();
    EXPECT_EQ(Qtrue, call(dll_call_download_file, {text(server.url("/files/sample.txt")), text(target), Qtrue}).result);
    ASSERT_EQ(1u, server.requests().size());
    EXPECT_NE(std::string::npos, server.requests()[0].find("no-cache")) << server.requests()[0];
}

TEST_F(download_test, failures_answer_false_leave_no_file_and_trace_the_reason) {
    zln_test::script_server& server = zln_test::shared_script_server(false);
    const std::string refused = "http://127.0.0.1:" + std::to_string(zln_test::refused_port()) + "/x";
    // The cases fail in different ways: an error reply, a refused connection and two schemes other
    // than http. The body of an error reply must not end up as the target file.
    for (const std::string& url : {server.url("/status/404"), refused, std::string("file:///etc/passwd"),
                                   std::string("ftp://127.0.0.1/x")}) {
        traces.clear();
        std::string target = tree.path("got");
        EXPECT_EQ(Qfalse, call(dll_call_download_file, {text(url), text(target), Qfalse}).result) << url;
        EXPECT_FALSE(std::filesystem::exists(target)) << url;
        EXPECT_EQ(1, count_lines(url)) << url;
    }
}

TEST_F(trace_methods_test, image_data_by_exact_key) {
    const std::string png = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/image/color.png";
    EXPECT_EQ(INT2FIX(13), call(dll_call_get_image_data, {text(png), text("width")}).result);
    EXPECT_EQ(INT2FIX(7), call(dll_call_get_image_data, {text(png), text("height")}).result);
    // The image is 13 pixels wide and 7 high, and the ratio is height over width, 7 / 13 or about
    // 0.54. The two sizes come back as Integers.
    EXPECT_DOUBLE_EQ(7.0 / 13.0, NUM2DBL(call(dll_call_get_image_data, {text(png), text("height_to_width")}).result));
    for (const char* key : {"WIDTH", "Height", ""}) EXPECT_EQ(Qnil, call(dll_call_get_image_data, {text(png), text(key)}).result);
    // Three known keys and three unknown ones make six calls, and each traces the image name, even
    // when the answer is nil.
    EXPECT_EQ(6, count_lines("image name: " + png));

    EXPECT_EQ(Qnil, call(dll_call_get_image_data, {text("/no/such/image.png"), text("width")}).result);
    EXPECT_EQ(2, traces.error_kind("Image not found: /no/such/image.png"));
}

TEST_F(trace_methods_test, exe_folder_has_no_trailing_separator) {
    std::string folder = value_to_charp(call(dll_call_get_exe_folder, {}).result);
    EXPECT_FALSE(folder.empty());
    EXPECT_NE('/', folder.back());
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
}

TEST_F(trace_methods_test, window_from_a_handle_must_name_a_window) {
    HWND host = win::host_window();
    // The handle travels through Ruby as a number, so it has to fit an int and turn back into the
    // same HWND.
    auto number = static_cast<int>(reinterpret_cast<std::uintptr_t>(host));
    call(dll_call_set_sketchup_window_from_hwnd, {INT2NUM(number)});
    EXPECT_EQ(host, get_skp_dll_app().sketchup_window);
    // None of these numbers names a window, so the handle stored above is kept, with one trace
    // line per refusal.
    for (int bad : {0, 12345, -1}) {
        call(dll_call_set_sketchup_window_from_hwnd, {INT2NUM(bad)});
        EXPECT_EQ(host, get_skp_dll_app().sketchup_window) << bad;
    }
    EXPECT_EQ(3, count_lines("SketchUp's window stays"));
    // The focus goes to the stored window, so this step relies on the valid handle set at the
    // start.
    EXPECT_EQ(Qtrue, call(dll_call_set_sketchup_focus, {}).result);
    EXPECT_EQ(host, GetFocus());
}

TEST_F(trace_methods_test, key_state_knows_shift_and_ctrl_only) {
    // Names the method does not know answer false like the known ones here, not nil or an
    // exception, so a script can use the answer directly.
    for (const char* key : {"Alt", "Shift", "Ctrl", "shift", ""})
        EXPECT_EQ(Qfalse, call(dll_call_get_keystate, {text(key)}).result) << key;
}

}  // namespace
}  // namespace zln
