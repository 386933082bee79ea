// The dynamic dialog's window: template bytes and styles, the scale factor, saved positions, and
// scripted sessions of opening, initialising and closing hand-built dialogs.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/gfx/system_values.h"
#include "platform/win/core/dialog_template.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/foundation/system/profile_store.h"

namespace zln {
namespace {

using window_test = dialog_test;

// Each row sets the root item's flags, builds a template and reads it back through
// read_dialog_template, so style, place and size are checked on the finished bytes. The offsets 7
// and 9 show up in two rows, fixed_child and properties. The others start at 0, 0 or at a fixed
// inset: fixed_main moves down by 4 and loses the same 4 from its height, 55 to 51.
TEST_F(window_test, template_styles_follow_the_kind_of_dialog) {
    struct style_case {
        const char* name;
        int fixed, modeless, has_parent, main, status, properties, minimizable;
        DWORD style, ex_style;
        short x, y, cx, cy;
    };
    // Extent of the one item: 0, 0, 105, 55 in dialog units; orgx 7, orgy 9.
    const style_case cases[] = {
        {"plain", 0, 0, 0, 0, 0, 0, 0, 0x10CC0040, 1, 0, 0, 105, 55},
        {"lumetra_tovrin_start_rendering", 0, 0, 0, 0, 0, 0, 0, 0x10C80040, 1, 0, 0, 105, 55},
        {"grovekit_settings", 0, 0, 0, 0, 0, 0, 0, 0x10C80040, 64, 0, 0, 105, 55},
        {"fixed_modal", 1, 0, 1, 0, 0, 0, 0, 0x908000C0, 1, 0, 0, 105, 55},
        {"fixed_modeless_alone", 1, 1, 0, 0, 0, 0, 0, 0x908000C0, 1, 0, 0, 105, 55},
        {"fixed_child", 1, 1, 1, 0, 0, 0, 0, 0x50000440, 1, 7, 9, 105, 55},
        {"fixed_main", 1, 1, 1, 1, 0, 0, 0, 0x50000440, 1, 0, 4, 105, 51},
        {"status", 0, 0, 1, 0, 1, 0, 0, 0x50000440, 1, 4, 1, 101, 52},
        {"properties", 0, 0, 1, 0, 0, 1, 0, 0x50000440, 1, 7, 9, 105, 55},
        {"properties_alone", 0, 0, 0, 0, 0, 1, 0, 0x908000C0, 1, 0, 0, 105, 55},
        {"minimizable", 0, 0, 0, 0, 0, 0, 1, 0x10CE0040, 1, 0, 0, 105, 55},
    };
    // The first three rows have all flags at 0 and still expect different styles, so the dialog's
    // name is itself an input to the result. Plain and minimizable differ in one bit, 0x00020000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name serves as dialog name and, through the title "Test " plus name, as expected
        // text. The parent is fixed when the dialog is made, before the flags are set.
        auto dialog = make_dialog(c.name, c.has_parent ? CWnd::FromHandle(win::host_window()) : nullptr);
        cl_dcl_data& a = dialog->root_item.attributes;
        a.fixed_location = c.fixed, a.modeless = c.modeless, a.main_dialog = c.main, a.status_dialog = c.status;
        a.properties_dialog = c.properties, a.minimizable = c.minimizable, a.orgx = 7, a.orgy = 9;
        dialog->include_rect({10, 10, 100, 50});
        std::vector<std::uint8_t> bytes = dialog->build_template();
        win::dialog_template t;
        // A template that cannot be read ends the test here, because the comparisons below would
        // look at an unfilled structure.
        ASSERT_TRUE(win::read_dialog_template(bytes.data(), bytes.size(), t));
        EXPECT_EQ(c.style, t.style);
        EXPECT_EQ(c.ex_style, t.ex_style);
        EXPECT_EQ(c.x, t.x);
        EXPECT_EQ(c.y, t.y);
        EXPECT_EQ(c.cx, t.cx);
        EXPECT_EQ(c.cy, t.cy);
        EXPECT_EQ("Test " + std::string(c.name), t.title);
        EXPECT_EQ("MS Shell Dlg", t.face_name);
        EXPECT_EQ(8, t.point_size);
        EXPECT_TRUE(t.items.empty());
        // Text is 16 bits per character, hence the factor 2. The 28 covers the fixed part, the
        // terminators and the point size. For "plain" the title has 10 characters and the font
        // name 12, so the size is 28 + 20 + 24 = 72.
        EXPECT_EQ(28 + 2 * t.title.size() + 2 * t.face_name.size(), bytes.size());
    }
}

// With no title text, its terminator sits at bytes 22 and 23, the point size follows at 24, and
// the font name starts at 26. "Arial" with its terminator takes 12 bytes, which ends the template
// at 38.
TEST_F(window_test, an_empty_title_is_one_zero_and_the_font_comes_from_the_description) {
    auto dialog = make_dialog("untitled");
    dialog->title.clear();
    dialog->root_item.attributes.font_size = 10;
    dialog->root_item.attributes.face_name = "Arial";
    std::vector<std::uint8_t> bytes = dialog->build_template();
    ASSERT_EQ(28u + 2 * 5, bytes.size());
    EXPECT_EQ(0, bytes[22] | bytes[23]) << "the title is one 16-bit 0";
    EXPECT_EQ(10, bytes[24] | bytes[25] << 8) << "point size";
    win::dialog_template t;
    ASSERT_TRUE(win::read_dialog_template(bytes.data(), bytes.size(), t));
    EXPECT_EQ("", t.title);
    EXPECT_EQ("Arial", t.face_name);
}

// The factor is dpi / 96 rounded down to a half, with 1.0 as the lowest value: 168 gives 1.75 and
// becomes 1.5, 120 gives 1.25 and becomes 1.0, and 72 gives 0.75 and is raised to 1.0.
TEST_F(window_test, the_scale_factor_steps_by_halves_and_is_kept_in_a_global) {
    const std::pair<int, double> cases[] = {{96, 1.0}, {144, 1.5}, {120, 1.0}, {72, 1.0}, {192, 2.0}, {168, 1.5}};
    for (auto [dpi, factor] : cases) {
        gfx::set_screen_dpi(dpi);
        EXPECT_EQ(factor, get_dpi_factor()) << dpi;
        EXPECT_EQ(factor, global_variables().get_global_double("zln_dpi_factor", 0, 0)) << dpi;
    }
    // The dpi setting outlives the test, so it is put back to 96 for the tests that follow.
    gfx::set_screen_dpi(96);
}

// A dialog of one edit box, opened modelessly so that the test can look at it.
cl_dynamic_dialog* open_modeless(const std::string& name, int sizeable = 0) {
    auto dialog = dialog_test::make_dialog(name);
    dialog->root_item.attributes.modeless = 1;
    dialog->root_item.attributes.sizeable_dialog = sizeable;
    dialog_test::add(*dialog, 6, "edit", {5, 5, 100, 17});
    dialog->include_rect({0, 0, 120, 60});
    // Ownership leaves the smart pointer before the window is created. If creation does not return
    // 1 the dialog is deleted here. Otherwise the caller gets a raw pointer and ends the dialog
    // with OnCancel, not with delete.
    cl_dynamic_dialog* open = dialog.release();
    if (open->create_dialog_window() != 1) {
        delete open;
        return nullptr;
    }
    return open;
}

// GetWindowRect answers in screen coordinates, while the saved positions are relative to the
// host's client area, so both corners are converted before comparing.
RECT rect_in_host(HWND window) {
    RECT r;
    ::GetWindowRect(window, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    for (auto& p : corners) ::ScreenToClient(win::host_window(), &p);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

TEST_F(window_test, positions_are_restored_from_and_saved_to_the_profile) {
    cl_dynamic_dialog* first = open_modeless("tplan_where");
    ASSERT_NE(nullptr, first);
    RECT r = rect_in_host(first->m_hWnd);
    EXPECT_EQ(30, r.left) << "default place";
    EXPECT_EQ(30, r.top);
    ::MoveWindow(first->m_hWnd, 0, 0, 300, 80, TRUE);
    // The place is measured after the move instead of assumed, and these measured values are what
    // the profile must hold.
    RECT moved = rect_in_host(first->m_hWnd);
    // The dialog was opened with this flag at 0. It is set before closing, and the close is then
    // expected to store width and height besides x and y.
    first->root_item.attributes.sizeable_dialog = 1;
    first->OnCancel();
    // The default of -1 is what comes back for a missing key, so a value that was not stored is
    // noticed.
    EXPECT_EQ(moved.left, get_profile_int("Dialogs", "tplan_where_x", -1, true));
    EXPECT_EQ(moved.top, get_profile_int("Dialogs", "tplan_where_y", -1, true));
    EXPECT_EQ(300, get_profile_int("Dialogs", "tplan_where_w", -1, true));
    EXPECT_EQ(80, get_profile_int("Dialogs", "tplan_where_h", -1, true));
    EXPECT_TRUE(traces.has_line("BAD DIALOG HEIGHT: 80"));

    // The width is left as the first dialog stored it, which is why 300 is expected again below.
    // The height of 20 is below the limit of 50 and must be replaced by 500.
    write_profile_int("Dialogs", "tplan_where_x", 40);
    write_profile_int("Dialogs", "tplan_where_y", 50);
    write_profile_int("Dialogs", "tplan_where_h", 20);
    cl_dynamic_dialog* second = open_modeless("tplan_where", 1);
    ASSERT_NE(nullptr, second);
    RECT again = rect_in_host(second->m_hWnd);
    EXPECT_EQ(40, again.left);
    EXPECT_EQ(50, again.top);
    EXPECT_EQ(300, again.right - again.left);
    EXPECT_EQ(500, again.bottom - again.top) << "a height below 50 opens 500 high";
    second->OnCancel();
}

TEST_F(window_test, without_the_host_window_the_saved_place_is_on_the_screen) {
    // This has to happen before the dialog opens, since both the placing at opening and the saving
    // at closing depend on the host window.
    get_skp_dll_app().main_window = nullptr;
    cl_dynamic_dialog* open = open_modeless("tplan_no_host");
    ASSERT_NE(nullptr, open);
    RECT r;
    ::GetWindowRect(open->m_hWnd, &r);
    EXPECT_EQ(30, r.left);
    EXPECT_EQ(30, r.top);
    EXPECT_NE(nullptr, control_of(*open, "edit")) << "the controls are made all the same";
    open->OnCancel();
    EXPECT_EQ(-1, get_profile_int("Dialogs", "tplan_no_host_x", -1, true)) << "nothing saved without the host";
}

}  // namespace
}  // namespace zln
