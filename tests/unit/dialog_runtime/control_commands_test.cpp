// The dialog commands on a described dialog's own controls, on globals and on the trace switches, and
// the renderer's camera text: each row runs a button's command list as a click would and reads the
// controls, globals and traces afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// Before the Ruby headers, which redefine snprintf.
#include "zln/imaging/ximage.h"

#include "dialog_fixture.h"
#include "dialog_language/dcl_fixture.h"
#include "platform/gfx/window_painting.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Reads a file of the source tree, named relative to ZLN_SOURCE_DIR. A file that cannot be opened
// gives an empty string and no failure here, so a wrong path shows up only in what the caller does
// with the text.
std::string read_source(const std::string& path) {
    std::ifstream in(std::string(ZLN_SOURCE_DIR) + "/" + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string text_of(HWND window) {
    char buffer[256] = {};
    ::GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}

// The tests depend on these details. Only r1 has a begin_value, 10, and r2 after it answers to 11;
// edit1 and pic_bound are bound to globals while pic is not; run is the button that click passes
// on.
const char* const commands_dialog = R"(tplan_commands : dialog {
    modeless = 1;
    check_box { sid = "check1"; label = "Check"; }
    radio_button { sid = "r1"; label = "Ten"; begin_value = 10; }
    radio_button { sid = "r2"; label = "Eleven"; }
    edit_box { sid = "edit1"; global = "rlu_camera_eye_x"; }
    edit_box { sid = "view_text"; multi_line = 1; }
    image_box { sid = "pic"; }
    image_box { sid = "pic_bound"; global = "stplan_pic_name"; }
    edit_box { sid = "selected_group"; }
    edit_box { sid = "slu_new_material_cat"; }
    edit_box { sid = "slu_new_material_name"; }
    check_box { sid = "ilu_make_user_matl"; label = "User"; }
    push_button { sid = "run"; label = "Run"; }
}
)";

class control_commands_test : public dialog_test {
protected:
    // The description files must be in the tree before dlg_load_dialog looks for them by name, and
    // the loader is saved before connect_dialog_loader replaces it. An ASSERT that fails here
    // skips the test body, but TearDown still runs.
    void SetUp() override {
        dialog_test::SetUp();
        tree = std::make_unique<zln_test::dcl_tree>(read_source("appl/comm/dcl/comm_vida_common.dcl"));
        tree->plain("tplan", "tplan_commands.dcl", commands_dialog);
        tree->plain("tplan", "tplan_other.dcl",
                    "tplan_other : dialog { modeless = 1; check_box { sid = \"check2\"; label = \"Other\"; } }\n");
        saved_loader = support_dialog_loader();
        connect_dialog_loader();
        dialog = dlg_load_dialog("tplan_commands", nullptr).dialog;
        ASSERT_NE(nullptr, dialog);
        button = dialog->get_control("run");
        ASSERT_NE(nullptr, button);
    }
    // Undoes what would outlive one test: the loader, the trace switches and any dialog still
    // open. The dialogs are closed while the base fixture is still set up, and the tree goes last.
    void TearDown() override {
        support_dialog_loader() = saved_loader;
        trace_state() = trace_output_state{};
        close_open_dialogs_last_first();
        dialog_test::TearDown();
        tree.reset();
    }

    // Runs the lines as the button's command list; each line is a name and its parameters.
    int click(const std::vector<std::vector<std::string>>& lines) {
        cl_dialog_command_list list;
        for (const auto& l : lines) {
            auto line = std::make_unique<cl_dialog_command_line>(l.front());
            for (size_t i = 1; i < l.size(); ++i) line->add_parameter(l[i], 1);
            list.add_line(std::move(line));
        }
        // The button goes in as the item that was clicked, which is why a dc_t_note with the text
        // after is recorded as run:after.
        return list.run_commands(dialog, button);
    }
    int check_of(cl_dynamic_dialog* d, const std::string& sid) {
        return static_cast<int>(::SendMessage(control_of(*d, sid), BM_GETCHECK, 0, 0));
    }

    std::unique_ptr<zln_test::dcl_tree> tree;
    // support_dialog_loader gives a reference; dropping it from the type makes this member a copy,
    // which keeps the old loader when the shared one is overwritten.
    std::remove_reference_t<decltype(support_dialog_loader())> saved_loader;
    cl_dynamic_dialog* dialog = nullptr;
    cl_dialog_item* button = nullptr;
};

TEST_F(control_commands_test, commands_change_controls_and_globals_and_answer_as_the_list_needs) {
    cl_dynamic_dialog* other = dlg_load_dialog("tplan_other", nullptr).dialog;
    ASSERT_NE(nullptr, other);
    // Start values other than zero, so that the zero read after the commands proves a write: the
    // text x turns 7 into 0, and the missing parameter turns 2.5 into 0.0.
    global_variables().set_global_int("itplan_number", 7, 0);
    global_variables().set_global_double("rtplan_ratio", 2.5, 0);
    struct row {
        const char* what;
        std::vector<std::vector<std::string>> lines;
        int result;
        std::function<void()> after;
    };
    // The rows share one dialog and run in this order, each on the state the earlier ones left.
    // The fourth row sets check1 to 1, and the check read and both check box rows further down
    // rely on it. The enable on a closed dialog must come before the row that really disables
    // check1, since it expects the control still enabled.
    const std::vector<row> rows = {
        {"radio of the second button", {{"dc_set_item_radio", "r1", "11"}}, 11,
         [&] { EXPECT_EQ(1, check_of(dialog, "r2")); }},
        {"radio value no button has", {{"dc_set_item_radio", "r1", "9"}}, -1,
         [&] { EXPECT_EQ(0, check_of(dialog, "r1") + check_of(dialog, "r2")); }},
        {"radio read of no control", {{"dc_get_item_radio", "nothing"}}, -1, [] {}},
        {"check set and read back", {{"dc_set_item_check", "check1", "1"}}, 1,
         [&] { EXPECT_EQ(1, check_of(dialog, "check1")); }},
        {"check read", {{"dc_get_item_check", "check1"}}, 1, [] {}},
        {"check set on no control", {{"dc_set_item_check", "nothing", "1"}}, -1, [] {}},
        {"check read of no control", {{"dc_get_item_check", "nothing"}}, -1, [] {}},
        {"bool global from 5", {{"dc_set_global_bool", "btplan_flag", "5"}}, 0,
         [] { EXPECT_TRUE(global_variables().get_global_bool("btplan_flag", 0, 0)); }},
        {"int global from no number", {{"dc_set_global_int", "itplan_number", "x"}}, 0,
         [] { EXPECT_EQ(0, global_variables().get_global_int("itplan_number", 0, 0)); }},
        {"double global without a value", {{"dc_set_global_double", "rtplan_ratio"}}, 0,
         [] { EXPECT_EQ(0.0, global_variables().get_global_double("rtplan_ratio", 0, 0)); }},
        {"text global", {{"dc_set_global_String", "stplan_word", "a, b"}}, 0,
         [] { EXPECT_EQ("a, b", global_variables().get_global_String("stplan_word", 0, 0)); }},
        {"item text", {{"dc_set_item_text", "edit1", "4.5"}, {"dc_get_item_text", "edit1"}}, 0,
         [&] { EXPECT_EQ("4.5", text_of(control_of(*dialog, "edit1"))); }},
        {"enable on a closed dialog, the list goes on",
         {{"dc_enable_control", "check1", "0", "tplan_closed"}, {"dc_t_note", "after"}}, 0, [&] {
             // Naming a dialog that is not open leaves the control of the same sid in the current
             // dialog alone.
             EXPECT_TRUE(::IsWindowEnabled(control_of(*dialog, "check1")));
             // The note behind the failed enable is recorded, so the list went on. A dc_set_focus
             // on a closed dialog, in a later row, ends its list with -1 instead and its note is
             // not recorded.
             EXPECT_EQ(std::vector<std::string>{"run:after"}, recorded());
         }},
        {"enable off", {{"dc_enable_control", "check1", "0"}}, 0,
         [&] { EXPECT_FALSE(::IsWindowEnabled(control_of(*dialog, "check1"))); }},
        {"enable on in the named dialog", {{"dc_enable_control", "check2", "0", "tplan_other"}}, 0,
         [&] { EXPECT_FALSE(::IsWindowEnabled(control_of(*other, "check2"))); }},
        {"check box of a second open dialog", {{"dc_set_check_box", "tplan_other", "check2", "1"}}, 0, [&] {
             EXPECT_EQ(1, check_of(other, "check2"));
             // check1 was checked by an earlier row, so untouched means still 1, and 1 - 1 gives
             // the expected 0.
             EXPECT_EQ(0, check_of(dialog, "check1") - 1) << "the current dialog's own check box is untouched";
         }},
        {"check box of a closed dialog", {{"dc_set_check_box", "tplan_closed", "check1", "0"}}, 0,
         [&] { EXPECT_EQ(1, check_of(dialog, "check1")); }},
        {"focus", {{"dc_set_focus", "edit1"}}, 0, [&] { EXPECT_EQ(control_of(*dialog, "edit1"), ::GetFocus()); }},
        {"focus in a closed dialog stops the list", {{"dc_set_focus", "edit1", "tplan_closed"}, {"dc_t_note", "never"}}, -1,
         [] { EXPECT_TRUE(recorded().empty()); }},
        {"image without a name or a bound global", {{"dc_load_image", "pic", "", ""}}, -1,
         [&] { EXPECT_EQ(4, tree->traces.error_kind("Global not found for image control: pic")); }},
        {"image of no image box", {{"dc_load_image", "edit1", "", "x.png"}}, -1, [] {}},
        {"image named by the bound global", {{"dc_load_image", "pic_bound", "comm", ""}}, 0, [] {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Only the notes are cleared between rows; controls and globals keep their values. Without
        // this the run:after of an earlier row would fail the row that expects no note.
        recorded().clear();
        EXPECT_EQ(r.result, click(r.lines));
        r.after();
    }
}

// The colour the dialog window shows at the middle of the item's window.
COLORREF colour_at_middle_of(cl_dynamic_dialog& dialog, const std::string& sid) {
    HBITMAP picture = gfx::render_window_to_bitmap(dialog.m_hWnd);
    RECT item, window;
    ::GetWindowRect(win::find_window(win::window_with_sid(sid, dialog.m_hWnd)), &item);
    dialog.GetWindowRect(&window);
    HDC probe = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(probe, picture);
    // Both rectangles are in screen coordinates and the picture starts at the dialog window's
    // corner, so the dialog's left and top are taken off the item's middle. With an item from 110
    // to 150 and the dialog at 100, the probe reads column 130 - 100 = 30.
    COLORREF colour = GetPixel(probe, (item.left + item.right) / 2 - window.left, (item.top + item.bottom) / 2 - window.top);
    SelectObject(probe, old);
    DeleteDC(probe);
    DeleteObject(picture);
    return colour;
}

TEST_F(control_commands_test, a_named_image_is_loaded_into_the_image_box_and_shown) {
    // One-colour pictures of the common application; none is light grey, which the box would swap.
    auto put_picture = [&](const std::string& name, COLORREF colour) {
        // The command's parameter comm and a bare file name lead to this folder under the tree's
        // root, so the pictures must be written here before the first click.
        std::filesystem::path path = std::filesystem::path(tree->tree.root) / "appl/comm/images" / name;
        std::filesystem::create_directories(path.parent_path());
        cl_ximage picture(8, 8, 24);
        picture.fill_rect_colorref(0, 0, 8, 8, colour);
        ASSERT_TRUE(picture.save_file(path.string(), 0)) << path;
    };
    put_picture("named.png", RGB(20, 40, 140));
    put_picture("bound.png", RGB(200, 90, 10));
    global_variables().set_global_String("stplan_pic_name", "bound.png", 0);
    struct row {
        const char* what;
        std::vector<std::string> line;
        const char* sid;
        COLORREF shown;
    };
    // The two colours tell which file was loaded, as both pictures have the same size. On
    // pic_bound a given name wins over the global's bound.png. The last row then leaves the name
    // empty and must replace the picture of the row before, so a box that kept its old one would
    // still show RGB(20, 40, 140) and fail.
    const row rows[] = {
        {"image name given", {"dc_load_image", "pic", "comm", "named.png"}, "pic", RGB(20, 40, 140)},
        {"image name given over the bound global", {"dc_load_image", "pic_bound", "comm", "named.png"}, "pic_bound",
         RGB(20, 40, 140)},
        {"image named by the bound global", {"dc_load_image", "pic_bound", "comm", ""}, "pic_bound", RGB(200, 90, 10)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(0, click({r.line}));
        auto* box = dynamic_cast<cl_image_box*>(dialog->get_control(r.sid));
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(8, box->image.width());
        EXPECT_EQ(r.shown, colour_at_middle_of(*dialog, r.sid));
    }
}

TEST_F(control_commands_test, trace_switches_follow_their_globals_when_the_command_runs) {
    const char* const globals[] = {"bcomm_use_debug_file", "bcomm_show_trace_time", "bcomm_show_trace_memory",
                                   "bshow_traces_in_ruby", "bcomm_show_traces_in_release"};
    std::vector<std::string> in_ruby;
    get_trace_hooks().ruby_puts = [&](const std::string& line) { in_ruby.push_back(line); };
    auto probe = [](const char* text) {
        ZLN_TRACE("control_commands_test::probe", 0, 0);
        trace("%s", text);
    };
    for (const char* name : globals) global_variables().set_global_bool(name, true, 0);
    // Setting the globals does not switch anything by itself; this command carries them over to
    // the trace state, so it has to run after each change.
    EXPECT_EQ(0, click({{"dc_set_trace_values"}}));
    const trace_output_state& state = trace_state();
    EXPECT_TRUE(state.show_traces_in_release);
    probe("probe on");
    const std::string& line = tree->traces.lines.back();
    // The time comes in as " (T: " and the memory figure ends in "M) " directly before the
    // message, so the two searches check the two switches separately.
    EXPECT_NE(std::string::npos, line.find(" (T: ")) << line;
    EXPECT_NE(std::string::npos, line.find("M) probe on")) << line;
    ASSERT_FALSE(in_ruby.empty());
    EXPECT_NE(std::string::npos, in_ruby.back().find("probe on"));
    std::ifstream log(trace_log_path());
    const std::string logged{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(std::string::npos, logged.find("probe on")) << trace_log_path();
    for (const char* name : globals) global_variables().set_global_bool(name, false, 0);
    EXPECT_TRUE(trace_state().show_time) << "a global's change waits for the command";
    EXPECT_EQ(0, click({{"dc_set_trace_values"}}));
    EXPECT_FALSE(state.show_traces_in_release);
    in_ruby.clear();
    probe("probe off");
    EXPECT_EQ(std::string::npos, tree->traces.lines.back().find(" (T: "));
    EXPECT_EQ(std::string::npos, tree->traces.lines.back().find("M) probe off"));
    EXPECT_TRUE(in_ruby.empty());
    // The log is opened again to read what is in it now. It may still hold the earlier "probe on",
    // so the second probe has a text of its own to look for.
    std::ifstream log_after(trace_log_path());
    const std::string logged_after{std::istreambuf_iterator<char>(log_after), std::istreambuf_iterator<char>()};
    EXPECT_EQ(std::string::npos, logged_after.find("probe off"));
}

TEST_F(control_commands_test, camera_text_sets_the_camera_globals_by_its_sections) {
    const char* const names[] = {"rlu_camera_eye_x", "rlu_camera_eye_y", "rlu_camera_eye_z", "rlu_camera_dir_x",
                                 "rlu_camera_dir_y", "rlu_camera_dir_z", "rlu_camera_up_x",  "rlu_camera_up_y",
                                 "rlu_camera_up_z",  "rlu_camera_fov"};
    struct row {
        const char* text;
        double expected[10];  // every global starts at 9
    };
    // The rows fix how the text is read. A 9 in expected means the command left that global alone.
    // A number missing before the line's end counts as 0: "PDIR;0,1\n" gives 0, 1, 0. A section
    // may follow directly on a number, as PUP does after 3. A text that ends without a newline is
    // different: "PEYE;1,2,3" leaves z at 9, and "FOV;0" is not stored while "FOV;35" is.
    const row rows[] = {
        {"PEYE;1.5,2,3\n", {1.5, 2, 3, 9, 9, 9, 9, 9, 9, 9}},
        {"PDIR;0,1\n", {9, 9, 9, 0, 1, 0, 9, 9, 9, 9}},
        {"FOV;35", {9, 9, 9, 9, 9, 9, 9, 9, 9, 35}},
        {"FOV;0", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"FOV;0\n", {9, 9, 9, 9, 9, 9, 9, 9, 9, 0}},
        {"PUP; 4,5,6\n", {9, 9, 9, 9, 9, 9, 4, 5, 6, 9}},
        {"PEYE;1,2,3PUP;7,8,\n", {1, 2, 3, 9, 9, 9, 7, 8, 0, 9}},
        {"PEYE;1,2,3", {1, 2, 9, 9, 9, 9, 9, 9, 9, 9}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        for (const char* name : names) global_variables().set_global_double(name, 9, 0);
        set_control_text(dialog, "view_text", r.text);
        EXPECT_EQ(1, click({{"dc_apply_view_text"}}));
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(r.expected[i], global_variables().get_global_double(names[i], 0, 0)) << names[i];
    }
    // The last row left rlu_camera_eye_x at 1, so the 1.5 in edit1, which is bound to it, can come
    // only from this run.
    set_control_text(dialog, "view_text", "PEYE;1.5,2,3\n");
    EXPECT_EQ(1, click({{"dc_apply_view_text"}}));
    EXPECT_EQ("1.5", text_of(control_of(*dialog, "edit1"))) << "the bound edit box shows the new value";
}

TEST_F(control_commands_test, new_material_form_and_sky_colour) {
    const char* const form[] = {"slu_new_material_cat", "slu_new_material_name", "ilu_make_user_matl"};
    // Counts instead of answering yes or no, so 0 and 3 each state something about all three
    // controls; a form that is half switched fails both.
    auto enabled = [&] {
        int n = 0;
        for (const char* sid : form) n += ::IsWindowEnabled(control_of(*dialog, sid)) ? 1 : 0;
        return n;
    };
    global_variables().set_global_String("slu_selected_group_text", "Walls", 0);
    // With mode 0, init leaves the form disabled until create; with mode 1 below, init enables it
    // at once. The assign step in between disables it again, so the 3 after the second init is
    // init's own work.
    global_variables().set_global_int("ilu_matl_create_mode", 0, 0);
    EXPECT_EQ(1, click({{"dc_lumetra_new_material", "", "init"}}));
    EXPECT_EQ(0, enabled());
    EXPECT_EQ("Walls", text_of(control_of(*dialog, "selected_group")));
    EXPECT_EQ(1, click({{"dc_lumetra_new_material", "", "create"}}));
    EXPECT_EQ(3, enabled());
    EXPECT_EQ(1, click({{"dc_lumetra_new_material", "", "assign"}}));
    EXPECT_EQ(0, enabled());
    global_variables().set_global_int("ilu_matl_create_mode", 1, 0);
    EXPECT_EQ(1, click({{"dc_lumetra_new_material", "", "init"}}));
    EXPECT_EQ(3, enabled());

    // Starts at 2, so that the 0 read afterwards shows that the command reset it.
    global_variables().set_global_int("ilu_sky_type", 2, 0);
    EXPECT_EQ(1, click({{"dc_sky_color"}}));
    EXPECT_EQ(0, global_variables().get_global_int("ilu_sky_type", 0, 0));
}

}  // namespace
}  // namespace zln
