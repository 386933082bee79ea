// Tabbed dialogs: the wizard driven through its buttons' commands, the tab control box's selection rules
// and sub-dialog offset, pages kept per tabbed dialog, replacing a page, and the Ruby-facing methods.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "described_dialog_fixture.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/common_controls/common_controls.h"
#include "platform/win/core/window_system.h"
#include "png_reference.h"
#include "zln/dialog_language/commands/running_event.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"

namespace zln {
namespace {

// Reads a file below ZLN_SOURCE_DIR in one go. The stream isn't checked, so a path that cannot be
// opened gives an empty string, and the mistake shows up later as a dialog that fails to load.
std::string read_source(const std::string& path) {
    std::ifstream in(std::string(ZLN_SOURCE_DIR) + "/" + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The buffer starts zeroed, so a window without text gives an empty string; text longer than 255
// characters is cut.
std::string window_text(HWND window) {
    char text[256] = {};
    ::GetWindowText(window, text, sizeof text);
    return text;
}

// Before each test the wizard and its three page descriptions are registered from the fixture
// folder. A test may register one of these names again before it opens the wizard, and then sees
// its own version of that page; the tests of the last page and of page replacement depend on this.
class tabbed_test : public described_dialog_test {
protected:
    void SetUp() override {
        described_dialog_test::SetUp();
        for (const char* name : {"tplan_wizard", "tplan_wizpage_a", "tplan_wizpage_b", "tplan_wizpage_c"})
            tree->plain("tplan", std::string(name) + ".dcl", read_source(std::string("tests/fixtures/dialogs/tabs/") + name + ".dcl"));
    }

    // A page description of that name holding one text.
    void page(const std::string& name, const std::string& extra = "") {
        // The part before the first underscore is passed as the first argument: "tplan_p0" goes
        // under "tplan" and "page_3" under "page". The extra text is pasted unchanged into the
        // dialog body, so it must be complete description source with its own braces and
        // semicolons.
        tree->plain(name.substr(0, name.find('_')), name + ".dcl",
                    name + " : dialog { modeless = 1; fixed_location = 1; " + extra + " text { label = \"" + name + "\"; } }\n");
    }

    // Runs the command list of the item as its click would, with the dialog marked as the running event.
    static void press(cl_dynamic_dialog* dialog, const std::string& sid) {
        // Works on the item directly and sends no window message, so a disabled button's commands
        // run too. The fatal assertion leaves this helper but not the test that called it.
        cl_dialog_item* item = dialog->get_control(sid);
        ASSERT_NE(nullptr, item) << sid;
        // The commands may close this very dialog. After they have run, just the global pointer is
        // cleared and the dialog is not touched again. The alive flag keeps whatever value the run
        // left in it, which is why it is set to true afresh on each press.
        running_event_dialog() = dialog;
        running_event_dialog_alive() = true;
        item->command_list(dcl_list::command).run_commands(dialog, item);
        running_event_dialog() = nullptr;
    }

    // Gives null if the control found under "subdlg" is not a tabs box, so callers check the
    // result before relying on it.
    static cl_tabs_box* box_of(cl_dynamic_dialog* dialog) { return dynamic_cast<cl_tabs_box*>(dialog->get_control("subdlg")); }

    // Open pages of that name and the dialogs they belong to.
    static int open_pages(const std::string& name, const cl_dynamic_dialog* parent) {
        int count = 0;
        // Adds one for an entry that matches both the name and the parent window. Visibility is
        // not looked at, so a page hidden by a tab switch still counts; that is how the tests tell
        // a page kept and reused from one loaded a second time.
        for (auto* open : dialog_table().dialogs) count += open->dialog_name == name && open->parent_hwnd == parent->m_hWnd;
        return count;
    }

};

// Walks forward, back and forward again through the three pages. Page objects are compared by
// address to show that a page is kept across switches, and the last press of "next" runs the
// finish commands and closes the wizard.
TEST_F(tabbed_test, the_wizard_steps_through_its_pages_and_finishes_with_ok) {
    // Emptied first so that the "Ada" found later can only come from this run's page switch.
    global_variables().set_global_String("stplan_wizard_name", "", 0);
    cl_dynamic_dialog* wizard = dlg_load_dialog("tplan_wizard", nullptr).dialog;
    ASSERT_NE(nullptr, wizard);
    cl_tabs_box* box = box_of(wizard);
    ASSERT_NE(nullptr, box);
    HWND back = control_of(*wizard, "back"), next = control_of(*wizard, "next");
    // What the wizard should look like on one tab. An empty reference skips the picture
    // comparison.
    struct step {
        int tab;
        bool back_enabled;
        std::string next_text;
        bool next_enabled;
        std::string reference;
    };
    // Checks one tab from several sides: the box's own index, the state of both buttons, and the
    // two globals that must follow the box, one holding the page name and the other the index.
    auto expect_step = [&](const step& s) {
        EXPECT_EQ(s.tab, box->get_current_tab());
        EXPECT_EQ(s.back_enabled, ::IsWindowEnabled(back) != FALSE) << "tab " << s.tab;
        EXPECT_EQ(s.next_text, window_text(next)) << "tab " << s.tab;
        EXPECT_EQ(s.next_enabled, ::IsWindowEnabled(next) != FALSE) << "tab " << s.tab;
        EXPECT_EQ(box->tabs[static_cast<size_t>(s.tab)].name, global_variables().get_global_String("stab_current_tab", 0, 0));
        EXPECT_EQ(s.tab, global_variables().get_global_int("itplan_wizard_tab", 0, 0));
        // The page lies inside the tab control's frame, whose right and bottom edges show round it.
        RECT shown, frame, page;
        ::GetWindowRect(box->m_hWnd, &frame);
        ::GetWindowRect(box->current_sub_dialog->m_hWnd, &page);
        ::SendMessage(box->m_hWnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&frame));
        // The intersection equals the page rectangle exactly when no part of the page sticks out
        // of the tab control's display area. IntersectRect also returns zero for rectangles that
        // don't overlap, which fails the check as well.
        EXPECT_TRUE(::IntersectRect(&shown, page, frame) && ::EqualRect(&shown, &page)) << "tab " << s.tab;
        if (s.reference.empty()) return;
        HBITMAP picture = gfx::render_window_to_bitmap(wizard->m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, "tests/unit/dialog_runtime/references/" + s.reference));
        ::DeleteObject(picture);
    };
    expect_step({0, false, "Next", true, "wizard_first.png"});
    // Kept as a plain pointer to compare with after the round trip; this relies on the box hiding
    // its pages on a switch and not destroying them.
    cl_dynamic_dialog* first = box->current_sub_dialog.get();
    ASSERT_NE(nullptr, first);
    ::SetWindowText(control_of(*first, "name"), "Ada");

    // Back on the first tab has nowhere to go: the index stays 0 and nothing else changes.
    press(wizard, "back");
    expect_step({0, false, "Next", true, ""});
    press(wizard, "next");
    expect_step({1, true, "Next", true, "wizard_second.png"});
    EXPECT_EQ("Ada", global_variables().get_global_String("stplan_wizard_name", 0, 0)) << "stored on the switch";
    EXPECT_FALSE(::IsWindowVisible(first->m_hWnd));
    press(wizard, "next");
    expect_step({2, true, "Finish", true, "wizard_last.png"});

    // Two steps back, from tab 2 over 1 to 0. The typed name is still in the edit control because
    // the same window is shown again.
    press(wizard, "back");
    press(wizard, "back");
    EXPECT_EQ(first, box->current_sub_dialog.get()) << "the same page object again";
    EXPECT_EQ("Ada", window_text(control_of(*first, "name")));
    EXPECT_EQ(1, open_pages("tplan_wizpage_a", wizard));

    press(wizard, "next");
    press(wizard, "next");
    // Reaching the last page again must not run the finish commands; they belong to the next
    // press.
    EXPECT_TRUE(recorded().empty());
    // Taken before the press because the wizard is destroyed during it. Afterwards the test reads
    // this flag and no longer uses the wizard pointer.
    auto alive = wizard->lifetime();
    press(wizard, "next");
    EXPECT_EQ(std::vector<std::string>{"next:finished"}, recorded());
    // With tab 2 of 3 current there is no further page, and "command: 1" goes with a last page
    // that has finish commands. The next test expects 0 in the same place.
    EXPECT_TRUE(tree->traces.has_line("index: 2 size: 3 command: 1"));
    EXPECT_FALSE(*alive) << "the wizard closed";
    EXPECT_TRUE(dialog_table().dialogs.empty()) << "its pages went with it";
}

// The last page is registered again without commands before the wizard loads. "next" then keeps
// its ordinary label, is disabled, and leaves the wizard open when its commands are run.
TEST_F(tabbed_test, a_last_page_without_finish_commands_keeps_next_disabled_and_stays) {
    page("tplan_wizpage_c");
    cl_dynamic_dialog* wizard = dlg_load_dialog("tplan_wizard", nullptr).dialog;
    ASSERT_NE(nullptr, wizard);
    cl_tabs_box* box = box_of(wizard);
    box->select_tab(2);
    HWND next = control_of(*wizard, "next");
    EXPECT_EQ("Next", window_text(next));
    EXPECT_FALSE(::IsWindowEnabled(next));
    // The press goes round the disabled state of the button, so this shows that the command list
    // itself neither moves on nor closes the wizard.
    press(wizard, "next");
    EXPECT_EQ(2, box->get_current_tab());
    EXPECT_TRUE(tree->traces.has_line("index: 2 size: 3 command: 0"));
    EXPECT_NE(nullptr, find_open_dialog("tplan_wizard"));
}

// Covers select_tab's special indexes and its clamping, with the page name, label and global
// checked after each move.
TEST_F(tabbed_test, select_tab_clamps_and_steps_on_five_tabs) {
    for (int i = 0; i < 5; ++i) page("tplan_p" + std::to_string(i));
    auto dialog = make_dialog("tplan_five");
    // Names the control that holds the sub-dialogs; it matches the sid given to the box on the
    // next line.
    dialog->root_item.attributes.sub_dialog_control = "subdlg";
    auto* box = add<cl_tab_ctrl_box>(*dialog, 22, "subdlg", {5, 5, 190, 110});
    box->attributes.global = "itplan_five_tab";
    cl_dynamic_dialog* d = open(std::move(dialog));
    // With no tab there is no tab height to add, so the offset is just these small fixed
    // distances.
    EXPECT_EQ(2, box->sub_dialog_x);
    EXPECT_EQ(3, box->sub_dialog_y) << "no tab yet: an empty tab rectangle";
    EXPECT_FALSE(box->tab_ctrl.GetStyle() & 0x200) << "the bit is dropped from the style";
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(box->add_tab("Tab " + std::to_string(i), "tplan_p" + std::to_string(i), "", "tplan_five"));
    struct step {
        int from, index, expected;
    };
    // Each row is start, requested index, expected index. -1 means one tab forward and -2 one
    // back, both stopping at the ends: from 1, -1 gives 2; from 4 it stays 4; from 0, -2 stays 0.
    // An index past the end becomes the last, 99 giving 4, and another negative number such as -7
    // gives 0.
    for (const step& s : {step{0, 99, 4}, step{4, -1, 4}, step{0, -2, 0}, step{1, -1, 2}, step{3, -2, 2}, step{2, -7, 0}}) {
        // Puts the box on the row's starting tab, so a row doesn't depend on where the previous
        // one ended.
        box->set_current_tab(s.from);
        box->select_tab(s.index);
        EXPECT_EQ(s.expected, box->get_current_tab()) << s.from << " " << s.index;
        EXPECT_EQ(s.expected, global_variables().get_global_int("itplan_five_tab", 0, 0));
        ASSERT_NE(nullptr, box->current_sub_dialog.get());
        EXPECT_EQ("tplan_p" + std::to_string(s.expected), box->current_sub_dialog->dialog_name);
        EXPECT_EQ("Tab " + std::to_string(s.expected), box->get_current_tab_label());
    }
    // The last row left tab 0 current, so this deletes the selected tab. The others move down by
    // one and tplan_p1 becomes entry 0.
    EXPECT_TRUE(box->delete_tab(0));
    EXPECT_EQ(4, box->get_tab_count());
    EXPECT_EQ("tplan_p1", box->tabs[0].name);
    d->OnCancel();
}

// Asking an empty box for its current tab throws. Inside a command list the same situation must
// end the list with -1 and let no exception out.
TEST_F(tabbed_test, an_empty_box_refuses_to_show_a_tab_and_the_runner_stops) {
    auto dialog = make_dialog("tplan_empty");
    auto* box = add<cl_tab_ctrl_box>(*dialog, 22, "subdlg", {5, 5, 190, 110});
    cl_dynamic_dialog* d = open(std::move(dialog));
    EXPECT_THROW(box->show_selected_tab(), std::invalid_argument);
    EXPECT_THROW(box->get_current_tab_name(), std::invalid_argument);
    auto line = std::make_unique<cl_dialog_command_line>("dc_do_tab");
    box->command_list(dcl_list::command).add_line(std::move(line));
    // Placed after the failing command as a witness: if the list went on, "after" would be
    // recorded.
    note(*box, dcl_list::command, "after");
    EXPECT_EQ(-1, box->command_list(dcl_list::command).run_commands(d, box));
    EXPECT_TRUE(recorded().empty());
    d->OnCancel();
}

// The box itself answers a click by storing the index. Changing the page is left to its command
// list, so without a command the old page stays visible.
TEST_F(tabbed_test, a_click_on_a_tab_stores_the_index_and_runs_the_command_but_switches_no_page) {
    page("tplan_p0");
    page("tplan_p1");
    auto dialog = make_dialog("tplan_click");
    dialog->root_item.attributes.sub_dialog_control = "subdlg";
    auto* box = add<cl_tab_ctrl_box>(*dialog, 22, "subdlg", {5, 5, 190, 110});
    box->attributes.global = "itplan_click_tab";
    cl_dynamic_dialog* d = open(std::move(dialog));
    box->add_tab("Zero", "tplan_p0", "", "");
    box->add_tab("One", "tplan_p1", "", "");
    box->select_tab(0);
    cl_dynamic_dialog* zero = box->current_sub_dialog.get();

    // Goes through the window system as a user's click does, unlike press(), which runs the
    // command list directly. The loop performs queued actions one by one and pumps messages after
    // each until none are left.
    win::queue_choose_tab(win::window_with_sid("subdlg", d->m_hWnd), 1);
    while (win::perform_next_action()) win::pump_pending_messages();
    EXPECT_EQ(1, global_variables().get_global_int("itplan_click_tab", 0, 0));
    EXPECT_EQ(zero, box->current_sub_dialog.get()) << "no command: the old page stays";
    EXPECT_TRUE(::IsWindowVisible(zero->m_hWnd));

    // Added only now, so the first click ran with an empty list. The second click chooses tab 0
    // because tab 1 is the selected one by then.
    note(*box, dcl_list::command, "clicked");
    win::queue_choose_tab(win::window_with_sid("subdlg", d->m_hWnd), 0);
    while (win::perform_next_action()) win::pump_pending_messages();
    EXPECT_EQ(std::vector<std::string>{"subdlg:clicked"}, recorded());
    EXPECT_EQ(0, global_variables().get_global_int("itplan_click_tab", 0, 0));
    d->OnCancel();
}

// Pages are looked up by name within their own wizard. Two wizards with the same page names must
// not show, hide or close each other's pages.
TEST_F(tabbed_test, two_wizards_keep_their_own_pages_and_a_page_closed_by_hand_is_loaded_again) {
    cl_dynamic_dialog* one = dlg_load_dialog_ex("tplan_wizard", nullptr, "", 0, 0, false).dialog;
    ASSERT_NE(nullptr, one);
    // A second one of the same name: opened under the first, as a dialog that opens another does.
    cl_dynamic_dialog* two = dlg_load_dialog_ex("tplan_wizard", one, "", 0, 0, false).dialog;
    ASSERT_NE(nullptr, two);
    ASSERT_NE(one, two);
    cl_dynamic_dialog* page_one = box_of(one)->current_sub_dialog.get();
    cl_dynamic_dialog* page_two = box_of(two)->current_sub_dialog.get();
    ASSERT_NE(nullptr, page_one);
    ASSERT_NE(nullptr, page_two);
    EXPECT_NE(page_one, page_two);
    // Hides the second wizard's first page. It stays open, so the counts below still find one page
    // of that name under each wizard.
    box_of(two)->select_tab(1);
    EXPECT_TRUE(::IsWindowVisible(page_one->m_hWnd)) << "the other wizard's page of that name stays shown";
    EXPECT_EQ(1, open_pages("tplan_wizpage_a", one));
    EXPECT_EQ(1, open_pages("tplan_wizpage_a", two));

    // The holder turns false when its dialog closes, so it can be tested without following a
    // pointer that may be gone.
    cl_dialog_holder kept(page_one);
    two->OnCancel();
    EXPECT_TRUE(kept) << "closing one wizard leaves the other's pages open";
    // Only the second wizard had moved on to this page, so finding none open proves that its pages
    // were closed along with it.
    EXPECT_EQ(nullptr, find_open_dialog("tplan_wizpage_b"));

    page_one->OnCancel();  // closed by hand
    // Closing a page by hand must empty the box's reference; otherwise the next selection would
    // work with a destroyed dialog.
    EXPECT_EQ(nullptr, box_of(one)->current_sub_dialog.get());
    // Tab 0 is already the current index, yet selecting it must load a new page because the old
    // one is gone.
    box_of(one)->select_tab(0);
    cl_dynamic_dialog* again = box_of(one)->current_sub_dialog.get();
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(::IsWindowVisible(again->m_hWnd));
    EXPECT_EQ(1, open_pages("tplan_wizpage_a", one));
}

// The new page's name is the stem followed by the number in the global: "page_" and 3 give
// "page_3". The page that holds the button is itself the one being replaced.
TEST_F(tabbed_test, replacing_the_tab_dialog_loads_the_stem_and_the_global_number) {
    page("page_3", "init_command { dc_t_note(\"loaded\", \"0\"); }");
    // Takes the place of the fixture's second page, so the button that does the replacing sits on
    // the page that will go away.
    tree->plain("tplan", "tplan_wizpage_b.dcl", R"(tplan_wizpage_b : dialog { modeless = 1; fixed_location = 1;
    push_button { sid = "swap"; label = "Swap"; command { dc_replace_tab_dialog("page_", "itplan_page_number"); } }
}
)");
    global_variables().set_global_int("itplan_page_number", 3, 0);
    cl_dynamic_dialog* wizard = dlg_load_dialog("tplan_wizard", nullptr).dialog;
    ASSERT_NE(nullptr, wizard);
    cl_tabs_box* box = box_of(wizard);
    box->select_tab(1);
    cl_dialog_holder old(box->current_sub_dialog.get());
    // The pointer is valid on entry, but the page is closed while its own command list runs.
    press(old.get(), "swap");
    EXPECT_FALSE(old) << "the replaced page is closed";
    ASSERT_NE(nullptr, box->current_sub_dialog.get());
    EXPECT_EQ("page_3", box->current_sub_dialog->dialog_name);
    // The tab's entry takes the new name as well, so the tab and the page shown in it stay in
    // agreement.
    EXPECT_EQ("page_3", box->tabs[1].name);
    // One record means the new page's init commands ran once. Only the ending is compared, which
    // leaves open which item recorded it.
    ASSERT_EQ(1u, recorded().size());
    EXPECT_TRUE(recorded()[0].ends_with(":loaded"));
}

// Here the replacing command has a second one behind it. The runner must see that the page has
// closed and return -1 before it reaches the second command.
TEST_F(tabbed_test, a_list_whose_command_closes_its_own_page_stops_there_outside_a_click) {
    page("page_3");
    tree->plain("tplan", "tplan_wizpage_b.dcl", R"(tplan_wizpage_b : dialog { modeless = 1; fixed_location = 1;
    push_button { sid = "swap"; label = "Swap";
        command { dc_replace_tab_dialog("page_", "itplan_page_number"); dc_t_note("after", "0"); } }
}
)");
    global_variables().set_global_int("itplan_page_number", 3, 0);
    cl_dynamic_dialog* wizard = dlg_load_dialog("tplan_wizard", nullptr).dialog;
    ASSERT_NE(nullptr, wizard);
    cl_tabs_box* box = box_of(wizard);
    box->select_tab(1);
    cl_dialog_holder old(box->current_sub_dialog.get());
    ASSERT_TRUE(old);
    // No click marks the page as the running event here: the list must still notice that its page is gone.
    cl_dialog_item* swap = old->get_control("swap");
    ASSERT_NE(nullptr, swap);
    EXPECT_EQ(-1, swap->command_list(dcl_list::command).run_commands(old.get(), swap));
    EXPECT_FALSE(old);
    EXPECT_TRUE(recorded().empty()) << "the line after the closing command did not run";
    ASSERT_NE(nullptr, box->current_sub_dialog.get());
    EXPECT_EQ("page_3", box->current_sub_dialog->dialog_name);
}

// A button_tab_control in a description must produce the same box class and the same Windows
// control class as a plain tab control.
TEST_F(tabbed_test, a_button_tab_control_is_the_same_tab_control_box) {
    page("tplan_p0");
    // The init command adds the tab and starts it, so the page is already shown when loading
    // returns and no select_tab call is needed.
    tree->plain("tplan", "tplan_buttontabs.dcl", R"(tplan_buttontabs : dialog { modeless = 1; sub_dialog_control = "subdlg";
    button_tab_control { sid = "subdlg"; width = 50; height = 10;
        init_command { dc_add_tab("Only", "tplan_p0", ""); dc_start_tab("", ""); } }
}
)");
    cl_dynamic_dialog* d = dlg_load_dialog("tplan_buttontabs", nullptr).dialog;
    ASSERT_NE(nullptr, d);
    auto* box = dynamic_cast<cl_tab_ctrl_box*>(d->get_control("subdlg"));
    ASSERT_NE(nullptr, box);
    char class_name[64] = {};
    ::GetClassName(control_of(*d, "subdlg"), class_name, sizeof class_name);
    EXPECT_STREQ(WC_TABCONTROL, class_name);
    ASSERT_NE(nullptr, box->current_sub_dialog.get());
    EXPECT_EQ("tplan_p0", box->current_sub_dialog->dialog_name);
}

// Drives the box by command objects built by hand, without a button or a command list.
TEST_F(tabbed_test, a_tab_chosen_by_a_global_and_the_page_shown_again) {
    cl_dynamic_dialog* wizard = dlg_load_dialog("tplan_wizard", nullptr).dialog;
    ASSERT_NE(nullptr, wizard);
    global_variables().set_global_int("itplan_go_to", 2, 0);
    cl_dialog_command_line by_global("dc_sel_tab_from_global");
    // Parameters go by position: the global with the index, the sid of the tab control, then the
    // dialog's name.
    for (const char* p : {"itplan_go_to", "subdlg", "tplan_wizard"}) by_global.add_parameter(p, 0);
    cl_dialog_command select(&by_global, wizard, &wizard->root_item);
    EXPECT_EQ(1, select.run_command());
    cl_dynamic_dialog* last = box_of(wizard)->current_sub_dialog.get();
    ASSERT_NE(nullptr, last);
    EXPECT_EQ("tplan_wizpage_c", last->dialog_name);

    // Hidden behind the box's back: the box still has it as its current page, and the update
    // command must make that same window visible again.
    last->ShowWindow(SW_HIDE);
    cl_dialog_command_line update("dc_update_subdlg");
    cl_dialog_command show(&update, wizard, &wizard->root_item);
    EXPECT_EQ(0, show.run_command());
    EXPECT_TRUE(::IsWindowVisible(last->m_hWnd));
}

// A target that can't be found, or is of the wrong kind, makes the command return -1 and leave a
// message with the name it looked for.
TEST_F(tabbed_test, start_and_do_tab_trace_what_they_cannot_find) {
    auto dialog = make_dialog("tplan_plain");
    add(*dialog, 13, "button", {5, 5, 60, 17}, "Go");
    cl_dynamic_dialog* d = open(std::move(dialog));
    struct row {
        const char* command;
        const char* sid;
        const char* dialog;
        const char* trace;
    };
    // The last two rows differ in kind: "nothing" matches no control at all, while "button" exists
    // but is not a tab control.
    for (const row& r : {row{"dc_start_tab", "", "tplan_missing", "Cannot find tab dialog: tplan_missing"},
                         row{"dc_do_tab", "nothing", "", "Cannot find tab control: nothing"},
                         row{"dc_do_tab", "button", "", "control is not a tab control"}}) {
        cl_dialog_command_line line(r.command);
        line.add_parameter(r.sid, 0);
        line.add_parameter(r.dialog, 0);
        cl_dialog_command command(&line, d, d->get_control("button"));
        EXPECT_EQ(-1, command.run_command()) << r.command;
        // The message counts whether it arrives as a trace line or as an error entry of kind 4, so
        // a row doesn't fix which of the two ways is used.
        EXPECT_TRUE(tree->traces.has_line(r.trace) || tree->traces.error_kind(r.trace) == 4) << r.trace;
    }
    d->OnCancel();
}

}  // namespace
}  // namespace zln
