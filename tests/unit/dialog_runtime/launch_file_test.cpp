// Offering a just-written file: straight to its program, or through the launch dialog, whose buttons open
// the file or its folder or let the user choose the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "dialog_fixture.h"
#include "dialog_language/dcl_fixture.h"
#include "platform/gfx/window_painting.h"
#include "platform/process/shell_open.h"
#include "platform/win/afx/common_dialogs.h"
#include "platform/win/core/modal_loop.h"
#include "png_reference.h"
#include "process/process_test_support.h"
#include "timing.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_commands/launch_file_dialog.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/system/profile_store.h"

namespace zln {
namespace {

// Reads the file to its end in one go. A file that can't be opened gives an empty string instead
// of an error, because the stream iterator is then at its end at once; a wrong path therefore
// shows up later, as an empty text.
std::string read_file(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class launch_test : public dialog_test {
protected:
    // The base class comes first, then the tree with the two dialog sources, then the loader. The
    // report name holds a space, which the argument checks below rely on.
    void SetUp() override {
        dialog_test::SetUp();
        tree = std::make_unique<zln_test::dcl_tree>(read_file(std::string(ZLN_SOURCE_DIR) + "/appl/comm/dcl/comm_vida_common.dcl"));
        tree->plain("comm", "comm_launch_file.dcl",
                    read_file(std::string(ZLN_SOURCE_DIR) + "/appl/comm/dcl/comm_launch_file.dcl"));
        // Copied before connect_dialog_loader changes the slot, so that TearDown can put the old
        // loader back for later tests.
        saved_loader = support_dialog_loader();
        connect_dialog_loader();
        report = tree->tree.file("reports/Garden Shed.pdf", "%PDF-1.4\n");
        // Just a path at this point. The file appears when the stub viewer runs, and
        // viewer_arguments waits for exactly that.
        record = tree->tree.path("viewer.txt");
        viewer = process_test::write_argv_recorder(tree->tree.path("bin/viewer"), record);
        // Both places a program for pdf can come from start empty, so a test has a known program
        // only if it sets one itself.
        write_profile_string("Globals", "scomm_launch_pdf_file_name", "");
        platform::set_association(".pdf", "");
    }
    // Associations and the profile outlive a test, so they are emptied here as well. The tree goes
    // last, after the loader and the base class have been dealt with.
    void TearDown() override {
        platform::set_association(".pdf", "");
        platform::set_association("Folder", "");
        write_profile_string("Globals", "scomm_launch_pdf_file_name", "");
        support_dialog_loader() = saved_loader;
        dialog_test::TearDown();
        tree.reset();
    }

    // The arguments the stub viewer was started with, once it has written them.
    std::string viewer_arguments() const {
        // The result of the wait is not looked at: if the record is still missing, read_file
        // returns an empty string and the caller's comparison fails.
        zln_test::wait_until([this] { return std::filesystem::exists(record); });
        return read_file(record);
    }

    static cl_dynamic_dialog& launch_dialog() {
        cl_dynamic_dialog* dialog = find_open_dialog_exactly("comm_launch_file");
        // Callers get a reference, so a dialog that isn't open has to end the callback by an
        // exception.
        if (!dialog) throw std::runtime_error("the launch dialog is not open");
        return *dialog;
    }
    // The button's command list run as its click runs it; Close ends the dialog.
    static void queue_press(const std::string& sid) {
        // Queued before launch_file_dialog is called, as that call blocks in its modal loop and
        // the callbacks run inside it. The id is captured by value because queue_press has long
        // returned by then.
        win::queue_callback("press " + sid, [sid] {
            cl_dynamic_dialog& d = launch_dialog();
            if (sid == "IDCANCEL") return d.OnCancel();
            cl_dialog_item* button = d.get_control(sid);
            // A failed assertion leaves just this callback; the presses queued after it, such as
            // the closing IDCANCEL, are still there to end the dialog.
            ASSERT_NE(nullptr, button) << sid;
            button->command_list(dcl_list::command).run_commands(&d, button);
        });
    }

    std::unique_ptr<zln_test::dcl_tree> tree;
    // The type follows the function's own return type. Without remove_reference this would be an
    // alias of the slot, and there would be nothing to restore.
    std::remove_reference_t<decltype(support_dialog_loader())> saved_loader;
    std::string report, record, viewer;
};

TEST_F(launch_test, direct_with_a_known_program_starts_it_on_the_file_without_the_dialog) {
    platform::set_association(".pdf", viewer);
    EXPECT_TRUE(launch_file_dialog(report, "Report", true));
    // The name "Garden Shed.pdf" has a space, so a path split there would not come back as this
    // single bracketed entry.
    EXPECT_EQ("[" + report + "]\n", viewer_arguments()) << "the path is the program's own argument";
    EXPECT_TRUE(win::modal_loop_records().empty()) << "no dialog";
    EXPECT_EQ(viewer, get_global_String_value("scomm_launch_application", 0, 0));
    EXPECT_EQ("Report file saved.", get_global_String_value("scomm_launch_file_message", 0, 0));
}

TEST_F(launch_test, without_a_program_the_dialog_shows_the_message_and_open_folder_reaches_the_folder_opener) {
    // No program is set for .pdf, so the dialog opens although the call below passes true. The
    // stub stands in as the opener of folders.
    platform::set_association("Folder", viewer);
    // Shows that the callback ran; otherwise its expectations could be skipped without a failure.
    bool looked = false;
    win::queue_callback("look", [&] {
        cl_dynamic_dialog& d = launch_dialog();
        EXPECT_EQ("Report file saved.", win::inspect_window(control_of(d, "message")).text);
        // The path whole, or shortened to the folders that fit, "..." and the file name.
        const std::string shown = win::inspect_window(control_of(d, "file")).text;
        const std::size_t dots = shown.find("...");
        if (dots == std::string::npos) EXPECT_EQ(report, shown);
        else EXPECT_TRUE(report.starts_with(shown.substr(0, dots)) && shown.ends_with("/Garden Shed.pdf")) << shown;
        // The temporary folder's name changes from run to run; the picture shows a fixed one.
        ::SetWindowText(control_of(d, "file"), "/home/ann/Reports/Garden Shed.pdf");
        HBITMAP picture = gfx::render_window_to_bitmap(d.m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, "tests/unit/dialog_runtime/references/launch_file.png"));
        ::DeleteObject(picture);
        looked = true;
    });
    // The order of the queue matters: look, open the folder, then cancel, since cancelling ends
    // the dialog the other two need.
    queue_press("open_folder");
    queue_press("IDCANCEL");
    EXPECT_TRUE(launch_file_dialog(report, "Report", true));
    EXPECT_TRUE(looked);
    EXPECT_EQ("[" + tree->tree.path("reports") + "]\n", viewer_arguments());
    EXPECT_EQ("", get_global_String_value("scomm_launch_application", 0, 0));
}

TEST_F(launch_test, choose_program_keeps_only_a_program_for_the_extension_and_open_then_starts_it) {
    queue_press("browse");
    // Each picker answer follows the press that opens the picker. The first answer is the pdf
    // itself, which is refused with a trace; the dialog stays open for a second try.
    win::queue_answer(win::answer_kind::file_picker, 1, report);  // no program
    queue_press("browse");
    win::queue_answer(win::answer_kind::file_picker, 1, viewer);
    queue_press("open_file");
    queue_press("IDCANCEL");
    EXPECT_TRUE(launch_file_dialog(report, "Report", false));

    auto pickers = win::file_picker_records();
    // Asserted rather than expected, because the next line indexes the list.
    ASSERT_EQ(2u, pickers.size());
    EXPECT_EQ("Program to open pdf files", pickers[0].title);
    EXPECT_TRUE(tree->traces.has_line("REPORT: Not a program that can be started: " + report));
    // The extension is part of the key, so the choice counts for pdf files alone. The refused
    // report has left nothing here.
    EXPECT_EQ(viewer, get_profile_string("Globals", "scomm_launch_pdf_file_name", "", true));
    EXPECT_EQ("[" + report + "]\n", viewer_arguments());
}

TEST_F(launch_test, open_without_a_program_offers_the_picker_and_starts_nothing) {
    queue_press("open_file");
    // The picker is left without a choice. That does not close the launch dialog, so an IDCANCEL
    // is still queued.
    win::queue_answer(win::answer_kind::file_picker, 0);
    queue_press("IDCANCEL");
    EXPECT_TRUE(launch_file_dialog(report, "Report", false));
    ASSERT_EQ(1u, win::file_picker_records().size());
    EXPECT_EQ("", get_global_String_value("scomm_launch_pdf_file_name", 0, 0));
}

TEST_F(launch_test, a_missing_file_gives_false_and_no_dialog) {
    // A path inside the tree with no file behind it. Nothing is queued, because no dialog may open
    // that would need closing.
    std::string missing = tree->tree.path("reports/none.pdf");
    EXPECT_FALSE(launch_file_dialog(missing, "Report", false));
    EXPECT_TRUE(tree->traces.has_line("REPORT: File to launch not found: " + missing));
    EXPECT_TRUE(win::modal_loop_records().empty());
}

}  // namespace
}  // namespace zln
