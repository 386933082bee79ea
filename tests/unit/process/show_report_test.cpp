// Starting the converter on a finished report, the 3D-PDF step and opening the results, with stub
// programs for the converter, solidsheet and the openers.
#include <ruby.h>

#include <fstream>

#include "extension/report_docs/report_folders.h"
#include "extension/report_docs/report_handover.h"
#include "extension/reports/zlreports.h"
#include "platform/folders/file_lock.h"
#include "platform/process/shell_open.h"
#include "process_test_support.h"
#include "timing.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/skp_ruby/application/skp_dll_app.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"

namespace process_test {
namespace {

namespace fs = std::filesystem;
using zln::global_variables;

// The report code takes its settings from the global variable table, so these three helpers are
// how a test chooses what show_report does. SetUp empties the table first, which makes a variable
// a test does not set here absent, not left over.
void set(const char* name, const std::string& value) { global_variables().set_global_String(name, value, 0); }
void set_int(const char* name, int value) { global_variables().set_global_int(name, value, 0); }
void set_flag(const char* name, bool value) { global_variables().set_global_bool(name, value, 0); }

// Lays out a small installation in the temporary tree, with the converter below app and solidsheet
// below lib, and prepares a finished report for maker. A test then writes the stub programs it
// needs, sets the globals and calls show_report. A stub that is not written is a missing program,
// which some tests rely on.
class show_report_test : public process_fixture {
protected:
    void SetUp() override {
        // The base comes first because it resets the application hooks; the overrides set further
        // down would be lost if it ran after them.
        process_fixture::SetUp();
        global_variables().remove_all();
        env.set("ZLN_APPDATA", tree.folder("appdata"));
        tree.folder("app/appl");
        zln::get_application_hooks().application_folder_override = [this] { return tree.path("app/"); };
        zln::get_application_hooks().module_file_path = [this] { return tree.path("lib/ZLN_Tarnplan_20_2010.so"); };
        // Folders may have been looked up before the hooks and ZLN_APPDATA pointed into this tree,
        // so the remembered ones are dropped once both are in place and before the work folder is
        // asked for.
        zln::reset_folder_caches();
        tree.folder("lib/bin_Pdf");
        tree.folder("app/quillpress");
        rb_eval_string("HostSim.load_model('untitled')");
        zln::current_application().display_name = "Tarnplan Pro";
        zln::get_skp_dll_app().length_unit = 11;

        // Makes the work folder this test's report lives in. The path is kept with its closing
        // separator, as file names are appended to it directly.
        ASSERT_TRUE(zln::get_report_work_folder());
        work = zln::report_work_folder();
        tree.folder("out");
        maker.work_folder_mode = true;
        maker.output_path = tree.path("out/shed report.pdf");
        maker.csv_path = tree.file("out/shed report.csv", "Name\r\n");
        set("szln_rtf_arg_file", work + "ZLN_tplan_args.txt");
        set("tplan_project_name", "Shed project");
        set("spdf_full_path", maker.output_path);
        set("szln_current_batch_folder", tree.folder("batch"));
        set_int("itplan_report_format", 0);
        set_int("izlreports_page_image_type", 1);
    }
    void TearDown() override {
        // The caches are reset last, after the base has taken the hooks back, so that no folder of
        // this test's tree is remembered for the next one.
        global_variables().remove_all();
        process_fixture::TearDown();
        zln::reset_folder_caches();
    }

    // The stub converter records its arguments, then runs the rest of its script.
    void converter(const std::string& then) {
        // The arguments are recorded before the rest of the script runs, so the record exists even
        // for a converter that never ends or fails. Unlike the argument recorder's file it is not
        // renamed into place, so a test that does not wait for the converter has to poll for it.
        write_program(tree.path("app/quillpress/quillpress"),
                      "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + tree.path("converter.args") + "'\n" + then);
    }
    // A converter that takes a moment and then writes the PDF.
    void converter_writing_the_pdf() { converter("sleep 0.3\nprintf 'converter pdf' > '" + maker.output_path + "'\n"); }
    // The stub solidsheet records its arguments and the PDF it found, then adds to it.
    void solidsheet() {
        // The line starting with "pdf:" holds what the PDF contained when solidsheet started,
        // which shows whether the converter had finished by then. The text added to the PDF
        // afterwards shows that solidsheet ran to its end.
        write_program(tree.path("lib/bin_Pdf/solidsheet"),
                      "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + tree.path("solidsheet.args") +
                          "'\nprintf 'pdf: %s\\n' \"$(cat '" + maker.output_path + "')\" >> '" + tree.path("solidsheet.args") +
                          "'\nprintf ' +3D' >> '" + maker.output_path + "'\n");
    }
    // The work folder is replaced before the root: if it lies below the root, replacing the root
    // first would change its path and the search for it would find nothing. Neither marker
    // contains the text searched for, so both loops end.
    std::string normalised(std::string text) const {
        // The work folder's name is new for every report.
        for (auto at = text.find(work); at != std::string::npos; at = text.find(work)) text.replace(at, work.size(), "@WORK@/");
        for (auto at = text.find(tree.root); at != std::string::npos; at = text.find(tree.root)) text.replace(at, tree.root.size(), "@ROOT@");
        return text;
    }
    void expect_golden(const std::string& name, const std::string& text) {
        std::string path = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/report_show/" + name;
        // With this variable set, the reference is rewritten and nothing is compared, so such a
        // run passes whatever the text is. Only a run without it checks anything.
        if (std::getenv("ZLN_UPDATE_REFERENCES")) {
            fs::create_directories(fs::path(path).parent_path());
            std::ofstream(path, std::ios::binary) << text;
            return;
        }
        EXPECT_EQ(zln_test::read_bytes(path), text) << "golden file " << path;
    }

    zln::cl_zlreports maker;
    std::string work;
};

// The converter would run for 1000 seconds, so a return from show_report proves that it does not
// wait for the end. The clock has no end time here and leaves the child alone.
TEST_F(show_report_test, a_report_not_to_be_shown_is_left_to_the_converter_after_one_step) {
    converter("exec sleep 1000\n");
    set_flag("btplan_launch_report", false);
    virtual_wait_clock clock;
    maker.show_report();
    // One look without waiting, then a single step of half a second, and the converter is let go.
    EXPECT_EQ(clock.steps, (std::vector<int>{0, 500}));
    EXPECT_TRUE(process_exists(clock.last_pid)) << "the converter goes on by itself";
    // The converter is still running and may not have written its record yet, hence the polling.
    EXPECT_EQ(wait_for_file(tree.path("converter.args")), "[" + work + "ZLN_tplan_args.txt]\n");
    EXPECT_EQ(wait_window_events(), (std::vector<std::string>{"open:Processing|Processing: Shed project Report.\n\nPlease wait...",
                                                              "update:50:", "close"}));
    EXPECT_FALSE(fs::exists(tree.path("xdg-open.args"))) << "the library opens no ordinary PDF";
    expect_golden("ZLN_tplan_make_pdf.bat", normalised(zln_test::read_bytes(work + "ZLN_tplan_make_pdf.bat")));
}

// The same endless converter, but the clock ends it at 1500 ms. The steps add up as 0, 500, 1000
// and 1500, so the fourth is the one that reaches the limit, and no fifth may follow.
TEST_F(show_report_test, a_report_to_be_shown_is_waited_for_until_the_converter_ends) {
    converter("exec sleep 1000\n");
    set_flag("btplan_launch_report", true);
    virtual_wait_clock clock;
    clock.end_at_ms = 1500;
    maker.show_report();
    EXPECT_EQ(clock.steps, (std::vector<int>{0, 500, 500, 500}));
    // Holds only because the clock's last step also waited for the child: a process that has ended
    // but is not reaped would still count as existing.
    EXPECT_FALSE(process_exists(clock.last_pid));
    EXPECT_FALSE(fs::exists(tree.path("xdg-open.args"))) << "the converter opens an ordinary PDF itself";
}

// Runs in real time, without the virtual clock, because the order of two programs is at stake: the
// converter sleeps for 0.3 seconds before it writes, and a solidsheet started too early would find
// no PDF to record.
TEST_F(show_report_test, a_3d_report_waits_for_the_converter_then_gets_its_views_and_is_opened) {
    converter_writing_the_pdf();
    solidsheet();
    std::string viewer = write_argv_recorder(tree.path("viewer"), tree.path("viewer.args"));
    zln::platform::set_association(".pdf", viewer);
    set_int("izlreports_page_image_type", 3);
    set_flag("blu_vyqrender_mode", true);
    set_flag("btplan_launch_report", false);
    maker.show_report();
    // Even without the report to be shown, solidsheet only starts once the converter's PDF is complete.
    EXPECT_EQ(zln_test::read_bytes(tree.path("solidsheet.args")),
              "[" + tree.path("batch/vyq_render_params.txt") + "]\npdf: converter pdf\n");
    // The addition appears exactly once and after the converter's text, so solidsheet ran one time
    // and its work was not overwritten.
    EXPECT_EQ(zln_test::read_bytes(maker.output_path), "converter pdf +3D");
    // The association is in place, so only the launch flag, which is off, keeps the viewer from
    // starting.
    EXPECT_FALSE(fs::exists(tree.path("viewer.args")));
    expect_golden("vyq_render_params.txt", normalised(zln_test::read_bytes(tree.path("batch/vyq_render_params.txt"))));
    EXPECT_EQ(global_variables().get_global_String("slast_batch_option_globals", 0, 0), tree.path("batch/option_globals.txt"));
    EXPECT_TRUE(fs::exists(tree.path("batch/option_globals.txt")));
    EXPECT_TRUE(capture.has_line("PROCESS ENDED: solidsheet: exit status 0"));

    // The second run goes through both programs again; the converter writes the PDF anew, so the
    // earlier addition is gone before solidsheet adds its own. The viewer is not waited for by
    // show_report, so its record is polled for.
    set_flag("btplan_launch_report", true);
    maker.show_report();
    EXPECT_EQ(wait_for_file(tree.path("viewer.args")), "[" + maker.output_path + "]\n");
}

// No solidsheet stub is written, so the step gets as far as starting the program and fails there.
// The parameter file is written before that start, which is why it can be read after the failure.
TEST_F(show_report_test, the_3d_step_names_a_saved_model_and_reports_what_stops_it) {
    converter_writing_the_pdf();
    set_int("izlreports_page_image_type", 3);
    // SetUp loaded an untitled model. A saved one is needed for the file to carry a name and a
    // path.
    rb_eval_string("HostSim.load_model('garden_shed')");
    maker.show_report();
    EXPECT_EQ(capture.error_kind("Unable to start Batch Rendering Process.\nPlease Reboot your computer and try again.\n"
                                 "If that fails, please try Uninstalling and Reinstalling Lumetra vYq.\nCommand line: " +
                                 tree.path("lib/bin_Pdf/solidsheet") + " " + tree.path("batch/vyq_render_params.txt")),
              2);
    std::string params = zln_test::read_bytes(tree.path("batch/vyq_render_params.txt"));
    EXPECT_NE(params.find("*@KEY:MODEL_NAME;Garden Shed.skp\r\n*@KEY:MODEL_PATH;C:\\Users\\Ann\\Documents\\Models\\Garden "
                          "Shed.skp\r\n"),
              std::string::npos)
        << params;
    EXPECT_EQ(zln_test::read_bytes(maker.output_path), "converter pdf") << "the PDF stays as the converter wrote it";

    capture.clear();
    set("szln_current_batch_folder", tree.path("no such folder"));
    maker.show_report();
    // A batch folder that does not exist is not created: the step stops at writing the parameters
    // and names the file it could not write.
    EXPECT_EQ(capture.error_kind("Error writing batch params file:\n" + tree.path("no such folder/vyq_render_params.txt")), 2);
    set("szln_current_batch_folder", "");
    maker.show_report();
    EXPECT_EQ(capture.error_kind("Error writing batch params file:\n/vyq_render_params.txt"), 2);
    EXPECT_FALSE(fs::exists("/vyq_render_params.txt"));
}

// Three sources are tried in turn: the program associated with .csv, the same program with another
// path to open, and a command from the settings. The association stays in place throughout, so the
// later parts also show that the command takes precedence over it.
TEST_F(show_report_test, the_csv_opens_with_its_association_or_the_settings_command_with_the_path_as_one_argument) {
    converter("exit 0\n");
    set_flag("bzlreports_launch_csv", true);
    std::string sheet = write_argv_recorder(tree.path("sheet"), tree.path("sheet.args"));
    zln::platform::set_association(".csv", sheet);
    maker.show_report();
    EXPECT_EQ(wait_for_file(tree.path("sheet.args")), "[" + maker.csv_path + "]\n");

    // The old record has to go, or the polling below would accept it at once and the comparison
    // would see the previous path.
    fs::remove(tree.path("sheet.args"));
    // Once set, this path is opened in place of csv_path. Its semicolon and $(x) would be acted on
    // if a shell were involved.
    maker.csv_open_path = tree.file("out/open this; $(x).csv");
    maker.show_report();
    EXPECT_EQ(wait_for_file(tree.path("sheet.args")), "[" + maker.csv_open_path + "]\n");

    // The tool's path contains a space, so the command needs its quotes. What follows is split at
    // spaces, giving --sep and ; as two arguments, and the CSV path comes last as one argument
    // although it has spaces too.
    std::string tool = write_argv_recorder(tree.path("my tools/table tool"), tree.path("tool.args"));
    set("szlreports_csv_launch_command", "\"" + tool + "\" --sep ;");
    maker.show_report();
    EXPECT_EQ(wait_for_file(tree.path("tool.args")), "[--sep]\n[;]\n[" + maker.csv_open_path + "]\n");

    // The tool exists and worked a moment ago; with 4096 more characters in its command the launch
    // is expected to fail and be reported.
    std::string command = "\"" + tool + "\" " + std::string(4096, 'x');
    set("szlreports_csv_launch_command", command);
    maker.show_report();
    // The message is a value of its trace line, so it is cut there.
    std::string message = "Could not launch .CSV file.\nCMD_LINE: " + command + " " + maker.csv_open_path;
    // The expected text is the first 1024 bytes of the message followed by its full length, so a
    // reader of the trace can tell how much was cut.
    EXPECT_EQ(capture.error_kind(message.substr(0, 1024) + "... (" + std::to_string(message.size()) + " bytes)"), 2);
    set("szlreports_csv_launch_command", "\"" + tree.path("missing tool") + "\"");
    maker.show_report();
    EXPECT_EQ(capture.error_kind("Could not launch .CSV file.\nCMD_LINE: \"" + tree.path("missing tool") + "\" " +
                                 maker.csv_open_path),
              2);
}

// The two halves differ in what they leave out. Without the work folder mode the converter is
// skipped although it is there, and the CSV still opens, through xdg-open as .csv has no
// association. With the mode on and the converter gone, the whole of show_report stops.
TEST_F(show_report_test, without_the_work_folder_mode_only_the_csv_step_runs_and_without_a_converter_nothing) {
    converter("exit 0\n");
    set_flag("bzlreports_launch_csv", true);
    maker.work_folder_mode = false;
    maker.show_report();
    EXPECT_EQ(wait_for_file(tree.path("xdg-open.args")), "[" + maker.csv_path + "]\n");
    EXPECT_FALSE(fs::exists(tree.path("converter.args")));

    fs::remove(tree.path("xdg-open.args"));
    fs::remove(tree.path("app/quillpress/quillpress"));
    maker.work_folder_mode = true;
    maker.show_report();
    std::string program = tree.path("app/quillpress/quillpress");
    // Two messages are expected for the one missing program, the general one about a file and the
    // one that names the converter.
    EXPECT_EQ(capture.error_kind("'EXE file' does not exist: " + program), 2);
    EXPECT_EQ(capture.error_kind("QUILLPRESS not found: " + program), 2);
    // The converter is looked for before the window opens, so the user sees no wait window flash
    // up for a program that cannot start.
    EXPECT_TRUE(wait_window_events().empty());
    EXPECT_FALSE(fs::exists(tree.path("xdg-open.args"))) << "the CSV step does not run either";
}

// Every row asks for both the report and the CSV, so the CSV's record tells whether the steps
// after the converter still ran. They do for a finished report and for one that was made but not
// shown, and not for the rest.
TEST_F(show_report_test, a_converter_that_fails_or_is_killed_is_reported_and_nothing_is_opened_after_it) {
    set_flag("btplan_launch_report", true);
    set_flag("bzlreports_launch_csv", true);
    const std::string not_shown = "The PDF report was made, but no program could show it.\n\nCannot launch file: " +
                                  maker.output_path;
    // A converter ended by a signal is reported as 128 plus the signal's number: KILL gives 137
    // and TERM gives 143. The row that exits with 10 depends on the library's constant having that
    // same value.
    struct {
        const char* script;
        int status;  // 0: finished
    } cases[] = {
        {"exit 0\n", 0},
        {"exit 3\n", 3},
        {"kill -KILL $$\n", 128 + 9},
        {"sleep 0.2\nkill -TERM $$\n", 128 + 15},
        {"exit 10\n", zln::platform::made_but_not_opened_status},
    };
    for (const auto& c : cases) {
        capture.clear();
        // Each row starts without a record; one left by an earlier row would pass for an opened
        // CSV.
        fs::remove(tree.path("xdg-open.args"));
        converter(c.script);
        maker.show_report();
        std::string error = "The PDF converter stopped before the report was finished (exit status " +
                            std::to_string(c.status) + ").";
        if (c.status == zln::platform::made_but_not_opened_status) {
            // The report is made: the user is told where it is, and the rest goes on.
            EXPECT_EQ(capture.error_kind(not_shown), 2) << c.script;
            // The count matters as well as the text: the general message about a converter that
            // stopped must not appear beside this one.
            EXPECT_EQ(capture.errors.size(), 1u) << c.script;
            EXPECT_EQ(wait_for_file(tree.path("xdg-open.args")), "[" + maker.csv_path + "]\n");
        } else if (c.status == 0) {
            EXPECT_TRUE(capture.errors.empty()) << c.script;
            EXPECT_EQ(wait_for_file(tree.path("xdg-open.args")), "[" + maker.csv_path + "]\n");
        } else {
            EXPECT_EQ(capture.error_kind(error), 2) << c.script;
            EXPECT_FALSE(fs::exists(tree.path("xdg-open.args"))) << c.script << ": the CSV is not opened";
        }
    }
}

// The converter has no window: the user reads why it stopped in its own words, the message box it
// wrote last and what it said before as far as that fits; what it says of a report it made goes to the
// trace only.
TEST_F(show_report_test, a_converter_that_fails_is_reported_in_its_own_words) {
    set_flag("btplan_launch_report", true);
    const std::string stopped = "The PDF converter stopped before the report was finished (exit status 1).";
    const std::string box = "ZLN QUILLPRESS Error: The margins leave the report's text no room on a page of 842 by 595 "
                            "points: the top margin of 1440 points and the bottom margin of 36 points reach the page's "
                            "height of 595 points. The PDF file was not written: " + maker.output_path;
    // At 922 bytes the box alone is over the 800 that notes and box may share. It is still
    // expected whole, and only the note before it is dropped.
    const std::string long_box = "ZLN QUILLPRESS Error: " + std::string(900, 'x');
    std::string notes_then_box;
    for (int n = 1; n <= 200; ++n) notes_then_box += "Picture " + std::to_string(n) + " is left out\n";
    std::string kept_notes;  // the last notes that fit before the box in 800 bytes
    // Counts down from the last note and puts each in front of the one before, so the order stays
    // as written. Only whole lines are kept. With a box of 300 bytes, for example, 500 remain; a
    // note here has 24 bytes, so 20 of them fit, 181 to 200, and the next would make 504.
    for (int n = 200;; --n) {
        const std::string line = "Picture " + std::to_string(n) + " is left out\n";
        if (line.size() + kept_notes.size() + box.size() > 800) break;
        kept_notes.insert(0, line);
    }
    struct {
        const char* name;
        std::string said;  // on the error stream
        std::string told;  // after the first sentence
    } cases[] = {
        {"nothing said", "", ""},
        {"a box", box + "\n", "\n\n" + box},
        {"a box of two paragraphs", "QUILLPRESS Error: Cannot write to file: x.pdf\n\nIt may already be open.\n",
         "\n\nQUILLPRESS Error: Cannot write to file: x.pdf\n\nIt may already be open."},
        {"many notes before the box", notes_then_box + box + "\n", "\n\n" + kept_notes + box},
        {"a box longer than what is kept, after a note", "Picture 1 is left out\n" + long_box + "\n", "\n\n" + long_box},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        capture.clear();
        // The words go through a file that the script prints. Written into the script they would
        // need quoting, as the box contains an apostrophe and other rows contain line breaks.
        converter("cat '" + tree.file("said.txt", c.said) + "' >&2\nexit 1\n");
        maker.show_report();
        ASSERT_EQ(capture.errors.size(), 1u);
        // The first sentence has 73 bytes, so the row with the long box comes to 73 + 2 + 922 =
        // 997 bytes and stays just below the 1024 at which a trace value is cut.
        const std::string told = stopped + c.told;
        // A message longer than a trace value is cut there.
        EXPECT_EQ(capture.errors[0].second,
                  told.size() <= 1024 ? told : told.substr(0, 1024) + "... (" + std::to_string(told.size()) + " bytes)");
        EXPECT_EQ(capture.errors[0].first, 2);
    }

    capture.clear();
    // The same error stream, but with exit status 0: the words must reach the trace without
    // raising a dialog.
    converter("echo 'The header is cut: its text is taller than the room' >&2\nexit 0\n");
    maker.show_report();
    EXPECT_TRUE(capture.errors.empty());
    EXPECT_TRUE(capture.has_line("The PDF converter said: The header is cut: its text is taller than the room"));
}

// Three reports follow one another here. The first converter keeps running while the second report
// is prepared, which must leave the first folder alone; after that converter has ended, preparing
// the third may clear both earlier folders.
TEST_F(show_report_test, the_converter_holds_its_work_folder_until_it_ends) {
    // The converter sees the lock as its descriptor 3 and holds it: flock cannot take it meanwhile.
    converter("exec sleep 1000\n");
    set_flag("btplan_launch_report", false);
    virtual_wait_clock clock;
    maker.show_report();
    // A file lying directly in PDF_Data, not in a report's own folder. It belongs to no running
    // converter, so preparing the next report must remove it.
    tree.file("appdata/Tarnplan/PDF_Data/ZLN_tplan_args.txt", "of an older layout");
    // With -n flock does not wait: it exits with 1 when another process holds the lock, and would
    // run true and exit with 0 if the lock were free.
    auto probe = zln::platform::start_process({"flock", "-n", work + "ZLN_tplan_report.lock", "true"});
    probe.child.wait_for_exit(-1);
    EXPECT_EQ(probe.child.exit_status(), 1) << "the lock is held";

    ASSERT_TRUE(zln::get_report_work_folder()) << "a second report";
    std::string second = zln::report_work_folder();
    EXPECT_NE(second, work);
    EXPECT_TRUE(fs::exists(work + "ZLN_tplan_make_pdf.bat")) << "the running converter's files stay";
    EXPECT_FALSE(fs::exists(tree.path("appdata/Tarnplan/PDF_Data/ZLN_tplan_args.txt")));
    std::vector<std::string> fresh;
    // A new work folder holds its lock file and nothing else, so no file of the first report can
    // be mistaken for one of the second.
    for (const auto& e : fs::directory_iterator(second)) fresh.push_back(e.path().filename().string());
    EXPECT_EQ(fresh, std::vector<std::string>{"ZLN_tplan_report.lock"}) << "a new report starts empty";

    ::kill(clock.last_pid, SIGKILL);
    // A killed process still exists until it is reaped, and process_exists counts it until then,
    // so this waits for both.
    zln_test::wait_until([&] { return !process_exists(clock.last_pid); });
    ASSERT_TRUE(zln::get_report_work_folder()) << "a third report";
    EXPECT_FALSE(fs::exists(work)) << "the ended converter's folder is removed";
    EXPECT_FALSE(fs::exists(second)) << "so is the folder of the report that made nothing";
}

// The message of the exception the scripts' start of a report raises; "" when it raises none.
std::string start_report_failure() {
    int state = 0;
    // A Ruby exception leaves by a jump that would skip the C++ frames of the test. rb_protect
    // stops it here and reports it as a state other than 0.
    rb_protect([](VALUE) -> VALUE {
        VALUE columns = INT2FIX(2);
        return zln::dll_call_start_report(Qnil, &columns);
    }, Qnil, &state);
    if (state == 0) return "";
    VALUE error = rb_errinfo();
    // The caught exception stays recorded in the interpreter until it is cleared, and could
    // otherwise turn up in a later call.
    rb_set_errinfo(Qnil);
    return zln::value_to_CString(rb_funcall(error, rb_intern("message"), 0));
}

TEST_F(show_report_test, a_report_waits_in_the_wait_window_for_another_to_hand_over_and_gives_up_in_time) {
    // This process may hold the lock already from preparing its report in SetUp. It has to let go
    // first, or the lock taken below for the other window could not be had.
    zln::release_report_handover();
    // Another window's hold: the same lock file opened and locked apart from the library's.
    std::string path = zln::with_trailing_separator(zln::get_temporary_directory()) + "ZLN_tplan_report_handover.lock";
    zln::platform::file_lock other;
    ASSERT_TRUE(other.lock(path));
    int waited = 0;
    // Replaces the real sleeping: the step only adds up the time asked for, and at 300 ms lets the
    // other lock go. The total must then stay at 300, which shows that the lock is taken at the
    // next attempt. The steps have to land on exactly 300 for the release to happen.
    zln::set_handover_wait_step([&](int ms) {
        waited += ms;
        if (waited == 300) other.release();
    });
    EXPECT_TRUE(zln::hold_report_handover());
    EXPECT_EQ(waited, 300);
    EXPECT_EQ(wait_window_events(),
              (std::vector<std::string>{"open:Report|Waiting for the report of another SketchUp window to be handed "
                                        "over.\n\nPlease wait...",
                                        "close"}));
    // A second call while the lock is held succeeds without opening another wait window or waiting
    // again, and the lock is still closed to others afterwards.
    EXPECT_TRUE(zln::hold_report_handover()) << "kept while held";
    EXPECT_FALSE(other.try_lock(path));

    zln::release_report_handover();
    ASSERT_TRUE(other.lock(path));
    waited = 0;
    // Nobody releases the lock this time, so the wait runs to its limit of 120 seconds, counted
    // and not slept.
    zln::set_handover_wait_step([&](int ms) { waited += ms; });
    EXPECT_FALSE(zln::hold_report_handover());
    EXPECT_EQ(waited, 120 * 1000);
    EXPECT_EQ(capture.error_kind(zln::handover_busy_message), 2);

    // The scripts' call learns the cause from its exception, not an unknown error.
    capture.clear();
    // The other lock is still held, so the call made by the scripts runs into the same limit. Its
    // exception must carry the very message the dialog showed.
    EXPECT_EQ(start_report_failure(), zln::handover_busy_message);
    EXPECT_FALSE(capture.has_line("Unknown error during DLL CALL"));
    // The step refers to the local variable waited, so it must be taken out before the test
    // returns.
    zln::set_handover_wait_step(nullptr);
}

// A lock file that cannot be made is no other window's report: the hold fails at once with the
// system's reason and the lock's path, and the user hears of the one failure once. When the temporary
// folder's own failure has just been told (its first use), that is the message; once it has been told
// (say, when a dialog opened), the lock's failure is.
TEST_F(show_report_test, a_hand_over_lock_that_cannot_be_made_fails_at_once_with_one_message) {
    zln::release_report_handover();
    // An ordinary file stands where a folder is needed. Anything below it fails with "Not a
    // directory", whoever runs the test, which a folder without write permission would not ensure.
    std::string blocker = tree.file("a_file");
    env.set("ZLN_TEMP", blocker + "/temp");
    int waited = 0;
    zln::set_handover_wait_step([&](int ms) { waited += ms; });
    std::string lock_failure = "Cannot create the report hand-over lock " + blocker + "/temp/ZLN_tplan_report_handover.lock: Not a directory";
    std::string folder_failure = "Cannot create temporary folder: " + blocker + "/temp/zln-" + std::to_string(getuid()) + ": Not a directory";

    EXPECT_FALSE(zln::hold_report_handover());
    EXPECT_EQ(waited, 0) << "nothing waited for";
    EXPECT_TRUE(wait_window_events().empty());
    // The lock's failure is kept as the reason even though the dialog told the folder's failure,
    // so the caller can still learn what stopped the hand-over.
    EXPECT_EQ(zln::report_handover_failure(), lock_failure);
    EXPECT_EQ(capture.errors, (std::vector<std::pair<int, std::string>>{{2, folder_failure}}));
    EXPECT_TRUE(capture.has_line(lock_failure)) << "the lock's own failure is in the log";

    capture.clear();
    // The second attempt meets the same two failures. The folder's has been told by now, so the
    // dialog and the exception both give the lock's.
    EXPECT_EQ(start_report_failure(), lock_failure);
    EXPECT_EQ(capture.errors, (std::vector<std::pair<int, std::string>>{{2, lock_failure}}))
        << "the folder's failure is not told again";
    EXPECT_EQ(waited, 0);
    zln::set_handover_wait_step(nullptr);
}

}  // namespace
}  // namespace process_test
