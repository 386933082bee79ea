// The page layout and margin sub-commands on pages made by hand with the page set-up tabs' sids, under the
// recording stand-in for the Create Report dialog: tab switching, margins, the page-size combo box and a
// custom size typed into it, and the preparation of each tab once it is loaded.
#include <string>
#include <vector>

#include "report_setup/report_setup_fixture.h"
#include "zln/dialog_language/items/dcl_value.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

// Drives the page set-up sub-commands and compares the globals they leave with the ordered list of
// calls the report dialog recorded. open_page_with_combo builds a page whose name decides which
// steps a command takes, and stores its combo box in the fixture for typing and selecting. Globals
// persist between commands, so each case first puts them into a known state and empties the
// events. Several expected lists are put together from the shared refresh sequence below.
class page_layout_test : public report_setup_test {
protected:
    // A page of that name under the report dialog with an editable page-size combo box.
    cl_dynamic_dialog* open_page_with_combo(const std::string& name, CWnd* parent) {
        // The combo member always refers to the page opened last. A test that opens several pages
        // must finish typing into one before it opens the next.
        auto d = page(name, parent);
        combo = add(*d, combo_box_type, "page_combo", RECT{4, 20, 120, 80});
        // The lowest two bits of a combo box style select its kind, so both are cleared before 2
        // is set: a plain list with 3 there becomes 2. It has to happen before the page is opened
        // with that style.
        combo->window_style = (combo->window_style & ~0x3u) | 0x2u;  // a drop-down with an edit part
        return open(std::move(d));
    }
    static std::string text_of(const char* global) { return global_variables().get_global_String(global, 0, 0); }
    static int int_of(const char* global) { return global_variables().get_global_int(global, 0, 0); }

    std::vector<std::string> events;
    cl_dialog_item* combo = nullptr;
};

// The calls, in order, that one refresh of the page set-up dialog makes on the report dialog. They
// are expected only while report.page_setup is true.
const std::vector<std::string> refresh_page_setup_events = {"set_dlg_members_from_tplan_globals", "get_page_size",
                                                            "SetMarginText", "show_logo_position"};

TEST_F(page_layout_test, a_typed_size_is_taken_only_within_the_bounds_of_the_units) {
    recording_report_dialog report(events);
    cl_dynamic_dialog* d = open_page_with_combo("tplan_page_setup_tab", &report);
    struct case_row {
        int metric;
        std::string typed;
        bool accepted;
    };
    // The rows close in on the limits. In inches 1 and 100 are refused while 1.1 and 99.9 are
    // taken, so both ends are exclusive there. In metric units 25 and 2500 are refused and 30 x 40
    // is taken. Both numbers must be present and within the limits.
    const case_row cases[] = {
        {0, "8.5 x 11", true},  {0, "8.5x", false},   {0, "x 11", false},    {0, "100 x 50", false},
        {0, "1 x 50", false},   {0, "99.9X1.1", true}, {1, "30 X 40", true},  {1, "25 x 40", false},
        {1, "30 x 2500", false}, {0, "Letter", false},
    };
    for (const auto& c : cases) {
        global_variables().set_global_int("izlreports_page_is_metric", c.metric, 0);
        // Every row starts again from Letter and index 0; otherwise a size accepted in an earlier
        // row would hide whether a refused one changed anything.
        global_variables().set_global_String("tplan_page_size", "Letter", 0);
        global_variables().set_global_int("izlreports_page_size", 0, 0);
        events.clear();
        combo->SetWindowText(c.typed);
        // A refused size is not an error for the event list: the command returns 1 either way, and
        // the typed text is traced before it is judged.
        EXPECT_EQ(1, run_setup(*d, "page_combo_edit_command", "tplan_page_setup_tab")) << c.typed;
        EXPECT_TRUE(traces.has_line("stext: " + c.typed)) << c.typed;
        if (!c.accepted) {
            EXPECT_EQ("Letter", text_of("tplan_page_size")) << c.typed;
            EXPECT_EQ(0, int_of("izlreports_page_size")) << c.typed;
            EXPECT_TRUE(events.empty()) << c.typed;
            continue;
        }
        // Stored as typed, capital X included, and kept by the refill as the custom entry.
        EXPECT_EQ(c.typed, text_of("tplan_page_size"));
        // Index 4 is the custom entry of the page-size list; its text in the value table is
        // whatever was typed.
        EXPECT_EQ(4, int_of("izlreports_page_size")) << c.typed;
        EXPECT_EQ(c.typed, combo->get_value_table_text(4));
        // The dialog is given the new name before the refresh, so the refresh already works with
        // the new size.
        std::vector<std::string> expected = {"set_page_size_name " + c.typed};
        expected.insert(expected.end(), refresh_page_setup_events.begin(), refresh_page_setup_events.end());
        EXPECT_EQ(expected, events);
    }
}

TEST_F(page_layout_test, a_typed_size_is_kept_without_the_page_setup_dialog_and_ignored_on_other_tabs) {
    recording_report_dialog report(events);
    // Only the page set-up dialog is absent here; the report dialog itself is still the parent.
    report.page_setup = false;
    cl_dynamic_dialog* d = open_page_with_combo("tplan_page_layout_tab", &report);
    global_variables().set_global_String("tplan_page_size", "Legal", 0);
    combo->SetWindowText("9 x 12");
    // The size goes into the globals and the list as usual, and just the calls on the report
    // dialog are left out.
    EXPECT_EQ(1, run_setup(*d, "page_combo_edit_command", "tplan_page_layout_tab"));
    EXPECT_EQ("9 x 12", text_of("tplan_page_size"));
    EXPECT_EQ(4, int_of("izlreports_page_size"));
    EXPECT_EQ("9 x 12", combo->get_text_from_combo_box());
    EXPECT_TRUE(events.empty()) << "the report dialog's page-size name waits for its page set-up dialog";

    // The margins and images tabs have the same combo box and the same parent, so the tab's name
    // alone makes the difference. The text 10 x 10 would be within the bounds, and the global
    // still has to stay at 9 x 12.
    for (const char* other : {"tplan_page_margins_tab", "tplan_page_images_tab"}) {
        cl_dynamic_dialog* o = open_page_with_combo(other, &report);
        combo->SetWindowText("10 x 10");
        EXPECT_EQ(1, run_setup(*o, "page_combo_edit_command", other));
        EXPECT_EQ("9 x 12", text_of("tplan_page_size")) << other;
    }
    // Without the report dialog nothing is taken either.
    cl_dynamic_dialog* alone = open_page_with_combo("tplan_page_setup_tab", nullptr);
    // This tab and a size within the bounds were accepted in the test above, so the missing parent
    // is what stops it here.
    combo->SetWindowText("10 x 10");
    EXPECT_EQ(1, run_setup(*alone, "page_combo_edit_command", "tplan_page_setup_tab"));
    EXPECT_EQ("9 x 12", text_of("tplan_page_size"));
}

TEST_F(page_layout_test, the_tab_buttons_switch_tabs_unless_the_tab_asked_for_itself) {
    recording_report_dialog report(events);
    cl_dynamic_dialog* d = open(page("tplan_page_tabs", &report));
    struct case_row {
        const char* subcommand;
        const char* from;
        std::vector<std::string> expected;
    };
    // The number after layout_page_tabs is the tab shown: 0 for layout, 1 for margins and 2 for
    // images. An empty list means the button was pressed on the tab it leads to, so nothing is
    // laid out again.
    const case_row cases[] = {
        {"show_layout_dlg", "tplan_page_tabs", {"layout_page_tabs 0"}},
        {"show_layout_dlg", "tplan_page_layout_tab", {}},
        {"show_layout_dlg", "abc_page_layout_tab", {}},  // the end of the name is enough
        {"show_margins_dlg", "tplan_page_tabs", {"layout_page_tabs 1"}},
        {"show_margins_dlg", "tplan_page_margins_tab", {}},
        {"show_margins_dlg", "abc_page_margins_tab", {"layout_page_tabs 1"}},  // only the whole name
        {"show_images_dlg", "tplan_page_tabs", {"layout_page_tabs 2"}},
        {"show_images_dlg", "tplan_page_images_tab", {}},
        {"show_images_dlg", "abc_page_images_tab", {"layout_page_tabs 2"}},
    };
    for (const auto& c : cases) {
        events.clear();
        EXPECT_EQ(1, run_setup(*d, c.subcommand, c.from)) << c.subcommand << " " << c.from;
        EXPECT_EQ(c.expected, events) << c.subcommand << " " << c.from;
    }
}

TEST_F(page_layout_test, the_margin_buttons_set_all_four_margins_and_redraw_the_page) {
    recording_report_dialog report(events);
    cl_dynamic_dialog* d = open(page("tplan_page_margins_tab", &report));
    const char* margins[] = {"rzlreports_top_margin", "rzlreports_bottom_margin", "rzlreports_left_margin",
                             "rzlreports_right_margin"};
    // The page's toggle buttons and page data off, as the recording dialog starts.
    global_variables().set_global_bool("b3dpdf_no_toggle_buttons", false, 0);
    global_variables().set_global_bool("b3dpdf_include_page_data", false, 0);
    // These three calls come with every margin button, whether or not the page set-up dialog is
    // there; the refresh sequence is added behind them only when it is.
    const std::vector<std::string> members = {"SetMarginText", "set_no_toggle_buttons 0", "set_include_page_data 0"};
    struct case_row {
        const char* subcommand;
        double value;
        bool page_setup;
    };
    for (const auto& c : {case_row{"margins_dlg_defaults", 0.5, true}, case_row{"margins_dlg_clear", 0, true},
                          case_row{"margins_dlg_defaults", 0.5, false}}) {
        // 2.25 differs from both results, 0.5 and 0, so a margin that the command missed would
        // show up.
        for (const char* name : margins) global_variables().set_global_double(name, 2.25, 0);
        report.page_setup = c.page_setup;
        events.clear();
        EXPECT_EQ(1, run_setup(*d, c.subcommand, "tplan_page_margins_tab"));
        // Exact comparison is fine for these doubles, because 0.5 and 0 have exact binary forms.
        for (const char* name : margins) EXPECT_EQ(c.value, global_variables().get_global_double(name, 0, 0)) << name;
        std::vector<std::string> expected = members;
        if (c.page_setup) expected.insert(expected.end(), refresh_page_setup_events.begin(), refresh_page_setup_events.end());
        EXPECT_EQ(expected, events) << c.subcommand << " " << c.page_setup;
    }
    // From the margins tab the refresh is the notice of a typed margin: it is taken into the margins first.
    report.page_setup = true;
    events.clear();
    EXPECT_EQ(1, run_setup(*d, "display_tplan_page", "tplan_page_margins_tab"));
    // A fatal check, since front() on an empty vector is undefined. The indexing from the end
    // below relies on there being at least two events.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ("set_margin_globals_from_dialog_values 0", events.front());
    EXPECT_EQ("show_logo_position", events[events.size() - 2]);
    EXPECT_EQ("refresh_output_choices", events.back());
}

TEST_F(page_layout_test, the_chosen_entry_becomes_the_page_size_only_from_a_list_of_several) {
    cl_dynamic_dialog* d = open_page_with_combo("tplan_page_setup_tab", nullptr);
    global_variables().set_global_String("tplan_page_size", "Legal", 0);
    global_variables().set_global_String("tplan_logo_image_file", "", 0);  // no logo: the page has no logo box
    // init fills the page-size list; without it there would be no entry with value 2 to select.
    EXPECT_EQ(1, run_setup(*d, "init", "tplan_page_setup_tab"));
    combo->select_combo_box_by_value(2);
    // Value 2 is Ledger, and the list has several entries, so the selection replaces Legal.
    EXPECT_EQ(1, run_setup(*d, "get_page_size"));
    EXPECT_EQ("Ledger", text_of("tplan_page_size"));
    combo->select_combo_box_by_text("8.5x");  // typed, no entry selected
    // The text "8.5x" matches no entry. With nothing selected the command leaves the global alone
    // and still returns 1.
    EXPECT_EQ(1, run_setup(*d, "get_page_size"));
    EXPECT_EQ("Ledger", text_of("tplan_page_size"));

    combo->clear_value_table();
    combo->add_value_table_entry(cl_dcl_value("A3", 0));
    combo->update_combo_box();
    combo->select_combo_box_by_value(0);
    // A3 is selected this time, but it is the only entry, and a list of one is not taken as a
    // choice.
    EXPECT_EQ(1, run_setup(*d, "get_page_size"));
    EXPECT_EQ("Ledger", text_of("tplan_page_size"));
}

TEST_F(page_layout_test, init_prepares_each_tab_by_the_end_of_its_name) {
    recording_report_dialog report(events);
    auto tabs = page("tplan_page_tabs", &report);
    std::vector<cl_dialog_item*> radios;
    // The buttons sit side by side, 36 wide and 40 apart: the first spans 4 to 40, the second 44
    // to 80 and the third 84 to 120. Their sids run from radio_tab_1 to radio_tab_3.
    for (int i = 1; i <= 3; ++i)
        radios.push_back(add(*tabs, 14, "radio_tab_" + std::to_string(i), RECT{4 + 40 * (i - 1), 20, 40 * i, 32}, "Tab"));
    cl_dynamic_dialog* t = open(std::move(tabs));
    EXPECT_EQ(1, run_setup(*t, "init", "tplan_page_tabs"));
    // BS_PUSHLIKE makes a radio button look like a push button. It is not set when the items are
    // added here, so it is init that has to add it.
    for (cl_dialog_item* radio : radios) EXPECT_NE(0u, radio->GetStyle() & BS_PUSHLIKE) << radio->attributes.sid;

    // The page-size list on the layout tab and the page set-up tab; converted only when the units change.
    global_variables().set_global_int("izlreports_page_is_metric", 1, 0);
    global_variables().set_global_String("tplan_page_size", "24 x 36", 0);
    cl_dynamic_dialog* layout = open_page_with_combo("tplan_page_layout_tab", &report);
    // The units are metric already, yet init keeps "24 x 36" as it stands and files it as the
    // custom entry, index 4.
    EXPECT_EQ(1, run_setup(*layout, "init", "tplan_page_layout_tab"));
    EXPECT_EQ("24 x 36", text_of("tplan_page_size"));
    EXPECT_EQ(4, int_of("izlreports_page_size"));
    EXPECT_EQ(1, run_setup(*layout, "change_page_units", "tplan_page_layout_tab"));
    // Inches times 25.4 gives millimetres: 24 becomes 609.6 and 36 becomes 914.4. The converted
    // text is written without spaces around the x.
    EXPECT_EQ("609.6x914.4", combo->get_text_from_combo_box());
    EXPECT_EQ("609.6x914.4", text_of("tplan_page_size"));

    // The page set-up tab also runs the logo step, which needs the logo box once there is a logo.
    cl_dynamic_dialog* setup = open_page_with_combo("tplan_page_setup_tab", &report);
    global_variables().set_global_String("tplan_page_size", "Letter", 0);
    global_variables().set_global_String("tplan_logo_image_file", "", 0);
    // An empty logo global lets the logo step pass although this page has no logo box.
    EXPECT_EQ(1, run_setup(*setup, "init", "tplan_page_setup_tab"));
    global_variables().set_global_String("tplan_logo_image_file", "no_logo_image", 0);
    // "no_logo_image" is not empty, so it counts as a logo setting: the step looks for the box,
    // finds none and returns -1.
    EXPECT_EQ(-1, run_setup(*setup, "init", "tplan_page_setup_tab"));
    // Metric units are still on from above, so the combo box shows A4 although Letter was stored
    // as the page size.
    EXPECT_EQ("A4", combo->get_text_from_combo_box());
    EXPECT_FALSE(traces.has_line("not built yet"));
}

}  // namespace
}  // namespace zln
