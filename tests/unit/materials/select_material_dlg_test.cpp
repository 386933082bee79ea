// The material browser window: its layout at two scale factors, the default swatch, the buttons of
// the Map/Replace page, and its opening and replacing through the Ruby methods.
#include <filesystem>

#include "extension/tarn_plan_app.h"
#include "layout_check.h"
#include "material_browser_fixture.h"
#include "png_reference.h"
#include "platform/gfx/system_values.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/common_controls/common_controls.h"
#include "platform/win/common_controls/list_tree_api.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/virtual_clock.h"
#include "platform/win/core/window_system.h"
#include "ruby_code.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/materials/select_material_dlg.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"

namespace zln {
// The methods are called directly, with the receiver first and then the argument array. These
// declarations must match the definitions, or the link fails.
VALUE dll_call_select_material(VALUE, const VALUE*);
VALUE dll_call_set_model_material(VALUE, const VALUE*);
}  // namespace zln

namespace {

namespace fs = std::filesystem;

// Drives real dialog windows on the simulated window system. Tests either create a modeless
// browser through open() and destroy it themselves, or enter through the Ruby methods, which run a
// message loop fed from a queue of scripted actions.
class select_material_dlg_test : public zln_test::material_model_fixture {
protected:
    void TearDown() override {
        // The scale factor outlives a single dialog, so a test that ended at 144 would otherwise
        // change the layout seen by the next one.
        zln::gfx::set_screen_dpi(96);
        material_model_fixture::TearDown();
    }

    // A browser made modeless, its client area client_w x client_h.
    std::unique_ptr<zln::cl_select_material_dlg> open(int dpi, int client_w, int client_h, int tab = 0) {
        // The scale factor and the page go in before the dialog is built, because it takes both up
        // while it is being created.
        zln::gfx::set_screen_dpi(dpi);
        zln::set_global_int_value("izl_cur_select_material_tab", tab, 0);
        auto dlg = std::make_unique<zln::cl_select_material_dlg>();
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with
        // a result does not allow.
        EXPECT_TRUE(dlg->Create(zln::select_material_template));
        resize(*dlg, client_w, client_h);
        return dlg;
    }
    // MoveWindow takes the outer size, so the frame is added to the wanted client size. With a
    // window 816 wide and a client area of 790, the frame is 26, and a client width of 800 needs
    // 826.
    static void resize(zln::cl_select_material_dlg& dlg, int client_w, int client_h) {
        RECT w{}, c{};
        dlg.GetWindowRect(&w);
        dlg.GetClientRect(&c);
        dlg.MoveWindow(w.left, w.top, client_w + (w.right - w.left) - c.right, client_h + (w.bottom - w.top) - c.bottom);
    }
    // Gives the control's rectangle in the dialog's client coordinates. GetWindowRect answers in
    // screen coordinates, and the mapping treats the RECT as two points, its top left and bottom
    // right corners.
    static RECT rect(const zln::cl_select_material_dlg& dlg, int id) {
        RECT r{};
        HWND control = ::GetDlgItem(dlg.m_hWnd, id);
        ::GetWindowRect(control, &r);
        ::MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // IsWindowVisible also looks at the parent windows, so a hidden dialog answers false for its
    // controls whatever their own state.
    static bool visible(const zln::cl_select_material_dlg& dlg, int id) {
        return ::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, id));
    }
    // The record of calls only grows as the test runs, so a caller compares the count before and
    // after a step instead of expecting a fixed total.
    static int calls(const char* name) {
        return static_cast<int>(NUM2INT(zln_test::ruby(std::string("ExtensionScripts.calls.count { |c| c[0] == :") + name + " }")));
    }
};

TEST_F(select_material_dlg_test, the_layout_follows_the_scale_factor) {
    // The RECTs are only partly used: of tree_left_top the left and top are compared, of tab the
    // left and right.
    struct layout_case {
        int dpi;
        RECT group, tree_left_top, tab;  // tree: left, top and width in right
        int tree_width, list_left, list_width;
    };
    // Client 800 x 500: m 4 (W 776) and m 6 (W 764).
    const layout_case cases[] = {
        {96, {6, 4, 459, 492}, {10, 19, 0, 0}, {463, 4, 789, 492}, 192, 206, 249},
        {144, {8, 6, 456, 488}, {14, 28, 0, 0}, {462, 6, 783, 488}, 183, 203, 247},
    };
    // The numbers follow from the margin m. At 96 the tree starts at 6 + 4 = 10 and is 192 wide,
    // so the list starts at 10 + 192 + 4 = 206. It ends at 455, the group 4 further on at 459, and
    // the tab begins at 463. W is the client width less six margins: 800 - 24 = 776, or 800 - 36 =
    // 764.
    for (const auto& c : cases) {
        auto dlg = open(c.dpi, 800, 500);
        SCOPED_TRACE(c.dpi);
        RECT group = rect(*dlg, 7014);
        EXPECT_EQ(c.group.left, group.left);
        EXPECT_EQ(c.group.top, group.top);
        EXPECT_EQ(c.group.right, group.right);
        EXPECT_EQ(c.group.bottom, group.bottom);
        RECT tree = rect(*dlg, 31009);
        // The group's top equals the margin, 4 or 6. The button height is measured from the
        // control, as it changes with the scale factor.
        const int m = c.group.top, button_h = rect(*dlg, 31007).bottom - rect(*dlg, 31007).top;
        EXPECT_EQ(c.tree_left_top.left, tree.left);
        EXPECT_EQ(c.tree_left_top.top, tree.top);
        EXPECT_EQ(c.tree_width, tree.right - tree.left);
        EXPECT_EQ(c.group.bottom - button_h - m - m, tree.bottom) << "the tree stops m above the button row";
        RECT list = rect(*dlg, 31013);
        EXPECT_EQ(c.list_left, list.left);
        EXPECT_EQ(c.list_width, list.right - list.left);
        RECT tab = rect(*dlg, 45075);
        EXPECT_EQ(c.tab.left, tab.left);
        EXPECT_EQ(c.tab.right, tab.right);
        EXPECT_FALSE(visible(*dlg, 31069));
        EXPECT_TRUE(visible(*dlg, 31020));
        // These two buttons are checked at 96 only; at 144 the test makes no demand on them.
        if (c.dpi == 96) {
            EXPECT_TRUE(visible(*dlg, 31063) && visible(*dlg, 31022));
        }
        EXPECT_FALSE(visible(*dlg, 31014));
        dlg->DestroyWindow();
    }
}

TEST_F(select_material_dlg_test, a_narrow_window_hides_the_buttons_that_would_not_fit) {
    // At 260 pixels one button of each page remains: 31020 on the Place page and 31023 on the
    // Map/Replace page.
    auto place = open(96, 260, 400, 0);
    EXPECT_TRUE(visible(*place, 31020));
    EXPECT_FALSE(visible(*place, 31063));
    EXPECT_FALSE(visible(*place, 31022));
    place->DestroyWindow();
    auto map = open(96, 260, 400, 1);
    EXPECT_TRUE(visible(*map, 31023));
    EXPECT_FALSE(visible(*map, 31025));
    EXPECT_FALSE(visible(*map, 5553));
    EXPECT_FALSE(visible(*map, 31022));
    EXPECT_FALSE(visible(*map, 31020)) << "Place belongs to the other page";
    char text[32] = "";
    ::GetDlgItemText(map->m_hWnd, 31023, text, sizeof text);
    // The control shown on the Map/Replace page must also carry the right caption; the buffer
    // starts empty, so a missing control fails here.
    EXPECT_STREQ("Apply", text);
    map->DestroyWindow();
}

TEST_F(select_material_dlg_test, the_default_swatch_is_cut_by_its_diagonal) {
    // Both arguments are COLORREFs with red in the low byte, so the front is red and the back
    // blue.
    zln::cl_ximage swatch = zln::cl_select_material_dlg::make_default_swatch(0x0000FF, 0xFF0000);
    ASSERT_EQ(96, swatch.width());
    // rgb_quad lists blue, green, red, the reverse of a COLORREF's byte order, so red is {0, 0,
    // 255, 0}.
    const zln::rgb_quad grey{0x80, 0x80, 0x80, 0}, red{0, 0, 255, 0}, blue{255, 0, 0, 0};
    EXPECT_EQ(grey, swatch.pixel_color(0, 50, false));
    EXPECT_EQ(grey, swatch.pixel_color(95, 50, false));
    EXPECT_EQ(grey, swatch.pixel_color(50, 0, false));
    // Rows count from the bottom. The grey diagonal is where x + y = 95: (80, 80) adds up to 160
    // and lies on the front side, (10, 10) adds up to 20 and lies on the back side.
    EXPECT_EQ(grey, swatch.pixel_color(40, 55, false)) << "x + y = 95";
    EXPECT_EQ(red, swatch.pixel_color(80, 80, false)) << "front colour above right";
    EXPECT_EQ(blue, swatch.pixel_color(10, 10, false)) << "back colour below left";
}

TEST_F(select_material_dlg_test, map_replace_rereads_the_model_only_for_a_filter_or_search) {
    auto dlg = open(96, 800, 500, 0);
    // Reading the model's materials asks for the model's uid, so this count stands for the number
    // of reads.
    int before = calls("rb_get_model_uid");
    zln::win::queue_callback("page", [] {});
    ::SendMessage(::GetDlgItem(dlg->m_hWnd, 45075), TCM_SETCURSEL, 1, 0);
    // Setting the selection by message does not send TCN_SELCHANGE, so the notification a user's
    // click would cause is built and sent by hand.
    NMHDR change{::GetDlgItem(dlg->m_hWnd, 45075), 45075, static_cast<UINT>(TCN_SELCHANGE)};
    dlg->SendMessage(WM_NOTIFY, 45075, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(1, dlg->current_tab);
    EXPECT_EQ(before, calls("rb_get_model_uid")) << "default filter: no re-read";
    // Only the field goes back to 0; the tab control still has page 1 selected, so sending the
    // same notification again counts as a new change of page.
    dlg->current_tab = 0;
    dlg->class_filter = "Reflective";
    dlg->SendMessage(WM_NOTIFY, 45075, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(before + 1, calls("rb_get_model_uid"));
    // Changing page drops the filter, and node 0 is filled again with the full list.
    EXPECT_EQ("All", dlg->class_filter);
    EXPECT_EQ(dlg->model_material_list.size(), dlg->libtree_data.items.at(0).materials.size());
    dlg->DestroyWindow();
}

TEST_F(select_material_dlg_test, opening_runs_a_loop_that_esc_ends_and_saves_the_position) {
    // Actions are queued before the opening call, since that call returns only when its loop has
    // ended. The loop then takes them in order: first the move and the material, then Esc.
    zln::win::queue_callback("move and size", [] {
        auto* dlg = zln::open_select_material_dlg;
        ASSERT_NE(nullptr, dlg);
        dlg->MoveWindow(120, 80, 900, 560);
        VALUE args[] = {zln::CString_to_value("Glass"), zln::CString_to_value("Glass")};
        EXPECT_EQ(Qtrue, zln::dll_call_set_model_material(Qnil, args));
    });
    zln::win::queue_key_press(VK_ESCAPE);
    EXPECT_EQ(Qtrue, zln::dll_call_select_material(Qnil, nullptr));
    // Ending the loop hides the window but does not destroy it, and the global pointer still names
    // it, which lets a later call set the material.
    auto* first = zln::open_select_material_dlg;
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->loop_ended);
    EXPECT_FALSE(::IsWindowVisible(first->m_hWnd)) << "hidden, still alive";
    // The saved values are those of the MoveWindow call inside the loop: 120, 80, 900 and 560.
    EXPECT_EQ(120, zln::get_profile_int("MaterialSelectDlg", "X", 0, true));
    EXPECT_EQ(80, zln::get_profile_int("MaterialSelectDlg", "Y", 0, true));
    EXPECT_EQ(900, zln::get_profile_int("MaterialSelectDlg", "W", 0, true));
    EXPECT_EQ(560, zln::get_profile_int("MaterialSelectDlg", "H", 0, true));
    EXPECT_TRUE(capture.has_line("Glass  Glass"));
    VALUE args[] = {zln::CString_to_value("Chrome"), zln::CString_to_value("Chrome")};
    EXPECT_EQ(Qtrue, zln::dll_call_set_model_material(Qnil, args)) << "the hidden browser still answers";

    // Opened again from inside the first loop: both calls return, the pointer names the second.
    std::vector<std::string> returned;
    // Runs inside the first call's loop, so the second call is nested in it and must return first.
    // Only one Esc is queued for the two loops, yet both have to end.
    zln::win::queue_callback("open again", [&] {
        zln::win::queue_key_press(VK_ESCAPE);
        EXPECT_EQ(Qtrue, zln::dll_call_select_material(Qnil, nullptr));
        returned.push_back("second");
    });
    EXPECT_EQ(Qtrue, zln::dll_call_select_material(Qnil, nullptr));
    returned.push_back("first");
    EXPECT_EQ((std::vector<std::string>{"second", "first"}), returned);
    // The pointer has moved on to the browser opened last, which is still alive and is destroyed
    // here by the test.
    EXPECT_NE(first, zln::open_select_material_dlg);
    ASSERT_NE(nullptr, zln::open_select_material_dlg);
    EXPECT_TRUE(zln::open_select_material_dlg->m_hWnd != nullptr);
    zln::open_select_material_dlg->DestroyWindow();
}

TEST_F(select_material_dlg_test, a_first_opening_shows_the_place_page_without_a_report) {
    // With the globals gone, no page number is stored. open() is not used here because it would
    // store one.
    zln::global_variables().remove_all();
    auto dlg = std::make_unique<zln::cl_select_material_dlg>();
    ASSERT_TRUE(dlg->Create(zln::select_material_template));
    EXPECT_EQ(0, dlg->current_tab);
    // The field and the tab control hold the page separately, so both are checked for the default
    // of 0.
    EXPECT_EQ(0, dlg->tab_ctrl.GetCurSel());
    for (const std::string& line : capture.lines) EXPECT_EQ(std::string::npos, line.find("not preset")) << line;
    dlg->DestroyWindow();
}

TEST_F(select_material_dlg_test, a_position_at_the_origin_is_not_saved) {
    auto dlg = open(96, 800, 500);
    dlg->initialised = true;
    // The value 7 is a marker that no move below writes, so finding it again proves that nothing
    // was saved.
    zln::write_profile_int("MaterialSelectDlg", "X", 7);
    dlg->MoveWindow(0, 0, 700, 400);
    EXPECT_EQ(7, zln::get_profile_int("MaterialSelectDlg", "X", 0, true));
    // One zero coordinate is still a valid position: only 0, 0 together is skipped, so X becomes 0
    // and Y becomes 5 here.
    dlg->MoveWindow(0, 5, 700, 400);
    EXPECT_EQ(0, zln::get_profile_int("MaterialSelectDlg", "X", 0, true));
    EXPECT_EQ(5, zln::get_profile_int("MaterialSelectDlg", "Y", 0, true));
    dlg->DestroyWindow();
}

TEST_F(select_material_dlg_test, both_pages_render_at_both_scale_factors) {
    fs::path out = fs::path(tree.folder("renders"));
    for (int dpi : {96, 144})
        for (int tab : {0, 1}) {
            auto dlg = open(dpi, 700, 420, tab);
            // The scale factor and page make up the name, such as material_browser_96_0.png, and
            // the reference picture is looked up under the same name.
            fs::path png = out / ("material_browser_" + std::to_string(dpi) + "_" + std::to_string(tab) + ".png");
            ASSERT_TRUE(zln::gfx::render_window_to_png(dlg->m_hWnd, png.string()));
            // The default swatch the right way up: front colour (white) above right, back colour below left.
            zln::cl_ximage shot(png.string());
            RECT swatch = rect(*dlg, 31067);
            // The client area's corner (0, 0) is mapped to the screen; less the window's own
            // corner, it gives the client area's offset within the picture, which includes the
            // frame.
            RECT origin{};
            ::MapWindowPoints(dlg->m_hWnd, nullptr, reinterpret_cast<POINT*>(&origin), 1);
            RECT frame{};
            dlg->GetWindowRect(&frame);
            const int dx = origin.left - frame.left, dy = origin.top - frame.top;
            // Turns a client point into an image pixel. Rows count from the bottom, so with a
            // height of 450, dy 30 and y 10, the row is 450 - 1 - 40 = 409.
            auto at = [&](int x, int y) { return shot.pixel_color(dx + x, shot.height() - 1 - (dy + y), false); };
            const int w = swatch.right - swatch.left, h = swatch.bottom - swatch.top;
            // Three quarters across and one quarter down is above the diagonal, on the front side;
            // the next check mirrors it to the back side.
            EXPECT_EQ((zln::rgb_quad{255, 255, 255, 0}), at(swatch.left + w * 3 / 4, swatch.top + h / 4)) << png;
            EXPECT_EQ((zln::rgb_quad{187, 178, 164, 0}), at(swatch.left + w / 4, swatch.top + h * 3 / 4)) << png;
            HBITMAP drawing = zln::gfx::render_window_to_bitmap(dlg->m_hWnd);
            ASSERT_NE(nullptr, drawing);
            // The bitmap belongs to the test once it is returned, so it is deleted after the
            // comparison.
            EXPECT_TRUE(zln::test::matches_reference(drawing, "tests/unit/materials/references/" + png.filename().string()));
            ::DeleteObject(drawing);
            dlg->DestroyWindow();
        }
}

// On a library node the Edit button becomes Add, with the model image; the picture shows both captions.
TEST_F(select_material_dlg_test, the_edit_button_reads_add_on_a_library_node) {
    auto dlg = open(96, 700, 420);
    ASSERT_EQ(0, dlg->tree_index) << "the browser opens on the model's materials";
    // Only the field changes and no tree notification is sent, so the drawing itself has to take
    // the Add caption from it.
    dlg->tree_index = 1;
    HBITMAP drawing = zln::gfx::render_window_to_bitmap(dlg->m_hWnd);
    ASSERT_NE(nullptr, drawing);
    EXPECT_TRUE(zln::test::matches_reference(drawing, "tests/unit/materials/references/material_browser_add.png"));
    ::DeleteObject(drawing);
    dlg->DestroyWindow();
}

// As a user meets it: thumbnails with their names, the tree's folder picture, a picture on every tool
// button, and the chosen material named under the preview of the Place page.
TEST_F(select_material_dlg_test, thumbnails_carry_names_and_the_place_page_names_the_chosen_material) {
    auto dlg = open(96, 700, 420);
    dlg->ShowWindow(SW_SHOW);
    // Button 31005 switches the list to thumbnails; the click on Brick comes after it and so lands
    // in the icon view.
    zln::win::queue_click(zln::win::window_with_id(31005, dlg->m_hWnd));
    // The item is named by its text instead of a row number, so the click does not depend on the
    // list's order.
    zln::win::queue_list_click(zln::win::window_with_id(31013, dlg->m_hWnd), -1, 0, zln::win::list_click::click, 0,
                               "Brick");
    while (zln::win::perform_next_action()) zln::win::pump_pending_messages();
    // By now the queued actions have run, each followed by its pending messages, so the window has
    // settled before it is examined.
    auto& list = dlg->material_list;
    ASSERT_EQ(LVS_ICON, list.GetStyle() & LVS_TYPEMASK);
    for (int item = 0; item < list.GetItemCount(); ++item) EXPECT_NE("", list.GetItemText(item, 0)) << item;
    char shown[128] = "";
    ::GetDlgItemText(dlg->m_hWnd, 31018, shown, sizeof shown);
    EXPECT_STREQ("Brick", shown);
    EXPECT_TRUE(visible(*dlg, 31018));
    EXPECT_NE(nullptr, reinterpret_cast<void*>(::SendMessage(::GetDlgItem(dlg->m_hWnd, 31009), TVM_GETIMAGELIST,
                                                             TVSIL_NORMAL, 0)));
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // faults that were found.
    EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(dlg->m_hWnd));
    HBITMAP drawing = zln::gfx::render_window_to_bitmap(dlg->m_hWnd);
    ASSERT_NE(nullptr, drawing);
    EXPECT_TRUE(zln::test::matches_reference(drawing, "tests/unit/materials/references/material_browser_thumbnails.png"));
    ::DeleteObject(drawing);
    dlg->DestroyWindow();
}

// Resting the mouse on a control shows its tip; moving to another control shows that one's.
TEST_F(select_material_dlg_test, a_control_shows_its_tool_tip_when_the_mouse_rests_on_it) {
    auto dlg = open(96, 700, 420);
    dlg->ShowWindow(SW_SHOW);
    // Two controls in one dialog: the second round starts with the mouse resting on the first
    // control, so it also proves that the old tip gives way.
    for (auto [id, text] : {std::pair{31063, "Edit - edit the selected material"},
                            std::pair{31067, "Default Material - select the default material to place in the model"}}) {
        RECT r{};
        ::GetWindowRect(::GetDlgItem(dlg->m_hWnd, id), &r);
        // The centre is worked out in screen coordinates, as GetWindowRect gives them.
        zln::win::queue_mouse_move(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        while (zln::win::perform_next_action()) zln::win::pump_pending_messages();
        // The clock is virtual, so nothing really waits; 600 ms is past the usual half second
        // before a tip appears.
        zln::win::advance_time(600);
        EXPECT_EQ(text, zln::win::shown_tool_tip_text()) << id;
    }
    dlg->DestroyWindow();
}

// Materials named in any script: the list and the thumbnails show every name in its own letters, and the
// Place page names the chosen one.
TEST_F(select_material_dlg_test, names_of_any_script_show_in_the_list_thumbnails_and_place_page) {
    // The names are UTF-8 spelled out as bytes, so they do not depend on how the compiler reads
    // the source. Between them they use sequences of one to four bytes.
    const std::vector<std::string> names = {"Ziegel B\xC3\xA9ton", "\xD0\xA1\xD1\x82\xD0\xB5\xD0\xBA\xD0\xBB\xD0\xBE",
                                            "\xCE\xA7\xCF\x81\xCF\x8E\xCE\xBC\xCE\xB9\xCE\xBF", "\xE7\x81\xAF \xF0\x9F\x98\x80"};
    // The renaming happens before the browser opens, as its list is read then. The names go into
    // single-quoted Ruby strings, so they must not contain a quote or a backslash.
    zln_test::ruby("m = Sketchup.active_model.materials; %w[Brick Glass Chrome Lamp].zip(['" + names[0] + "', '" + names[1] +
                   "', '" + names[2] + "', '" + names[3] + "']).each { |old, name| m[old].name = name }");
    auto dlg = open(96, 700, 420);
    dlg->ShowWindow(SW_SHOW);
    // zip pairs names[1] with Glass, so the click chooses the renamed Glass.
    zln::win::queue_list_click(zln::win::window_with_id(31013, dlg->m_hWnd), -1, 0, zln::win::list_click::click, 0, names[1]);
    while (zln::win::perform_next_action()) zln::win::pump_pending_messages();
    auto& list = dlg->material_list;
    std::vector<std::string> shown_names;
    for (int item = 0; item < list.GetItemCount(); ++item) shown_names.push_back(std::string(list.GetItemText(item, 0)));
    // Both sides are sorted, so this compares the set of names and leaves the row order open; the
    // default entry is added because the list shows it too.
    std::sort(shown_names.begin(), shown_names.end());
    std::vector<std::string> sorted = names;
    sorted.push_back("*Default Material");
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, shown_names);
    char chosen[128] = "";
    ::GetDlgItemText(dlg->m_hWnd, 31018, chosen, sizeof chosen);
    EXPECT_EQ(names[1], chosen);
    // One dialog serves both pictures: it is drawn as a list first, then the button switches it to
    // thumbnails, so the order of the two views matters.
    for (const char* view : {"list", "thumbnails"}) {
        if (std::string(view) == "thumbnails") {
            zln::win::queue_click(zln::win::window_with_id(31005, dlg->m_hWnd));
            while (zln::win::perform_next_action()) zln::win::pump_pending_messages();
            ASSERT_EQ(LVS_ICON, list.GetStyle() & LVS_TYPEMASK);
        }
        HBITMAP drawing = zln::gfx::render_window_to_bitmap(dlg->m_hWnd);
        ASSERT_NE(nullptr, drawing);
        EXPECT_TRUE(zln::test::matches_reference(drawing, std::string("tests/unit/materials/references/material_browser_any_script_") +
                                                              view + ".png"));
        ::DeleteObject(drawing);
    }
    dlg->DestroyWindow();
}

}  // namespace
