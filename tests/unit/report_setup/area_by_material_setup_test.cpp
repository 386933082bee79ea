// The area-by-material sub-commands against a model with the materials Wall1 (shown as "Wall 1") and
// Roof: entries added and replaced through the attribute report's Add with the entry dialog answered as a
// user would, a listed entry loaded back, the results without a material or on a cancelled dialog, and
// the entry dialog's material and attribute choices, also on a model without materials.
#include <gtest/gtest.h>

#include <optional>

#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "report_setup/report_setup_fixture.h"
#include "report_setup/user_choice.h"
#include "ruby_code.h"
#include "zln/dialog_language/items/dcl_value.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/report_docs/report_records.h"

namespace zln {
namespace {

// Exercises the area-by-material set-up by two routes and checks the globals, the list and the
// message boxes that result. Some tests open the attribute report, which runs the entry dialog
// from its Add and Edit buttons. The others open a small page and send it single set-up lines. The
// user's steps are queued by dialog name and run while that dialog is open, so they must be queued
// before the call that opens it. SetUp puts the definitions and area globals into a known state,
// and TearDown empties the shared material and entry lists.
class area_by_material_setup_test : public report_setup_test {
protected:
    void SetUp() override {
        report_setup_test::SetUp();
        // The base set-up has to come first. Definitions it may have left are dropped here, so
        // that the combo boxes can be compared with an exact list.
        Tarnplan_Common().report_data.report_fields.remove_all();
        // Two of these must not be offered: "$count" and the blank name. The last test expects the
        // other five, in this order, after an empty entry.
        for (const char* name : {"first", "cost", "$count", "  ", "description", "$name", "$area"}) add_definition(name, name);
        auto& g = global_variables();
        // The marker "not_set" makes the set-up fall back to the last copy of the same field, so
        // szl_area_name_field becomes "$name" and szl_area_value_field becomes "cost".
        for (const char* name : {"szl_area_name_field", "szl_area_desc_field", "szl_area_field_name", "szl_area_value_field"})
            g.set_global_String(name, "not_set", 0);
        // Four different values, so that a field filled from another field's last copy would show.
        const std::pair<const char*, const char*> last_copies[] = {{"szl_last_area_name_field", "$name"},
                                                                   {"szl_last_area_desc_field", "description"},
                                                                   {"szl_last_area_field_name", "$area"},
                                                                   {"szl_last_area_value_field", "cost"}};
        for (const auto& [name, value] : last_copies) g.set_global_String(name, value, 0);
        // -1 stands for no material chosen. With it, post_init leaves the label global as it was.
        g.set_global_int("izl_area_bymatl_matname", -1, 0);
        Tarnplan_Common().area_by_material_list.remove_all();
    }
    // Both lists are reached through shared accessors and would carry their contents into the next
    // test, so they are emptied before the base class tears down.
    void TearDown() override {
        model_material_list().clear();
        Tarnplan_Common().area_by_material_list.remove_all();
        report_setup_test::TearDown();
    }

    // Wall1 gets its own display_name, so the stored name and the shown one differ: combo boxes
    // show "Wall 1" while the globals hold "Wall1". Roof is the same in both, which makes a mix-up
    // visible on Wall1.
    static void add_materials() {
        ruby("m = Sketchup.active_model.materials.add('Wall1'); def m.display_name; 'Wall 1'; end; "
             "Sketchup.active_model.materials.add('Roof')");
    }
    static std::string text(const std::string& name) { return global_variables().get_global_String(name, 0, 0); }
    // Reads the control's value table, not its window, so the texts come in table order.
    static std::vector<std::string> combo_texts(cl_dynamic_dialog& d, const char* sid) {
        std::vector<std::string> texts;
        for (const auto& entry : d.get_control(sid)->value_table) texts.push_back(entry.text);
        return texts;
    }
    // Gives a row as text=value. The value is the entry's place, so the second entry stored ends
    // in "=1".
    static std::vector<std::string> rows(cl_dynamic_dialog& d) {
        std::vector<std::string> texts;
        for (const auto& entry : d.get_control("list_box_2")->value_table)
            texts.push_back(entry.text + "=" + std::to_string(entry.value));
        return texts;
    }
    // Joins the recorded script calls whose name contains "globals" into one string, so a single
    // comparison covers their number and their order.
    static std::vector<std::string> saves_in_order() {
        return {ruby_text("ExtensionScripts.calls.map { |c| c[0].to_s }.grep(/globals/).join(',')")};
    }
    static void clear_calls() { ruby("ExtensionScripts.calls.clear"); }
    // The user's answer to the entry dialog: the material shown by that name (none when null),
    // then label, description, value and the name attribute typed, then OK.
    static void answer_entry(const char* material, const std::string& label, const std::string& description, const char* value) {
        // The step runs after this function has returned, so the captures are copies. For material
        // and value just the pointer is copied: callers must pass text that outlives the dialog,
        // such as a literal.
        queue_step("tplan_area_by_material", "fill in", [=](cl_dynamic_dialog& d) {
            HWND materials = control_of(d, "material");
            // The material is chosen before anything is typed, because choosing it writes its own
            // names into label and description and would overwrite typed text. A null material
            // selects -1, which is no entry.
            choose_entry(d, "material",
                         material ? static_cast<int>(::SendMessage(materials, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                                   reinterpret_cast<LPARAM>(material)))
                                  : -1);
            ::SetWindowText(control_of(d, "label"), label.c_str());
            ::SetWindowText(control_of(d, "description"), description.c_str());
            ::SetWindowText(control_of(d, "value_per_unit"), value);
            // CB_SETCURSEL sends no change notification, so this choice takes effect when OK reads
            // the combo box.
            HWND names = control_of(d, "name_field");
            ::SendMessage(names, CB_SETCURSEL,
                          static_cast<WPARAM>(::SendMessage(names, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                            reinterpret_cast<LPARAM>("cost"))),
                          0);
        });
        queue_press("tplan_area_by_material", "IDOK");
    }
    // The attribute report opened and the steps queued so far run in it; then its list is looked at.
    static std::vector<std::string> attribute_report() {
        // The step fills this vector by reference. That works because dlg_load_dialog comes back
        // after the queued Cancel has closed the report, while the vector still exists.
        std::vector<std::string> shown;
        queue_step("tplan_attribute_report", "look", [&shown](cl_dynamic_dialog& d) { shown = rows(d); });
        // Cancel closes the report without undoing entries added in it, and the tests read their
        // globals afterwards.
        queue_press("tplan_attribute_report", "IDCANCEL");
        dlg_load_dialog("tplan_attribute_report", nullptr);
        return shown;
    }
    // A page with the area list and the entry dialog's controls, run through dc_report_setup lines.
    static cl_dynamic_dialog& area_page() {
        auto d = page("tplan_area_page", nullptr);
        add(*d, 12, "list_box_2", RECT{4, 24, 200, 90});
        // Unsorted, so the materials keep the order in which they were added: 0 is Wall1 and 1 is
        // Roof. Sorting would put Roof first and break the tests that select by index.
        add(*d, combo_box_type, "material", RECT{210, 24, 320, 90})->attributes.nosort = 1;
        int y = 24;
        for (const char* sid : {"name_field", "desc_field", "unit_field", "value_field"}) {
            add(*d, combo_box_type, sid, RECT{330, y, 440, y + 60});
            y += 20;
        }
        return *open(std::move(d), RECT{0, 0, 460, 120});
    }
};

using texts = std::vector<std::string>;

TEST_F(area_by_material_setup_test, add_appends_an_entry_kept_in_the_model_and_the_same_material_replaces_it) {
    add_materials();
    std::vector<std::string> offered, attributes;
    queue_press("tplan_attribute_report", "add");
    // Queued ahead of the answer, so it sees the dialog's starting values before anything is
    // typed.
    queue_step("tplan_area_by_material", "look", [&](cl_dynamic_dialog& d) {
        offered = combo_texts(d, "material");
        attributes = combo_texts(d, "name_field");
        EXPECT_EQ("$name", text("szl_area_name_field")) << "not_set takes the last copy";
        EXPECT_TRUE(test::matches_reference(gfx::render_window_to_bitmap(d.m_hWnd),
                                            "tests/unit/report_setup/references/area_by_material_dialog.png"));
    });
    answer_entry("Wall 1", "Paint", "Walls", "2.5");
    // Empties the call record after the materials are added, so what is compared below comes from
    // the report alone.
    clear_calls();
    // The row is built from the stored name Wall1, not the shown "Wall 1", followed by the label,
    // the quoted description and place 0.
    EXPECT_EQ(texts{"Wall1 - Paint, \"Walls\"=0"}, attribute_report());
    EXPECT_EQ((texts{"Wall 1", "Roof"}), offered);
    ASSERT_FALSE(attributes.empty());
    EXPECT_EQ("", attributes.front());
    EXPECT_EQ(1, std::count(attributes.begin(), attributes.end(), "cost"));
    EXPECT_EQ(0, std::count(attributes.begin(), attributes.end(), "$count"));
    EXPECT_EQ(1, std::count(attributes.begin(), attributes.end(), ""));
    // One entry gives one pair of calls, the question whether saving is allowed and then the save.
    // A second save would lengthen the string.
    EXPECT_EQ(texts{"rb_ok_to_save_globals,rb_save_globals_to_sketchup_model"}, saves_in_order());

    auto& g = global_variables();
    EXPECT_EQ(1, g.get_global_int("itplan_area_matls", 0, 0));
    // Yields the names of the globals for place 0, not their values. The names depend on the
    // place, so they still serve after the entry has been replaced.
    const area_material_globals names = get_area_material_globals(0);
    EXPECT_EQ("Wall1", text(names.material));
    EXPECT_EQ("Paint", text(names.material_name));
    EXPECT_EQ("Walls", text(names.material_desc));
    EXPECT_DOUBLE_EQ(2.5, g.get_global_double(names.value_per_unit, 0, 0));
    EXPECT_EQ("cost", text(names.name_field));
    // The answer did not touch this field, so it holds what came from the last copy, while the
    // name field holds the "cost" that was chosen.
    EXPECT_EQ("description", text(names.desc_field));
    // Storing an entry renews the last copy, here from "$name" to "cost", and the next "not_set"
    // would take that.
    EXPECT_EQ("cost", text("szl_last_area_name_field"));
    // Also covers the globals whose values are not read above: mode, value_field and field_name.
    for (const std::string* name : {&names.material, &names.material_name, &names.material_desc, &names.value_per_unit,
                                    &names.mode, &names.name_field, &names.desc_field, &names.value_field, &names.field_name})
        EXPECT_EQ(3, g.get_global_save_type(*name)) << *name;

    // Roof is new; Wall1 again is replaced where it stands.
    queue_press("tplan_attribute_report", "add");
    answer_entry("Roof", "Tiles", "Roof area", "4");
    // Both Adds run in the same opening of the report. Entries are matched by material, so Wall1
    // keeps place 0, Roof takes place 1, and three Adds leave a count of 2.
    queue_press("tplan_attribute_report", "add");
    answer_entry("Wall 1", "Coat", "Walls again", "3");
    EXPECT_EQ((texts{"Wall1 - Coat, \"Walls again\"=0", "Roof - Tiles, \"Roof area\"=1"}), attribute_report());
    EXPECT_EQ(2, g.get_global_int("itplan_area_matls", 0, 0));
    EXPECT_EQ("Coat", text(names.material_name));
    EXPECT_EQ("Roof", text(get_area_material_globals(1).material));
}

TEST_F(area_by_material_setup_test, a_listed_entry_is_loaded_for_editing_and_stored_back_in_place) {
    add_materials();
    queue_press("tplan_attribute_report", "add");
    answer_entry("Roof", "Tiles", "Roof area", "4");
    attribute_report();
    // Emptied so that the "Roof" seen later must come from loading the entry, not from the Add
    // before it.
    global_variables().set_global_String("szl_add_matl_sname", "", 0);

    bool edit_enabled = false;
    // Edit works on the chosen row, so this step must come before the press of "edit". The
    // button's state is noted here and checked once the report has closed.
    queue_step("tplan_attribute_report", "choose the entry", [&](cl_dynamic_dialog& d) {
        choose_entry(d, "list_box_2", 0);
        edit_enabled = ::IsWindowEnabled(control_of(d, "edit")) != FALSE;
    });
    std::string label_shown;
    queue_press("tplan_attribute_report", "edit");
    queue_step("tplan_area_by_material", "look", [&](cl_dynamic_dialog& d) {
        char shown[64] = {};
        ::GetWindowText(control_of(d, "description"), shown, sizeof shown);
        label_shown = shown;
    });
    // OK with nothing typed: the stored "Tiles" and "Roof area" give way to the material's own
    // names.
    queue_press("tplan_area_by_material", "IDOK");
    // The entry dialog offers the chosen material's names as label and description.
    EXPECT_EQ(texts{"Roof - Roof, \"Roof\"=0"}, attribute_report());
    EXPECT_TRUE(edit_enabled);
    // This is the place in the material list, where Roof comes second, and not the entry's place
    // in the area list, which is 0.
    EXPECT_EQ(1, global_variables().get_global_int("izl_area_bymatl_matname", 0, 0));
    EXPECT_EQ("Roof", label_shown);
    // Still one entry, since editing writes back to the same place.
    EXPECT_EQ(1, global_variables().get_global_int("itplan_area_matls", 0, 0));
}

TEST_F(area_by_material_setup_test, without_a_material_or_on_cancel_nothing_is_stored) {
    add_materials();
    // An entry that can be chosen but has no name to store, needed for the last case.
    ruby("Sketchup.active_model.materials.add('')");
    cl_dynamic_dialog& d = area_page();
    struct case_row {
        const char* what;
        const char* material;  // the name chosen in the entry dialog; null none, "odd" an odd value of its global
        bool ok;
        // What the sub-command returns: 0 after Cancel, -1 when OK finds no usable material.
        int result;
        // Null expects no message box at all. Of the three refusals, just the unnamed material is
        // reported to the user.
        const char* message;
    };
    const case_row cases[] = {
        {"cancelled", "Roof", false, 0, nullptr},
        {"none chosen", nullptr, true, -1, nullptr},
        {"odd negative", "odd", true, -1, nullptr},
        {"unnamed material", "", true, -1,
         "Area by Material: Cannot create Area by Material entry.\"\n\nMaterial was not selected"},
    };
    for (const case_row& c : cases) {
        // Cleared for each case, so a message is not counted again in the next one.
        win::clear_message_box_records();
        if (c.material && std::string(c.material) == "odd") {
            queue_step("tplan_area_by_material", "odd value", [](cl_dynamic_dialog& e) {
                cl_dialog_item* combo = e.get_control("material");
                // The entry goes into the value table first, then the window is refilled from it,
                // and after that it can be selected by value. The value -3 catches a check that
                // would compare with -1 alone.
                combo->add_value_table_entry(cl_dcl_value("odd", -3));
                combo->update_combo_box();
                combo->select_combo_box_by_value(-3);
            });
            queue_press("tplan_area_by_material", "IDOK");
        } else if (c.ok) {
            answer_entry(c.material, "Label", "Description", "1");
        } else {
            queue_press("tplan_area_by_material", "IDCANCEL");
        }
        EXPECT_EQ(c.result, run_setup(d, "area_by_material")) << c.what;
        std::vector<std::string> shown;
        for (const auto& box : boxes()) shown.push_back(box.caption + ": " + box.text);
        EXPECT_EQ(c.message ? texts{c.message} : texts{}, shown) << c.what;
    }
    // Checked once after the loop, because no case resets the count or the list and an entry
    // stored by any of them would still be there.
    EXPECT_EQ(0, global_variables().get_global_int("itplan_area_matls", 0, 0));
    EXPECT_EQ(0, Tarnplan_Common().area_by_material_list.get_size());
}

TEST_F(area_by_material_setup_test, the_chosen_material_fills_label_and_description_and_outside_the_list_is_an_error) {
    add_materials();
    cl_dynamic_dialog& d = area_page();
    // Fills the material combo box, so it must run before an index can be selected.
    EXPECT_EQ(1, run_setup(d, "init_area_by_materials"));
    HWND combo = control_of(d, "material");
    ::SendMessage(combo, CB_SETCURSEL, 1, 0);
    // Selecting by message does not notify the dialog, so the sub-command is run by hand.
    EXPECT_EQ(1, run_setup(d, "area_material"));
    EXPECT_EQ("Roof", text("szl_add_matl_sname"));
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(1, run_setup(d, "area_material"));
    EXPECT_EQ("Wall1", text("szl_add_matl_sname"));
    // The name goes to sname and the shown name to desc, which Wall1 can tell apart and Roof could
    // not.
    EXPECT_EQ("Wall 1", text("szl_add_matl_desc"));
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // With nothing selected the sub-command fails and logs the index it found.
    EXPECT_EQ(-1, run_setup(d, "area_material"));
    EXPECT_EQ(1, count_lines("cur_sel: -1"));
    // These two succeed even though no material is selected.
    EXPECT_EQ(1, run_setup(d, "area_mode"));
    EXPECT_EQ(1, run_setup(d, "area_material_value_field"));
}

TEST_F(area_by_material_setup_test, post_init_takes_the_chosen_material_and_none_for_negative_places_or_no_materials) {
    struct case_row {
        bool materials;
        int place;
        int init_result;
        const char* label;  // "kept": not written
    };
    // With two materials, place 1 gives the second, Roof, and place 5 lies past the end and falls
    // back to the first, Wall1. Negative places choose nothing. Without materials init returns 0
    // and the label stays, whatever the place.
    const case_row cases[] = {
        {true, 1, 1, "Roof"}, {true, 5, 1, "Wall1"}, {true, -1, 1, "kept"},
        {true, -3, 1, "kept"}, {false, 5, 0, "kept"}, {false, 0, 0, "kept"},
    };
    for (const case_row& c : cases) {
        // A fresh model for each case, since materials added by an earlier one would spoil the
        // cases that need none.
        ruby("HostSim.load_model('untitled')");
        if (c.materials) add_materials();
        cl_dynamic_dialog& d = area_page();
        global_variables().set_global_String("szl_add_matl_sname", "kept", 0);
        global_variables().set_global_int("izl_area_bymatl_matname", c.place, 0);
        EXPECT_EQ(c.init_result, run_setup(d, "init_area_by_materials")) << c.place;
        // Succeeds even where init has just returned 0.
        EXPECT_EQ(1, run_setup(d, "post_init_area_by_materials")) << c.place;
        EXPECT_EQ(c.label, text("szl_add_matl_sname")) << c.materials << " " << c.place;
        // Holds in all six cases, so the attribute combo boxes are filled even in a model without
        // materials.
        EXPECT_EQ((texts{"", "first", "cost", "description", "$name", "$area"}), combo_texts(d, "value_field"));
        EXPECT_EQ("cost", text("szl_area_value_field")) << "not_set takes the last copy";
        // The page is closed here, so that the next case opens its own.
        d.DestroyWindow();
    }
}

}  // namespace
}  // namespace zln
