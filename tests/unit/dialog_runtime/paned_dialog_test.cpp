// Paned dialogs (heights from the pane markers, the tabbed pane's stored heights, the lower controls of a
// page shown or hidden in window order) and the product tab sets over the edition globals.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "described_dialog_fixture.h"
#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/tabs/paned_dialog.h"

namespace zln {
namespace {

// Edges are compared in screen coordinates throughout these tests, so the position of a control
// can be subtracted from that of its dialog without converting either.
RECT screen_rect(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

int height_of(HWND window) {
    RECT r = screen_rect(window);
    return r.bottom - r.top;
}

// Moves a control so that its bottom edge lies that many pixels below the dialog's top window edge.
void put_bottom_at(cl_dynamic_dialog* dialog, cl_dialog_item* control, int below_top) {
    // MoveWindow places a child in client coordinates of its parent, while the wanted distance
    // counts from the outer window edge, title bar included. The target is therefore built on the
    // screen and then converted. With the window top at 100 and a distance of 150, the bottom edge
    // goes to screen row 250, and the control's own height is subtracted to get its top.
    RECT window = screen_rect(dialog->m_hWnd), r = screen_rect(control->m_hWnd);
    POINT bottom{r.left, window.top + below_top};
    ::ScreenToClient(dialog->m_hWnd, &bottom);
    int height = r.bottom - r.top;
    ::MoveWindow(control->m_hWnd, bottom.x, bottom.y - height, r.right - r.left, height, TRUE);
}

using paned_test = described_dialog_test;

// The pane height is the distance from the window top to the bottom of the active marker plus 16
// pixels: "pane_split" at 150 gives 166 when collapsed, "pane_bottom" at 400 gives 416 when
// expanded. Both markers are moved to round positions after opening, so the expected numbers do
// not depend on how the dialog units map to pixels.
TEST_F(paned_test, a_dialog_without_tabs_takes_its_heights_from_its_markers_and_moves_its_ok_button) {
    auto dialog = make_dialog("tplan_pane");
    dialog->root_item.attributes.pane_dialog_global = "btplan_pane_open";
    auto* split = add(*dialog, 18, "pane_split", {5, 5, 60, 15}, "split");
    auto* bottom = add(*dialog, 18, "pane_bottom", {5, 20, 60, 30}, "bottom");
    auto* ok = add(*dialog, 13, "OK_MOVEABLE", {80, 35, 130, 47}, "OK");
    cl_dynamic_dialog* d = open(std::move(dialog));
    put_bottom_at(d, split, 150);
    put_bottom_at(d, bottom, 400);
    const int ok_height = height_of(ok->m_hWnd);
    // Collapsed comes twice so that shrinking again after an expansion is covered as well as the
    // first layout. The OK button has to travel down and back up.
    for (bool expanded : {false, true, false}) {
        // The dialog knows its global only by the name in pane_dialog_global. Setting the value
        // does not move anything here until show_paned_dlg is called.
        global_variables().set_global_bool("btplan_pane_open", expanded, 0);
        show_paned_dlg(d, true);
        EXPECT_EQ(expanded ? 416 : 166, height_of(d->m_hWnd));
        // The button keeps 14 pixels between its bottom edge and that of the window in both
        // states, so at a height of 416 it ends 402 pixels below the window top.
        EXPECT_EQ(screen_rect(d->m_hWnd).bottom - 14, screen_rect(ok->m_hWnd).bottom);
        EXPECT_EQ(ok_height, height_of(ok->m_hWnd));
        // The bitmap belongs to the test, which must delete it in each pass.
        HBITMAP picture = gfx::render_window_to_bitmap(d->m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, std::string("tests/unit/dialog_runtime/references/pane_") +
                                                         (expanded ? "expanded.png" : "collapsed.png")));
        ::DeleteObject(picture);
    }
    // The height fields are filled in for tabbed dialogs; without tabs the markers are measured on
    // each call, and the field stays 0 even after an expansion to 416.
    EXPECT_EQ(0, d->pane_expanded_height) << "no heights are stored without tabs";
    d->OnCancel();
}

// Two separate reasons to give up are tried in turn: first no global is named, then a global is
// named but the "pane_bottom" marker is absent. Each has its own trace text.
TEST_F(paned_test, missing_markers_and_a_missing_global_are_traced_and_change_nothing) {
    auto dialog = make_dialog("tplan_unpaned");
    add(*dialog, 18, "pane_split", {5, 5, 60, 15}, "split");
    cl_dynamic_dialog* d = open(std::move(dialog));
    const int before = height_of(d->m_hWnd);
    show_paned_dlg(d, true);
    EXPECT_TRUE(tree->traces.error_kind("pane_dialog_global not set for dialog: tplan_unpaned") == 4);
    d->root_item.attributes.pane_dialog_global = "btplan_pane_open";
    show_paned_dlg(d, true);
    EXPECT_TRUE(tree->traces.has_line("Cannot resize this pane dialog."));
    // One comparison at the end covers both calls, since the height was taken before the first of
    // them.
    EXPECT_EQ(before, height_of(d->m_hWnd));
    d->OnCancel();
}

TEST_F(paned_test, the_tabbed_pane_starts_at_500_grows_with_a_taller_page_and_falls_back_without_a_bottom) {
    // The pages share this head, fixed_location included, and differ in their content: only page B
    // has a "pane_bottom" marker, below a text tall enough to push it past the default height.
    const std::string page_head = " : dialog { modeless = 1; fixed_location = 1; pane_dialog_global = \"btplan_pane_open\";";
    tree->plain("tplan", "tplan_pane_a.dcl", "tplan_pane_a" + page_head + " text { label = \"A\"; } }\n");
    tree->plain("tplan", "tplan_pane_b.dcl", "tplan_pane_b" + page_head +
                                                 " text { label = \"B\"; height = 40; } text { sid = \"pane_bottom\"; label = \"end\"; } }\n");
    tree->plain("tplan", "tplan_pane_c.dcl", "tplan_pane_c" + page_head + " text { label = \"C\"; } }\n");
    auto dialog = make_dialog("tplan_paned_tabs");
    dialog->root_item.attributes.pane_dialog_global = "btplan_pane_open";
    // This names the control that holds the pages and must match the id of the tab box added next.
    dialog->root_item.attributes.sub_dialog_control = "subdlg";
    auto* box = add<cl_tab_ctrl_box>(*dialog, 22, "subdlg", {5, 5, 190, 110});
    cl_dynamic_dialog* d = open(std::move(dialog));
    for (const char* page : {"tplan_pane_a", "tplan_pane_b", "tplan_pane_c"}) box->add_tab(page, page, "", "");
    // The global has to be set before the first page starts, because starting it already applies a
    // pane height.
    global_variables().set_global_bool("btplan_pane_open", true, 0);

    cl_dialog_command_line start("dc_start_tab");
    cl_dialog_command command(&start, d, box);
    ASSERT_EQ(0, command.run_command());
    // Page A has no bottom marker, so the stored heights are the defaults, 500 expanded and 220
    // collapsed. The global is true, so the window takes the 500.
    EXPECT_EQ(500, d->pane_expanded_height);
    EXPECT_EQ(220, d->pane_collapsed_height);
    EXPECT_EQ(500, height_of(d->m_hWnd));

    box->select_tab(1);
    // The box owns the page; this borrowed pointer is used only before the next tab is selected.
    cl_dynamic_dialog* tall = box->current_sub_dialog.get();
    ASSERT_NE(nullptr, tall);
    // The expected height is measured from the real marker with the same 16 pixel margin as in a
    // dialog without tabs: a marker ending 600 pixels below the outer window top would give 616.
    int expected = screen_rect(tall->get_control("pane_bottom")->m_hWnd).bottom - screen_rect(d->m_hWnd).top + 16;
    // Without this guard a page that fits into 500 pixels would leave the height at its default,
    // and the checks below would not show any growth.
    ASSERT_GT(expected, 500) << "the fixture's page reaches further down";
    EXPECT_EQ(expected, d->pane_expanded_height);
    EXPECT_EQ(expected, height_of(d->m_hWnd));

    box->select_tab(2);
    EXPECT_EQ(500, d->pane_expanded_height) << "a page without a bottom marker sets it back";
    EXPECT_EQ(500, height_of(d->m_hWnd));
    // Selecting a tab applies the pane state again, so the changed global takes effect with the
    // next line and the window drops to the stored 220.
    global_variables().set_global_bool("btplan_pane_open", false, 0);
    box->select_tab(0);
    EXPECT_EQ(220, height_of(d->m_hWnd));
    d->OnCancel();
}

TEST_F(paned_test, the_lower_controls_are_shown_or_hidden_from_the_first_do_hide_item_in_window_order) {
    auto dialog = make_dialog("tplan_holder");
    cl_dynamic_dialog* holder = open(std::move(dialog), {0, 0, 200, 200});
    // The page is a child of the holder, in the way a tab page sits in its box. The holder is made
    // larger than the page so that stretching the page to the parent's height can be seen.
    auto made = make_dialog("tplan_lower", holder);
    made->parent_hwnd = holder->m_hWnd;
    made->root_item.attributes.fixed_location = 1;
    made->root_item.attributes.pane_dialog_global = "btplan_pane_open";
    auto* a = add(*made, 18, "a", {5, 5, 60, 15}, "a");
    auto* b = add(*made, 18, "b", {5, 20, 60, 30}, "b");
    // The do_hide mark is set on "b" alone. "c" carries no mark and is hidden merely because it
    // follows "b".
    b->attributes.do_hide = 1;
    auto* c = add(*made, 18, "c", {5, 35, 60, 45}, "c");
    cl_dynamic_dialog* page = open(std::move(made), {0, 0, 100, 60});
    // IsWindowVisible also demands that the parents are visible, so a true result depends on the
    // page and the holder being shown too.
    auto visible = [](cl_dialog_item* item) { return ::IsWindowVisible(item->m_hWnd) != FALSE; };

    global_variables().set_global_bool("btplan_pane_open", false, 0);
    show_paned_tab_items(page);
    EXPECT_EQ((std::vector<bool>{true, false, false}), (std::vector<bool>{visible(a), visible(b), visible(c)}));
    EXPECT_EQ(height_of(holder->m_hWnd), height_of(page->m_hWnd)) << "stretched to its parent's height";

    global_variables().set_global_bool("btplan_pane_open", true, 0);
    show_paned_tab_items(page);
    // Expanding brings back the marked control and those after it, so the hiding can be undone by
    // the same call.
    EXPECT_EQ((std::vector<bool>{true, true, true}), (std::vector<bool>{visible(a), visible(b), visible(c)}));

    // "a" now comes after "b" among the windows: it is one of the lower controls.
    ::SetWindowPos(a->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    global_variables().set_global_bool("btplan_pane_open", false, 0);
    show_paned_tab_items(page);
    // The windows now stand in the order b, c, a. What counts is this order and not the one in
    // which the items were added, so "a" is hidden this time.
    EXPECT_EQ((std::vector<bool>{false, false, false}), (std::vector<bool>{visible(a), visible(b), visible(c)}));
}

// The edition globals of one case; every other one is false.
struct edition_case {
    // Names of the globals that are switched on for the case.
    std::map<std::string, bool> globals;
    std::map<std::string, bool> labels;  // label: added
};

TEST_F(paned_test, dc_add_tab_follows_the_tab_set_table_and_the_edition_rules) {
    zln_test::environment_override environment;
    // The edition rules also look for an installed program, so the program folder is pointed into
    // the test tree and the result does not depend on the machine.
    environment.set("ZLN_PROGRAM_FILES", tree->tree.folder("program_files"));
    auto dialog = make_dialog("tplan_tabset");
    auto* box = add<cl_tab_ctrl_box>(*dialog, 22, "subdlg", {5, 5, 190, 110});
    cl_dynamic_dialog* d = open(std::move(dialog));
    // Each global that a case below switches on must be listed here, or its true value would leak
    // into the cases after it.
    const char* edition_globals[] = {"blu_lumetra_vyq_mode", "bvyq_is_pennarix", "bvyq_is_acad_oem", "blu_lowend_render_mode",
                                     "blu_load_auto_room_tab", "blu_auto_room_show_all_tabs", "bvyq_is_quarnel",
                                     "bvyq_is_fennow", "blu_is_ovstudio", "blu_show_room_debug_tab"};
    // A label outside the table is added in each case that tries it, while a label in it depends
    // on the edition. "Walls" is refused with all globals off and added with the auto room or
    // pennarix global; "Bgnd" is refused in auto room mode until the show-all global is set as
    // well.
    const std::vector<edition_case> cases = {
        {{}, {{"Tone", false}, {"Not In Table", true}, {"Render", true}, {"Camera", true}, {"Walls", false},
              {"Create_Room", false}, {"Room_Debug", false}, {"Fgnd", true}}},
        {{{"blu_lumetra_vyq_mode", true}}, {{"Tone", false}, {"Not In Table", true}, {"Camera", false}, {"Iray", false},
                                            {"Bgnd", true}, {"Fgnd", true}}},
        {{{"blu_load_auto_room_tab", true}}, {{"Render", true}, {"Create_Room", true}, {"Walls", true},
                                              {"Bgnd", false}, {"Not In Table", true}, {"Tone", false}}},
        {{{"blu_load_auto_room_tab", true}, {"blu_auto_room_show_all_tabs", true}}, {{"Bgnd", true}, {"Walls", true}}},
        {{{"bvyq_is_pennarix", true}}, {{"Create_Room", false}, {"Render", true}, {"Walls", true}, {"Bgnd", false}}},
        {{{"bvyq_is_acad_oem", true}}, {{"Camera", false}, {"Render", true}}},
        {{{"blu_lowend_render_mode", true}}, {{"Fgnd", false}, {"Fog/Haze", false}, {"Lights", false},
                                              {"Render", true}, {"Bgnd", true}, {"HDRi", true}}},
        {{{"bvyq_is_quarnel", true}}, {{"Plants", false}, {"Styles", true}}},
        {{{"blu_is_ovstudio", true}}, {{"Styles", false}, {"Sky", true}}},
        {{{"blu_show_room_debug_tab", true}, {"blu_load_auto_room_tab", true}}, {{"Room_Debug", true}}},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        for (const char* name : edition_globals) global_variables().set_global_bool(name, false, 0);
        for (const auto& [name, value] : cases[n].globals) global_variables().set_global_bool(name, value, 0);
        for (const auto& [label, added] : cases[n].labels) {
            // The command has to clear this global whether or not it adds the tab, so it is set
            // again before each one.
            global_variables().set_global_bool("bcd_is_cindra_batch", true, 0);
            // Tabs pile up in the same box over all cases, so the count is compared with the one
            // just before the command and not with a fixed number.
            const int count = box->get_tab_count();
            cl_dialog_command_line line("dc_add_tab");
            // The parameters are the label, the page name, the image and the name of a number
            // global, which is left empty here.
            for (const std::string& p : {label, std::string("tplan_page"), std::string("image.png"), std::string()})
                line.add_parameter(p, 0);
            cl_dialog_command command(&line, d, box);
            EXPECT_EQ(added ? 1 : 0, command.run_command()) << "case " << n << " " << label;
            EXPECT_EQ(count + (added ? 1 : 0), box->get_tab_count()) << "case " << n << " " << label;
            EXPECT_FALSE(global_variables().get_global_bool("bcd_is_cindra_batch", 0, 0));
        }
    }
    // The map hands out its labels in sorted order, so this first tab is "Camera" from the first
    // case.
    EXPECT_EQ("image.png", box->tabs[0].image);

    // The value of the global named by the fourth parameter is appended to the page name:
    // "tplan_page_" and 7 give "tplan_page_7".
    global_variables().set_global_int("itplan_page_number", 7, 0);
    cl_dialog_command_line numbered("dc_add_tab");
    for (const char* p : {"Numbered", "tplan_page_", "", "itplan_page_number"}) numbered.add_parameter(p, 0);
    cl_dialog_command add_numbered(&numbered, d, box);
    ASSERT_EQ(1, add_numbered.run_command());
    EXPECT_EQ("tplan_page_7", box->tabs.back().name);
    d->OnCancel();
}

TEST_F(paned_test, the_studio_is_shown_only_when_its_program_is_there) {
    zln_test::environment_override environment;
    environment.set("ZLN_PROGRAM_FILES", tree->tree.folder("program_files"));
    global_variables().set_global_bool("blu_lumetra_vyq_mode", true, 0);
    // The absent case must come first, because the file made in the second pass stays in the tree.
    for (bool present : {false, true}) {
        if (present) tree->tree.file("program_files/Vantorel Studio/DuDuzedeZaz.exe");
        global_variables().set_global_bool("blu_show_ovstudio", false, 0);
        // Only the side effect matters here: the call works out blu_show_ovstudio anew, and its
        // own answer for the tab is ignored.
        is_tab_in_edition("Render");
        EXPECT_EQ(present, global_variables().get_global_bool("blu_show_ovstudio", 0, 0));
    }
    // The program file and the lumetra mode remain from the loop, so low-end mode is the one
    // condition that changes.
    global_variables().set_global_bool("blu_lowend_render_mode", true, 0);
    global_variables().set_global_bool("blu_show_ovstudio", false, 0);
    is_tab_in_edition("Render");
    EXPECT_FALSE(global_variables().get_global_bool("blu_show_ovstudio", 0, 0)) << "not in low-end mode";
}

TEST_F(paned_test, the_light_pages_say_when_the_path_tracer_cannot_use_them) {
    auto dialog = make_dialog("lumetra_lights_tab");
    // Both groups start with the label "x", so any expected text must have been written by the
    // update.
    auto* balance = add(*dialog, 18, "light_balance_group", {5, 5, 150, 40}, "x");
    auto* ambient = add(*dialog, 18, "ambient_light_group", {5, 45, 150, 80}, "x");
    cl_dynamic_dialog* d = open(std::move(dialog));
    auto text = [](cl_dialog_item* item) {
        char buffer[128] = {};
        ::GetWindowText(item->m_hWnd, buffer, sizeof buffer);
        return std::string(buffer);
    };
    global_variables().set_global_int("ilu_render_engine", 1, 0);
    update_light_group_labels(d);
    EXPECT_EQ("Light Balance - Not Avail. for Path Tracer engine", text(balance));
    EXPECT_EQ("Ambient Light - Not Applicable for Path Tracer", text(ambient));
    // Switching the engine back shows that the note is taken off again and does not stick to the
    // label.
    global_variables().set_global_int("ilu_render_engine", 0, 0);
    update_light_group_labels(d);
    EXPECT_EQ("Light Balance", text(balance));
    EXPECT_EQ("Ambient Light", text(ambient));
    d->OnCancel();
}

TEST_F(paned_test, the_pane_and_tack_buttons_ask_for_the_images_of_their_globals) {
    auto dialog = make_dialog("tplan_buttons");
    dialog->root_item.attributes.pane_dialog_global = "btplan_pane_open";
    add<cl_image_box>(*dialog, 9, "toggle_pane_size_button", {5, 5, 25, 25});
    add<cl_image_box>(*dialog, 9, "tack_button", {30, 5, 50, 25});
    cl_dynamic_dialog* d = open(std::move(dialog));
    struct row {
        bool pane, tack;
        const char* pane_image;
        const char* tack_image;
    };
    // Each button shows the action or state for its own global: an open pane asks for the image
    // that removes it, a closed one for the image that adds it.
    for (const row& r : {row{false, false, "add_pane.png", "hide.png"}, row{true, true, "remove_pane.png", "tack.png"}}) {
        // Lines from the previous pass are dropped, so a match can only come from the update in
        // this pass.
        tree->traces.lines.clear();
        global_variables().set_global_bool("btplan_pane_open", r.pane, 0);
        // The tack state sits in a fixed global, unlike the pane state, whose global is named by
        // the dialog.
        global_variables().set_global_bool("btack_options_dialog", r.tack, 0);
        update_pane_buttons(d);
        // No such images in the test's application folder: the loader names what it looked for.
        EXPECT_TRUE(tree->traces.has_line(std::string("/comm/images/") + r.pane_image)) << r.pane_image;
        EXPECT_TRUE(tree->traces.has_line(std::string("/comm/images/") + r.tack_image)) << r.tack_image;
    }
    d->OnCancel();
}

}  // namespace
}  // namespace zln
