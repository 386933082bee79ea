// Mapping component attributes to report attributes: the record formats, the tree the dialog shows,
// the user's clicks, and where the mapping is stored when the dialog ends.
#include <gtest/gtest.h>

#include <cstdint>

#include "attribute_dialogs_fixture.h"
#include "extension/attribute_dialogs/attribute_mapping.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/dialogs/message_box.h"
#include "png_reference.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

// One input text and the records it should parse to, used for both record formats. Component
// attributes come as dictionary*@attribute and mappings as report*@dictionary:attribute, each
// closed by a line feed. The parsers are checked on plain text first. The later tests open the
// mapping dialog with queued steps that select tree nodes and report attributes, then compare the
// tree list, which can still be read after the dialog ends, and the mapping stored in the model.
struct record_case {
    const char* text;
    std::vector<std::vector<std::string>> expected;  // dictionary, attribute (, report attribute)
};

TEST(attribute_mapping_records, component_attribute_records_end_at_their_line_feed) {
    // A last record without its line feed is dropped, and a line without the *@ marker is skipped.
    // Only the first marker splits, so "a*@b*@c" gives dictionary "a" and attribute "b*@c".
    const record_case cases[] = {
        {"dynamic_attributes*@width\ndynamic_attributes*@depth\nmy_dict*@width\n",
         {{"dynamic_attributes", "width"}, {"dynamic_attributes", "depth"}, {"my_dict", "width"}}},
        {"dynamic_attributes*@width\ndynamic_attributes*@depth\nmy_dict*@width",
         {{"dynamic_attributes", "width"}, {"dynamic_attributes", "depth"}}},
        {"no marker\na*@b*@c\n", {{"a", "b*@c"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<std::string>> got;
        for (const auto& r : parse_all_map_attributes(c.text)) got.push_back({r.dictionary, r.attribute});
        EXPECT_EQ(c.expected, got) << c.text;
    }
}

TEST(attribute_mapping_records, mapping_records_split_at_the_first_colon_and_read_dc_as_dynamic_attributes) {
    // Only the first colon splits: "my_dict:a:b" is attribute "a:b" in my_dict. A target without a
    // colon, or with nothing before it, still yields a record, but with dictionary and attribute
    // both empty. An empty target yields no record, and neither does a line without its line feed.
    const record_case cases[] = {
        {"length*@DC:width\n", {{"dynamic_attributes", "width", "length"}}},
        {"length*@my_dict:a:b\n", {{"my_dict", "a:b", "length"}}},
        {"length*@width\n", {{"", "", "length"}}},
        {"length*@:width\n", {{"", "", "length"}}},
        {"length*@\nheight*@DC:depth", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<std::string>> got;
        for (const auto& r : parse_mapped_attributes(c.text)) got.push_back({r.dictionary, r.attribute, r.report_attribute});
        EXPECT_EQ(c.expected, got) << c.text;
    }
}

TEST(attribute_mapping_records, a_list_entry_names_its_report_attribute_up_to_the_first_separator) {
    EXPECT_EQ("length", report_attribute_of_entry("length - Length - overall"));
    // A separator at the very start does not count, as the name before it would be empty; the
    // entry comes back whole, just as one without a separator does.
    EXPECT_EQ(" - Length", report_attribute_of_entry(" - Length"));
    EXPECT_EQ("length", report_attribute_of_entry("length"));
}

// Fixture with a model of known content: Shelf has width and depth under dynamic_attributes, Box
// has width under my_dict, and the model already maps length to DC:width. The same attribute name
// occurs in both dictionaries, so a match by name alone would show.
class mapping_test : public attribute_dialog_test {
protected:
    void SetUp() override {
        attribute_dialog_test::SetUp();
        ruby("m = Sketchup.active_model;"
             "d = m.definitions.add('Shelf'); d.set_attribute('dynamic_attributes', 'width', 1);"
             "d.set_attribute('dynamic_attributes', 'depth', 2);"
             "m.definitions.add('Box').set_attribute('my_dict', 'width', 3);"
             "m.set_attribute('ZLN_Mapped_Attributes', 'length', 'DC:width')");
        // These globals carry the selected node and the typed name between commands and are not
        // tied to one dialog, so values from an earlier test are blanked.
        for (const char* name : {"slu_cur_dictionary", "slu_last_attribute_name", "szl_add_attr_sname"})
            global_variables().set_global_String(name, "", 0);
        add_definition("length", "Length");
        add_definition("height", "Height");
        // Boxes raised during the setup must not count, since a test below expects an exact number
        // of them.
        win::clear_message_box_records();
    }

    // Texts from the list behind the tree, in tree order and without indentation. Unlike the tree
    // control, this list can be read after the dialog has closed.
    static std::vector<std::string> tree_texts() {
        std::vector<std::string> texts;
        for (const auto& item : map_tree_list()) texts.push_back(item.display_text);
        return texts;
    }
    // The holder is a Ruby expression for the model or a component definition. The result is
    // "none" when the holder has no mapping dictionary at all, which differs from an empty one.
    static std::string stored_mapping(const char* holder) {
        return ruby_text(std::string("d = ") + holder + ".attribute_dictionary('ZLN_Mapped_Attributes'); d ? d.to_h.inspect : 'none'");
    }
    // The cast is not checked, so the dialog passed in must have a tree_select control of this
    // class.
    static cl_tree_ctrl_box& tree(cl_dynamic_dialog& d) { return *dynamic_cast<cl_tree_ctrl_box*>(d.get_control("tree_select")); }

    // Selects the node of that dictionary and attribute (empty: the dictionary's node) as a click would.
    static void select_node(cl_dynamic_dialog& d, const std::string& dictionary, const std::string& attribute) {
        // Selecting the caret item makes the tree send its selection notice, so the dialog reacts
        // as it does to the user. A pair that is not in the tree selects nothing.
        for (const auto& item : map_tree_list())
            if (item.dictionary == dictionary && item.attribute == attribute)
                tree(d).tree.SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item.tree_item));
    }
    // Chooses the report-attribute entry that begins with the name, as a click in the list would.
    static void click_report_attribute(cl_dynamic_dialog& d, const std::string& name) {
        cl_dialog_item* list = d.get_control("attributes");
        // The separator is part of the searched prefix, so "length" would not match an entry such
        // as "length_total - Total".
        for (int i = 0; i < list->get_value_table_size(); ++i)
            if (list->get_value_table_text(i).rfind(name + " - ", 0) == 0) list->select_list_box_by_value(i);
        // The commands attached to the list are run explicitly here, after the selection they read
        // has been set.
        list->command_list(dcl_list::command).run_commands(&d, list);
    }
    static void run(cl_dynamic_dialog& d, const std::string& sub) {
        run_dc_command(&d, "dc_map_attribute", 1, sub, "");
    }
};

TEST_F(mapping_test, the_tree_shows_each_dictionary_once_with_the_stored_mapping_and_cancel_stores_nothing) {
    queue_step("tplan_map_attribute", "look", [](cl_dynamic_dialog& d) {
        std::vector<std::string> shown;
        auto& t = tree(d).tree;
        // Walks the two levels of the tree: dictionaries at the top and attributes below, marked
        // by two blanks of indentation.
        for (HTREEITEM top = t.GetRootItem(); top; top = t.GetNextSiblingItem(top)) {
            shown.push_back(t.GetItemText(top));
            for (HTREEITEM leaf = t.GetChildItem(top); leaf; leaf = t.GetNextSiblingItem(leaf))
                shown.push_back("  " + t.GetItemText(leaf));
        }
        // Only the width under dynamic_attributes carries the mapping. The one under my_dict stays
        // plain, so the dictionary is part of the match.
        EXPECT_EQ((std::vector<std::string>{"dynamic_attributes", "  width --> length", "  depth", "my_dict", "  width"}),
                  shown);
        cl_dialog_item* list = d.get_control("attributes");
        ASSERT_EQ(2, list->get_value_table_size());
        EXPECT_EQ("length - Length", list->get_value_table_text(0));
        HBITMAP picture = gfx::render_window_to_bitmap(d.m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, "tests/unit/attribute_dialogs/references/tplan_map_attribute.png"));
        // The rendered bitmap belongs to the caller, so it is deleted after the comparison.
        DeleteObject(picture);
    });
    queue_press("tplan_map_attribute", "IDCANCEL");
    // The result is the button that ended the dialog: 2 is IDCANCEL here, and the tests that press
    // OK expect 1.
    EXPECT_EQ(2, load_map_attributes_dialog(nullptr, ""));
    // An empty mode is taken as "model".
    EXPECT_EQ("model", global_variables().get_global_String("tplan_attr_mapping_mode", 0, 0));
    EXPECT_EQ((std::vector<std::string>{"dynamic_attributes", "width --> length", "depth", "my_dict", "width"}), tree_texts());
    EXPECT_EQ(R"({"length"=>"DC:width"})", stored_mapping("Sketchup.active_model"));
    // After a cancel the host is not even asked to clear the old mapping, so the stored one is
    // left untouched.
    EXPECT_EQ("false", ruby_text("ExtensionScripts.calls.any? { |c| c[0] == :tplan_clear_mapped_attributes }.to_s"));
}

TEST_F(mapping_test, a_click_moves_a_report_attribute_to_the_selected_leaf_and_dictionary_nodes_stay_unmapped) {
    queue_step("tplan_map_attribute", "map depth", [](cl_dynamic_dialog& d) {
        // Selecting a leaf puts its attribute name in the global; selecting a dictionary node
        // empties it again.
        select_node(d, "dynamic_attributes", "depth");
        EXPECT_EQ("depth", global_variables().get_global_String("slu_last_attribute_name", 0, 0));
        // length was mapped to width. Choosing it for depth moves it, so a report attribute never
        // sits on two leaves here.
        click_report_attribute(d, "length");
        select_node(d, "my_dict", "");
        EXPECT_EQ("", global_variables().get_global_String("slu_last_attribute_name", 0, 0));
        // With a dictionary node selected, neither this click nor the "clear" after it changes
        // anything: height stays unmapped and length remains on depth.
        click_report_attribute(d, "height");
        run(d, "clear");
        run(d, "unknown_sub_command");
    });
    queue_press("tplan_map_attribute", "IDOK");
    EXPECT_EQ(1, load_map_attributes_dialog(nullptr, "model"));
    EXPECT_EQ((std::vector<std::string>{"dynamic_attributes", "width", "depth --> length", "my_dict", "width"}), tree_texts());
    EXPECT_EQ(R"({"length"=>"DC:depth"})", stored_mapping("Sketchup.active_model"));
    // An unknown sub-command is reported as error kind 4, and the dialog goes on working.
    EXPECT_EQ(4, traces.error_kind("Command not known: unknown_sub_command"));
}

TEST_F(mapping_test, clicks_before_post_init_and_clear_all_leave_no_mapping_behind) {
    queue_step("tplan_map_attribute", "clear all", [](cl_dynamic_dialog& d) {
        // Running "init" again puts the dialog back to the state before "post_init", in which
        // clicks on the report attributes are ignored.
        run(d, "init");
        select_node(d, "dynamic_attributes", "depth");
        click_report_attribute(d, "height");
        // Index 2 is depth, after the dictionary node at 0 and width at 1. Its text has no arrow,
        // so the click on height mapped nothing.
        EXPECT_EQ("depth", map_tree_list().element_at(2).display_text);
        run(d, "post_init");
        run(d, "clear_all");
    });
    queue_press("tplan_map_attribute", "IDOK");
    EXPECT_EQ(1, load_map_attributes_dialog(nullptr, ""));
    // Confirming after "clear_all" also removes the mapping the model started with, and the
    // dictionary with it.
    EXPECT_EQ("none", stored_mapping("Sketchup.active_model"));
}

TEST_F(mapping_test, selection_mode_stores_on_the_hosts_container_and_without_one_loses_nothing) {
    queue_step("tplan_map_attribute", "title", [](cl_dynamic_dialog& d) {
        EXPECT_EQ("Map Component Attribute to Report Attribute", d.title);
    });
    queue_press("tplan_map_attribute", "IDOK");
    // No container is selected yet. The dialog still ends with OK, but nothing is written, and the
    // old mapping is not cleared first, so it survives.
    EXPECT_EQ(1, load_map_attributes_dialog(nullptr, "selection"));
    EXPECT_EQ(R"({"length"=>"DC:width"})", stored_mapping("Sketchup.active_model"));
    EXPECT_EQ("false", ruby_text("ExtensionScripts.calls.any? { |c| c[0] == :tplan_clear_mapped_attributes }.to_s"));
    // The failure appears once as a trace that names the mode and also as an error of kind 2.
    EXPECT_EQ(1, count_traces("Not able to get container for Mapped Attributes, mode: selection"));
    EXPECT_EQ(2, traces.error_kind("Not able to get container for Mapped Attributes"));

    ruby("ExtensionScripts.selected_container = Sketchup.active_model.definitions['Shelf']");
    queue_press("tplan_map_attribute", "IDOK");
    EXPECT_EQ(1, load_map_attributes_dialog(nullptr, "selection"));
    // Shelf had no mapping before. Without any click in the dialog it receives the pair the model
    // already held.
    EXPECT_EQ(R"({"length"=>"DC:width"})", stored_mapping("Sketchup.active_model.definitions['Shelf']"));
}

TEST_F(mapping_test, add_attribute_refuses_blank_and_taken_names_before_and_after_the_edit_dialog) {
    // The name is copied into the step, which runs later. The command opens the edit dialog from
    // within this step, so steps queued for tplan_edit_attribute run while this one is still
    // unfinished.
    auto type_and_add = [](const std::string& name) {
        queue_step("tplan_map_attribute", "add " + name, [name](cl_dynamic_dialog& d) {
            global_variables().set_global_String("szl_add_attr_sname", name, 0);
            run(d, "add_attribute");
        });
    };
    type_and_add("");
    win::queue_answer(win::answer_kind::message_box, IDOK);
    // "Length" is lower-cased to "length" and refused as taken, before an edit dialog opens; hence
    // no step for that dialog is queued here.
    type_and_add("Length");
    win::queue_answer(win::answer_kind::message_box, IDOK);
    // The user renames the new attribute to a taken name in the edit dialog.
    type_and_add("shelf");
    queue_step("tplan_edit_attribute", "rename", [](cl_dynamic_dialog& d) {
        // "shelf" passed the check before the dialog, so the refusal of "height" comes from the
        // second check, after OK.
        d.get_control("sname")->set_item_text("height");
        d.OnOK();
    });
    win::queue_answer(win::answer_kind::message_box, IDOK);
    // The refused rename added nothing, so the name is still free. It is typed with a capital to
    // show that it is stored as "shelf".
    type_and_add("Shelf");
    queue_step("tplan_edit_attribute", "accept", [](cl_dynamic_dialog& d) { d.OnOK(); });
    queue_press("tplan_map_attribute", "IDCANCEL");
    load_map_attributes_dialog(nullptr, "");

    auto boxes = win::message_box_records();
    // Three refusals and no fourth box: the last add went through without a message.
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ("Cannot add attribute: \"\"\n\nAttribute name cannot be blank.", boxes[0].text);
    EXPECT_EQ("Cannot add attribute: \"length\"\n\nAttribute name \"length\" has already been defined.", boxes[1].text);
    EXPECT_EQ("Cannot add attribute: \"height\"\n\nAttribute name \"height\" has already been defined.", boxes[2].text);
    EXPECT_EQ("Report Attribute", boxes[2].caption);
    const auto& fields = Tarnplan_Common().report_data.report_fields;
    // The mapping dialog was cancelled, yet the new definition stays. It stands at index 1,
    // between length and height.
    ASSERT_EQ(3, fields.get_size());
    EXPECT_EQ("shelf", fields.element_at(1).sname);
    EXPECT_TRUE(fields.element_at(1).allow_report);
    // The definitions were written to the model too, not just to the list in memory.
    EXPECT_EQ("true", ruby_text("!Sketchup.active_model.attribute_dictionary('zln_attribute_definitions').nil?"));
}

TEST_F(mapping_test, add_attribute_in_a_dialog_without_the_attribute_list_adds_the_definition_and_stops_the_list) {
    global_variables().set_global_String("szl_add_attr_sname", "shelf", 0);
    cl_dynamic_dialog* toolbar = dlg_load_dialog("tplan_toolbar", nullptr).dialog;
    ASSERT_NE(nullptr, toolbar);
    // Makes sure the dialog really lacks the list; otherwise the test would prove nothing.
    ASSERT_EQ(nullptr, toolbar->get_control("attributes"));
    queue_step("tplan_edit_attribute", "accept", [](cl_dynamic_dialog& d) { d.OnOK(); });
    // The command is built by hand because its result matters here and run() returns nothing.
    cl_dialog_command_line line("dc_map_attribute");
    line.add_parameter("add_attribute", 0);
    cl_dialog_command command(&line, toolbar, toolbar->first_item());
    // The -1 comes from the absent list and not from a refused name: the checks below find the
    // definition added all the same.
    EXPECT_EQ(-1, command.run_command());
    const auto& fields = Tarnplan_Common().report_data.report_fields;
    ASSERT_EQ(3, fields.get_size());
    EXPECT_EQ("shelf", fields.element_at(1).sname);
}

}  // namespace
}  // namespace zln
