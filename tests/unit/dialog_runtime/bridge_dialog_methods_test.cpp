// The Ruby methods that open, ask and drive the library's dialogs by name, the "Please Wait..." window,
// and the renderer options methods.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "described_dialog_fixture.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/core/window_queries.h"
#include "ruby_code.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/dialog_runtime/bridge/bridge_dialogs.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/special_windows/sleep_dialog.h"
#include "zln/dialog_runtime/special_windows/text_box.h"
#include "zln/editions/application_data.h"

namespace zln {
namespace {

// The length is passed along, so the Ruby string holds the exact bytes and an embedded zero would
// not cut it short.
VALUE text(const std::string& s) { return rb_str_new(s.data(), static_cast<long>(s.size())); }

// The method's result; a Ruby exception fails the test.
VALUE call(ruby_method_body body, std::vector<VALUE> argv) {
    zln_test::method_call made = zln_test::call_method(body, std::move(argv));
    EXPECT_FALSE(made.raised);
    // The expectation does not stop the test, so after an exception the caller still gets whatever
    // result was stored.
    return made.result;
}

const std::string fixture_png = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/image/color.png";

class bridge_dialog_test : public described_dialog_test {
protected:
    void SetUp() override {
        described_dialog_test::SetUp();
        // The edit box is tied to a global string, and the dialog is modeless, so loading returns
        // while the window stays open for inspection. The description has to exist before a test
        // loads the dialog by name.
        tree->plain("tplan", "tplan_fixture.dcl",
                    "tplan_fixture : dialog { label = \"Fixture\"; modeless = 1;\n"
                    "  edit_box { sid = \"name\"; global = \"stplan_fixture_name\"; width = 20; }\n"
                    "  image_box { sid = \"picture\"; width = 10; height = 5; }\n"
                    "}\n");
        global_variables().preset_global_String("stplan_fixture_name", 0, "start", 0, 0, 0, 0);
    }
    void TearDown() override {
        // A failed assertion in the sleep dialog test returns before its closing call, so the
        // window is closed here as well.
        close_sleep_dialog();
        described_dialog_test::TearDown();
    }
    // The description tree captures the trace lines while it lives.
    int lines_with(const std::string& part) const {
        int count = 0;
        // Adds one for a line that holds the part, however often it occurs there, so the tests can
        // ask for exactly one line.
        for (const auto& line : tree->traces.lines) count += line.find(part) != std::string::npos;
        return count;
    }
    // Reads the text from the window and not from the bound variable, so a test can tell when the
    // two differ. At most 255 characters fit.
    static std::string edit_text(cl_dynamic_dialog* dialog, const char* sid = "name") {
        char text[256] = {};
        ::GetWindowText(control_of(*dialog, sid), text, sizeof text);
        return text;
    }
};

TEST_F(bridge_dialog_test, open_ask_store_reload_and_close_by_name) {
    EXPECT_EQ(INT2FIX(0), call(dll_call_load_dialog, {text("tplan_fixture")}));
    cl_dynamic_dialog* dialog = find_open_dialog("tplan_fixture");
    ASSERT_NE(nullptr, dialog);
    // This lookup ignores case, unlike dll_call_load_image, which needs the exact name.
    for (const char* name : {"tplan_fixture", "TPLAN_Fixture"}) EXPECT_EQ(Qtrue, call(dll_call_is_dialog_up, {text(name)})) << name;
    EXPECT_EQ("start", edit_text(dialog));

    ::SetWindowText(control_of(*dialog, "name"), "typed");
    // Getting the values copies from the window to the variable; the update below copies the other
    // way. Each side is given its own new text first, so a copy in the wrong direction would show.
    EXPECT_EQ(Qtrue, call(dll_call_dialog_do_getvals, {text("tplan_fixture")}));
    EXPECT_EQ("typed", global_variables().get_global_String("stplan_fixture_name", 0, 0));

    global_variables().set_global_String("stplan_fixture_name", "from ruby", 0);
    EXPECT_EQ(Qtrue, call(dll_call_update_dialog, {text("tplan_fixture")}));
    EXPECT_EQ("from ruby", edit_text(dialog));

    EXPECT_EQ(Qtrue, call(dll_call_unload_dialog, {text("tplan_fixture")}));
    EXPECT_EQ(Qfalse, call(dll_call_is_dialog_up, {text("tplan_fixture")}));
    // Closed: the getter and the closer say so, the update does nothing and still answers true.
    EXPECT_EQ(Qfalse, call(dll_call_dialog_do_getvals, {text("tplan_fixture")}));
    EXPECT_EQ(Qfalse, call(dll_call_unload_dialog, {text("tplan_fixture")}));
    EXPECT_EQ(Qtrue, call(dll_call_update_dialog, {text("tplan_fixture")}));
}

TEST_F(bridge_dialog_test, support_dialog_answers_zero_and_traces_the_loader) {
    // The method answers 0 even for a dialog that cannot be loaded; the loader's own result, -1
    // here and 0 below, is checked through the trace.
    EXPECT_EQ(INT2FIX(0), call(dll_call_load_support_dlg, {text("tplan_missing")}));
    EXPECT_EQ(1, lines_with("AFTER load dialog: tplan_missing: -1"));
    EXPECT_EQ(INT2FIX(0), call(dll_call_load_support_dlg, {text("tplan_fixture")}));
    EXPECT_EQ(1, lines_with("AFTER load dialog: tplan_fixture: 0"));
    EXPECT_NE(nullptr, find_open_dialog("tplan_fixture"));
}

TEST_F(bridge_dialog_test, special_load_reads_the_named_file_and_traces_the_parent_name) {
    std::string file = tree->tree.file("elsewhere/other.dcl",
                                       "tplan_other : dialog { modeless = 1; text { label = \"Other\"; } }\n");
    // The parent tplan_fixture is not opened in this test; the load still succeeds, and the
    // parent's name is looked for in the trace.
    EXPECT_EQ(INT2FIX(0), call(dll_call_load_dialog_special, {text("tplan_other"), text(file), text("tplan_fixture")}));
    cl_dynamic_dialog* dialog = find_open_dialog("tplan_other");
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(1, lines_with("DO LOAD DIALOG: PARENT: tplan_fixture"));
}

TEST_F(bridge_dialog_test, enable_control_of_an_open_dialog_or_trace) {
    call(dll_call_load_dialog, {text("tplan_fixture")});
    cl_dynamic_dialog* dialog = find_open_dialog("tplan_fixture");
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(Qtrue, call(dll_call_enable_control, {text("tplan_fixture"), text("name"), Qfalse}));
    EXPECT_FALSE(::IsWindowEnabled(control_of(*dialog, "name")));
    EXPECT_EQ(Qtrue, call(dll_call_enable_control, {text("tplan_fixture"), text("name"), Qtrue}));
    EXPECT_TRUE(::IsWindowEnabled(control_of(*dialog, "name")));
    // A closed dialog also gets true as its answer, so the result does not tell a caller whether
    // the control was reached; the trace line does.
    EXPECT_EQ(Qtrue, call(dll_call_enable_control, {text("tplan_closed"), text("name"), Qtrue}));
    EXPECT_EQ(1, lines_with("Dialog not found for enable_control: tplan_closed sid: name"));
}

TEST_F(bridge_dialog_test, load_image_fills_and_an_empty_name_clears_the_box) {
    call(dll_call_load_dialog, {text("tplan_fixture")});
    cl_dynamic_dialog* dialog = find_open_dialog("tplan_fixture");
    ASSERT_NE(nullptr, dialog);
    cl_image_box* box = dialog->get_image_box("picture");
    ASSERT_NE(nullptr, box);
    // The dialog's name compares exactly here.
    EXPECT_EQ(Qnil, call(dll_call_load_image, {text("TPLAN_FIXTURE"), text("picture"), text(""), text(fixture_png)}));
    EXPECT_FALSE(box->image.is_valid());
    EXPECT_EQ(Qnil, call(dll_call_load_image, {text("tplan_fixture"), text("picture"), text(""), text(fixture_png)}));
    // The source image is 13 pixels wide after loading; the empty file name below must drop both
    // it and the displayed image.
    EXPECT_EQ(13, box->source_image.width());
    EXPECT_EQ(Qnil, call(dll_call_load_image, {text("tplan_fixture"), text("picture"), text(""), text("")}));
    EXPECT_FALSE(box->image.is_valid());
    EXPECT_FALSE(box->source_image.is_valid());
}

TEST_F(bridge_dialog_test, sleep_dialog_opens_updates_and_closes_from_ruby) {
    // With an empty message and a position of 0 no window is opened; the same two values at the
    // end close the one that is up.
    EXPECT_EQ(Qnil, call(dll_call_sleep_dialog, {text("Working"), text(""), INT2FIX(0)}));
    EXPECT_EQ(nullptr, win::find_window(win::window_with_text("Working")));

    EXPECT_EQ(Qnil, call(dll_call_sleep_dialog, {text("Working"), text("Reading the model"), INT2FIX(30)}));
    HWND window = win::find_window(win::window_with_text("Working"));
    ASSERT_NE(nullptr, window);
    // While the window is up, a further call moves its progress but keeps its first title, so the
    // search for Working must still find the same handle.
    EXPECT_EQ(Qnil, call(dll_call_sleep_dialog, {text("Ignored"), text("Writing the report"), INT2FIX(70)}));
    EXPECT_EQ(window, win::find_window(win::window_with_text("Working"))) << "one window, kept";
    EXPECT_EQ(70, static_cast<int>(::SendMessage(::GetDlgItem(window, sleep_dialog_progress_id), PBM_GETPOS, 0, 0)));
    std::string png = tree->tree.path("sleep.png");
    EXPECT_TRUE(gfx::render_window_to_png(window, png));
    EXPECT_GT(std::filesystem::file_size(png), 100u);

    EXPECT_EQ(Qnil, call(dll_call_sleep_dialog, {text(""), text(""), INT2FIX(0)}));
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(bridge_dialog_test, text_box_shows_text_with_windows_line_ends_unchanged) {
    // Bare line feeds gain a carriage return while existing pairs stay as they are, so both inputs
    // must show the same text.
    for (const std::string given : {"Totals\r\nrow one\r\n", "Totals\nrow one\n"}) {
        std::string shown;
        // The callbacks are queued first because the box holds the call until it is closed. The
        // first reads the shown text and the second presses OK, without which the call would not
        // return.
        win::queue_callback("read", [&] {
            char buffer[128] = "";
            ::GetDlgItemText(::GetActiveWindow(), text_box_list_id, buffer, sizeof buffer);
            shown = buffer;
        });
        win::queue_callback("OK", [] { ::SendMessage(::GetActiveWindow(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
        EXPECT_EQ(Qnil, call(dll_call_show_text_box, {text(given), text("Report")}));
        EXPECT_EQ("Totals\r\nrow one\r\n", shown);
    }
}

class options_dialog_test : public bridge_dialog_test {
protected:
    void SetUp() override {
        bridge_dialog_test::SetUp();
        // The option methods take no dialog name; this setting tells them which dialog counts as
        // the options dialog.
        current_application().setup_tabs_dialog = "lumetra_options";
        // Opening this dialog runs init_command, which adds two pages and starts one; the tests
        // then expect the Background page to be open.
        tree->plain("lumetra", "lumetra_options.dcl",
                    "lumetra_options : dialog { modeless = 1; sub_dialog_control = \"subdlg\";\n"
                    "  tab_ctrl { sid = \"subdlg\"; width = 50; height = 10;\n"
                    "    init_command { dc_add_tab(\"Background\", \"lumetra_background_tab\", \"\");\n"
                    "                   dc_add_tab(\"Sky\", \"lumetra_hdri_tab1\", \"\"); dc_start_tab(\"\", \"\"); }\n"
                    "    command { dc_do_tab(\"\", \"\"); } }\n"
                    "}\n");
        tree->plain("lumetra", "lumetra_background_tab.dcl",
                    "lumetra_background_tab : dialog { modeless = 1; fixed_location = 1;\n"
                    "  edit_box { sid = \"value\"; global = \"svyq_option_value\"; width = 10; } }\n");
        tree->plain("lumetra", "lumetra_hdri_tab1.dcl",
                    "lumetra_hdri_tab1 : dialog { modeless = 1; fixed_location = 1; text { label = \"Sky\"; } }\n");
        global_variables().preset_global_String("svyq_option_value", 0, "one", 0, 0, 0, 0);
        // The bodies log the name and two parameters joined by colons. A missing second parameter
        // leaves a colon at the end, as in dc_lumetra_options_setup:init:.
        for (const char* name : {"dc_lumetra_options_setup", "dc_background_dlg", "dc_foreground_dlg"})
            dialog_command_table().add_command(2, name, [](cl_dialog_command& command) {
                recorded().push_back(command.command_name() + ":" + command.get_string_parameter(1, "") + ":" +
                                     command.get_string_parameter(2, ""));
                return 0;
            }, 0, "");
    }
};

TEST_F(options_dialog_test, closed_options_dialog_answers_true_and_runs_nothing) {
    EXPECT_EQ(Qfalse, call(dll_call_is_option_dialog_up, {}));
    // True does not mean here that something was updated or closed: with the dialog shut, both
    // calls leave the log empty.
    EXPECT_EQ(Qtrue, call(dll_call_update_options_dialog, {Qtrue}));
    EXPECT_EQ(Qtrue, call(dll_call_close_options_dialog, {}));
    EXPECT_TRUE(recorded().empty());
}

TEST_F(options_dialog_test, open_pages_exchange_values_and_run_their_commands_in_order) {
    call(dll_call_load_dialog, {text("lumetra_options")});
    EXPECT_EQ(Qtrue, call(dll_call_is_option_dialog_up, {}));
    cl_dynamic_dialog* background = find_open_dialog("lumetra_background_tab");
    ASSERT_NE(nullptr, background);
    dlg_load_dialog("lumetra_hdri_tab1", nullptr);  // a page left open from an earlier visit

    ::SetWindowText(control_of(*background, "value"), "two");
    // True moves the window's text into the variable and runs the page commands; false, further
    // down, moves the variable's text into the window.
    EXPECT_EQ(Qtrue, call(dll_call_update_options_dialog, {Qtrue}));
    EXPECT_EQ("two", global_variables().get_global_String("svyq_option_value", 0, 0));
    // The whole log is compared, order included, and it is not emptied after the dialog opens, so
    // opening must not have logged anything. dc_foreground_dlg is recorded too but must be absent,
    // as no foreground page is open.
    const std::vector<std::string> expected = {
        "dc_lumetra_options_setup:init:", "dc_lumetra_options_setup:show_hdri_thumbnail:",
        "dc_lumetra_options_setup:show_hdri_title:", "dc_lumetra_options_setup:init:",
        "dc_background_dlg:lumetra_background_tab:init", "dc_background_dlg:lumetra_background_tab:load_background_image",
        "dc_background_dlg:lumetra_background_tab:enable_buttons"};
    EXPECT_EQ(expected, recorded());

    global_variables().set_global_String("svyq_option_value", "three", 0);
    call(dll_call_update_options_dialog, {Qfalse});
    EXPECT_EQ("three", edit_text(background, "value"));

    EXPECT_EQ(Qtrue, call(dll_call_close_options_dialog, {}));
    EXPECT_EQ(Qfalse, call(dll_call_is_option_dialog_up, {}));
}

}  // namespace
}  // namespace zln
