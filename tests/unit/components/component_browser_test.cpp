// The component browser: the category tree data read from the name file, the part-number search, the
// camera's view angles, the window's layout, its stored position, the preview-state commands, and
// browsers made, found and freed through the report methods' hooks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "dialog_runtime/dialog_fixture.h"
#include "platform/win/core/scripted_user.h"
#include "platform/gfx/system_values.h"
#include "platform/gfx/window_painting.h"
#include "extension/tarn_plan_app.h"
#include "platform/process/shell_open.h"
#include "png_reference.h"
#include "ruby_code.h"
#include "trace_capture.h"
#include "zln/components/component_browser_link.h"
#include "zln/components/component_data.h"
#include "zln/components/component_libtree.h"
#include "zln/components/component_preview_state.h"
#include "zln/components/skp_lib_select_dlg.h"
#include "zln/components/skp_name_files.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/registry_access.h"
#include "zln/skp_ruby/model_queries.h"
#include "zln/skp_ruby/ruby_methods.h"

namespace zln {
namespace {

using zln_test::temp_tree;

struct libtree_reading : ::testing::Test {
    temp_tree tree;
    zln_test::trace_capture capture;
    cl_component_libtree_data data;

    void read(const std::string& text, const std::string& p0 = "", const std::string& f0 = "") {
        read_component_name_file(tree.file("ZLR_components.csv", text), p0, f0, data);
    }
    int count(const std::string& part) const {
        int n = 0;
        for (const auto& line : capture.lines) n += line.find(part) != std::string::npos;
        for (const auto& [kind, text] : capture.errors) n += text.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(libtree_reading, a_file_without_level_columns_gives_orphans_only) {
    read("Name,P/N,Desc,\r\nA-1,Chair,,a.skp,\r\nA-2,Table,,b.skp,\r\n");
    EXPECT_TRUE(data.libtree_items.empty());
    EXPECT_EQ(2, count("Cannot save partnos for current item. - Parent Index error:  -1, "));
}

TEST_F(libtree_reading, a_missing_absolute_folder_drops_its_parts_and_a_relative_one_is_kept) {
    const std::string gone = tree.path("gone");
    read("Lev_1,Lev_2,P/N,Desc,Folder,Name,\r\nChairs,,,,,,\r\n,,C-1,Oak,Chairs,c1.skp,\r\n,,C-2,Ash," + gone +
         ",c2.skp,\r\n,,C-3,Elm," + gone + ",c3.skp,\r\n,,C-4,Fir," + tree.folder("here") + ",c4.skp,\r\n");
    ASSERT_EQ(1u, data.libtree_items.size());
    const auto& parts = data.libtree_items[0].parts;
    ASSERT_EQ(2u, parts.size());
    EXPECT_EQ("C-1 - Oak", parts[0].label);
    EXPECT_EQ("C-4", parts[1].part_number);
    // The second line of the missing folder takes the first one's judgement: its folder equals the last.
    EXPECT_EQ(1, count(",  last: " + gone + " <> " + gone + " found: 0"));
    EXPECT_EQ(0, count("continue C-2"));
}

TEST_F(libtree_reading, a_category_without_its_parent_level_keeps_its_parts_and_the_current_one_is_found) {
    read("Lev_1,Lev_2,Lev_3,P/N,Desc,Folder,Name,\r\nA,,,\r\n,,Deep,\r\n,,,D-1,Box,x,Box.skp,\r\n,,,D-2,Bin,x,Bin.skp,\r\n",
         "D-2", "Bin");
    ASSERT_EQ(2u, data.libtree_items.size());
    EXPECT_EQ(2, data.libtree_items[1].level);
    EXPECT_EQ(2u, data.libtree_items[1].parts.size());
    EXPECT_EQ(1, data.selected_category_index);
    EXPECT_EQ(1, data.selected_part_index);
}

TEST(part_number_search, exact_then_shortened_then_prefix) {
    std::vector<cl_component_libtree_item> items(3);
    items[0].parts.push_back({"", "", "B-1002-7", "", "", ""});
    items[1].parts.push_back({"", "", "Chair-1003", "", "", ""});
    items[2].parts.push_back({"", "", "Chair-1003-2", "", "", ""});
    struct search_case {
        const char* text;
        int category;
        const char* shortened;
    };
    const search_case cases[] = {
        {"B-1002", 0, "B-1002"},              // one '-': not cut; found by prefix
        {"Chair-1003-2", 2, "Chair-1003"},    // exact first
        {"Chair-1003-9", 1, "Chair-1003"},    // exact on the cut text
        {"B-1002-9", 0, "B-1002"},            // the cut text as a prefix
        {"Desk-1", -1, "Desk-1"},
    };
    for (const auto& c : cases) {
        const auto found = search_part_number(items, c.text);
        EXPECT_EQ(c.category, found.category) << c.text;
        EXPECT_EQ(c.shortened, found.shortened) << c.text;
    }
}

TEST(camera_view_angles, match_atan2_and_wrap_into_range) {
    struct angle_case {
        float d[3], u[3];
        int h, v;
    };
    // Expected values from Python's math.atan2 with the same conversion.
    const angle_case cases[] = {
        {{0, 1, 0}, {0, 0, 1}, 0, 0},
        {{0, 0, -1}, {0, 1, 0}, 0, -90},
        {{-1, -1, 0}, {0, 0, 1}, 135, 0},
        {{1, 0, 0}, {0, 0, 1}, -90, 0},
        {{0, -1, 0}, {0, 0, 1}, -180, 0},
        {{-1, 0, -1}, {0, 0, 1}, 90, -45},
        {{0, 0, 1}, {-1, 0, 0}, 90, -90},
        {{1, 1, 1}, {0, 0, 1}, -45, 35},
    };
    for (const auto& c : cases) {
        int h = 0, v = 0;
        view_angles_from_camera(c.d, c.u, h, v);
        EXPECT_EQ(c.h, h) << c.d[0] << "," << c.d[1] << "," << c.d[2];
        EXPECT_EQ(c.v, v) << c.d[0] << "," << c.d[1] << "," << c.d[2];
    }
}

TEST(preview_state_commands, every_view_button_sets_both_angles_and_the_toggles_invert) {
    auto& record = component_preview_state().component_preview_record;
    EXPECT_TRUE(run_preview_state_command(31047, nullptr));
    EXPECT_EQ(0, record.view_angle_h);
    EXPECT_EQ(-90, record.view_angle_v);
    run_preview_state_command(31049, nullptr);
    EXPECT_EQ(180, record.view_angle_h);
    EXPECT_EQ(0, record.view_angle_v);
    EXPECT_EQ(2, record.stacking_mode);
    run_preview_state_command(31071, nullptr);
    EXPECT_EQ(3, record.stacking_mode);
    const int wire = record.wire;
    run_preview_state_command(31056, nullptr);
    EXPECT_EQ(!wire, record.wire);
    // Rotation needs the place-adjacent view, which is never made: nothing changes.
    run_preview_state_command(31052, nullptr);
    EXPECT_EQ(0, record.placing_rotation);
    EXPECT_FALSE(run_preview_state_command(31013, nullptr));
}

TEST(place_compass, a_click_counts_on_the_ring_only) {
    const RECT client{0, 0, 60, 60};
    EXPECT_FALSE(is_place_compass_hit(client, {30, 30}));  // the centre
    EXPECT_FALSE(is_place_compass_hit(client, {30, 42}));  // 12 pixels
    EXPECT_TRUE(is_place_compass_hit(client, {30, 43}));
    EXPECT_TRUE(is_place_compass_hit(client, {60, 30}));
    EXPECT_FALSE(is_place_compass_hit(client, {60, 60}));
}

browser_layout_input layout_input(int w, int h) {
    browser_layout_input in;
    in.width = w, in.height = h;
    in.close_width = 68, in.close_height = 20, in.place_height = 20;
    in.status_height = 14, in.group_height = 40;
    in.adv_width = 30, in.adv_height = 20, in.go_width = 24, in.go_height = 20, in.edit_height = 20;
    in.radio_height = 16;
    return in;
}

RECT at(const browser_layout& layout, int id) { return layout.find(id) ? layout.find(id)->rect : RECT{-1, -1, -1, -1}; }

TEST(browser_layout_rules, the_six_hundred_by_four_hundred_example) {
    const browser_layout layout = compute_browser_layout(layout_input(600, 400));
    EXPECT_EQ(197, layout.column_width);
    EXPECT_EQ(378, at(layout, IDCANCEL).top);
    const RECT tree = at(layout, 31009);
    EXPECT_EQ((RECT{2, 2, 199, 352}), tree);
    EXPECT_EQ(354, at(layout, 31007).top);
    EXPECT_EQ(400, at(layout, 31016).left);
    EXPECT_EQ(360, at(layout, 31016).top);
    EXPECT_EQ((RECT{402, 2, 596, 358}), at(layout, 31008));
    EXPECT_EQ(at(layout, IDCANCEL).left - 70, at(layout, 31020).left);
    EXPECT_FALSE(layout.find(31021)->shown);
}

TEST(browser_layout_rules, low_and_narrow_windows) {
    const browser_layout low = compute_browser_layout(layout_input(600, 140));
    const int y0 = 140 - 20 - 2;
    EXPECT_EQ(140, at(low, 31007).top);
    EXPECT_EQ(140, at(low, 31003).top);
    EXPECT_EQ(140, at(low, 31014).top);
    EXPECT_EQ(y0 - 8, at(low, 31009).bottom - at(low, 31009).top);
    EXPECT_EQ(80, compute_browser_layout(layout_input(200, 400)).column_width);
    auto with_sub = layout_input(600, 400);
    with_sub.sub_dialog_width = 250;
    EXPECT_EQ(171, compute_browser_layout(with_sub).column_width);
}

TEST(browser_layout_rules, the_wizard_column_shows_what_the_grid_leaves_room_for) {
    auto in = layout_input(600, 400);
    in.wizard_open = true;
    in.grid_size = 80;  // 22 per button: room for three of them, not for four
    const browser_layout layout = compute_browser_layout(in);
    EXPECT_FALSE(layout.find(31053)->shown);
    for (int id : {31056, 31057, 31052, 31054, 31068, 31071}) EXPECT_TRUE(layout.find(id)->shown) << id;
    EXPECT_EQ(362, at(layout, 31056).top);
    EXPECT_EQ(600 - 20 - 6, at(layout, 31056).left);
    const RECT compass = at(layout, 31039);
    EXPECT_EQ(80, compass.right - compass.left);
    EXPECT_LE(compass.right, 600 - 20 - 6 - 2);
    in.wizard_open = false;
    EXPECT_FALSE(compute_browser_layout(in).find(31052)->shown);
}

TEST(component_list_rules, thumbnails_are_fitted_into_their_cell) {
    struct fit_case {
        int width, height, x, y, fitted_width, fitted_height;
    };
    const fit_case cases[] = {
        {200, 100, 0, 16, 66, 33}, {100, 200, 16, 0, 33, 66}, {66, 66, 0, 0, 66, 66}, {0, 50, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const thumbnail_place place = fit_thumbnail(c.width, c.height, 66);
        EXPECT_EQ(c.x, place.x);
        EXPECT_EQ(c.y, place.y);
        EXPECT_EQ(c.fitted_width, place.width);
        EXPECT_EQ(c.fitted_height, place.height);
    }
}

TEST(component_list_rules, component_paths_and_the_warehouse_search_page) {
    EXPECT_EQ("C:/Comps/Kitchen/sink.skp", component_full_path("C:\\Comps", "Kitchen", "sink.skp"));
    EXPECT_EQ("D:/Parts/sink.skp", component_full_path("C:\\Comps", "D:\\Parts", "sink.skp"));
    EXPECT_EQ("//server/share/sink.skp", component_full_path("C:\\Comps", "\\\\server\\share", "sink.skp"));
    EXPECT_EQ("https://3dw.example/search/?q=chair%20%26%20table%20%231&searchTab=model",
              warehouse_search_address("https://3dw.example/", " chair & table #1 "));
    EXPECT_EQ("https://3dw.example/search/?q=%22a%3Fb%27&searchTab=model", warehouse_search_address("3dw.example", "\"a?b'"));
    EXPECT_EQ("", warehouse_search_address("https://3dw.example", "   "));
}

class component_browser_window_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        environment.set("ZLN_APPDATA", folders.folder("appdata"));
        environment.set("ZLN_LOCALAPPDATA", folders.folder("local"));
        environment.set("ZLN_COMMON_APPDATA", folders.folder("common"));
        environment.set("ZLN_PROGRAM_FILES", folders.folder("program"));
        component_data().libtree_data = {};
        current_application().display_name = "Tarnplan";
        // A size stored by an earlier browser would move this one.
        for (const char* value : {"W", "H"})
            set_registry_int_data(registry_root::current_user, std::string("Software\\Zelnor Systems\\SkpLibSelectDlg\\") + value,
                                  0, 0);
        install_component_browser();
    }
    void TearDown() override {
        while (auto* browser = current_component_browser()) browser->DestroyWindow();
        get_component_browser_hooks() = component_browser_hooks{};
        component_data().libtree_data = {};
        dialog_test::TearDown();
    }
    std::string tree_lines(CTreeCtrl& tree, HTREEITEM item = nullptr, int depth = 0) {
        std::string out;
        for (HTREEITEM h = item ? item : tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h)) {
            out += std::string(2 * depth, ' ') + tree.GetItemText(h) + "\n";
            if (HTREEITEM child = tree.GetChildItem(h)) out += tree_lines(tree, child, depth + 1);
        }
        return out;
    }
    temp_tree folders;
    zln_test::environment_override environment;
    zln_test::trace_capture capture;
};

TEST_F(component_browser_window_test, two_browsers_the_newest_is_current_and_close_frees_one) {
    EXPECT_EQ(Qtrue, dll_call_select_component(Qnil, nullptr));
    cl_skp_lib_select_dlg* first = current_component_browser();
    ASSERT_TRUE(first);
    EXPECT_TRUE(component_browser_was_created());
    EXPECT_FALSE(capture.has_line("Component browser not available"));
    EXPECT_EQ(Qtrue, dll_call_select_component(Qnil, nullptr));
    cl_skp_lib_select_dlg* second = current_component_browser();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(::IsWindow(first->m_hWnd));
    char title[256] = "";
    ::GetWindowText(second->m_hWnd, title, sizeof title);
    EXPECT_NE(std::string::npos, std::string(title).find(" - Select SketchUp Component to Place"));

    HWND place = ::GetDlgItem(second->m_hWnd, 31020);
    EXPECT_FALSE(::IsWindowEnabled(place));
    dll_call_display_component(Qnil, nullptr);
    EXPECT_TRUE(::IsWindowEnabled(place));

    HWND window = second->m_hWnd;
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window, IDCANCEL)));
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(nullptr, current_component_browser());
    EXPECT_TRUE(component_browser_was_created());
    EXPECT_TRUE(::IsWindow(first->m_hWnd));
    first->DestroyWindow();
}

TEST_F(component_browser_window_test, the_live_browser_takes_the_place_adjacent_flag_as_a_truth_value) {
    dll_call_select_component(Qnil, nullptr);
    cl_skp_lib_select_dlg* browser = current_component_browser();
    ASSERT_TRUE(browser);
    const struct {
        VALUE flag;
        int expected;
    } rows[] = {{Qtrue, 1}, {Qfalse, 0}, {INT2NUM(7), 1}, {Qnil, 0}, {INT2NUM(-1), 1}, {INT2NUM(0), 0}};
    for (const auto& r : rows) {
        VALUE argv[] = {r.flag};
        EXPECT_EQ(Qtrue, dll_call_set_in_adjacent_place_command(Qnil, argv));
        EXPECT_EQ(r.expected, browser->in_place_adjacent_command) << "row " << (&r - rows);
    }
}

TEST_F(component_browser_window_test, the_tree_leaves_out_a_level_without_parent_and_refresh_cancel_rebuilds_it) {
    const std::string csv = get_skp_files_csv_name();
    folders.file("dummy");
    {
        std::FILE* f = std::fopen(csv.c_str(), "wb");
        ASSERT_TRUE(f) << csv;
        std::fputs("Lev_1,Lev_2,Lev_3,P/N,Desc,Folder,Name,\r\nTables,,,\r\n,,Legs,\r\n,,,L-1,Leg,t,leg.skp,\r\nChairs,,,\r\n"
                   ",Wood,,\r\n",
                   f);
        std::fclose(f);
    }
    get_component_browser_hooks().prepare_component_files = [] {};
    dll_call_select_component(Qnil, nullptr);
    cl_skp_lib_select_dlg* browser = current_component_browser();
    ASSERT_TRUE(browser);
    EXPECT_EQ("In Model\nTables\nChairs\n  Wood\n", tree_lines(browser->tree));
    EXPECT_EQ(2, capture.error_kind("Incorrect hmenu level 2,\nstext: Legs, file_name: "));
    EXPECT_EQ(1u, component_data().libtree_data.libtree_items[2].parts.size());
    win::queue_answer(win::answer_kind::message_box, IDCANCEL);
    browser->on_refresh_list();
    EXPECT_EQ("In Model\nTables\nChairs\n  Wood\n", tree_lines(browser->tree));
}

TEST_F(component_browser_window_test, the_position_is_stored_and_read_back_but_not_at_the_corner) {
    dll_call_select_component(Qnil, nullptr);
    cl_skp_lib_select_dlg* browser = current_component_browser();
    ASSERT_TRUE(browser);
    browser->MoveWindow(120, 80, 900, 420);
    const std::string key = "HKEY_CURRENT_USER\\Software\\Zelnor Systems\\SkpLibSelectDlg\\";
    EXPECT_EQ(120, get_int_from_registry(key + "X", 0, true));
    EXPECT_EQ(80, get_int_from_registry(key + "Y", 0, true));
    EXPECT_EQ(900, get_int_from_registry(key + "W", 0, true));
    EXPECT_EQ(420, get_int_from_registry(key + "H", 0, true));
    browser->MoveWindow(0, 0, 700, 400);
    EXPECT_EQ(120, get_int_from_registry(key + "X", 0, true));
    EXPECT_EQ(900, get_int_from_registry(key + "W", 0, true));
    browser->DestroyWindow();
    dll_call_select_component(Qnil, nullptr);
    RECT r{};
    current_component_browser()->GetWindowRect(&r);
    EXPECT_EQ(120, r.left);
    EXPECT_EQ(900, r.right - r.left);
}

TEST_F(component_browser_window_test, looks_as_reviewed_with_the_wizard_column_and_the_compass) {
    const std::pair<int, const char*> cases[] = {{96, "component_browser.png"}, {144, "component_browser_dpi150.png"}};
    for (auto [dpi, picture] : cases) {
        SCOPED_TRACE(picture);
        gfx::set_screen_dpi(dpi);
        dll_call_select_component(Qnil, nullptr);
        cl_skp_lib_select_dlg* browser = current_component_browser();
        ASSERT_TRUE(browser);
        // No operation gives the compass a size or opens the wizard column; the picture shows both.
        browser->wizard_open = true;
        browser->grid_size = 120;
        browser->position_buttons();
        HBITMAP drawing = gfx::render_window_to_bitmap(browser->m_hWnd);
        ASSERT_NE(nullptr, drawing);
        EXPECT_TRUE(test::matches_reference(drawing, std::string("tests/unit/components/references/") + picture));
        ::DeleteObject(drawing);
        browser->DestroyWindow();
    }
    gfx::set_screen_dpi(96);
}

// A browser over the "components" sample model and a name file whose "Chairs" category holds two files
// (one missing) of a fixture folder; the extension's scripts record what they are asked.
class component_list_test : public component_browser_window_test {
protected:
    void SetUp() override {
        // The scripts read the globals back through the library's class; it is made once, before the
        // fixture points the application's folders at its temporary ones.
        static bool class_defined = (do_init_tarnplan("ZLN_Tarnplan"), true);
        (void)class_defined;
        component_browser_window_test::SetUp();
        zln_test::ruby("ExtensionScripts.clear; HostSim.load_model('components')");
        parts = folders.folder("parts");
        folders.file("parts/chair.skp", "skp");
        const std::string csv = get_skp_files_csv_name();
        std::FILE* f = std::fopen(csv.c_str(), "wb");
        ASSERT_TRUE(f) << csv;
        const std::string text = "Lev_1,P/N,Desc,Folder,Name,\r\nChairs,,,,,\r\n,C-1001,Chair old," + parts +
                                 ",chair.skp,\r\n,C-1002,Chair gone," + parts + ",gone.skp,\r\n";
        std::fputs(text.c_str(), f);
        std::fclose(f);
        get_component_browser_hooks().prepare_component_files = [] {};
        set_global_String_value("sff_skp_spartno", "", 0);
        dll_call_select_component(Qnil, nullptr);
        browser = current_component_browser();
        ASSERT_TRUE(browser);
    }
    int calls(const std::string& name) {
        return std::stoi(zln_test::ruby_text("ExtensionScripts.calls.count { |c| c[0] == :" + name + " }.to_s"));
    }
    std::string last_call(const std::string& name) {
        return zln_test::ruby_text("ExtensionScripts.calls.select { |c| c[0] == :" + name + " }.last.drop(1).inspect");
    }
    void show(const std::string& category) {
        for (HTREEITEM item = browser->tree.GetRootItem(); item; item = browser->tree.GetNextSiblingItem(item))
            if (browser->tree.GetItemText(item) == category) browser->tree.SelectItem(item);
    }
    int selected_row() { return browser->list.GetNextItem(-1, LVNI_SELECTED); }
    void click(int id) {
        ::SendMessage(browser->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(browser->m_hWnd, id)));
    }
    std::string parts;
    cl_skp_lib_select_dlg* browser = nullptr;
};

TEST_F(component_list_test, in_model_lists_the_shown_definitions_and_places_them_as_definitions) {
    const auto& in_model = component_data().libtree_data.libtree_items[0];
    ASSERT_EQ(3u, in_model.parts.size());
    EXPECT_EQ("Chair", in_model.parts[0].label);
    EXPECT_EQ("Lamp", in_model.parts[2].file_name);
    EXPECT_EQ("(in SKP Model)", in_model.parts[1].folder);

    click(15002);  // Home
    ASSERT_EQ(3, browser->list.GetItemCount());
    EXPECT_EQ(0, selected_row());
    EXPECT_EQ("Chair", browser->selection_key);
    EXPECT_TRUE(browser->from_model);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(browser->m_hWnd, 31020)));
    // A file carrying the definition's name in the current folder changes nothing.
    folders.file("Chair", "x");
    const std::string old_folder = std::filesystem::current_path().string();
    std::filesystem::current_path(folders.path(""));
    click(31020);
    std::filesystem::current_path(old_folder);
    EXPECT_TRUE(global_variables().get_global_bool("bis_in_skp_model", 0, 0));
    EXPECT_EQ(1, calls("rb_lib_select_place"));
    EXPECT_NE(std::string::npos, last_call("rb_lib_select_place").find("\"sff_skp_fullpath\"=>\"Chair\""));
    EXPECT_FALSE(browser->hover_loop_active);

    // A definition gone from the model empties the key and keeps the rest.
    zln_test::ruby("Sketchup.active_model.definitions.instance_variable_get(:@items).reject! { |d| d.name == 'Table' }");
    EXPECT_EQ(0, browser->OnPartListCheckbox(1, 0));
    EXPECT_EQ("", browser->selection_key);
    EXPECT_EQ("Chair", browser->full_path);
}

TEST_F(component_list_test, a_file_part_is_selected_placed_and_a_missing_one_keeps_the_selection) {
    show("Chairs");
    ASSERT_EQ(2, browser->list.GetItemCount());
    EXPECT_EQ("C-1001 - Chair old", browser->selection_key);
    EXPECT_EQ(parts + "/chair.skp", get_global_String_value("sff_skp_fullpath", 0, 0));
    EXPECT_EQ("chair.skp", get_global_String_value("sff_skp_scomponent", 0, 0));
    EXPECT_EQ(480, component_preview_state().component_preview_record.image.width());

    EXPECT_EQ(0, browser->OnPartListCheckbox(1, 0));
    EXPECT_EQ("C-1002 - Chair gone", browser->selection_key);
    EXPECT_EQ(parts + "/chair.skp", browser->full_path);
    EXPECT_EQ(" Chair old", browser->status_text);

    click(31020);
    EXPECT_FALSE(global_variables().get_global_bool("bis_in_skp_model", 0, 0));
    EXPECT_EQ("C-1001", get_global_String_value("sff_skp_spartno", 0, 0));
    EXPECT_EQ(" Chair old", get_global_String_value("sff_skp_desc", 0, 0));
    EXPECT_EQ(1, calls("rb_lib_select_place"));
}

TEST_F(component_list_test, a_view_switch_finds_the_label_again_and_asks_for_no_thumbnail_twice) {
    click(15002);
    // Every item change selects its row: the one notified last wins.
    browser->list.SetItemState(0, 0, LVIS_SELECTED);
    browser->list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ("Lamp", browser->selection_key);
    const int asked_before = calls("rb_lib_select_save_thumbnail");
    ::CheckDlgButton(browser->m_hWnd, 31005, BST_CHECKED);
    click(31005);
    EXPECT_EQ(1, browser->thumbnails);
    EXPECT_EQ(2, selected_row());
    EXPECT_EQ("Lamp", browser->selection_key);
    // Chair and Lamp were made when they were selected: only Table is asked for now.
    EXPECT_EQ(asked_before + 1, calls("rb_lib_select_save_thumbnail"));
    click(31004);
    click(31005);
    EXPECT_EQ(asked_before + 1, calls("rb_lib_select_save_thumbnail"));
    EXPECT_EQ(2, selected_row());

    // A key naming no row of the next category: row 0, and the key becomes that row's.
    show("Chairs");
    EXPECT_EQ(0, selected_row());
    EXPECT_EQ("C-1001 - Chair old", browser->selection_key);
    EXPECT_EQ(2, calls("make_skp_thumbnail"));
}

TEST_F(component_list_test, the_pop_up_menu_acts_on_every_selected_row_with_its_name_as_data) {
    zln_test::ruby("Sketchup.active_model.definitions.add(%q{a'); x('})");
    browser->add_model_definitions();
    click(15002);
    ASSERT_EQ(4, browser->list.GetItemCount());
    for (int row = 0; row < 4; ++row)
        browser->list.SetItemState(row, row == 0 ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    NMHDR header{browser->list.m_hWnd, 31013, NM_RCLICK};
    LRESULT result = -1;
    win::queue_answer(win::answer_kind::popup_menu, 32774);
    win::queue_answer(win::answer_kind::message_box, IDCANCEL);
    browser->on_list_right_click(&header, &result);
    EXPECT_EQ(0, calls("delete_definition_instances"));
    win::queue_answer(win::answer_kind::popup_menu, 32774);
    win::queue_answer(win::answer_kind::message_box, IDOK);
    browser->on_list_right_click(&header, &result);
    EXPECT_EQ(0, result);
    EXPECT_EQ(R"(["Table", "Lamp", "a'); x('"])",
              zln_test::ruby_text("ExtensionScripts.calls.select { |c| c[0] == :delete_definition_instances }"
                                  ".map { |c| c[1] }.inspect"));
    win::queue_answer(win::answer_kind::popup_menu, 32773);
    browser->on_list_right_click(&header, &result);
    EXPECT_EQ(3, calls("select_definition_instances"));
}

TEST_F(component_list_test, the_warehouse_search_opens_one_encoded_address_and_an_empty_text_asks_for_one) {
    const std::string record = folders.path("opened.args");
    const std::string script = folders.file("opener", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" +
                                                           record + ".part' && mv '" + record + ".part' '" + record + "'\n");
    ::chmod(script.c_str(), 0755);
    ASSERT_TRUE(platform::set_association("https", script));
    set_global_String_value("stplan_sample_warehouse_address", "https://3dw.example", 0);
    ::SetDlgItemText(browser->m_hWnd, 31028, " chair & table #1 ");
    click(31015);
    std::string opened;
    for (int i = 0; i < 500 && opened.empty(); ++i) {
        opened = zln_test::read_bytes(record);
        if (opened.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ("[https://3dw.example/search/?q=chair%20%26%20table%20%231&searchTab=model]\n", opened);

    ::SetDlgItemText(browser->m_hWnd, 31028, "  ");
    win::queue_answer(win::answer_kind::message_box, IDOK);
    click(31015);
    EXPECT_EQ(0u, win::pending_action_count());
}

}  // namespace
}  // namespace zln
