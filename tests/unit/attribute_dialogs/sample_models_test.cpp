// The sample models: fetched once from the local TLS server, converted for SketchUp before 8 by a stub
// model converter (ended when it hangs), and handed to the scripts' opener with every path as data.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "attribute_definitions_fixture.h"
#include "extension/attribute_dialogs/sample_models.h"
#include "zln/report_dialogs/report_dialog.h"
#include "net/script_server.h"
#include "dialog_language/dcl_fixture.h"
#include "platform/win/dialogs/dialog_api.h"
#include "platform/win/core/dialog_template.h"
#include "platform/win/core/modal_loop.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/win_api.h"
#include "process/process_test_support.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/foundation/system/application_hooks.h"

namespace zln {
namespace {

// Runs the open_sample command from a loaded dialog and follows the sample through download,
// conversion and opening. The fixture points the certificate file, temporary folder, sample
// address and module path at a local server and a temporary tree, so each stage leaves something
// to read: the server's requests, the files on disk, the arguments a stub converter wrote down,
// and the calls recorded by ExtensionScripts in Ruby. The SketchUp version set there decides
// whether conversion takes place; SetUp chooses 8, which opens the sample directly. TearDown
// undoes the hook and version and closes the dialogs before the tree they were loaded from goes.
class sample_models_test : public dialog_test {
protected:
    // The server is shared by the tests of the suite and only referred to by each fixture, so it
    // is stopped once, after the last test.
    static void TearDownTestSuite() { zln_test::stop_shared_script_servers(); }
    void SetUp() override {
        dialog_test::SetUp();
        ASSERT_TRUE(server.is_running());
        env.set("ZLN_CA_FILE", server.ca_file);
        env.set("ZLN_TEMP", install.path("temp"));
        set_global_String_value(sample_warehouse_address_global, server.url(""), 0);
        // The converter is looked for beside this module, which is why install_converter writes
        // its program into the same lib folder. The lambda captures the fixture, so TearDown has
        // to drop it.
        get_application_hooks().module_file_path = [this] { return install.path("lib/ZLN_Tarnplan_20_2010.so"); };
        ruby("ExtensionScripts.clear; ExtensionScripts.sketchup_version_number = 8");
        tree = std::make_unique<zln_test::dcl_tree>();
        // Modeless, so that loading returns with the dialog still there and commands can be run
        // from it.
        tree->plain("tplan", "tplan_samples.dcl", "tplan_samples : dialog { modeless = 1; text { label = \"x\"; } }\n");
        d = dlg_load_dialog("tplan_samples", nullptr).dialog;
        ASSERT_NE(nullptr, d);
    }
    void TearDown() override {
        get_application_hooks().module_file_path = nullptr;
        ruby("ExtensionScripts.sketchup_version_number = nil");
        // Samples and converted files are left read-only. The owner's write bit goes back on while
        // the tree still exists, so that it can be cleared away.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(install.root))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        close_open_dialogs_last_first();
        tree.reset();
        dialog_test::TearDown();
    }

    // Runs the command as a dialog item would, with its parameters by position. The answer is 0
    // when the sample was handed to the opener and -1 when it was stopped by an error.
    int open_sample(const std::string& name) {
        cl_dialog_command_line line("dc_attributes");
        for (const std::string& p : {std::string("%dlg%"), std::string(""), std::string("open_sample"), name})
            line.add_parameter(p, 0);
        cl_dialog_command command(&line, d, d->first_item());
        return command.run_command();
    }
    // Keeps the recorded calls of one name, drops the name and inspects the rest, so one call with
    // two arguments reads [["path", "name"]] and no call at all reads [].
    std::string calls(const char* name) {
        return ruby_text(std::string("ExtensionScripts.calls.select { |c| c.first == :") + name +
                         " }.map { |c| c.drop(1) }.inspect");
    }
    // A converter that records its arguments and folder, then writes its target (or hangs).
    void install_converter(bool hangs) {
        const std::string record = install.path("converter_args.txt");
        // Each argument gets its own pair of brackets and line, so a path with blanks that was
        // split in two would show. The third argument is the target to write. In the hanging case
        // exec replaces the shell, so ending the process ends the sleep itself and leaves no child
        // behind.
        process_test::write_program(install.path("lib/Ostrel"),
                                    hangs ? "exec sleep 600\n"
                                          : "{ for a in \"$0\" \"$@\"; do printf '[%s]\\n' \"$a\"; done; pwd; } > '" +
                                                record + "'\nprintf converted > \"$3\"\n");
    }
    // Accepts the text as a plain trace line or as an error of whatever kind; error_kind is below
    // 0 when there is no such error.
    bool reported(const std::string& part) const {
        return tree->traces.has_line(part) || tree->traces.error_kind(part) >= 0;
    }
    // True only when the write bits of owner, group and others are all off. A file that does not
    // exist counts as not read-only.
    static bool is_read_only(const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && (info.st_mode & 0222) == 0;
    }

    zln_test::script_server& server = zln_test::shared_script_server(true);
    zln_test::environment_override env;
    zln_test::temp_tree install;
    std::unique_ptr<zln_test::dcl_tree> tree;
    cl_dynamic_dialog* d = nullptr;
};

TEST_F(sample_models_test, a_sample_is_fetched_once_made_read_only_and_opened_directly_from_version_8) {
    const std::string local = get_temporary_directory() + "Qadro 5D Example 1.skp";
    // Earlier modal loops would be counted too, and the test expects exactly the one of the
    // download.
    win::clear_modal_loop_records();
    ASSERT_EQ(0, open_sample("Qadro 5D Example 1"));
    auto loops = win::modal_loop_records();
    ASSERT_EQ(1u, loops.size()) << "the download's dialog";
    EXPECT_EQ("Downloading - Please Wait", loops[0].title);
    EXPECT_EQ(win::modal_end::ended, loops[0].how) << "ended by the finished download, not cancelled";
    EXPECT_EQ("SKP sample: lengths\n", read_whole_file(local));
    EXPECT_TRUE(is_read_only(local));
    auto requests = server.requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_TRUE(zln_test::holds(requests[0], "/3dw/getpubliccontent")) << requests[0];
    // The server is asked for its own file name, while the local copy is named after the sample as
    // the user sees it.
    EXPECT_TRUE(zln_test::holds(requests[0], "fn=Qadro5D-Length.skp")) << requests[0];
    EXPECT_EQ("[[\"Downloading Qadro 5D Example 1 - please wait\"]]", calls("set_status_text"));
    EXPECT_EQ("[[\"" + local + "\", \"Qadro 5D Example 1\"]]", calls("rb_open_sample"));

    // With the requests and recorded calls forgotten, the second run has to show by itself that a
    // local copy is enough: no request, no status text, and the same call to the opener.
    server.forget_requests();
    ruby("ExtensionScripts.clear");
    EXPECT_EQ(0, open_sample("Qadro 5D Example 1"));
    EXPECT_TRUE(server.requests().empty()) << "already downloaded";
    EXPECT_EQ("[]", calls("set_status_text"));
    EXPECT_EQ("[[\"" + local + "\", \"Qadro 5D Example 1\"]]", calls("rb_open_sample"));
}

// Opened from the report dialog, the sample first ends that dialog, which then answers 1.
TEST_F(sample_models_test, a_sample_opened_from_the_report_dialog_ends_that_dialog_first) {
    // The class has to be registered before a template can name it, or the dialog could not be
    // created.
    register_report_dialog_class();
    WNDCLASS registered{};
    ASSERT_TRUE(GetClassInfo(nullptr, create_report_dialog_class, &registered));
    win::dialog_template report;
    report.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    report.cx = 200, report.cy = 100;
    report.class_name = create_report_dialog_class;
    report.title = "Create Report";
    const auto bytes = win::build_dialog_template(report);
    // A value open_sample is not expected to give, so a callback that never ran does not pass for
    // success.
    int answer = -2;
    // DialogBoxIndirectParam does not return until its dialog ends, so the sample is opened from a
    // callback that is queued first and runs inside that modal loop.
    win::queue_callback("open a sample from a dialog it owns", [this, &answer] {
        HWND report_window = win::find_window(win::window_with_text("Create Report"));
        ASSERT_NE(nullptr, report_window);
        cl_dynamic_dialog* owned = dlg_load_dialog("tplan_samples", CWnd::FromHandle(report_window)).dialog;
        ASSERT_NE(nullptr, owned);
        cl_dynamic_dialog* unowned = d;
        // open_sample works on d, so d is swapped for the dialog owned by the report window. That
        // ownership is how the command finds a report dialog to end.
        d = owned;
        answer = open_sample("Qadro 5D Example 1");
        d = unowned;
    });
    INT_PTR ended = DialogBoxIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), nullptr, nullptr, 0);
    EXPECT_EQ(0, answer);
    EXPECT_EQ(1, ended);
    ASSERT_FALSE(win::modal_loop_records().empty());
    EXPECT_EQ(win::modal_end::ended, win::modal_loop_records().back().how);
    EXPECT_EQ("1", ruby_text("ExtensionScripts.calls.count { |c| c.first == :rb_open_sample }.to_s"));
}

TEST_F(sample_models_test, version_6_runs_the_converter_in_the_samples_folder_and_opens_what_it_wrote) {
    install_converter(false);
    ruby("ExtensionScripts.sketchup_version_number = 6");
    const std::string temp = get_temporary_directory();
    const std::string local = temp + "Qadro 5D Example 2.skp";
    // For version 6 the target keeps the sample's name in a subfolder, whereas version 5 gets a
    // suffix beside the sample. The folder's name must match the library's letter for letter.
    const std::string target = temp + "ZLN_V6_SKP_CONVERISONS/Qadro 5D Example 2.skp";
    EXPECT_EQ(0, open_sample("Qadro 5D Example 2"));
    // The shell's pwd prints the folder without the separator that get_temporary_directory() ends
    // in.
    std::string folder = temp.substr(0, temp.size() - 1);
    EXPECT_EQ("[" + install.path("lib/Ostrel") + "]\n[" + local + "]\n[6]\n[" + target + "]\n" + folder + "\n",
              read_whole_file(install.path("converter_args.txt")));
    EXPECT_EQ("converted", read_whole_file(target));
    EXPECT_TRUE(is_read_only(target));
    EXPECT_EQ("[[\"" + target + "\", \"Qadro 5D Example 2\"]]", calls("rb_open_sample"));
    EXPECT_EQ(temp + "Qadro 5D Example 2_v5.skp", sample_conversion_target(local, "Qadro 5D Example 2", 5));

    // A second run replaces the read-only target it left.
    ruby("ExtensionScripts.clear");
    EXPECT_EQ(0, open_sample("Qadro 5D Example 2"));
    EXPECT_EQ("[[\"" + target + "\", \"Qadro 5D Example 2\"]]", calls("rb_open_sample"));
}

// A failed conversion is no reason to stop: the command still answers 0 and the opener gets the
// downloaded file instead of a converted one.
TEST_F(sample_models_test, a_converter_that_hangs_is_ended_after_the_limit_and_the_sample_opened_as_it_is) {
    install_converter(true);
    ruby("ExtensionScripts.sketchup_version_number = 7");
    set_global_int_value(sample_conversion_limit_global, 1000, 0);
    const std::string local = get_temporary_directory() + "Qadro 5D Example 1.skp";
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(0, open_sample("Qadro 5D Example 1"));
    // The stub sleeps for 600 seconds and the limit is 1000 ms. Thirty seconds leaves room for a
    // slow machine and still proves that nobody waited for the stub.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_TRUE(reported("Model converter ended after 1000 ms"));
    EXPECT_EQ("[[\"" + local + "\", \"Qadro 5D Example 1\"]]", calls("rb_open_sample"));

    // A converter that cannot be started is reported, and the sample still opens.
    std::filesystem::remove(install.path("lib/Ostrel"));
    ruby("ExtensionScripts.clear");
    // Clears the report of the ended converter, so that what is found next comes from this run.
    tree->traces.clear();
    EXPECT_EQ(0, open_sample("Qadro 5D Example 1"));
    EXPECT_TRUE(reported("Cannot start process"));
    EXPECT_EQ("[[\"" + local + "\", \"Qadro 5D Example 1\"]]", calls("rb_open_sample"));
}

// A path pasted into Ruby source between single quotes would break at the apostrophe. Element 1 of
// the recorded call is compared as plain text, because inspect would add quoting of its own.
TEST_F(sample_models_test, a_temporary_folder_holding_a_quote_reaches_the_opener_unchanged) {
    env.set("ZLN_TEMP", install.path("it's temp"));
    const std::string local = get_temporary_directory() + "Qadro 5D Example 1.skp";
    // Makes sure the changed folder is really in use; otherwise the test could pass without a
    // quote in the path.
    ASSERT_NE(std::string::npos, local.find("it's temp"));
    EXPECT_EQ(0, open_sample("Qadro 5D Example 1"));
    EXPECT_EQ(local, ruby_text("ExtensionScripts.calls.find { |c| c.first == :rb_open_sample }[1]"));
}

// The first name is not a known sample, so it fails before a download. The third example is known,
// but the server cannot deliver it, which gives a different error.
TEST_F(sample_models_test, an_unknown_sample_and_a_failed_download_stop_with_their_errors) {
    EXPECT_EQ(-1, open_sample("Qadro 5D Example 9"));
    EXPECT_TRUE(reported("Sample file not found: Qadro 5D Example 9"));
    EXPECT_EQ(-1, open_sample("Qadro 5D Example 3")) << "the server has no such file";
    EXPECT_TRUE(reported("Cannot get sample file from 3D warehouse: Qadro 5D Example 3"));
    // A file left by the failed download could be taken for the finished sample on the next run.
    EXPECT_FALSE(std::filesystem::exists(get_temporary_directory() + "Qadro 5D Example 3.skp"));
    EXPECT_EQ("[]", calls("rb_open_sample"));
}

}  // namespace
}  // namespace zln
