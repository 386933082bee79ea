// The attribute set-up sub-commands in the product's attribute dialog: the type's options and enabled
// controls, the attributes offered in its combo boxes, the calculation editor's Insert, and the Define
// Attributes forwards under any other parent.
#include <gtest/gtest.h>

#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "report_setup/report_setup_fixture.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

// Checks the attribute set-up by running sub-commands inside the edit and add attribute dialogs,
// and on a plain page for the forwards. SetUp adds definitions that differ in type, extension and
// instance setting, so that the filters and the insertion have something to tell apart. The dialog
// tests queue a step that does the checking, then a press that closes the dialog, and open it
// last. The dialogs and the tests share state through the izl_add_attr and szl_add_attr globals.
class attribute_setup_test : public report_setup_test {
protected:
    void SetUp() override {
        report_setup_test::SetUp();
        add_definition("first", "First");
        add_definition("Room", "Room");
        // The one Numeric definition. Insertion puts it into a calculation without quotes, while
        // Room, which has no type set here, is quoted.
        add_definition("Area", "Area").sformat = "Numeric";
        add_definition("$count", "Count");
        add_definition("Wing", "Wing").extend_from = "Room";
        // The one definition added with false as its last argument. The plain combo boxes leave it
        // out, and the instance ones offer it.
        cl_report_field& hidden = add_definition("Tag", "Tag", false);
        hidden.on_instance = true;
        add_definition("Level", "Level").on_instance = true;
        add_definition("edited", "Edited").on_instance = true;
        add_definition("  ", "Blank");
        // Names the attribute being edited, which the combo boxes leave out so that it cannot
        // refer to itself.
        global_variables().set_global_String("szl_add_attr_sname", "edited", 0);
        // Existing text, so that insertion can be seen to append to it.
        global_variables().set_global_String("szl_add_attr_calculation", "x", 0);
    }

    static int number(const char* name) { return global_variables().get_global_int(name, 0, 0); }
    static bool enabled(cl_dynamic_dialog& d, const char* sid) { return ::IsWindowEnabled(control_of(d, sid)) != FALSE; }
    // Returns the texts of the value table and also checks that the window holds the same number,
    // so a table changed without refreshing the combo box is noticed.
    static std::vector<std::string> offered(cl_dynamic_dialog& d, const char* sid) {
        std::vector<std::string> texts;
        for (const auto& entry : d.get_control(sid)->value_table) texts.push_back(entry.text);
        EXPECT_EQ(static_cast<LRESULT>(texts.size()), ::SendMessage(control_of(d, sid), CB_GETCOUNT, 0, 0)) << sid;
        return texts;
    }
    static void choose(cl_dynamic_dialog& d, const char* sid, const std::string& text) {
        HWND combo = control_of(d, sid);
        LRESULT at = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
        // The empty entry comes first in these lists, so it is taken by index and not searched
        // for.
        if (text.empty()) at = 0;
        ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    // Runs the control's command list directly instead of sending a click, which hands its result
    // back to the test.
    static int press(cl_dynamic_dialog& d, const char* sid) {
        cl_dialog_item* item = d.get_control(sid);
        return item->command_list(dcl_list::command).run_commands(&d, item);
    }
};

TEST_F(attribute_setup_test, the_type_sets_alignment_and_decimals_and_enables_its_options) {
    struct case_row {
        int code;
        int decimals, alignment;
        bool multi_line, decimals_box, blank_if_zero, show_total;
    };
    // Each case starts from 5 decimals and alignment 7. Types 1 and 2 keep the 5, type 3 sets 2,
    // types 0 and 4 set -1, and code 9 ends at 0. Type 2 keeps its decimals although the box is
    // disabled.
    const case_row cases[] = {
        {0, -1, 0, true, false, false, false},  {1, 5, 1, false, true, true, true},
        {3, 2, 1, false, true, true, true},     {4, -1, 0, false, false, false, false},
        {9, 0, 0, true, false, false, false},  // outside the coding: Text, keeping 0 decimals
        {2, 5, 1, false, false, true, true},
    };
    queue_step("tplan_edit_attribute", "each type", [&](cl_dynamic_dialog& d) {
        for (const auto& c : cases) {
            // All three are set again for each case, so nothing is left from the one before.
            // Alignment 7 is not among the expected values, which shows that the type wrote it
            // each time.
            global_variables().set_global_int("izl_add_attr_format", c.code, 0);
            global_variables().set_global_int("izl_add_attr_idecimals", 5, 0);
            global_variables().set_global_int("izl_add_attr_just", 7, 0);
            EXPECT_EQ(1, press(d, "format")) << c.code;
            EXPECT_EQ(c.decimals, number("izl_add_attr_idecimals")) << c.code;
            EXPECT_EQ(c.alignment, number("izl_add_attr_just")) << c.code;
            EXPECT_EQ(c.multi_line, enabled(d, "multi_line")) << c.code;
            EXPECT_EQ(c.decimals_box, enabled(d, "decimals")) << c.code;
            EXPECT_EQ(c.blank_if_zero, enabled(d, "blank_if_zero")) << c.code;
            EXPECT_EQ(c.show_total, enabled(d, "show_total")) << c.code;
            if (c.code == 3 || c.code == 0) {
                HBITMAP picture = gfx::render_window_to_bitmap(d.m_hWnd);
                EXPECT_TRUE(test::matches_reference(picture, c.code == 3 ? "tests/unit/report_setup/references/edit_attribute_currency.png"
                                                                         : "tests/unit/report_setup/references/edit_attribute_text.png"));
                ::DeleteObject(picture);
            }
        }
    });
    queue_press("tplan_edit_attribute", "IDCANCEL");
    // The dialog opens with this type. The cases then set their own inside the step queued above.
    global_variables().set_global_int("izl_add_attr_format", 3, 0);
    dlg_load_dialog("tplan_edit_attribute", nullptr);
}

TEST_F(attribute_setup_test, opening_an_attribute_keeps_its_alignment_and_decimals_and_enables_its_types_options) {
    // A stored Numeric attribute, aligned left with 3 decimals, opened and confirmed unchanged.
    global_variables().set_global_int("izl_add_attr_format", 1, 0);
    // Choosing this type sets alignment 1, as the test before shows. Starting from 0 therefore
    // reveals a type change run while opening.
    global_variables().set_global_int("izl_add_attr_just", 0, 0);
    global_variables().set_global_int("izl_add_attr_idecimals", 3, 0);
    // The controls must match the type although its alignment and decimals were not applied:
    // enabling is separate from setting values.
    queue_step("tplan_edit_attribute", "look", [](cl_dynamic_dialog& d) {
        EXPECT_FALSE(enabled(d, "multi_line"));
        EXPECT_TRUE(enabled(d, "decimals"));
        EXPECT_TRUE(enabled(d, "show_total"));
        EXPECT_EQ("3", get_control_text(&d, "decimals"));
        EXPECT_EQ("Left", get_control_text(&d, "just"));
    });
    queue_press("tplan_edit_attribute", "IDOK");
    dlg_load_dialog("tplan_edit_attribute", nullptr);
    // OK writes the dialog's values back, so this covers both loading and storing.
    EXPECT_EQ(0, number("izl_add_attr_just"));
    EXPECT_EQ(3, number("izl_add_attr_idecimals"));

    // A new attribute takes its type's settings as the add dialog opens.
    global_variables().set_global_int("izl_add_attr_format", 4, 0);
    // Type 4 has no decimals, so this 3 must turn into -1.
    global_variables().set_global_int("izl_add_attr_idecimals", 3, 0);
    // Cancelled on purpose: a changed global can then come only from opening the dialog, not from
    // OK.
    queue_press("tplan_add_attribute", "IDCANCEL");
    dlg_load_dialog("tplan_add_attribute", nullptr);
    EXPECT_EQ(-1, number("izl_add_attr_idecimals")) << "the add dialog's type ran enable_controls on init";
}

TEST_F(attribute_setup_test, the_combo_boxes_offer_the_attributes_their_filters_let_through) {
    queue_step("tplan_edit_attribute", "offered", [](cl_dynamic_dialog& d) {
        // Never the first definition, the one being edited, "$count", an extended one or an empty name.
        EXPECT_EQ((std::vector<std::string>{"", "Room", "Area", "Level"}), offered(d, "extend_from"));
        EXPECT_EQ((std::vector<std::string>{"", "Room", "Area", "Level"}), offered(d, "calc_attribute"));
        // The arguments are the dialog, the combo box and the global naming the attribute to leave
        // out. The new list replaces the one already there, so Room and Area disappear.
        EXPECT_EQ(1, run_setup(d, "set_attribute_combo_instance", "%dlg%", "calc_attribute", "szl_add_attr_sname"));
        EXPECT_EQ((std::vector<std::string>{"", "Tag", "Level"}), offered(d, "calc_attribute"));
        EXPECT_EQ(1, run_setup(d, "set_attribute_combo_instance", "%dlg%", "calc_attribute"));
        EXPECT_EQ((std::vector<std::string>{"", "Tag", "Level", "edited"}), offered(d, "calc_attribute"))
            << "without a global nothing is left out";
        // An unknown combo box is passed over and still gives 1.
        EXPECT_EQ(1, run_setup(d, "set_attribute_combo", "%dlg%", "no_such_combo"));
    });
    queue_press("tplan_edit_attribute", "IDCANCEL");
    dlg_load_dialog("tplan_edit_attribute", nullptr);
}

TEST_F(attribute_setup_test, insert_puts_the_chosen_attribute_into_the_calculation) {
    queue_step("tplan_edit_attribute", "insert", [](cl_dynamic_dialog& d) {
        auto calculation = [] { return global_variables().get_global_String("szl_add_attr_calculation", 0, 0); };
        choose(d, "calc_attribute", "Room");
        EXPECT_EQ(1, press(d, "insert_attribute"));
        // The text grows by a space, the quoted name between percent signs and a closing space.
        // The next insertion adds its own leading space, which is why two spaces stand before
        // %Area%.
        EXPECT_EQ("x \"%Room%\" ", calculation());
        choose(d, "calc_attribute", "Area");
        EXPECT_EQ(1, press(d, "insert_attribute"));
        EXPECT_EQ("x \"%Room%\"  %Area% ", calculation());
        // The editor shows the new text at once, not just the global.
        EXPECT_EQ(calculation(), get_control_text(&d, "calculation"));
        choose(d, "calc_attribute", "");
        // The empty entry is refused with -1 and the calculation stays as it was. An unknown
        // control, tried below, gives 1 instead.
        EXPECT_EQ(-1, press(d, "insert_attribute"));
        EXPECT_EQ("x \"%Room%\"  %Area% ", calculation());
        EXPECT_EQ(1, run_setup(d, "add_attribute", "%dlg%", "no_such_control"));
    });
    queue_press("tplan_edit_attribute", "IDCANCEL");
    dlg_load_dialog("tplan_edit_attribute", nullptr);
}

TEST_F(attribute_setup_test, the_define_attributes_forwards_do_nothing_under_another_parent) {
    std::vector<std::string> events;
    // Holds on to the events vector, which is declared first and so outlives it.
    recording_report_dialog report(events);
    // The parent is the recording dialog and not Define Attributes, so the forwards have nothing
    // to pass their work to.
    cl_dynamic_dialog* d = open(page("tplan_attr_ok_buttons", &report));
    for (const char* name : {"on_ok", "on_cancel", "add_new_attribute", "delete_attribute", "edit_attribute"}) {
        EXPECT_EQ(1, run_setup(*d, name)) << name;
    }
    // The page is still open, so on_ok and on_cancel did not close it either.
    EXPECT_TRUE(::IsWindow(d->m_hWnd));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(win::modal_loop_records().empty()) << "no window was opened";
}

}  // namespace
}  // namespace zln
