// List and combo boxes over an item's value table: order, filters, values from a string global,
// selecting by value, text and variable, reading back and storing, and the entries added at run time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "item_fixture.h"

namespace zln::test {
namespace {

constexpr DWORD combo_with_edit = 0x50230142;  // a combo with edit = 1: drop-down instead of drop-down list

class ListBoxes : public ItemTest {
protected:
    // Item type 12 is the list box and 4 the combo box, the numbers that shown and selection test.
    // Naming the window class gives the item a control; make_item(12) alone leaves it without one.
    cl_dialog_item& list_box() { return make_item(12, "LISTBOX"); }
    cl_dialog_item& combo_box(DWORD style = 0) { return make_item(4, "COMBOBOX", style); }

    // The texts of the control's entries in display order.
    static std::vector<std::string> shown(const cl_dialog_item& item) {
        // Asks the control and not the value table, so sorting and filtering can be seen in the
        // result.
        bool combo = item.control_type == 4;
        int n = static_cast<int>(::SendMessage(item.m_hWnd, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            // The get-text messages take no buffer size, so entries used in these tests must stay
            // shorter than 256 characters.
            char buffer[256] = {};
            ::SendMessage(item.m_hWnd, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
            out.push_back(buffer);
        }
        return out;
    }
    static int selection(const cl_dialog_item& item) {
        // The position in display order, which can differ from the table index; -1 when nothing is
        // selected.
        return static_cast<int>(::SendMessage(item.m_hWnd, item.control_type == 4 ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
    }
    using texts = std::vector<std::string>;
};

TEST_F(ListBoxes, entries_are_sorted_unless_no_sort_and_selecting_by_value_finds_the_entry_in_either_order) {
    for (int no_sort : {0, 1}) {
        for (bool combo : {false, true}) {
            cl_dialog_item& item = combo ? combo_box() : list_box();
            item.attributes.nosort = no_sort;
            // B is added before A, so that table order and sorted order differ and a mix-up of the
            // two can't pass.
            item.add_value_table_entry(cl_dcl_value("B", 2));
            item.add_value_table_entry(cl_dcl_value("A", 1));
            combo ? item.update_combo_box() : item.update_list_box();
            EXPECT_EQ(no_sort ? texts({"B", "A"}) : texts({"A", "B"}), shown(item)) << combo;
            EXPECT_EQ(-1, selection(item));

            item.set_item_value(2);
            // Value 2 belongs to B, which stands at position 0 in table order but at 1 once
            // sorted. The value is looked up through the entry and not taken as a position.
            EXPECT_EQ(no_sort ? 0 : 1, selection(item));
            EXPECT_EQ("B", combo ? item.get_text_from_combo_box() : item.get_text_from_list_box());
            EXPECT_EQ(2, combo ? item.get_value_from_combo_box() : item.get_value_from_list_box());

            // A value no entry has removes the selection.
            item.set_item_value(5);
            EXPECT_EQ(-1, selection(item));
        }
    }
}

TEST_F(ListBoxes, an_empty_control_is_filled_before_it_is_searched_by_value) {
    cl_dialog_item& item = list_box();
    item.add_value_table_entry(cl_dcl_value("Oak", 4));
    // No update_list_box comes first: the search itself fills a control that is still empty, and
    // then finds Oak at position 0.
    item.select_list_box_by_value(4);
    EXPECT_EQ(texts({"Oak"}), shown(item));
    EXPECT_EQ(0, selection(item));
}

TEST_F(ListBoxes, filtered_entries_show_only_while_the_filter_global_holds_their_key) {
    struct filter_case {
        const char* filter_global;
        int filter_value;
        int key;
        bool is_shown;
    };
    // An entry with a key shows when the named global holds that key: 3 against 3 shows, 4 against
    // 3 does not. With no global named, key 3 stays hidden, while -9999 counts as having no
    // filter.
    const filter_case cases[] = {
        {"itest_filter", 3, 3, true},
        {"itest_filter", 4, 3, false},
        {"", 3, 3, false},
        {"", 0, -9999, true},
    };
    for (const auto& c : cases) {
        cl_dialog_item& item = list_box();
        item.attributes.value_table_filter = c.filter_global;
        // Set in every round, also where the item names no filter global; in the third row the
        // value 3 matches the key and still has no effect.
        global_variables().set_global_int("itest_filter", c.filter_value, 1);
        item.add_value_table_entry(cl_dcl_value("always", 1));
        item.add_value_table_entry(cl_dcl_value("filtered", 2, 1, c.key));
        item.update_list_box();
        EXPECT_EQ(c.is_shown ? texts({"always", "filtered"}) : texts({"always"}), shown(item))
            << c.filter_global << " " << c.filter_value << " " << c.key;
        // Each shown entry still maps to its own table entry.
        item.select_list_box_by_value(2);
        // A hidden entry is not in the control, so selecting its value 2 selects nothing and the
        // value reads -1 although the table still holds the entry.
        EXPECT_EQ(c.is_shown ? 2 : -1, item.get_value_from_list_box());
    }
}

TEST_F(ListBoxes, combo_takes_its_entries_from_the_lines_of_a_string_global_when_its_table_is_empty) {
    struct lines_case {
        const char* value;
        texts table;
    };
    // An empty line between two others is an entry of its own, a newline at the end adds none, and
    // an empty string gives an empty table.
    const lines_case cases[] = {
        {"red\ngreen\nblue", {"red", "green", "blue"}},
        {"red\n\nblue\n", {"red", "", "blue"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        global_variables().set_global_String("stest_colours", c.value, 1);
        cl_dialog_item& item = combo_box();
        item.attributes.list_box_values = "stest_colours";
        item.update_combo_box();
        texts table;
        for (const auto& entry : item.value_table) {
            table.push_back(entry.text);
            // Lines carry no numbers, so their entries share the value 0.
            EXPECT_EQ(0, entry.value);
        }
        EXPECT_EQ(c.table, table) << c.value;
    }
    // The combo made for the first row, still alive in the fixture's items. Its table order is
    // red, green, blue, while the control shows it sorted.
    cl_dialog_item& first = *items.front();
    EXPECT_EQ(texts({"blue", "green", "red"}), shown(first));
    first.select_combo_box_by_value(0);
    // All three entries have the value 0, so the match is the first in display order: blue, which
    // is last in the table.
    EXPECT_EQ(0, selection(first));
    EXPECT_EQ("blue", first.get_text_from_combo_box());

    // A table that has entries is kept.
    global_variables().set_global_String("stest_colours", "other", 1);
    first.update_combo_box();
    // Still the three colours: the string global is read only when the table is empty, so a later
    // change of it does not reach this combo.
    EXPECT_EQ(3, first.get_value_table_size());
}

TEST_F(ListBoxes, typed_text_that_matches_no_entry_is_shown_kept_and_stored_back) {
    // The edit field is what can hold a text that is no entry.
    cl_dialog_item& item = combo_box(combo_with_edit);
    item.attributes.global = "stest_material";
    item.add_value_table_entry(cl_dcl_value("Brick", 1));
    item.add_value_table_entry(cl_dcl_value("Stone", 2));
    item.update_combo_box();
    // Stone is selected first, so the -1 below shows that following the variable took the
    // selection away.
    item.select_combo_box_by_value(2);

    global_variables().set_global_String("stest_material", "Plaster", 1);
    item.select_combo_box_from_variable();
    EXPECT_EQ(-1, selection(item));
    EXPECT_EQ("Plaster", text_of(item));
    EXPECT_TRUE(traces.has_line("SetWindowText: Plaster"));
    EXPECT_EQ("Plaster", item.get_text_from_combo_box());
    // Text and value part ways here: the text comes from the edit field, but without a selected
    // entry there is no value to give.
    EXPECT_EQ(-1, item.get_value_from_combo_box());

    // Emptied first, so that "Plaster" can only come back from the combo.
    global_variables().set_global_String("stest_material", "", 1);
    item.set_variable_from_combo_box();
    EXPECT_EQ("Plaster", global_variables().get_global_String("stest_material", 0, 1));

    // A matching text selects its entry; the text match is exact.
    item.select_combo_box_by_text("stone");
    // "stone" differs from "Stone" in case alone, and that is enough for no match.
    EXPECT_EQ(-1, selection(item));
    item.select_combo_box_by_text("Stone");
    EXPECT_EQ(1, selection(item));
    item.set_variable_from_combo_box();
    EXPECT_EQ("Stone", global_variables().get_global_String("stest_material", 0, 1));
}

TEST_F(ListBoxes, combo_bound_to_an_int_global_selects_and_stores_the_entry_value) {
    cl_dialog_item& item = combo_box();
    // Bound through profile instead of global; the save type checked below is SAVE_PROFILE
    // accordingly.
    item.attributes.profile = "itest_units";
    item.add_value_table_entry(cl_dcl_value("mm", 1));
    item.add_value_table_entry(cl_dcl_value("cm", 10));
    global_variables().set_global_int("itest_units", 10, 2);
    // The control is filled on the way, as update_combo_box has not been called. The global's 10
    // is matched with the entry's value, giving "cm", and is not a position.
    item.select_combo_box_from_variable();
    EXPECT_EQ("cm", item.get_text_from_combo_box());

    item.select_combo_box_by_text("mm");
    item.set_variable_from_combo_box();
    // "mm" is stored as its value 1, since the bound global is an int; the string global in the
    // test above got the text.
    EXPECT_EQ(1, global_variables().get_global_int("itest_units", 0, 2));
    EXPECT_EQ(SAVE_PROFILE, global_variables().get_global_save_type("itest_units"));

    // option_non_database_global binds no combo selection.
    cl_dialog_item& unbound = combo_box();
    unbound.attributes.option_non_database_global = "itest_units";
    unbound.add_value_table_entry(cl_dcl_value("only", 10));
    unbound.update_combo_box();
    unbound.select_combo_box_from_variable();
    EXPECT_EQ(-1, selection(unbound));
}

TEST_F(ListBoxes, list_box_follows_its_variable_and_stores_minus_one_with_nothing_selected) {
    cl_dialog_item& item = list_box();
    item.attributes.global = "itest_layer";
    item.add_value_table_entry(cl_dcl_value("Walls", 5));
    item.add_value_table_entry(cl_dcl_value("Roof", 6));
    item.update_list_box();
    global_variables().set_global_int("itest_layer", 6, 1);
    item.select_list_box_from_variable();
    // Value 6 is Roof, which sorts before Walls and so stands at position 0.
    EXPECT_EQ("Roof", item.get_item_text());

    // No entry has 99, so the selection made from the variable is dropped.
    item.select_list_box_by_value(99);
    EXPECT_EQ(-1, item.get_value_from_list_box());
    item.set_variable_from_list_box();
    // Storing with nothing selected overwrites the 6 with -1; the old value is not kept.
    EXPECT_EQ(-1, global_variables().get_global_int("itest_layer", 0, 1));

    // Setting the text of a list box item selects the entry with that text, so value and variable
    // follow it.
    item.set_item_text("Walls");
    int value = 0;
    item.get_item_value(value);
    EXPECT_EQ(5, value);
    item.set_variable_from_list_box();
    EXPECT_EQ(5, global_variables().get_global_int("itest_layer", 0, 1));
}

TEST_F(ListBoxes, added_items_carry_their_table_index_so_the_callers_number_reads_back) {
    cl_dialog_item& item = list_box();
    // The return value is the index in the value table, not the place in the list: Ash gets 1
    // although it is shown above Oak.
    EXPECT_EQ(0, item.add_list_box_item("Oak", 40));
    EXPECT_EQ(1, item.add_list_box_item("Ash", 10));
    EXPECT_EQ(texts({"Ash", "Oak"}), shown(item));
    ::SendMessage(item.m_hWnd, LB_SETCURSEL, 1, 0);
    // Position 1 is Oak, whose item data is table index 0, and entry 0 holds 40. Reading the table
    // by position would give Ash and 10.
    EXPECT_EQ(40, item.get_value_from_list_box());
    EXPECT_EQ("Oak", item.get_text_from_list_box());
    item.select_list_box_by_value(10);
    EXPECT_EQ("Ash", item.get_text_from_list_box());

    // Finds by the beginning of the text without regard to case, returns the display position and
    // selects the entry. This is looser than the exact match of select_combo_box_by_text.
    EXPECT_EQ(1, item.find_list_box_string("oa"));
    EXPECT_EQ(1, selection(item));
    EXPECT_EQ(-1, item.find_list_box_string("pine"));

    item.clear_list_box();
    EXPECT_EQ(texts{}, shown(item));
    // Control and table are emptied together; stale entries would otherwise no longer fit the
    // indices of items added later.
    EXPECT_EQ(0, item.get_value_table_size());
}

TEST_F(ListBoxes, without_a_control_nothing_changes_and_values_read_minus_one) {
    // No window class is given, so the item has the list box type but no control.
    cl_dialog_item& item = make_item(12);
    item.add_value_table_entry(cl_dcl_value("kept", 1));
    item.clear_list_box();
    // Clearing stops before the table when there is no control, and adding does the same below:
    // the size stays 1.
    EXPECT_EQ(1, item.get_value_table_size());
    EXPECT_EQ(-1, item.add_list_box_item("new", 2));
    EXPECT_EQ(1, item.get_value_table_size());
    EXPECT_EQ(-1, item.get_value_from_list_box());
    EXPECT_EQ("", item.get_text_from_list_box());
    // A missing control is passed over silently, unlike the wrong kind of item, which is traced.
    EXPECT_TRUE(traces.errors.empty());
}

TEST_F(ListBoxes, operations_on_the_wrong_kind_of_item_are_traced_and_do_nothing) {
    // Type 6 has a window, but it is neither a list box nor a combo box, so the check on the kind
    // is what stops the calls.
    cl_dialog_item& edit = make_item(6, "EDIT");
    edit.add_value_table_entry(cl_dcl_value("x", 1));
    EXPECT_EQ(-1, edit.add_list_box_item("y", 2));
    EXPECT_EQ(-1, edit.get_value_from_list_box());
    EXPECT_EQ(-1, edit.get_value_from_combo_box());
    EXPECT_EQ("", edit.get_text_from_combo_box());
    edit.clear_list_box();
    EXPECT_EQ(1, edit.get_value_table_size());
    // The 4 is the kind of the traced error and not a count; three of the calls above complain
    // about the list box and two about the combo box.
    EXPECT_EQ(4, traces.error_kind("Control not a list box: item-0"));
    EXPECT_EQ(4, traces.error_kind("Control not a combo box: item-0"));
    // One error for each of the five calls: add, two value reads, one text read and clear.
    EXPECT_EQ(5u, traces.errors.size());
}

TEST_F(ListBoxes, item_data_that_is_no_table_index_is_skipped_by_combos_and_refused_by_list_value_search) {
    cl_dialog_item& list = list_box();
    list.add_list_box_item("Oak", 40);
    // Empties the table but leaves Oak in the control, with item data 0 that no longer points at
    // an entry.
    list.clear_value_table();
    // The list box search refuses such an index with an exception, while reading the value just
    // gives -1.
    EXPECT_THROW(list.select_list_box_by_value(40), std::invalid_argument);
    EXPECT_EQ(-1, list.get_value_from_list_box());

    cl_dialog_item& combo = combo_box();
    combo.add_value_table_entry(cl_dcl_value("Oak", 40));
    combo.update_combo_box();
    combo.clear_value_table();
    // The same state in a combo: its search passes over the entry, so nothing is selected and
    // nothing is thrown.
    combo.select_combo_box_by_value(40);
    EXPECT_EQ(-1, selection(combo));
    // An index outside the table gives an empty text.
    EXPECT_EQ("", combo.get_value_table_text(0));
}

}  // namespace
}  // namespace zln::test
