// Described dialogs opened by name end to end: the window of a laid-out description as the user sees it,
// how a modal dialog's end reaches the caller, reuse of an open modeless dialog, placement by offset and at
// the mouse, and a dialog opened from a command of another one.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>

#include "dialog_fixture.h"
#include "dialog_language/dcl_fixture.h"
#include "platform/gfx/system_values.h"
#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "zln/dialog_language/layout/dialog_layout.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/system/profile_store.h"

namespace zln {
namespace {

// An unreadable path raises no error here: the iterators meet at once and the result is an empty
// string, so a moved file shows up later as a missing dialog description.
std::string read_source(const std::string& path) {
    std::ifstream in(std::string(ZLN_SOURCE_DIR) + "/" + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Screen coordinates in pixels, the same space SetCursorPos works in, so the placement tests can
// compare the two directly.
RECT window_rect(const cl_dynamic_dialog* dialog) {
    RECT r{};
    ::GetWindowRect(dialog->m_hWnd, &r);
    return r;
}

// Each test runs the real loader over descriptions held in the tree. The loader slot and the
// screen DPI outlive a test, so TearDown has to put both back.
class by_name_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        tree = std::make_unique<zln_test::dcl_tree>(read_source("appl/comm/dcl/comm_vida_common.dcl"));
        tree->plain("tplan", "tplan_layout_sample.dcl", read_source("tests/fixtures/dialogs/tplan_layout_sample.dcl"));
        tree->plain("tplan", "tplan_tool.dcl", "tplan_tool : dialog { modeless = 1; text { label = \"Tool\"; } }\n");
        // The copy must be taken before connect_dialog_loader replaces what the slot holds;
        // TearDown writes it back.
        saved_loader = support_dialog_loader();
        connect_dialog_loader();
    }
    void TearDown() override {
        support_dialog_loader() = saved_loader;
        // One test raises the DPI to 144; without this the later tests would open their dialogs
        // scaled.
        gfx::set_screen_dpi(96);
        // This has to come before the base TearDown, which walks a copy of the dialog table. A
        // dialog opened under another goes with its owner, and the copy would still hold its
        // pointer.
        close_open_dialogs_last_first();
        dialog_test::TearDown();
        tree.reset();
    }

    // The open dialog of the name, for the scripted user's steps inside a modal loop.
    static cl_dynamic_dialog& open_dialog_named(const std::string& name) {
        cl_dynamic_dialog* dialog = find_open_dialog_exactly(name);
        // An exception names the dialog that is missing, where returning the reference would
        // dereference null.
        if (!dialog) throw std::runtime_error("not open: " + name);
        return *dialog;
    }

    std::unique_ptr<zln_test::dcl_tree> tree;
    // The accessor returns a reference to the slot. Stripping it makes this member a separate
    // value that keeps the earlier loader when the slot changes.
    std::remove_reference_t<decltype(support_dialog_loader())> saved_loader;
};

// The load blocks until the dialog ends, so the user's steps are queued first and run in order
// inside its modal loop: look, type, OK.
TEST_F(by_name_test, the_sample_opens_as_reviewed_and_ok_ends_it_with_one_and_saves_the_globals) {
    global_variables().preset_global_String("stplan_sample_name", SAVE_PROFILE, "", 0, 0, 0, 0);
    // A known old value in the profile, so that reading "Atlas" at the end proves a write.
    write_profile_string("Globals", "stplan_sample_name", "before");
    bool looked = false;
    win::queue_callback("look", [&] {
        cl_dynamic_dialog& d = open_dialog_named("tplan_layout_sample");
        // The picture is taken before the typing step changes the edit box. The bitmap belongs to
        // the test, which deletes it below.
        HBITMAP picture = gfx::render_window_to_bitmap(d.m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, "tests/unit/dialog_runtime/references/layout_sample.png"));
        ::DeleteObject(picture);
        looked = true;
    });
    // The text goes into the window and not into the global, so the profile can end up with
    // "Atlas" only if OK reads the control.
    win::queue_callback("type", [&] { ::SetWindowText(control_of(open_dialog_named("tplan_layout_sample"), "name"), "Atlas"); });
    win::queue_callback("OK", [&] { open_dialog_named("tplan_layout_sample").OnOK(); });
    EXPECT_EQ(1u, get_skp_dll_app().do_load_dialog("tplan_layout_sample", "", ""));
    // The picture check sits in a callback; if that were not run, its expectation would be skipped
    // silently.
    EXPECT_TRUE(looked);
    EXPECT_EQ("Atlas", get_profile_string("Globals", "stplan_sample_name", "", true)) << "saved after OK";
    EXPECT_TRUE(dialog_table().dialogs.empty()) << "a modal dialog is gone after its loop";
    EXPECT_EQ(0u, win::pending_action_count());
}

// Both ways of loading by name must report IDCANCEL, which is 2. Each load uses up one queued
// Escape, so the key is queued again before the second.
TEST_F(by_name_test, cancel_ends_a_modal_dialog_with_two) {
    win::queue_key_press(VK_ESCAPE);
    EXPECT_EQ(2, dlg_load_dialog("tplan_layout_sample", nullptr).answer());
    win::queue_key_press(VK_ESCAPE);
    EXPECT_EQ(2u, get_skp_dll_app().do_load_dialog("tplan_layout_sample", "", ""));
    EXPECT_TRUE(dialog_table().dialogs.empty());
}

TEST_F(by_name_test, an_open_modeless_dialog_is_reused_only_without_a_parent_and_in_the_plain_modes) {
    cl_dynamic_dialog* first = dlg_load_dialog("tplan_tool", nullptr).dialog;
    ASSERT_NE(nullptr, first);
    ASSERT_TRUE(::IsWindowVisible(first->m_hWnd));
    EXPECT_EQ(first, dlg_load_dialog("tplan_tool", nullptr).dialog);
    // Asking for "modal" does not force a new dialog: the open one comes back, and the table still
    // holds one entry after three loads.
    EXPECT_EQ(first, dlg_load_dialog_with_mode("tplan_tool", nullptr, "modal", 0, false).dialog);
    EXPECT_EQ(1u, dialog_table().dialogs.size());

    // The same name with a parent makes a second dialog, even though the parent is itself the open
    // dialog of that name.
    cl_dynamic_dialog* under_parent = dlg_load_dialog("tplan_tool", first).dialog;
    ASSERT_NE(nullptr, under_parent);
    EXPECT_NE(first, under_parent);
    cl_dynamic_dialog* at_cursor = dlg_load_dialog_with_mode("tplan_tool", nullptr, "move_to_cursor", 0, false).dialog;
    EXPECT_NE(nullptr, at_cursor);
    EXPECT_NE(first, at_cursor);
    // The first, the one under a parent and the one at the cursor: 3 entries, all with the same
    // name.
    EXPECT_EQ(3u, dialog_table().dialogs.size());
}

TEST_F(by_name_test, move_to_cursor_puts_the_top_right_corner_at_the_mouse_but_not_left_of_the_screen) {
    ::SetCursorPos(400, 300);
    cl_dynamic_dialog* placed = dlg_load_dialog_with_mode("tplan_tool", nullptr, "move_to_cursor", 0, false).dialog;
    ASSERT_NE(nullptr, placed);
    RECT r = window_rect(placed);
    // The right edge lands on the mouse, so the left edge is at 400 minus the width.
    EXPECT_EQ(400, r.right);
    EXPECT_EQ(300, r.top);
    const int width = r.right - r.left;
    // Precondition of the second half: with the mouse at x = 10, a dialog wider than 10 would
    // start at 10 - width, left of the screen, and so needs the clamp.
    ASSERT_GT(width, 10);

    ::SetCursorPos(10, 50);
    cl_dynamic_dialog* near_edge = dlg_load_dialog_with_mode("tplan_tool", nullptr, "move_to_cursor", 0, false).dialog;
    ASSERT_NE(nullptr, near_edge);
    r = window_rect(near_edge);
    EXPECT_EQ(0, r.left) << "only the left edge is clamped";
    EXPECT_EQ(50, r.top);
    // The clamp shifts the whole window and does not squeeze it: the right edge is now at the
    // width and no longer at the mouse.
    EXPECT_EQ(width, r.right - r.left);
}

// Two copies of one page open in the same holder, one without an offset. Comparing their corners
// cancels out where the frame itself lies.
TEST_F(by_name_test, an_offset_moves_a_page_inside_its_parent_by_x_and_by_y_times_the_dpi_factor) {
    tree->plain("tplan", "tplan_page.dcl",
                "tplan_page : dialog { modeless = 1; fixed_location = 1; text { label = \"Page\"; } }\n");
    auto parent = make_dialog("tplan_holder");
    add(*parent, 18, "frame", {10, 10, 190, 110});
    // Names the control by its sid; the pages are opened with the holder as their parent.
    parent->root_item.attributes.sub_dialog_control = "frame";
    cl_dynamic_dialog* holder = open(std::move(parent));
    // Set after the holder is open, so just the two pages are opened at this DPI. The factor is
    // 144 / 96 = 1.5.
    gfx::set_screen_dpi(144);
    ASSERT_EQ(1.5, get_dpi_factor());

    cl_dynamic_dialog* plain = dlg_load_dialog_ex("tplan_page", holder, "", 0, 0, false).dialog;
    ASSERT_NE(nullptr, plain);
    cl_dynamic_dialog* moved = dlg_load_dialog_ex("tplan_page", holder, "", 0, make_origin(2, 30), false).dialog;
    ASSERT_NE(nullptr, moved);
    RECT a = window_rect(plain), b = window_rect(moved);
    EXPECT_EQ(2, b.left - a.left);
    // x is added as given, 2; y is scaled, 30 x 1.5 = 45.
    EXPECT_EQ(45, b.top - a.top);
}

// Two modal loops are nested here. Enter runs the outer edit box's list, whose load starts the
// inner loop; the first callback runs there and ends it, and the second then runs in the outer
// loop again.
TEST_F(by_name_test, a_command_of_a_modal_dialog_opens_another_and_the_first_load_finishes_afterwards) {
    // No default button: Enter goes to the focused edit box's list.
    tree->plain("tplan", "tplan_outer.dcl", R"(tplan_outer : dialog {
    edit_box { sid = "start"; set_focus = 1; cr_command { dc_load_dialog("tplan_inner"); } }
}
)");
    tree->plain("tplan", "tplan_inner.dcl", "tplan_inner : dialog { text { label = \"Inner\"; } ok_cancel_row; }\n");
    // Both callbacks append to one list, so a single comparison at the end checks the values and
    // their order.
    std::vector<std::string> seen;
    win::queue_key_press(VK_RETURN);
    win::queue_callback("inner open", [&] {
        cl_dynamic_dialog& inner = open_dialog_named("tplan_inner");
        seen.push_back(inner.get_parent_dialog() ? inner.get_parent_dialog()->dialog_name : "no parent");
        seen.push_back(std::to_string(dialog_table().dialogs.size()));
        inner.OnOK();
    });
    win::queue_callback("outer still open", [&] {
        cl_dynamic_dialog& outer = open_dialog_named("tplan_outer");
        seen.push_back(::IsWindowVisible(outer.m_hWnd) ? "outer visible" : "outer hidden");
        seen.push_back(find_open_dialog_exactly("tplan_inner") ? "inner open" : "inner gone");
        outer.OnCancel();
    });
    EXPECT_EQ(2, dlg_load_dialog("tplan_outer", nullptr).answer());
    EXPECT_EQ((std::vector<std::string>{"tplan_outer", "2", "outer visible", "inner gone"}), seen);
    // The request made last stays on record, although the outer load is the one that finishes
    // last.
    EXPECT_EQ("tplan_inner", last_requested_dialog_name());
    EXPECT_TRUE(dialog_table().dialogs.empty());
    EXPECT_FALSE(tree->traces.has_line("Failed to load dialog"));
    EXPECT_FALSE(tree->traces.has_line("Unknown error"));
}

}  // namespace
}  // namespace zln

