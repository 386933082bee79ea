/*
 * Compares the report column table and the section table with golden copies, and checks how the
 * column choice lists are rebuilt from a set of field definitions. The tests that rebuild work on
 * their own copy of the column table, so the shared one keeps its load-time state for the other
 * tests. Choice lists are held through shared pointers, and a rebuild has to put new lists in
 * place instead of editing the old ones, since others may still hold them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extension/reports/report_column_table.h"
#include "extension/reports/report_data.h"

namespace zln {
namespace {

using texts = std::vector<std::string>;

// The columns that had a choice list when the program started: the field list fills them on its first
// run, and which test runs first is not fixed.
const std::vector<int> columns_with_choices_at_load = [] {
    // The lambda is called on the spot, during static initialisation, so the ids are collected
    // before any test body can trigger a rebuild.
    std::vector<int> ids;
    for (int id = 0; id < report_column_count; ++id)
        if (report_column_table()[id].choices) ids.push_back(id);
    return ids;
}();

TEST(ColumnTablesTest, ColumnTableAsBuiltAtLoad) {
    struct row {
        const char* header;
        int data_type, width, edit_in_place, in_format_dialog;
    };
    // The position in this array is the column id, so inserting or moving a column shifts each row
    // after it and the choice lists expected further down.
    const row golden[report_column_count] = {
        {"Attribute", 0, 0, 1, 1},   {"Header Text", 0, 150, 1, 1}, {"Width", 1, 0, 1, 1},
        {"Align", 0, 60, 0, 1},      {"Format", 0, 80, 0, 1},       {"Dec.", 1, 40, 0, 1},
        {"Multi-line", 2, 0, 0, 0},  {"Blank if Zero", 2, 0, 0, 1}, {"Total", 2, 0, 0, 1},
        {"Extend from", 0, 100, 0, 0}, {"View", 2, 0, 0, 0},        {"Edit", 2, 0, 0, 0},
        {"Report", 2, 0, 0, 0},      {"Suppress", 2, 0, 0, 0},      {"Substitutions", 2, 0, 0, 0},
        {"On_Instance", 2, 0, 0, 0}, {"Skip_If", 2, 0, 0, 0},       {"No_Drill", 2, 0, 0, 0},
        {"Is_List", 2, 0, 0, 0},     {"Calculation", 0, 0, 1, 0},   {"List_In", 0, 100, 0, 0},
    };
    const auto& table = report_column_table();
    for (int id = 0; id < report_column_count; ++id) {
        const auto& entry = table[id];
        EXPECT_EQ(id, entry.column_id);
        EXPECT_EQ(golden[id].header, entry.header_text) << id;
        EXPECT_EQ(golden[id].data_type, entry.data_type) << id;
        EXPECT_EQ(golden[id].width, entry.width) << id;
        EXPECT_EQ(golden[id].edit_in_place, entry.edit_in_place) << id;
        EXPECT_EQ(golden[id].in_format_dialog, entry.in_format_dialog) << id;
    }
    EXPECT_EQ(std::vector<int>{}, columns_with_choices_at_load) << "no choice list before the field list first runs";
}

TEST(ColumnTablesTest, SectionTableAsBuiltAtLoad) {
    struct row {
        const char* name;
        bool flag;
        int size_level;
    };
    const row golden[report_style_table_count] = {
        {"LOGO_AND_TITLE", false, 0}, {"LOGO", true, 0}, {"IMAGE", false, 0},   {"TITLE", true, 7},   {"HEADING", true, 6},
        {"INTRO", true, 4},           {"CAPTION", true, 4}, {"BODY", true, 4}, {"TRAILER", true, 2},
    };
    auto& table = report_style_table();
    for (int i = 0; i < report_style_table_count; ++i) {
        EXPECT_EQ(golden[i].name, table[i].section_name);
        EXPECT_EQ(golden[i].flag, table[i].section_flag) << i;
        EXPECT_EQ(golden[i].size_level, table[i].size_level) << i;
        // Joining the two texts checks in one go that both are empty.
        EXPECT_EQ("", table[i].image_file + table[i].section_text);
        EXPECT_EQ(0, table[i].section_value);
    }
    // The address is compared, so the lookup must return the entry inside the given table and not
    // a copy of it.
    EXPECT_EQ(&table[7], find_report_section(table, "BODY"));
    EXPECT_EQ(nullptr, find_report_section(table, "body")) << "names compare exactly";
    EXPECT_EQ(nullptr, find_report_section(table, "FOOTER"));
}

cl_report_field field_named(const std::string& name, const std::string& extend_from = "") {
    cl_report_field field(name);
    field.extend_from = extend_from;
    return field;
}

// Five definitions yield two selectable names. "$count", the blank name and "area", which itself
// extends cost, are left out, and " DC:Depth " loses its own spaces before one leading space is
// put in front.
TEST(ColumnTablesTest, ChoiceListsAsRebuiltFromTheDefinitions) {
    cl_report_data definitions;
    for (auto field : {field_named("$count"), field_named("      "), field_named("cost"), field_named("area", "cost"),
                       field_named(" DC:Depth ")})
        definitions.report_fields.add(field);
    report_column_array table = report_column_table();
    rebuild_report_column_choices(table, definitions);

    const texts yes_no = {" False", " True"};
    const texts names = {" ", " cost", " DC:Depth"};
    // Indexed by column id like the table. The yes/no entries fall on the ids that have data type
    // 2 in the load-time table, and the names list serves both "Extend from" (9) and "List_In"
    // (20).
    const texts golden[report_column_count] = {
        {}, {}, {}, {" Left", " Right"}, {" Text", " Numeric", " Database", " Currency", " Boolean"},
        {" All", " 0", " 1", " 2", " 3", " 4", " 5", " 6", " "},
        yes_no, yes_no, yes_no, names, yes_no, yes_no, yes_no, yes_no, yes_no, yes_no, yes_no, yes_no, yes_no,
        {}, names,
    };
    for (int id = 0; id < report_column_count; ++id) {
        // After a rebuild even a column without choices has a list, an empty one. The assertion
        // stops the test before a null pointer would be dereferenced.
        ASSERT_NE(nullptr, table[id].choices) << id;
        EXPECT_EQ(golden[id], *table[id].choices) << table[id].header_text;
    }
}

TEST(ColumnTablesTest, AHeldChoiceListOutlivesTheRebuild) {
    cl_report_data definitions;
    definitions.report_fields.add(field_named("cost"));
    report_column_array table = report_column_table();
    rebuild_report_column_choices(table, definitions);
    // Takes a second reference to the list of "Extend from", as a grid cell would.
    report_choice_list held = table[9].choices;

    definitions.report_fields.remove_all();
    rebuild_report_column_choices(table, definitions);
    EXPECT_EQ((texts{" ", " cost"}), *held) << "a grid cell's list stays as it was";
    EXPECT_EQ((texts{" "}), *table[9].choices);
    // One owner means that only held is left, so "List_In", which offers the same names, does not
    // keep the old list either.
    EXPECT_EQ(1, held.use_count()) << "the table let go of the old list";
}

}  // namespace
}  // namespace zln
