// The 3D-PDF page button sub-commands on a buttons tab under the stand-in report dialog: scene buttons
// for the model's scenes, URL buttons, reordering, editing and removing with the dialogs answered as a
// user would, the list and every button's globals after each step, a button without a label left out of
// the list but not confused with its neighbours, and the URL buttons moved off the page.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "report_setup/report_setup_fixture.h"
#include "report_setup/user_choice.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/report_docs/report_records.h"

namespace zln {
namespace {


// Works through the page button sub-commands on the product's buttons tab and compares three views
// of the same data: the shared array of buttons, the list window and the globals per button. The
// array is the source; the list is shown from it, and the globals are written along with the list.
// A list entry carries the index of its button as item data, which links a selection back to the
// array. Dialog answers and message box answers must be queued before the sub-command that asks
// for them. The parent dialog records the calls it receives in events.
class page_buttons_test : public report_setup_test {
protected:
    void SetUp() override {
        report_setup_test::SetUp();
        report.emplace(events);
        get_pdf_shared_arrays().buttons.clear();
        get_pdf_shared_arrays().model_pages = {"Front", "Back", "Roof"};
    }
    // The tab's parent is the report, so open dialogs are closed before the report is destroyed.
    // The shared arrays are emptied because they outlive the test.
    void TearDown() override {
        close_open_dialogs_last_first();
        get_pdf_shared_arrays().buttons.clear();
        get_pdf_shared_arrays().model_pages.clear();
        report.reset();
        report_setup_test::TearDown();
    }

    cl_dynamic_dialog& buttons_tab() {
        // The product's own description: its buttons are the ones that run this group.
        cl_dynamic_dialog* tab = dlg_load_dialog_ex("tplan_page_buttons_tab", &*report, "", 0, 0, true).dialog;
        // Throws because gtest's ASSERT macros need a function returning void, and a null tab must
        // not be dereferenced.
        if (!tab) throw std::runtime_error("the buttons tab does not open");
        return *tab;
    }

    static HWND list_of(cl_dynamic_dialog& tab) { return control_of(tab, "button_item_list"); }
    // The list's entries as "label=item data", the selected one marked with "*".
    static std::vector<std::string> entries(cl_dynamic_dialog& tab) {
        HWND list = list_of(tab);
        // LB_GETCURSEL gives -1 without a selection. No index equals that, so no entry gets the
        // star.
        const auto selected = ::SendMessage(list, LB_GETCURSEL, 0, 0);
        std::vector<std::string> shown;
        for (int i = 0; i < ::SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
            // LB_GETTEXT takes no buffer size, so labels used here must stay below 256 characters.
            char text[256] = {};
            ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            // The number is the button's index in the array, not the row. They differ once a
            // button without a label is skipped.
            shown.push_back((i == selected ? "*" : "") + std::string(text) + "=" +
                            std::to_string(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
        }
        return shown;
    }
    // Every button's seven globals as "type|label|data|width|height|x|y", as many as "i3dpdf_buttons".
    static std::vector<std::string> button_globals() {
        auto& g = global_variables();
        std::vector<std::string> rows;
        for (int i = 0; i < g.get_global_int("i3dpdf_buttons", 0, 0); ++i) {
            // These are the names of the globals for button i, through which the values are then
            // read. In the rows, type 1 is a scene button and type 2 a URL button.
            const pdf_button_globals n = get_pdf_button_globals(i);
            rows.push_back(std::to_string(g.get_global_int(n.type, 0, 0)) + "|" + g.get_global_String(n.label, 0, 0) + "|" +
                           g.get_global_String(n.data, 0, 0) + "|" + std::to_string(g.get_global_int(n.width, 0, 0)) +
                           "|" + std::to_string(g.get_global_int(n.height, 0, 0)) + "|" +
                           std::to_string(g.get_global_int(n.x, 0, 0)) + "|" + std::to_string(g.get_global_int(n.y, 0, 0)));
        }
        return rows;
    }
    // Selects by the whole label, so labels must be unique in the list. The message raises no
    // notification; the sub-commands look up the selection when they run.
    static void select(cl_dynamic_dialog& tab, const std::string& label) {
        HWND list = list_of(tab);
        const auto at = ::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(label.c_str()));
        // A failed ASSERT leaves this helper but not the calling test.
        ASSERT_NE(LB_ERR, at) << label;
        ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    // The user's answer to one of the button dialogs: what is typed into its fields, then OK or Cancel.
    static void answer_dialog(const std::string& name, std::map<std::string, std::string> typed, bool ok = true) {
        // The map is captured by value, as the step runs after this function has returned. Fields
        // not in the map keep what the dialog put there.
        queue_step(name, "type", [typed](cl_dynamic_dialog& d) {
            for (const auto& [sid, text] : typed) ::SetWindowText(control_of(d, sid), text.c_str());
        });
        queue_press(name, ok ? "IDOK" : "IDCANCEL");
    }
    // Read from the array, so buttons that the list leaves out appear too.
    static std::vector<std::string> labels() {
        std::vector<std::string> shown;
        for (const cl_pdf_button& b : get_pdf_shared_arrays().buttons) shown.push_back(b.label);
        return shown;
    }
    static std::vector<std::string> message_texts() {
        std::vector<std::string> texts;
        for (const auto& box : boxes()) texts.push_back(box.caption + ": " + box.text);
        return texts;
    }

    // Declared before the report, which keeps a reference to it, so it is destroyed after it.
    std::vector<std::string> events;
    std::optional<recording_report_dialog> report;
};

using rows = std::vector<std::string>;

TEST_F(page_buttons_test, scene_and_url_buttons_are_added_moved_edited_and_removed_with_their_globals) {
    cl_dynamic_dialog& tab = buttons_tab();
    EXPECT_EQ(rows{}, entries(tab));

    // The second run must change nothing: scenes that already have a button do not get another.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(1, run_setup(tab, "add_all_scenes"));
        EXPECT_EQ((rows{"Front=0", "Back=1", "Roof=2"}), entries(tab)) << run;
        EXPECT_EQ((rows{"1|Front|Front|0|0|-1|-1", "1|Back|Back|0|0|-1|-1", "1|Roof|Roof|0|0|-1|-1"}), button_globals());
    }
    EXPECT_TRUE(global_variables().get_global_bool("b3dpdf_show_model_layers", 0, 0));

    answer_dialog("tplan_add_url_button", {{"label", "Help"}, {"url", "https://example.com/help"}});
    EXPECT_EQ(1, run_setup(tab, "add_url_button"));
    // The new button goes to the end and becomes the selected one.
    EXPECT_EQ((rows{"Front=0", "Back=1", "Roof=2", "*Help=3"}), entries(tab));
    EXPECT_EQ(4, global_variables().get_global_int("i3dpdf_buttons", 0, 0));
    EXPECT_EQ("2|Help|https://example.com/help|0|0|-1|-1", button_globals().at(3));
    // The index follows "hgt" directly. The second lookup makes sure that no global with the other
    // spelling has been created.
    EXPECT_NE(nullptr, global_variables().lookup("i3dpdf_button_hgt3"));
    EXPECT_EQ(nullptr, global_variables().lookup("i3dpdf_button_hgt_3"));
    EXPECT_TRUE(test::matches_reference(gfx::render_window_to_bitmap(tab.m_hWnd),
                                        "tests/unit/report_setup/references/page_buttons_tab.png"));

    // A label that a scene button already has is refused; so is a cancelled dialog.
    answer_dialog("tplan_add_url_button", {{"label", "Back"}, {"url", "https://example.com/back"}});
    EXPECT_EQ(0, run_setup(tab, "add_url_button"));
    EXPECT_EQ(rows{"Camnot Add Button: Button already exists with the label: Back"}, message_texts());
    answer_dialog("tplan_add_url_button", {{"label", "More"}, {"url", "https://example.com/more"}}, false);
    EXPECT_EQ(0, run_setup(tab, "add_url_button"));
    // Neither the refused label nor the cancelled dialog has added a button.
    EXPECT_EQ(4u, get_pdf_shared_arrays().buttons.size());

    select(tab, "Help");
    // Help and Roof trade places, so Help goes from 3 to 2. The selection moves with it and the
    // globals are rewritten in the new order.
    EXPECT_EQ(1, run_setup(tab, "button_up"));
    EXPECT_EQ((rows{"Front=0", "Back=1", "*Help=2", "Roof=3"}), entries(tab));
    EXPECT_EQ("2|Help|https://example.com/help|0|0|-1|-1", button_globals().at(2));
    EXPECT_EQ(1, run_setup(tab, "button_dn"));
    EXPECT_EQ(1, run_setup(tab, "button_dn"));  // already last: nothing moves
    EXPECT_EQ((rows{"Front=0", "Back=1", "Roof=2", "*Help=3"}), entries(tab));
    select(tab, "Front");
    EXPECT_EQ(1, run_setup(tab, "button_up"));  // already first
    EXPECT_EQ((rows{"*Front=0", "Back=1", "Roof=2", "Help=3"}), entries(tab));

    select(tab, "Back");
    // The dialog depends on the button's type: a scene button opens this one, a URL button the one
    // answered further down.
    answer_dialog("tplan_edit_scene_button", {{"label", "Rear"}});
    EXPECT_EQ(1, run_setup(tab, "edit_button"));
    EXPECT_EQ((rows{"Front=0", "*Rear=1", "Roof=2", "Help=3"}), entries(tab));
    // Just the label changes. The data still names the scene Back, which is what the button refers
    // to.
    EXPECT_EQ("1|Rear|Back|0|0|-1|-1", button_globals().at(1));
    select(tab, "Help");
    answer_dialog("tplan_edit_url_button", {{"label", "Manual"}, {"url", "https://example.com/manual"}});
    EXPECT_EQ(1, run_setup(tab, "edit_button"));
    EXPECT_EQ("2|Manual|https://example.com/manual|0|0|-1|-1", button_globals().at(3));
    select(tab, "Manual");
    answer_dialog("tplan_edit_url_button", {{"label", "Lost"}}, false);
    // Cancel gives 0, and the typed "Lost" reaches no button.
    EXPECT_EQ(0, run_setup(tab, "edit_button"));
    EXPECT_EQ((rows{"Front", "Rear", "Roof", "Manual"}), labels());

    select(tab, "Roof");
    // The refused label above left a message in the record, which would otherwise be counted with
    // the two below.
    win::clear_message_box_records();
    // One answer serves one message box. Declining keeps the button, and the result is 1 all the
    // same.
    win::queue_answer(win::answer_kind::message_box, IDCANCEL);
    EXPECT_EQ(1, run_setup(tab, "remove_button"));
    EXPECT_EQ(4u, get_pdf_shared_arrays().buttons.size());
    win::queue_answer(win::answer_kind::message_box, IDOK);
    EXPECT_EQ(1, run_setup(tab, "remove_button"));
    EXPECT_EQ((rows{"Remove Button: Click OK to remove button: Roof", "Remove Button: Click OK to remove button: Roof"}),
              message_texts());
    // Manual moves up from 3 to 2, so its item data and its globals are renumbered.
    EXPECT_EQ((rows{"Front=0", "Rear=1", "Manual=2"}), entries(tab));
    EXPECT_EQ((rows{"1|Front|Front|0|0|-1|-1", "1|Rear|Back|0|0|-1|-1", "2|Manual|https://example.com/manual|0|0|-1|-1"}),
              button_globals());
    EXPECT_NE(std::find(events.begin(), events.end(), "set_dlg_members_from_tplan_globals"), events.end())
        << "the page tabs follow the list";

    // Remove All leaves the globals until the list is shown again.
    EXPECT_EQ(1, run_setup(tab, "remove_all_buttons"));
    EXPECT_EQ(rows{}, entries(tab));
    EXPECT_EQ(3, global_variables().get_global_int("i3dpdf_buttons", 0, 0));
    // Showing the list is what writes the globals, which brings the count from 3 down to 0.
    EXPECT_EQ(1, run_setup(tab, "show_buttons_in_list"));
    EXPECT_EQ(0, global_variables().get_global_int("i3dpdf_buttons", 0, 0));
}

TEST_F(page_buttons_test, a_scene_button_is_added_from_the_scene_choice_and_a_second_one_relabels_it) {
    cl_dynamic_dialog& tab = buttons_tab();
    std::vector<std::string> offered;
    std::string label_shown;
    // Chooses a scene, notes what was offered and which label was proposed, types a label if one
    // is given, and returns the sub-command's result.
    const auto add_scene = [&](const std::string& scene, const std::string& label) {
        queue_step("tplan_add_scene_button", "choose " + scene, [&, scene](cl_dynamic_dialog& d) {
            // Emptied first, so that a second call does not add to the first one's list.
            offered.clear();
            for (const auto& entry : d.get_control("tplan_scene_to_add")->value_table) offered.push_back(entry.text);
            HWND combo = control_of(d, "tplan_scene_to_add");
            // Goes through choose_entry because the choice has to run the dialog's own command,
            // which fills in the label read below.
            choose_entry(d, "tplan_scene_to_add",
                         static_cast<int>(::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(scene.c_str()))));
            char text[64] = {};
            ::GetWindowText(control_of(d, "label"), text, sizeof text);
            label_shown = text;
        });
        // An empty label means that nothing is typed. Typing an empty text would wipe out the
        // proposed label.
        answer_dialog("tplan_add_scene_button", label.empty() ? std::map<std::string, std::string>{}
                                                              : std::map<std::string, std::string>{{"label", label}});
        return run_setup(tab, "add_scene_button");
    };
    get_pdf_shared_arrays().model_pages.push_back("   ");
    EXPECT_EQ(1, add_scene("Roof", ""));
    EXPECT_EQ((rows{"", "Front", "Back", "Roof"}), offered) << "blank scene names are left out";
    EXPECT_EQ("Roof", label_shown) << "the chosen scene is offered as the label";
    EXPECT_EQ((rows{"*Roof=0"}), entries(tab));
    EXPECT_EQ(1, add_scene("Roof", "Top view"));
    // Still one button, found again by its scene. There is no star, so relabelling does not select
    // it as adding does.
    EXPECT_EQ((rows{"Top view=0"}), entries(tab));
    EXPECT_EQ((rows{"1|Top view|Roof|0|0|-1|-1"}), button_globals());

    answer_dialog("tplan_add_scene_button", {}, false);
    EXPECT_EQ(0, run_setup(tab, "add_scene_button"));
}

TEST_F(page_buttons_test, a_button_without_a_label_is_not_listed_and_the_chosen_entry_names_its_own_button) {
    // Put straight into the array before the tab opens, since opening it fills the list. The blank
    // label in the middle makes rows and indexes differ: Roof is row 1 but button 2.
    for (const char* label : {"Front", "  ", "Roof"}) {
        cl_pdf_button button;
        button.type = 1;
        button.label = label;
        button.data = label;
        get_pdf_shared_arrays().buttons.push_back(button);
    }
    cl_dynamic_dialog& tab = buttons_tab();
    EXPECT_EQ((rows{"Front=0", "Roof=2"}), entries(tab));
    // Left out of the list, the button still has its globals at its own index.
    EXPECT_EQ("1|  |  |0|0|-1|-1", button_globals().at(1)) << "the label is written untrimmed";

    select(tab, "Roof");
    answer_dialog("tplan_edit_scene_button", {{"label", "Top"}});
    EXPECT_EQ(1, run_setup(tab, "edit_button"));
    // Button 2 was changed. Taking the row as the index would have relabelled the blank one.
    EXPECT_EQ((rows{"Front", "  ", "Top"}), labels());
    EXPECT_EQ((rows{"Front=0", "*Top=2"}), entries(tab));

    EXPECT_EQ(1, run_setup(tab, "button_up"));  // past the unlabelled button, and still chosen
    EXPECT_EQ((rows{"Front", "Top", "  "}), labels());
    // The list looks unchanged apart from the item data, which went from 2 to 1 as the button
    // passed the blank one.
    EXPECT_EQ((rows{"Front=0", "*Top=1"}), entries(tab));

    select(tab, "Top");
    win::queue_answer(win::answer_kind::message_box, IDOK);
    EXPECT_EQ(1, run_setup(tab, "remove_button"));
    // The blank button now follows Top in the array and must survive the removal.
    EXPECT_EQ((rows{"Front", "  "}), labels());
    EXPECT_EQ((rows{"Front=0"}), entries(tab));
}

TEST_F(page_buttons_test, without_a_selected_button_each_operation_says_so_and_goes_on) {
    cl_dynamic_dialog& tab = buttons_tab();
    // Gives the operations buttons to work on but selects none of them.
    EXPECT_EQ(1, run_setup(tab, "add_all_scenes"));
    const std::pair<const char*, const char*> cases[] = {
        {"edit_button", "No Button is selected to edit."},
        {"remove_button", "No Button is selected to remove."},
        {"button_dn", "No Button is selected to move down."},
        {"button_up", "No Button is selected to move up."},
    };
    for (const auto& [name, message] : cases) {
        win::clear_message_box_records();
        EXPECT_EQ(1, run_setup(tab, name)) << name;
        // The message has an empty caption, hence the text starting with a colon.
        EXPECT_EQ(rows{std::string(": ") + message}, message_texts()) << name;
    }
    // Checked after all four operations: none of them touched a button.
    EXPECT_EQ((rows{"Front", "Back", "Roof"}), labels());
}

TEST_F(page_buttons_test, url_buttons_move_off_the_page_once) {
    cl_dynamic_dialog& tab = buttons_tab();
    // Each start value is followed by two calls. 0.25 becomes -0.25 and then stays, so a second
    // call does not bring the buttons back. Negating 0 would move nothing, so it becomes -0.1.
    const std::pair<double, std::vector<double>> cases[] = {{0.25, {-0.25, -0.25}}, {0.0, {-0.1, -0.1}}};
    for (const auto& [start, after] : cases) {
        global_variables().set_global_double("r3dpdf_button_offset", start, 0);
        for (double expected : after) {
            EXPECT_EQ(1, run_setup(tab, "move_url_buttons"));
            EXPECT_DOUBLE_EQ(expected, global_variables().get_global_double("r3dpdf_button_offset", 0, 0)) << start;
        }
    }
    EXPECT_NE(std::find(events.begin(), events.end(), "update_controls"), events.end());
}

TEST_F(page_buttons_test, the_options_dialog_moves_the_url_buttons_off_the_page_and_ok_refreshes_the_page_tabs) {
    cl_dynamic_dialog& tab = buttons_tab();
    global_variables().set_global_double("r3dpdf_button_offset", 0.25, 0);
    queue_step("tplan_page_buttons_options", "look", [](cl_dynamic_dialog& d) {
        EXPECT_TRUE(test::matches_reference(gfx::render_window_to_bitmap(d.m_hWnd),
                                            "tests/unit/report_setup/references/page_buttons_options.png"));
    });
    // The first opening is looked at and then cancelled; a separate answer for the second is
    // queued further down.
    queue_press("tplan_page_buttons_options", "IDCANCEL");
    // Drops what was recorded while the tab opened, so the comparison with an empty list covers
    // the cancelled dialog alone.
    events.clear();
    EXPECT_EQ(1, run_setup(tab, "button_options"));
    EXPECT_EQ(rows{}, events) << "a cancelled dialog refreshes nothing";

    // Pressed inside the options dialog, so the offset changes while it is open, and OK then
    // refreshes the parent.
    queue_press("tplan_page_buttons_options", "move_off_page");
    queue_press("tplan_page_buttons_options", "IDOK");
    EXPECT_EQ(1, run_setup(tab, "button_options"));
    EXPECT_DOUBLE_EQ(-0.25, global_variables().get_global_double("r3dpdf_button_offset", 0, 0));
    EXPECT_NE(std::find(events.begin(), events.end(), "set_dlg_members_from_tplan_globals"), events.end());
}

}  // namespace
}  // namespace zln
