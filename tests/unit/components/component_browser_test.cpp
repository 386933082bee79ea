// The component browser: the category tree data read from the name file, the part-number search, the
// camera's view angles, the window's layout, its stored position, the preview-state commands, and
// browsers made, found and freed through the report methods' hooks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "dialog_runtime/dialog_fixture.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/virtual_clock.h"
#include "platform/gfx/system_values.h"
#include "platform/gfx/window_painting.h"
#include "extension/tarn_plan_app.h"
#include "platform/process/shell_open.h"
#include "platform/image/model_thumbnail.h"
#include "platform/win/dialogs/message_box.h"
#include "layout_check.h"
#include "png_reference.h"
#include "product_dialogs/product_dialog_sources.h"
#include "ruby_code.h"
#include "timing.h"
#include "trace_capture.h"
#include "zln/components/component_browser_link.h"
#include "zln/components/component_data.h"
#include "zln/components/component_libtree.h"
#include "zln/components/component_preview_state.h"
#include "zln/components/skp_lib_select_dlg.h"
#include "zln/components/skp_name_files.h"
#include "zln/components/skp_part_search_dlg.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/registry_access.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"

namespace zln {
namespace {

using zln_test::temp_tree;

// Feeds the name file reader with text held in the test. The trace capture lives as long as the
// fixture, so a count covers every reading done in one test, not just the last one.
struct libtree_reading : ::testing::Test {
    temp_tree tree;
    zln_test::trace_capture capture;
    cl_component_libtree_data data;

    // p0 and f0 are the part number and file name of the part that is current before the reading.
    // The reader looks for that part while it fills `data` and leaves its position in the two
    // selected indexes. Empty values suit the tests that do not ask for a position.
    void read(const std::string& text, const std::string& p0 = "", const std::string& f0 = "") {
        read_component_name_file(tree.file("ZLR_components.csv", text), p0, f0, data);
    }
    // Counts entries, not occurrences: a line that holds the text twice adds one. Plain trace
    // lines and reported errors are added together, so a test need not know which way a message
    // went.
    int count(const std::string& part) const {
        int n = 0;
        for (const auto& line : capture.lines) n += line.find(part) != std::string::npos;
        for (const auto& [kind, text] : capture.errors) n += text.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(libtree_reading, a_file_without_level_columns_gives_orphans_only) {
    // Without a Lev_ column no category can arise, so the parent index stays at -1 for both parts.
    // Each one is reported and dropped, which is why the message is expected twice and the item
    // list stays empty.
    read("Name,P/N,Desc,\r\nA-1,Chair,,a.skp,\r\nA-2,Table,,b.skp,\r\n");
    EXPECT_TRUE(data.libtree_items.empty());
    EXPECT_EQ(2, count("Cannot save partnos for current item. - Parent Index error:  -1, "));
}

TEST_F(libtree_reading, a_missing_absolute_folder_drops_its_parts_and_a_relative_one_is_kept) {
    // path() is used for a folder that must not exist, folder() further down for one that must.
    // The relative folder "Chairs" of C-1 exists nowhere either, but its part is kept, because the
    // existence check concerns absolute folders.
    const std::string gone = tree.path("gone");
    const std::string text = "Lev_1,Lev_2,P/N,Desc,Folder,Name,\r\nChairs,,,,,,\r\n,,C-1,Oak,Chairs,c1.skp,\r\n,,C-2,Ash," +
                             gone + ",c2.skp,\r\n,,C-3,Elm," + gone + ",c3.skp,\r\n,,C-4,Fir," + tree.folder("here") +
                             ",c4.skp,\r\n";
    read(text);
    ASSERT_EQ(1u, data.libtree_items.size());
    const auto& parts = data.libtree_items[0].parts;
    // Four parts are read and two stay: C-2 and C-3 name the missing folder. C-4 comes right after
    // them and is kept, so the judgement on the missing folder does not carry over to a different
    // one.
    ASSERT_EQ(2u, parts.size());
    EXPECT_EQ("C-1 - Oak", parts[0].label);
    EXPECT_EQ("C-4", parts[1].part_number);
    // Each line's trace is the log's alone: with the log off nothing is written.
    EXPECT_TRUE(capture.lines.empty());

    // The log switch is global state, so it is on for the second reading alone and goes off again
    // before the checks. `data` is emptied first, so that the second reading starts from the same
    // state as the first.
    trace_state().use_log_file = true;
    data = {};
    read(text);
    trace_state().use_log_file = false;
    // The second line of the missing folder takes the first one's judgement: its folder equals the last.
    EXPECT_EQ(1, count(",  last: " + gone + " <> " + gone + " found: 0"));
    EXPECT_EQ(1, count("continue C-4"));
    EXPECT_EQ(0, count("continue C-2"));
}

TEST_F(libtree_reading, a_category_without_its_parent_level_keeps_its_parts_and_the_current_one_is_found) {
    read("Lev_1,Lev_2,Lev_3,P/N,Desc,Folder,Name,\r\nA,,,\r\n,,Deep,\r\n,,,D-1,Box,x,Box.skp,\r\n,,,D-2,Bin,x,Bin.skp,\r\n",
         "D-2", "Bin");
    // "Deep" stands in Lev_3 directly below a Lev_1 category, with no Lev_2 between them. The
    // reader still makes an item for it. Levels count from 0, so Lev_3 gives level 2, and both
    // parts land in this item at index 1.
    ASSERT_EQ(2u, data.libtree_items.size());
    EXPECT_EQ(2, data.libtree_items[1].level);
    EXPECT_EQ(2u, data.libtree_items[1].parts.size());
    // The current part was given as "D-2" and "Bin", while the file's row says "Bin.skp": the name
    // is matched without its extension. The result is two positions counted from 0: category 1
    // and, inside it, part 1.
    EXPECT_EQ(1, data.selected_category_index);
    EXPECT_EQ(1, data.selected_part_index);
}

TEST(part_number_search, exact_then_shortened_then_prefix) {
    // Just the part number, the third value, is filled in. Each part has a category of its own, so
    // the category index in the result tells which part was matched.
    std::vector<cl_component_libtree_item> items(3);
    items[0].parts.push_back({"", "", "B-1002-7", "", "", ""});
    items[1].parts.push_back({"", "", "Chair-1003", "", "", ""});
    items[2].parts.push_back({"", "", "Chair-1003-2", "", "", ""});
    struct search_case {
        const char* text;
        int category;
        const char* shortened;
    };
    // A text with at least two '-' is shortened at the last one. The shortened text is reported
    // even when the full text matched, as for "Chair-1003-2". "Chair-1003-9" shows the order: the
    // exact "Chair-1003" in category 1 wins over "Chair-1003-2" in category 2, which merely begins
    // with it. No match gives category -1.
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
    // d is the view direction and u the up vector; h and v are the expected angles in whole
    // degrees.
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
    // Direction (-1, -1, 0) gives atan2(1, -1) = 135 for h. Direction (1, 1, 1) gives atan2(1,
    // 1.414) = 35.26, so 35, for v. A vertical direction has no horizontal part, so h then comes
    // from the up vector: (-1, 0, 0) gives 90. The half turn is expected as -180, not 180.
    for (const auto& c : cases) {
        int h = 0, v = 0;
        view_angles_from_camera(c.d, c.u, h, v);
        EXPECT_EQ(c.h, h) << c.d[0] << "," << c.d[1] << "," << c.d[2];
        EXPECT_EQ(c.v, v) << c.d[0] << "," << c.d[1] << "," << c.d[2];
    }
}

TEST(preview_state_commands, every_view_button_sets_both_angles_and_the_toggles_invert) {
    // A reference into state shared by the whole process, so the checks see each command's effect
    // directly. Nothing resets the record between the commands, and the order of the steps below
    // matters.
    auto& record = component_preview_state().component_preview_record;
    EXPECT_TRUE(run_preview_state_command(31047, nullptr));
    EXPECT_EQ(0, record.view_angle_h);
    EXPECT_EQ(-90, record.view_angle_v);
    run_preview_state_command(31049, nullptr);
    EXPECT_EQ(180, record.view_angle_h);
    EXPECT_EQ(0, record.view_angle_v);
    // The stacking mode is 2 before command 31071 and 3 after it, so this line is the starting
    // point for the check that follows.
    EXPECT_EQ(2, record.stacking_mode);
    run_preview_state_command(31071, nullptr);
    EXPECT_EQ(3, record.stacking_mode);
    // The value is read before the command, not assumed, because an earlier test could have left
    // either state in the shared record.
    const int wire = record.wire;
    run_preview_state_command(31056, nullptr);
    EXPECT_EQ(!wire, record.wire);
    // Rotation needs the place-adjacent view, which is never made: nothing changes.
    run_preview_state_command(31052, nullptr);
    EXPECT_EQ(0, record.placing_rotation);
    // The return value tells whether the id is one of the preview commands. 31013 is the part
    // list's id, so it is refused and the caller can handle it elsewhere.
    EXPECT_FALSE(run_preview_state_command(31013, nullptr));
}

TEST(place_compass, a_click_counts_on_the_ring_only) {
    // The centre is (30, 30). A distance of 12 is still inside the hole and 13 is on the ring; 30,
    // at the middle of an edge, still counts. The corner (60, 60) lies about 42 pixels away and is
    // outside the ring, though it is within the square.
    const RECT client{0, 0, 60, 60};
    EXPECT_FALSE(is_place_compass_hit(client, {30, 30}));  // the centre
    EXPECT_FALSE(is_place_compass_hit(client, {30, 42}));  // 12 pixels
    EXPECT_TRUE(is_place_compass_hit(client, {30, 43}));
    EXPECT_TRUE(is_place_compass_hit(client, {60, 30}));
    EXPECT_FALSE(is_place_compass_hit(client, {60, 60}));
}

// Fixed control sizes in pixels, so that the expected rectangles can be worked out by hand. The
// fields for the wizard column, the grid size and the sub dialog keep their defaults; a test that
// needs them sets them on the returned value.
browser_layout_input layout_input(int w, int h) {
    browser_layout_input in;
    in.width = w, in.height = h;
    in.close_width = 68, in.close_height = 20, in.place_height = 20;
    in.status_height = 14, in.group_height = 40;
    in.adv_width = 30, in.adv_height = 20, in.go_width = 24, in.go_height = 20, in.edit_height = 20;
    in.radio_height = 16;
    in.caption_height = 14, in.view_button_side = 28;
    return in;
}

// An id the layout does not hold gives a rectangle of -1 values, which matches no expected
// position. The check then fails with readable numbers instead of reading through a null pointer.
RECT at(const browser_layout& layout, int id) { return layout.find(id) ? layout.find(id)->rect : RECT{-1, -1, -1, -1}; }

TEST(browser_layout_rules, the_six_hundred_by_four_hundred_example) {
    const browser_layout layout = compute_browser_layout(layout_input(600, 400));
    // The numbers fit three columns of 197 with gaps of 2: the tree runs from 2 to 199, and the
    // third column starts at 2 + 2 * (197 + 2) = 400, where the status line is expected below.
    EXPECT_EQ(197, layout.column_width);
    // The bottom row starts at 400 - 20 - 2 = 378: the window's height less the Close button's
    // height and a margin of 2.
    EXPECT_EQ(378, at(layout, IDCANCEL).top);
    const RECT tree = at(layout, 31009);
    EXPECT_EQ((RECT{2, 2, 199, 352}), tree);
    EXPECT_EQ(354, at(layout, 31007).top);
    EXPECT_EQ(400, at(layout, 31016).left);
    EXPECT_EQ(360, at(layout, 31016).top);
    // The View group heads the right column, its buttons in a row inside it (narrowed to fit the column);
    // the preview fills the rest.
    EXPECT_EQ((RECT{402, 2, 596, 48}), at(layout, 31043));
    // The input asks for view buttons of 28 pixels, but here they come out 24 wide and high (408
    // to 432). The last one ends at 588, inside the group's right edge of 596.
    EXPECT_EQ((RECT{408, 18, 432, 42}), at(layout, 31046));
    EXPECT_EQ((RECT{564, 18, 588, 42}), at(layout, 31045));
    // The preview starts 4 pixels below the View group (48 + 4 = 52) and ends 2 above the status
    // line (360 - 2 = 358), so a change to either neighbour moves it too.
    EXPECT_EQ((RECT{402, 52, 596, 358}), at(layout, 31008));
    EXPECT_FALSE(layout.find(31055)->shown) << "Plc belongs to the closed wizard column";
    // 70 is the Close button's width of 68 and a gap of 2: Place stands directly to the left of
    // Close.
    EXPECT_EQ(at(layout, IDCANCEL).left - 70, at(layout, 31020).left);
    EXPECT_FALSE(layout.find(31021)->shown);
}

TEST(browser_layout_rules, low_and_narrow_windows) {
    const browser_layout low = compute_browser_layout(layout_input(600, 140));
    // y0 = 118 is the top of the bottom button row. In so low a window the three controls checked
    // next get a top of 140, the window's own height, which puts them just below the visible area.
    // The tree takes the space they leave and is 118 - 8 = 110 high.
    const int y0 = 140 - 20 - 2;
    EXPECT_EQ(140, at(low, 31007).top);
    EXPECT_EQ(140, at(low, 31003).top);
    EXPECT_EQ(140, at(low, 31014).top);
    EXPECT_EQ(y0 - 8, at(low, 31009).bottom - at(low, 31009).top);
    // A third of a window 200 wide would be about 64 pixels; the column width has a lower limit of
    // 80.
    EXPECT_EQ(80, compute_browser_layout(layout_input(200, 400)).column_width);
    auto with_sub = layout_input(600, 400);
    with_sub.sub_dialog_width = 250;
    // With a sub dialog of 250 the rest is shared by two columns instead of three: (600 - 250 - 8)
    // / 2 = 171.
    EXPECT_EQ(171, compute_browser_layout(with_sub).column_width);
}

TEST(browser_layout_rules, the_wizard_column_shows_what_the_grid_leaves_room_for) {
    auto in = layout_input(600, 400);
    in.wizard_open = true;
    in.grid_size = 80;  // 22 per button: room for three of them, not for four
    const browser_layout layout = compute_browser_layout(in);
    // The strip of the compass and the column lies between the preview and the status line.
    EXPECT_EQ(274, at(layout, 31008).bottom);
    EXPECT_EQ(278, at(layout, 31039).top);
    // These five buttons do not get a place in this height. The three in the next loop do, so
    // which buttons remain is a fixed choice and does not simply follow their ids.
    for (int id : {31053, 31054, 31055, 31068, 31071}) EXPECT_FALSE(layout.find(id)->shown) << id;
    for (int id : {31056, 31057, 31052}) EXPECT_TRUE(layout.find(id)->shown) << id;
    // The shown buttons are packed from the top of the strip in steps of 22: 278, 300 and 322. A
    // fourth would end at 278 + 4 * 22 = 366, below the strip's end at 278 + 80 = 358.
    EXPECT_EQ(278, at(layout, 31056).top);
    EXPECT_EQ(322, at(layout, 31052).top);
    EXPECT_EQ(600 - 20 - 6, at(layout, 31056).left);
    const RECT compass = at(layout, 31039);
    EXPECT_EQ(80, compass.right - compass.left);
    // The compass has to end at least 2 pixels before the button column, and above the status
    // line, so that a click on the ring cannot fall on another control.
    EXPECT_LE(compass.right, 600 - 20 - 6 - 2);
    EXPECT_LE(compass.bottom, at(layout, 31016).top);
    // The grid size is still 80 here: closing the column is enough to hide its buttons, whatever
    // room there would be.
    in.wizard_open = false;
    EXPECT_FALSE(compute_browser_layout(in).find(31052)->shown);
}

TEST(component_list_rules, thumbnails_are_fitted_into_their_cell) {
    struct fit_case {
        int width, height, x, y, fitted_width, fitted_height;
    };
    // The longer side fills the cell of 66 and the other is scaled with it: 200 x 100 becomes 66 x
    // 33. It is then centred with integer division, (66 - 33) / 2 = 16. A picture without width
    // gives an empty place at 0, 0 instead of a division by zero.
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
    // A relative folder is put below the base folder. A folder with a drive letter or a network
    // share replaces the base. Backslashes become forward slashes in all three results.
    EXPECT_EQ("C:/Comps/Kitchen/sink.skp", component_full_path("C:\\Comps", "Kitchen", "sink.skp"));
    EXPECT_EQ("D:/Parts/sink.skp", component_full_path("C:\\Comps", "D:\\Parts", "sink.skp"));
    EXPECT_EQ("//server/share/sink.skp", component_full_path("C:\\Comps", "\\\\server\\share", "sink.skp"));
    // The search text is trimmed before it is encoded, so the outer blanks leave no %20. A slash
    // at the end of the base address is not doubled, and a base without a scheme gets https in
    // front, as the next check shows.
    EXPECT_EQ("https://3dw.example/search/?q=chair%20%26%20table%20%231&searchTab=model",
              warehouse_search_address("https://3dw.example/", " chair & table #1 "));
    EXPECT_EQ("https://3dw.example/search/?q=%22a%3Fb%27&searchTab=model", warehouse_search_address("3dw.example", "\"a?b'"));
    // A text of blanks alone gives no address at all, which lets the caller tell "nothing to
    // search" from a search page.
    EXPECT_EQ("", warehouse_search_address("https://3dw.example", "   "));
}

// Runs real browser windows against temporary folders. The component data, the hooks and the
// application's name belong to the whole process, so SetUp puts them into a known state before a
// browser exists, and TearDown clears the data and the hooks again.
class component_browser_window_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        environment.set("ZLN_APPDATA", folders.folder("appdata"));
        environment.set("ZLN_LOCALAPPDATA", folders.folder("local"));
        environment.set("ZLN_COMMON_APPDATA", folders.folder("common"));
        environment.set("ZLN_PROGRAM_FILES", folders.folder("program"));
        // Categories left by an earlier test would show up in the new browser's tree.
        component_data().libtree_data = {};
        // The product's pictures and dialog descriptions, as installed.
        sources.emplace();
        current_application().display_name = "Tarnplan";
        // A size stored by an earlier browser would move this one.
        for (const char* value : {"W", "H"})
            set_registry_int_data(registry_root::current_user, std::string("Software\\Zelnor Systems\\SkpLibSelectDlg\\") + value,
                                  0, 0);
        // This comes last because it connects the report methods to the browser; by then the
        // folders, the dialog descriptions and the stored size are ready for a window to use.
        install_component_browser();
    }
    void TearDown() override {
        while (auto* browser = current_component_browser()) browser->DestroyWindow();
        // The hooks are emptied after the windows are gone, so a later test does not open a
        // browser through this fixture's settings.
        get_component_browser_hooks() = component_browser_hooks{};
        component_data().libtree_data = {};
        // The dialog sources outlive the browsers destroyed above and go before the base class
        // takes down its own part, the reverse of the order in SetUp.
        sources.reset();
        dialog_test::TearDown();
    }
    // A browser over a name file of that text (null when the file cannot be written).
    cl_skp_lib_select_dlg* open_with_name_file(const std::string& text) {
        // The path follows from the folders that SetUp has put into the environment, so the file
        // lands in the temporary tree.
        const std::string csv = get_skp_files_csv_name();
        folders.file("dummy");
        std::FILE* f = std::fopen(csv.c_str(), "wb");
        if (!f) return nullptr;
        std::fputs(text.c_str(), f);
        std::fclose(f);
        // The preparing step is replaced by one that does nothing, so that the browser reads the
        // name file just written here.
        get_component_browser_hooks().prepare_component_files = [] {};
        dll_call_select_component(Qnil, nullptr);
        return current_component_browser();
    }
    // Writes the tree depth first, one item per line, with two blanks for each level: "Wood" below
    // "Chairs" becomes "  Wood". Each call walks one chain of siblings, and a null item means the
    // chain that starts at the root.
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
    // Optional, so that the sources can be made in SetUp after the base class is ready and
    // released in TearDown before it ends, instead of living from constructor to destructor.
    std::optional<product_dialog_sources> sources;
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
    // A second call makes a new browser and does not bring the first one back; the first window
    // stays open, but is no longer the current one.
    EXPECT_NE(first, second);
    EXPECT_TRUE(::IsWindow(first->m_hWnd));
    char title[256] = "";
    ::GetWindowText(second->m_hWnd, title, sizeof title);
    EXPECT_NE(std::string::npos, std::string(title).find(" - Select SketchUp Component to Place"));

    HWND place = ::GetDlgItem(second->m_hWnd, 31020);
    // Place is disabled in a new browser. The display call takes no window argument: it acts on
    // the current browser and enables the button there.
    EXPECT_FALSE(::IsWindowEnabled(place));
    dll_call_display_component(Qnil, nullptr);
    EXPECT_TRUE(::IsWindowEnabled(place));

    // The handle is copied because closing the window also frees the browser object. From the
    // click on, `second` may no longer be read, while a handle can still be tested with IsWindow.
    HWND window = second->m_hWnd;
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window, IDCANCEL)));
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(nullptr, current_component_browser());
    // This flag records that a browser was made at some time. It stays true when no current
    // browser is left, so it cannot be used to find out whether one is open.
    EXPECT_TRUE(component_browser_was_created());
    EXPECT_TRUE(::IsWindow(first->m_hWnd));
    // Closing the newest browser does not make the older one current again. TearDown finds
    // browsers through the current one and would not reach this window, so the test destroys it
    // itself.
    first->DestroyWindow();
}

TEST_F(component_browser_window_test, the_live_browser_takes_the_place_adjacent_flag_as_a_truth_value) {
    dll_call_select_component(Qnil, nullptr);
    cl_skp_lib_select_dlg* browser = current_component_browser();
    ASSERT_TRUE(browser);
    // The flag is not judged by Ruby's own rule, in which the number 0 is true. Here 0 counts as
    // off, like nil and false, and other numbers, negative ones included, are stored as 1.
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
    cl_skp_lib_select_dlg* browser = open_with_name_file(
        "Lev_1,Lev_2,Lev_3,P/N,Desc,Folder,Name,\r\nTables,,,\r\n,,Legs,\r\n,,,L-1,Leg,t,leg.skp,\r\nChairs,,,\r\n,Wood,,\r\n");
    ASSERT_TRUE(browser);
    // "Legs" has no Lev_2 parent and is left out of the tree, while "Wood", one level below
    // "Chairs", is shown. The tree can therefore hold fewer entries than the data, and tree
    // positions are not data indexes.
    EXPECT_EQ("In Model\nTables\nChairs\n  Wood\n", tree_lines(browser->tree));
    EXPECT_EQ(2, capture.error_kind("Incorrect hmenu level 2,\nstext: Legs, file_name: "));
    // The data still has the category that the tree leaves out: index 0 is "In Model", 1 is
    // "Tables" and 2 is "Legs" with its one part.
    EXPECT_EQ(1u, component_data().libtree_data.libtree_items[2].parts.size());
    // The answer has to be queued before the refresh, because the message box is modal and
    // on_refresh_list does not return until it is answered.
    win::queue_answer(win::answer_kind::message_box, IDCANCEL);
    browser->on_refresh_list();
    EXPECT_EQ("In Model\nTables\nChairs\n  Wood\n", tree_lines(browser->tree));
}

TEST_F(component_browser_window_test, expand_opens_the_selection_and_what_follows_it_up_to_its_next_sibling) {
    cl_skp_lib_select_dlg* browser = open_with_name_file(
        "Lev_1,Lev_2,Lev_3,P/N,Desc,Folder,Name,\r\nA,,,\r\n,A1,,\r\n,,A1x,\r\n,A2,,\r\n,,A2x,\r\nB,,,\r\n,B1,,\r\n,,B1x,\r\n");
    ASSERT_TRUE(browser);
    CTreeCtrl& tree = browser->tree;
    // Searches the tree by text with a stack of sibling chains still to be walked. Null children
    // are pushed as well and do no harm, since their loop ends at once. The texts in this tree are
    // unique, so the visiting order does not matter; a text not found gives a null handle.
    auto find = [&](const std::string& text) {
        std::vector<HTREEITEM> todo{tree.GetRootItem()};
        while (!todo.empty()) {
            HTREEITEM h = todo.back();
            todo.pop_back();
            for (; h; h = tree.GetNextSiblingItem(h)) {
                if (tree.GetItemText(h) == text) return h;
                todo.push_back(tree.GetChildItem(h));
            }
        }
        return HTREEITEM{};
    };
    // The expanded items among those that have children, in tree order.
    auto expanded = [&] {
        std::string out;
        for (const char* name : {"A", "A1", "A2", "B", "B1"})
            if (tree.GetItemState(find(name), TVIS_EXPANDED) & TVIS_EXPANDED) out += std::string(name) + " ";
        return out;
    };
    struct expand_case {
        const char* selected;  // nullptr: none
        const char* expanded;
    };
    // Expand does not stop at the end of the selected branch: it goes on in tree order until it
    // meets the selection's next sibling. With "A2" there is none, so it runs on into "B", a level
    // higher. Without a selection the whole tree is opened.
    const expand_case cases[] = {
        {"A1", "A A1 "},                 // stops at A2, A1's next sibling
        {"A2", "A A2 B B1 "},            // the last child: no sibling follows, so to the end
        {"A", "A A1 A2 "},               // stops at B
        {nullptr, "A A1 A2 B B1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected ? c.selected : "none");
        // Each case starts from a closed tree, or the items opened by the previous case would be
        // counted again.
        browser->on_collapse_tree();
        if (c.selected) {
            tree.EnsureVisible(find(c.selected));
            tree.SelectItem(find(c.selected));
        } else {
            tree.SelectItem(nullptr);
        }
        // A selected child shows its parent expanded already; what Expand adds is measured from there.
        ::SendMessage(browser->m_hWnd, WM_COMMAND, MAKEWPARAM(31007, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(browser->m_hWnd, 31007)));
        EXPECT_EQ(c.expanded, expanded());
    }
}

TEST_F(component_browser_window_test, the_position_is_stored_and_read_back_but_not_at_the_corner) {
    dll_call_select_component(Qnil, nullptr);
    cl_skp_lib_select_dlg* browser = current_component_browser();
    ASSERT_TRUE(browser);
    // Moving the window is enough to store its position and size; the values are read back while
    // the browser is still open.
    browser->MoveWindow(120, 80, 900, 420);
    const std::string key = "HKEY_CURRENT_USER\\Software\\Zelnor Systems\\SkpLibSelectDlg\\";
    EXPECT_EQ(120, get_int_from_registry(key + "X", 0, true));
    EXPECT_EQ(80, get_int_from_registry(key + "Y", 0, true));
    EXPECT_EQ(900, get_int_from_registry(key + "W", 0, true));
    EXPECT_EQ(420, get_int_from_registry(key + "H", 0, true));
    // A window at 0, 0 is not stored. X stays 120, and W stays 900 rather than 700, so the whole
    // record is skipped and not just the corner's coordinates.
    browser->MoveWindow(0, 0, 700, 400);
    EXPECT_EQ(120, get_int_from_registry(key + "X", 0, true));
    EXPECT_EQ(900, get_int_from_registry(key + "W", 0, true));
    browser->DestroyWindow();
    // The new browser has to take its place from the stored values, since the one that was moved
    // is already destroyed.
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
        // The resolution is set before the browser is made, so that the window is built and laid
        // out at that scale from the start.
        gfx::set_screen_dpi(dpi);
        dll_call_select_component(Qnil, nullptr);
        cl_skp_lib_select_dlg* browser = current_component_browser();
        ASSERT_TRUE(browser);
        // No operation gives the compass a size or opens the wizard column; the picture shows both.
        EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(browser->m_hWnd)) << "as it opens";
        browser->wizard_open = true;
        browser->grid_size = 120;
        // wizard_open and grid_size are plain fields, and setting them moves nothing. The controls
        // follow when position_buttons computes the layout again.
        browser->position_buttons();
        EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(browser->m_hWnd));
        HBITMAP drawing = gfx::render_window_to_bitmap(browser->m_hWnd);
        ASSERT_NE(nullptr, drawing);
        EXPECT_TRUE(test::matches_reference(drawing, std::string("tests/unit/components/references/") + picture));
        ::DeleteObject(drawing);
        browser->DestroyWindow();
    }
    // The resolution holds for the whole process; later tests expect the usual 96.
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
        // The recorded calls are cleared and the model is loaded before the browser opens, so the
        // "In Model" category is filled from this model and the call counts start at zero.
        zln_test::ruby("ExtensionScripts.clear; HostSim.load_model('components')");
        parts = folders.folder("parts");
        folders.file("parts/chair.skp", "skp");
        const std::string csv = get_skp_files_csv_name();
        std::FILE* f = std::fopen(csv.c_str(), "wb");
        ASSERT_TRUE(f) << csv;
        // extra_rows is virtual and is called from SetUp, not from a constructor, so a derived
        // fixture's version is the one that runs. `parts` must be set by now, because the derived
        // versions put it into their rows.
        const std::string text = "Lev_1,P/N,Desc,Folder,Name,\r\nChairs,,,,,\r\n,C-1001,Chair old," + parts +
                                 ",chair.skp,\r\n,C-1002,Chair gone," + parts + ",gone.skp,\r\n" + extra_rows();
        std::fputs(text.c_str(), f);
        std::fclose(f);
        get_component_browser_hooks().prepare_component_files = [] {};
        // A part number left by an earlier test could be taken for the current part when the name
        // file is read.
        set_global_String_value("sff_skp_spartno", "", 0);
        dll_call_select_component(Qnil, nullptr);
        browser = current_component_browser();
        ASSERT_TRUE(browser);
    }
    // Further lines of the name file, after the "Chairs" category.
    virtual std::string extra_rows() { return ""; }
    // Each recorded call is an array whose first element is the method's name as a symbol; the
    // rest are its arguments. The count comes back from Ruby as text and is converted here.
    int calls(const std::string& name) {
        return std::stoi(zln_test::ruby_text("ExtensionScripts.calls.count { |c| c[0] == :" + name + " }.to_s"));
    }
    // Gives the arguments of the newest call, without the method's name, in Ruby's own notation.
    // At least one such call must have been recorded: the last element of an empty list is nil,
    // which has no drop method.
    std::string last_call(const std::string& name) {
        return zln_test::ruby_text("ExtensionScripts.calls.select { |c| c[0] == :" + name + " }.last.drop(1).inspect");
    }
    // Walks the top level of the tree alone, so a nested category is not found. A name that does
    // not occur leaves the selection as it was, without an error.
    void show(const std::string& category) {
        for (HTREEITEM item = browser->tree.GetRootItem(); item; item = browser->tree.GetNextSiblingItem(item))
            if (browser->tree.GetItemText(item) == category) browser->tree.SelectItem(item);
    }
    int selected_row() { return browser->list.GetNextItem(-1, LVNI_SELECTED); }
    // Sends the notification a pressed button would send and returns once the browser has handled
    // it. It does not change the check mark of a radio button, so tests that depend on the mark
    // set it themselves.
    void click(int id) {
        ::SendMessage(browser->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(browser->m_hWnd, id)));
    }
    std::string parts;
    cl_skp_lib_select_dlg* browser = nullptr;
};

TEST_F(component_list_test, in_model_lists_the_shown_definitions_and_places_them_as_definitions) {
    // "In Model" is the first item, before the categories of the name file. For a definition the
    // label and the file name are its plain name, and the folder is a fixed text, not a path.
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
    // The current folder belongs to the whole process, so it is changed for this one click and
    // restored before the checks.
    const std::string old_folder = std::filesystem::current_path().string();
    std::filesystem::current_path(folders.path(""));
    click(31020);
    std::filesystem::current_path(old_folder);
    // The flag tells the placing script to treat the path value as a definition's name: it is just
    // "Chair", with no folder.
    EXPECT_TRUE(global_variables().get_global_bool("bis_in_skp_model", 0, 0));
    EXPECT_EQ(1, calls("rb_lib_select_place"));
    EXPECT_NE(std::string::npos, last_call("rb_lib_select_place").find("\"sff_skp_fullpath\"=>\"Chair\""));
    EXPECT_FALSE(browser->hover_loop_active);

    // A definition gone from the model empties the key and keeps the rest.
    zln_test::ruby("definitions = Sketchup.active_model.definitions; definitions.remove(definitions['Table'])");
    // Row 1 is "Table", which is still listed although the model has lost it. The failed selection
    // clears the key, but full_path keeps the last good part, "Chair".
    EXPECT_EQ(0, browser->OnPartListCheckbox(1, 0));
    EXPECT_EQ("", browser->selection_key);
    EXPECT_EQ("Chair", browser->full_path);
}

TEST_F(component_list_test, a_file_part_is_selected_placed_and_a_missing_one_keeps_the_selection) {
    // The flag is switched on beforehand so that the check after the selection can show that it
    // was cleared, not merely unset.
    set_global_bool_value("bzl_use_opengl", true, 0);
    show("Chairs");
    EXPECT_FALSE(global_variables().get_global_bool("bzl_use_opengl", 0, 0)) << "every selection clears it";
    ASSERT_EQ(2, browser->list.GetItemCount());
    // For a part from a file the key is its label, the part number and the description joined by "
    // - ". The globals receive the full path and the bare file name separately.
    EXPECT_EQ("C-1001 - Chair old", browser->selection_key);
    EXPECT_EQ(parts + "/chair.skp", get_global_String_value("sff_skp_fullpath", 0, 0));
    EXPECT_EQ("chair.skp", get_global_String_value("sff_skp_scomponent", 0, 0));
    EXPECT_EQ(480, component_preview_state().component_preview_record.image.width());

    // The second file does not exist. The key moves on to the row that was asked for, while the
    // path and the status text stay with the first part, so the two can name different parts.
    EXPECT_EQ(0, browser->OnPartListCheckbox(1, 0));
    EXPECT_EQ("C-1002 - Chair gone", browser->selection_key);
    EXPECT_EQ(parts + "/chair.skp", browser->full_path);
    EXPECT_EQ(" Chair old", browser->status_text);

    click(31020);
    EXPECT_FALSE(global_variables().get_global_bool("bis_in_skp_model", 0, 0));
    // Place uses the last part whose file was found: the key names C-1002, but C-1001 is handed
    // over. The description keeps the leading blank of the status text.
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
    // Counted after the selections, because selecting a row already asks for its thumbnail. The
    // checks below measure what the change of view adds.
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
    // Going to the list and back asks for nothing new: drawings made once are kept across the
    // views.
    EXPECT_EQ(asked_before + 1, calls("rb_lib_select_save_thumbnail"));
    EXPECT_EQ(2, selected_row());

    // A key naming no row of the next category: row 0, and the key becomes that row's.
    show("Chairs");
    EXPECT_EQ(0, selected_row());
    EXPECT_EQ("C-1001 - Chair old", browser->selection_key);
    // Files go through a different script call than definitions: make_skp_thumbnail here,
    // rb_lib_select_save_thumbnail above. The two counts are independent.
    EXPECT_EQ(2, calls("make_skp_thumbnail"));
}

TEST_F(component_list_test, the_pop_up_menu_acts_on_every_selected_row_with_its_name_as_data) {
    // The name holds a quote and brackets. Pasted into the text of a Ruby call it would end the
    // string early, so it shows whether names are handed over as values.
    zln_test::ruby("Sketchup.active_model.definitions.add(%q{a'); x('})");
    // The definition was added after the browser had opened, so the "In Model" category has to be
    // filled again before Home can list four rows.
    browser->add_model_definitions();
    click(15002);
    ASSERT_EQ(4, browser->list.GetItemCount());
    for (int row = 0; row < 4; ++row)
        browser->list.SetItemState(row, row == 0 ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    NMHDR header{browser->list.m_hWnd, 31013, NM_RCLICK};
    LRESULT result = -1;
    // Menu and message box are modal, so both answers are queued in the order they will be asked
    // for. Cancelling the question must leave the model untouched, hence no recorded call.
    win::queue_answer(win::answer_kind::popup_menu, 32774);
    win::queue_answer(win::answer_kind::message_box, IDCANCEL);
    browser->on_list_right_click(&header, &result);
    EXPECT_EQ(0, calls("delete_definition_instances"));
    win::queue_answer(win::answer_kind::popup_menu, 32774);
    win::queue_answer(win::answer_kind::message_box, IDOK);
    browser->on_list_right_click(&header, &result);
    EXPECT_EQ(0, result);
    // One call per selected row, in row order, and the odd name arrives unchanged. Row 0 was not
    // selected and is absent.
    EXPECT_EQ(R"(["Table", "Lamp", "a'); x('"])",
              zln_test::ruby_text("ExtensionScripts.calls.select { |c| c[0] == :delete_definition_instances }"
                                  ".map { |c| c[1] }.inspect"));
    // The other command, 32773, has no message box answer queued: selecting instances asks for no
    // confirmation. It too is called once for each of the three rows.
    win::queue_answer(win::answer_kind::popup_menu, 32773);
    browser->on_list_right_click(&header, &result);
    EXPECT_EQ(3, calls("select_definition_instances"));
}

TEST_F(component_list_test, the_warehouse_search_opens_one_encoded_address_and_an_empty_text_asks_for_one) {
    const std::string record = folders.path("opened.args");
    // Writes each argument in brackets on a line of its own. The output goes to a side file that
    // is renamed when complete, so the waiting test cannot read half a record.
    const std::string script = folders.file("opener", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" +
                                                           record + ".part' && mv '" + record + ".part' '" + record + "'\n");
    ::chmod(script.c_str(), 0755);
    // Makes the script the opener for https, so that the click starts it instead of a real web
    // browser.
    ASSERT_TRUE(platform::set_association("https", script));
    set_global_String_value("stplan_sample_warehouse_address", "https://3dw.example", 0);
    ::SetDlgItemText(browser->m_hWnd, 31028, " chair & table #1 ");
    click(31015);
    std::string opened;
    // The opener runs as a separate process and may finish after the click has returned, so the
    // test waits until the record has content.
    zln_test::wait_until([&] { return !(opened = zln_test::read_bytes(record)).empty(); });
    // One pair of brackets shows that the address arrived as a single argument, although the typed
    // text holds blanks and an ampersand.
    EXPECT_EQ("[https://3dw.example/search/?q=chair%20%26%20table%20%231&searchTab=model]\n", opened);

    ::SetDlgItemText(browser->m_hWnd, 31028, "  ");
    win::queue_answer(win::answer_kind::message_box, IDOK);
    click(31015);
    // No queued answer is left, which proves that the message box did appear: had it not, the OK
    // would still be waiting.
    EXPECT_EQ(0u, win::pending_action_count());
}

TEST_F(component_list_test, looks_as_reviewed_in_both_views_with_in_model_and_a_fixture_folder) {
    struct view_case {
        const char* category;
        int view;
        const char* picture;
    };
    // All four pictures come from the same browser. Each case sets the view first and the category
    // second, so the list is filled in the view that is to be drawn.
    const view_case cases[] = {
        {"In Model", 31004, "browser_in_model_list.png"},
        {"In Model", 31005, "browser_in_model_thumbnails.png"},
        {"Chairs", 31004, "browser_chairs_list.png"},
        {"Chairs", 31005, "browser_chairs_thumbnails.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        ::CheckRadioButton(browser->m_hWnd, 31004, 31005, c.view);
        click(c.view);
        show(c.category);
        EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(browser->m_hWnd));
        HBITMAP drawing = gfx::render_window_to_bitmap(browser->m_hWnd);
        ASSERT_NE(nullptr, drawing);
        EXPECT_TRUE(test::matches_reference(drawing, std::string("tests/unit/components/references/") + c.picture));
        ::DeleteObject(drawing);
    }
}

TEST(part_search_matches, upper_case_containment_in_labels_once_per_line) {
    std::vector<cl_component_libtree_item> items(2);
    // The values are label, an unused one, part number, description, folder and file name. "C-1001
    // - Chair old" appears again in the second category with another file, and the table's folder
    // is named "Chairs", to show what the search skips.
    items[0].parts = {{"C-1001 - Chair old", "", "C-1001", "Chair old", "Seats", "chair.skp"},
                      {"C-1002 - Chair gone", "", "C-1002", "Chair gone", "Seats", "gone.skp"}};
    items[1].parts = {{"A-1002 - Armchair", "", "A-1002", "Armchair", "D:\\Lounge", "arm.skp"},
                      {"C-1001 - Chair old", "", "C-1001", "Chair old", "Other", "chair2.skp"},
                      {"T-7 - Table", "", "T-7", "Table", "Chairs", "table.skp"}};
    struct match_case {
        const char* pattern;
        std::vector<std::string> lines;
    };
    // "chair" finds three lines: the second C-1001 has a label already listed, and "Chairs" as a
    // folder name does not count. Letter case makes no difference, and "Armchair" matches inside a
    // word. An empty pattern finds nothing rather than everything.
    const match_case cases[] = {
        {"chair", {"C-1001 - Chair old", "C-1002 - Chair gone", "A-1002 - Armchair"}},
        {"ARM", {"A-1002 - Armchair"}},
        {"", {}},
        {"stool", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        const auto matches = search_part_matches(items, c.pattern);
        for (const auto& m : matches) lines.push_back(format_xref_label(m));
        EXPECT_EQ(c.lines, lines) << c.pattern;
    }
    const auto chairs = search_part_matches(items, "chair");
    // For a label that occurs twice the first occurrence is kept, so the path leads to "Seats" and
    // not to "Other". Folder and file are joined by a backslash, and a folder with a drive is used
    // as it stands.
    EXPECT_EQ("Seats\\chair.skp", chairs[0].file_path);
    EXPECT_EQ("D:\\Lounge\\arm.skp", chairs[2].file_path);
}

// A category of many components: "Shelves", sixty files of the fixture folder.
class many_parts_test : public component_list_test {
protected:
    // Must be larger than the number of rows that fit into the list, or no thumbnails would be
    // left for the idle time; the test checks this before it relies on it.
    static constexpr int count = 60;
    // Also creates the files, so that every row of "Shelves" names one that exists. It runs inside
    // the base class's SetUp, after `parts` has been set.
    std::string extra_rows() override {
        std::string rows = "Shelves,,,,,\r\n";
        for (int i = 0; i < count; ++i) {
            const std::string file = "shelf" + std::to_string(i) + ".skp";
            folders.file("parts/" + file, "skp");
            rows += ",S-" + std::to_string(i) + ",Shelf," + parts + "," + file + ",\r\n";
        }
        return rows;
    }
};

TEST_F(many_parts_test, thumbnails_in_view_come_at_once_the_rest_when_idle_and_a_changed_file_is_asked_for_again) {
    ::CheckRadioButton(browser->m_hWnd, 31004, 31005, 31005);
    click(31005);
    const int asked_before = calls("make_skp_thumbnail");
    show("Shelves");
    ASSERT_EQ(count, browser->list.GetItemCount());
    const list_item_range shown = items_in_view(browser->list.m_hWnd);
    ASSERT_EQ(0, shown.first);
    ASSERT_LT(shown.last, count - 1) << "the list must be longer than its view";
    // The range counts from 0 and includes its last row, so last + 1 rows are in view, and the
    // same number of thumbnails is asked for at once.
    EXPECT_EQ(asked_before + shown.last + 1, calls("make_skp_thumbnail")) << "only the rows in view";
    for (int row = 0; row <= shown.last; ++row) EXPECT_GE(browser->row_slots[static_cast<size_t>(row)], 0) << row;
    // -1 marks a row without a drawing. The last row is far below the view and has to wait.
    EXPECT_EQ(-1, browser->row_slots.back());

    // The clock is virtual, so no real time passes. One tick for each of the sixty components is
    // enough for the rest, since some were drawn already.
    win::advance_time(count * cl_list_picture_painter::tick_milliseconds);
    EXPECT_EQ(asked_before + count, calls("make_skp_thumbnail"));
    std::set<int> slots(browser->row_slots.begin(), browser->row_slots.end());
    // A set drops duplicates: sixty different slots mean that no two rows share a drawing.
    EXPECT_EQ(static_cast<size_t>(count), slots.size()) << "one drawing each";
    EXPECT_EQ(0u, slots.count(-1));

    // Shown again: every drawing is kept; a file written since is asked for again, in its old slot.
    const std::string first = parts + "/shelf0.skp";
    // Moving the write time by five seconds is enough to make the kept drawing outdated; the
    // content stays the same. One further call is expected, for this file alone.
    std::filesystem::last_write_time(first, std::filesystem::last_write_time(first) + std::chrono::seconds(5));
    const int slot = browser->row_slots[0];
    click(31004);
    ::CheckRadioButton(browser->m_hWnd, 31004, 31005, 31005);
    click(31005);
    win::advance_time(count * cl_list_picture_painter::tick_milliseconds);
    EXPECT_EQ(asked_before + count + 1, calls("make_skp_thumbnail"));
    // The new drawing replaces the old one in its slot, so the picture list does not grow.
    EXPECT_EQ(slot, browser->row_slots[0]);
    EXPECT_EQ(count, browser->thumbnail_images.GetImageCount()) << "one drawing per component, kept";
}

// The part search over a name file with a second category "Seating" (the same chair again, an armchair
// listed twice, a table in a folder named "chairs", a long knob) and "Hardware" (the short knob).
class part_search_test : public component_list_test {
protected:
    // In "Seating" the armchair is row 0 and again row 3 with the same label, which makes it
    // possible to tell the first match from the last. The table's folder is named "chairs" to
    // check that folders are not searched.
    std::string extra_rows() override {
        for (const char* file : {"arm.skp", "knob.skp", "knob-long.skp", "chairs/table.skp"})
            folders.file(std::string("parts/") + file, "skp");
        return "Seating,,,,,\r\n,A-1002,Armchair," + parts + ",arm.skp,\r\n,C-1001,Chair old," + parts +
               ",chair.skp,\r\n,T-7,Table," + parts + "/chairs,table.skp,\r\n,A-1002,Armchair," + parts +
               ",arm.skp,\r\n,K-20-3,Knob long," + parts + ",knob-long.skp,\r\nHardware,,,,,\r\n,K-20,Knob," + parts +
               ",knob.skp,\r\n";
    }
    void SetUp() override {
        // The base class opens the browser first. The message records and the dialog's stored
        // place outlive a test, so they are cleared afterwards and each test starts from the
        // template's position.
        component_list_test::SetUp();
        win::clear_message_box_records();
        for (const char* name : {"i_comm_part_left", "i_comm_part_top", "i_comm_part_width", "i_part_search_index"})
            set_global_int_value(name, 0, 0);
    }
    static HWND dialog_window() { return win::find_window(win::window_with_text("Component Search")); }
    // LB_SETCURSEL does not notify the parent, so the selection message is sent by hand, or the
    // dialog would not learn of the choice. The search runs over the whole list and compares whole
    // lines, not their beginnings.
    static void choose(HWND dialog, const std::string& line) {
        HWND box = ::GetDlgItem(dialog, 31030);
        const auto at = ::SendMessage(box, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(line.c_str()));
        ASSERT_GE(at, 0) << line;
        ::SendMessage(box, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(31030, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    }
    static void press(HWND dialog, int id) {
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    }
    // "Adv" with the pattern typed in the browser; `in_dialog` runs inside the modal dialog, which it ends.
    void adv(const std::string& pattern, std::function<void(HWND)> in_dialog) {
        ::SetDlgItemText(browser->m_hWnd, 31028, pattern.c_str());
        // Queued before the click, because the dialog is modal and the click returns after it has
        // closed. What a test wants to do with the dialog has to run from inside its message loop.
        win::queue_callback("in the part search", [in_dialog] {
            HWND dialog = dialog_window();
            ASSERT_TRUE(dialog);
            in_dialog(dialog);
            // Ends the dialog if the test's own steps have not done so; otherwise the click below
            // would not return.
            if (::IsWindow(dialog) && ::IsWindowVisible(dialog)) press(dialog, IDCANCEL);
        });
        click(31014);
    }
    std::string tree_selection() { return browser->tree.GetItemText(browser->tree.GetSelectedItem()); }
};

TEST_F(part_search_test, the_sorted_lines_lead_back_to_their_matches_and_a_fake_thumbnail_is_shown) {
    std::string asked;
    ::platform::image::scoped_model_thumbnail_provider fake(
        [&](const std::string& path, ::platform::image::model_thumbnail_size size, ::platform::image::pixel_image& out) {
            // Records the path and the size asked for. The picture returned is 60 x 30 whatever
            // was asked, so the check on its width shows that the dialog keeps the provider's
            // picture as it came.
            asked = path + " " + std::to_string(size.width) + "x" + std::to_string(size.height);
            if (!out.create(60, 30, 24)) return false;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 60; ++x) out.set_color(x, y, {40, 90, static_cast<std::uint8_t>(4 * x), 0});
            return true;
        });
    adv("chair", [&](HWND dialog) {
        // The dialog lives inside the browser's click handler, so its object is reached through
        // its window handle.
        auto* search = static_cast<cl_skp_part_search_dlg*>(CWnd::FromHandle(dialog));
        HWND box = ::GetDlgItem(dialog, 31030);
        // The model's "Chair" definition, both chairs of the name file and the armchair once.
        ASSERT_EQ(4, ::SendMessage(box, LB_GETCOUNT, 0, 0));
        const auto& matches = component_data().libtree_data.part_search_matches;
        char text[128] = "";
        for (int line = 0; line < 4; ++line) {
            ::SendMessage(box, LB_GETTEXT, line, reinterpret_cast<LPARAM>(text));
            // The list box sorts its lines, so a line's position says nothing about the match
            // behind it. Each line carries the index of its match as item data, and reading the
            // choice must go through that value.
            const auto data = static_cast<size_t>(::SendMessage(box, LB_GETITEMDATA, line, 0));
            ASSERT_LT(data, matches.size());
            EXPECT_EQ(text, format_xref_label(matches[data])) << line;
        }
        ::SendMessage(box, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ("A-1002 - Armchair", text);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
        EXPECT_EQ(1, get_global_int_value("i_comm_part_search_typ", 0, 0));
        // Before a match is chosen the picture's place shows the browser's placeholder.
        HBITMAP empty = gfx::render_window_to_bitmap(dialog);
        ASSERT_NE(nullptr, empty);
        EXPECT_TRUE(test::matches_reference(empty, "tests/unit/components/references/part_search_empty.png"));
        ::DeleteObject(empty);
        EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(dialog));

        choose(dialog, "A-1002 - Armchair");
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
        RECT client{};
        ::GetClientRect(::GetDlgItem(dialog, 31008), &client);
        // The picture is asked for at the size of its frame less 6 pixels in each direction, as
        // the frame is in the client area and not in the template's units.
        EXPECT_EQ(parts + "/arm.skp " + std::to_string(client.right - 6) + "x" + std::to_string(client.bottom - 6), asked);
        EXPECT_EQ(60, search->thumbnail.width());
        char status[128] = "";
        ::GetDlgItemText(dialog, 31035, status, sizeof status);
        EXPECT_STREQ("A-1002 - Armchair", status);
        HBITMAP drawing = gfx::render_window_to_bitmap(dialog);
        ASSERT_NE(nullptr, drawing);
        EXPECT_TRUE(test::matches_reference(drawing, "tests/unit/components/references/part_search.png"));
        ::DeleteObject(drawing);

        // A match whose file is gone has no picture: the provider is not asked and the face stays plain.
        asked.clear();
        choose(dialog, "C-1002 - Chair gone");
        EXPECT_EQ("", asked);
        EXPECT_FALSE(search->thumbnail.is_valid());

        // An empty pattern empties the list and says nothing; no match says so.
        ::SetDlgItemText(dialog, 31031, "");
        press(dialog, 31034);
        EXPECT_EQ(0, ::SendMessage(box, LB_GETCOUNT, 0, 0));
        EXPECT_TRUE(win::message_box_records().empty());
        ::SetDlgItemText(dialog, 31031, "stool");
        // Without a match the dialog shows a modal message box, so its answer must be waiting
        // before the button is pressed. The empty pattern before it needed none.
        win::queue_answer(win::answer_kind::message_box, IDOK);
        press(dialog, 31034);
        ASSERT_EQ(1u, win::message_box_records().size());
        EXPECT_EQ("No matches found for: *stool*", win::message_box_records()[0].text);
        EXPECT_EQ("Item search", win::message_box_records()[0].caption);
    });
}

TEST_F(part_search_test, ok_selects_the_category_and_the_last_row_or_does_nothing_without_a_choice) {
    adv("armchair", [](HWND dialog) {
        choose(dialog, "A-1002 - Armchair");
        press(dialog, IDOK);
    });
    EXPECT_EQ("Seating", tree_selection());
    // "Seating" lists the armchair as rows 0 and 3. The search shows it once, and OK selects the
    // last row with that label.
    EXPECT_EQ(3, selected_row());
    EXPECT_EQ("A-1002 - Armchair", browser->selection_key);
    EXPECT_EQ(parts + "/arm.skp", browser->full_path);
    // The stored index is the position in the match list, not the row in the browser: the armchair
    // is the one match, hence 0.
    EXPECT_EQ(0, get_global_int_value("i_part_search_index", 0, 0));
    EXPECT_EQ("armchair", get_global_String_value("scomm_search_pattern", 0, 0));
    EXPECT_FALSE(capture.has_line("not built yet"));

    // OK without a choice stores -1 and the browser keeps what it shows; Cancel stores nothing.
    adv("chair", [](HWND dialog) { press(dialog, IDOK); });
    EXPECT_EQ(-1, get_global_int_value("i_part_search_index", 0, 0));
    EXPECT_EQ("Seating", tree_selection());
    EXPECT_EQ(3, selected_row());
    // 7 is a value that neither OK nor a missing choice would give here, so finding it again shows
    // that Cancel wrote nothing, even after a line was chosen.
    set_global_int_value("i_part_search_index", 7, 0);
    adv("chair", [](HWND dialog) { choose(dialog, "C-1001 - Chair old"); });
    EXPECT_EQ(7, get_global_int_value("i_part_search_index", 0, 0));
    EXPECT_EQ("Seating", tree_selection());
}

TEST_F(part_search_test, a_vanished_match_is_found_by_its_shortened_part_number_or_traced) {
    // Removes the part from the categories but not from the dialog's matches, so the chosen line
    // still names a part the browser can no longer find.
    auto drop = [](const std::string& part_number) {
        for (auto& item : component_data().libtree_data.libtree_items)
            std::erase_if(item.parts, [&](const cl_component_libtree_part& p) { return p.part_number == part_number; });
    };
    // The list was rebuilt while the dialog was open: the long knob is gone, the short one is found.
    adv("knob long", [&](HWND dialog) {
        choose(dialog, "K-20-3 - Knob long");
        drop("K-20-3");
        press(dialog, IDOK);
    });
    // "K-20-3" has two '-' and is shortened to "K-20", which is an exact part number in
    // "Hardware". The browser goes there, although the lost part was in "Seating".
    EXPECT_EQ("Hardware", tree_selection());
    EXPECT_EQ(0, selected_row());
    EXPECT_EQ("K-20 - Knob", browser->selection_key);

    adv("knob", [&](HWND dialog) {
        choose(dialog, "K-20 - Knob");
        drop("K-20");
        press(dialog, IDOK);
    });
    // "K-20" has a single '-' and is not shortened, and "K-20-3" was removed in the first half, so
    // nothing can match. The failure is traced with index -1 and the tree stays where it was.
    EXPECT_TRUE(capture.has_line("tree_index not in TOC -1"));
    EXPECT_EQ("Hardware", tree_selection());
}

TEST_F(part_search_test, the_dialog_comes_back_where_it_was_and_never_narrower) {
    RECT first{};
    adv("chair", [&](HWND dialog) { ::GetWindowRect(dialog, &first); });
    // A stored left of 0 and a smaller width leave the template's place and size.
    set_global_int_value("i_comm_part_width", 20, 0);
    RECT second{};
    adv("chair", [&](HWND dialog) { ::GetWindowRect(dialog, &second); });
    EXPECT_EQ(first.left, second.left);
    EXPECT_EQ(first.top, second.top);
    EXPECT_EQ(first.right - first.left, second.right - second.left);

    set_global_int_value("i_comm_part_left", 150, 0);
    set_global_int_value("i_comm_part_top", 60, 0);
    // A stored width larger than the template's is used, while 20 was ignored above. The height is
    // not stored at all and is expected to stay the template's.
    set_global_int_value("i_comm_part_width", first.right - first.left + 80, 0);
    adv("chair", [&](HWND dialog) {
        RECT r{};
        ::GetWindowRect(dialog, &r);
        EXPECT_EQ(150, r.left);
        EXPECT_EQ(60, r.top);
        EXPECT_EQ(first.right - first.left + 80, r.right - r.left);
        EXPECT_EQ(first.bottom - first.top, r.bottom - r.top);
        ::MoveWindow(dialog, 170, 90, r.right - r.left, r.bottom - r.top, TRUE);
        // OK is pressed without a choice: the dialog's place is stored all the same, as the
        // position it was moved to shortly before, 170 and 90, with the wider width.
        press(dialog, IDOK);
    });
    EXPECT_EQ(170, get_global_int_value("i_comm_part_left", 0, 0));
    EXPECT_EQ(90, get_global_int_value("i_comm_part_top", 0, 0));
    EXPECT_EQ(first.right - first.left + 80, get_global_int_value("i_comm_part_width", 0, 0));
}

}  // namespace
}  // namespace zln
