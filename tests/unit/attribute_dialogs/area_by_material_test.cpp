// The area-by-material list of the attribute report dialog: filled from the numbered globals (or the
// model), one entry removed with the later ones moved down, all removed, and Cancel changing nothing.
#include <gtest/gtest.h>

#include "attribute_dialogs_fixture.h"
#include "extension/attribute_dialogs/area_by_material.h"
#include "platform/win/dialogs/message_box.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

// One entry of the list as the tests write it: set_entries stores each member in a global of its
// own, numbered by the entry's place in the vector.
struct material {
    std::string id, name, description;
};

class area_by_material_test : public attribute_dialog_test {
protected:
    void SetUp() override {
        // The base SetUp runs first because it installs the message box; emptying the records
        // afterwards means that back() in a test finds a box which that test raised.
        attribute_dialog_test::SetUp();
        win::clear_message_box_records();
    }

    // Writes the count and then one set of parallel globals per entry, numbered from 0, all with
    // save type 3. Globals beyond the new count are not cleared, so after a longer list the old
    // higher numbers remain and only the count marks them as unused.
    static void set_entries(const std::vector<material>& entries) {
        auto& g = global_variables();
        g.set_global_int("itplan_area_matls", static_cast<int>(entries.size()), 3);
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            g.set_global_String(format("szl_area_matl_%d", i), entries[i].id, 3);
            g.set_global_String(format("szl_area_matl_name_%d", i), entries[i].name, 3);
            g.set_global_String(format("szl_area_matl_desc_%d", i), entries[i].description, 3);
            // The numbers differ by entry, so values can be told apart: entry 0 gets 0.5 and mode
            // 0, entry 1 gets 1.5 and mode 1.
            g.set_global_double(format("rzl_value_per_unit_%d", i), i + 0.5, 3);
            g.set_global_int(format("izl_area_bymatl_mode_%d", i), i, 3);
            for (const char* field : {"szl_area_name_field_%d", "szl_area_desc_field_%d", "szl_area_value_field_%d",
                                      "szl_area_field_name_%d"})
                g.set_global_String(format(field, i), entries[i].name + "_field", 3);
        }
    }
    // Pairs the name with the value field of the same number, as in "Tile/Tile_field". If a
    // removal moved one of these globals down but not the other, the pair would no longer match.
    static std::vector<std::string> entry_names() {
        std::vector<std::string> names;
        auto& g = global_variables();
        for (int i = 0; i < g.get_global_int("itplan_area_matls", 0, 0); ++i)
            names.push_back(g.get_global_String(format("szl_area_matl_name_%d", i), 0, 0) + "/" +
                            g.get_global_String(format("szl_area_value_field_%d", i), 0, 0));
        return names;
    }
    static std::vector<std::string> rows(cl_dynamic_dialog& d) {
        cl_dialog_item* list = d.get_control("list_box_2");
        std::vector<std::string> texts;
        for (int i = 0; i < list->get_value_table_size(); ++i) texts.push_back(list->get_value_table_text(i));
        return texts;
    }
    // Counts the save calls the simulated host has recorded so far, so callers take a count
    // beforehand and compare.
    static int saves() {
        return std::stoi(ruby_text("ExtensionScripts.calls.count { |c| c[0] == :rb_save_globals_to_sketchup_model }.to_s"));
    }
    // Opens the dialog, selects the row (when not negative), presses the button, answers its question.
    static std::vector<std::string> run_dialog(int row, const std::string& button, int answer) {
        std::vector<std::string> shown;
        // Everything is queued before the dialog is loaded, because the load runs the modal loop
        // and returns only once the dialog has closed. The order matters: the answer must be
        // waiting when the button raises its question, and the rows are read before Cancel closes
        // the dialog.
        queue_step("tplan_attribute_report", "select", [row](cl_dynamic_dialog& d) {
            if (row >= 0) d.get_control("list_box_2")->select_list_box_by_value(row);
        });
        queue_press("tplan_attribute_report", button);
        win::queue_answer(win::answer_kind::message_box, answer);
        queue_step("tplan_attribute_report", "look", [&shown](cl_dynamic_dialog& d) { shown = rows(d); });
        queue_press("tplan_attribute_report", "IDCANCEL");
        dlg_load_dialog("tplan_attribute_report", nullptr);
        return shown;
    }
};

TEST_F(area_by_material_test, an_entry_without_its_material_global_is_read_back_from_the_model) {
    // The second entry is counted but has empty texts, so its id and name have to come from the
    // model attributes set next.
    set_entries({{"wood", "Wood", "oak"}, {"", "", ""}});
    ruby("m = Sketchup.active_model; m.set_attribute('zln_globals', 'szl_area_matl_1', 'tile');"
         "m.set_attribute('zln_globals', 'szl_area_matl_name_1', 'Tile');"
         "m.set_attribute('zln_globals', 'rzl_value_per_unit_1', '2.25');"
         "m.set_attribute('zln_globals', 'izl_area_bymatl_mode_1', 'x')");
    queue_step("tplan_attribute_report", "look", [](cl_dynamic_dialog& d) {
        EXPECT_EQ((std::vector<std::string>{"wood - Wood, \"oak\"", "tile - Tile, \"\""}), rows(d));
        // No row has been selected yet, so the buttons that work on one entry are disabled.
        EXPECT_FALSE(d.get_control("edit")->IsWindowEnabled());
        EXPECT_FALSE(d.get_control("remove")->IsWindowEnabled());
    });
    queue_press("tplan_attribute_report", "IDCANCEL");
    dlg_load_dialog("tplan_attribute_report", nullptr);
    auto& g = global_variables();
    EXPECT_EQ("tile", g.get_global_String("szl_area_matl_1", 0, 0));
    // set_entries had stored 1.5 here, so 2.25 shows that the model's text replaced the global and
    // was read as a number.
    EXPECT_DOUBLE_EQ(2.25, g.get_global_double("rzl_value_per_unit_1", 0, 0));
    // The model holds "x", which is not a number; the mode becomes 0 rather than keeping the 1
    // from set_entries.
    EXPECT_EQ(0, g.get_global_int("izl_area_bymatl_mode_1", 0, 0));
    EXPECT_EQ(3, g.get_global_save_type("szl_area_matl_name_1"));
    ASSERT_EQ(2, Tarnplan_Common().area_by_material_list.get_size());
    EXPECT_EQ("Tile", Tarnplan_Common().area_by_material_list.element_at(1).material_name);
}

TEST_F(area_by_material_test, removing_takes_out_the_selected_entry_and_moves_the_later_ones_down) {
    struct removal {
        std::vector<material> entries;
        int selected;
        std::vector<std::string> left;
    };
    // Covers the first row, the last row and a repeated id. In the third case rows 0 and 2 are
    // both "wood"; selecting row 2 must drop Pine and keep Oak, which a search by id alone would
    // get wrong.
    const removal cases[] = {
        {{{"wood", "Wood", "oak"}, {"tile", "Tile", ""}, {"felt", "Felt", ""}}, 0, {"Tile/Tile_field", "Felt/Felt_field"}},
        {{{"wood", "Wood", "oak"}, {"tile", "Tile", ""}, {"felt", "Felt", ""}}, 2, {"Wood/Wood_field", "Tile/Tile_field"}},
        {{{"wood", "Oak", ""}, {"tile", "Tile", ""}, {"wood", "Pine", ""}}, 2, {"Oak/Oak_field", "Tile/Tile_field"}},
    };
    for (const auto& c : cases) {
        set_entries(c.entries);
        int saved = saves();
        auto shown = run_dialog(c.selected, "remove", IDOK);
        EXPECT_EQ(c.left, entry_names()) << c.selected;
        EXPECT_EQ(2u, shown.size());
        // There is exactly one save even though run_dialog ends with Cancel, so a confirmed
        // removal is stored at once and closing the dialog does not undo it.
        EXPECT_EQ(saved + 1, saves());
    }
    // The last case removed Pine, yet the question names the id, "wood", not the material name.
    EXPECT_EQ("Remove Area by Materials definition for: wood", win::message_box_records().back().text);
    EXPECT_EQ("Area Materials", win::message_box_records().back().caption);
}

TEST_F(area_by_material_test, remove_all_leaves_no_entry_and_cancel_changes_nothing) {
    const std::vector<material> three{{"wood", "Wood", "oak"}, {"tile", "Tile", ""}, {"felt", "Felt", ""}};
    // Here the question is answered with Cancel, for both buttons; row 1 is selected so that
    // "remove" has an entry to act on.
    for (const char* button : {"remove", "clear_all_matls"}) {
        set_entries(three);
        int saved = saves();
        EXPECT_EQ(3u, run_dialog(1, button, IDCANCEL).size()) << button;
        EXPECT_EQ(3u, entry_names().size()) << button;
        EXPECT_EQ(saved, saves());
    }
    run_dialog(-1, "clear_all_matls", IDOK);
    EXPECT_TRUE(entry_names().empty());
    // Removing all brings the count to 0 but leaves this numbered global in place, so code reading
    // the entries must go by the count and not by whether a global exists.
    EXPECT_EQ("tile", global_variables().get_global_String("szl_area_matl_1", 0, 0));
    EXPECT_EQ("Remove all Area by Materials definitions for this model?", win::message_box_records().back().text);
}

}  // namespace
}  // namespace zln
