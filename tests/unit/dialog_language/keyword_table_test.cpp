/*
 * Pins the keyword table and the constant table that the dialog language is read with. Each
 * keyword row carries a token class and, depending on it, a field number, a list number, a control
 * type or a value, and the tests check counts, shared fields and sample rows. Most lookups go
 * through row(), which finds a word and returns its row in the shared table. One check changes
 * that table through use_control_keyword(), and the change lasts for the rest of the process.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "zln/dialog_language/parsing/dcl_constants.h"
#include "zln/dialog_language/parsing/dialog_keywords.h"

namespace zln {
namespace {

// Pass only words that the table holds. The reference points into the table, so it also shows
// later changes to the row.
const dialog_keyword_row& row(const char* word) {
    int index = find_dialog_keyword(word);
    EXPECT_GE(index, 0) << word;
    return dialog_keyword_table()[index];
}

TEST(dialog_keyword_table, classes_counts_and_token_numbers) {
    // The numbers are fixed because other code may count on their order, as the scanner test does
    // when it indexes names from DCL_COMMAND.
    EXPECT_EQ(257, DCL_COMMAND);
    EXPECT_EQ(262, DCL_INT_VARIABLE);
    EXPECT_EQ(268, DCL_STRING_VARIABLE);
    EXPECT_EQ(270, DCL_MEMBER);

    std::map<int, int> rows_per_class;
    std::map<int, std::set<int>> fields_per_class;
    for (const auto& r : dialog_keyword_table()) {
        ++rows_per_class[r.token_class];
        // Rows with a negative attribute have no field and are left out. The set counts a field
        // once however many words write to it.
        if (r.attribute >= 0) fields_per_class[r.token_class].insert(r.attribute);
    }
    EXPECT_EQ(243u, dialog_keyword_table().size());
    const std::map<int, int> expected_rows = {{DCL_CONTROL, 36},         {DCL_DIALOG, 1},
                                              {DCL_CONSTANT, 2},         {DCL_COMMAND_VARIABLE, 16},
                                              {DCL_INT_VARIABLE, 101},   {DCL_DOUBLE_VARIABLE, 22},
                                              {DCL_STRING_VARIABLE, 65}};
    // Comparing whole maps also catches a row of an unlisted class. The counts add up to the 243
    // rows above.
    EXPECT_EQ(expected_rows, rows_per_class);
    // Aliases share a field; every other attribute word has one of its own: 17 int and 4 string
    // rows (alignment, global_variable, id and the repeated image_name) add none.
    EXPECT_EQ(84u, fields_per_class[DCL_INT_VARIABLE].size());
    // 22 double rows give 22 fields, so no double word has an alias.
    EXPECT_EQ(22u, fields_per_class[DCL_DOUBLE_VARIABLE].size());
    EXPECT_EQ(61u, fields_per_class[DCL_STRING_VARIABLE].size());
    EXPECT_EQ(16u, fields_per_class[DCL_COMMAND_VARIABLE].size());
    // 84 + 22 + 61 = 167 fields. The 16 command variables are not in the sum because their
    // attribute is a dcl_list number, counted apart from dcl_field.
    EXPECT_EQ(static_cast<int>(dcl_field::count), 84 + 22 + 61);
}

TEST(dialog_keyword_table, aliases_write_one_field_and_look_alikes_stay_apart) {
    // These pairs explain the counts above: 17 are int words, taking 101 rows to 84 fields, and
    // three are string words, which with the repeated image_name take 65 rows to 61.
    const std::pair<const char*, const char*> aliases[] = {
        {"align", "alignment"}, {"begin_value", "begin_radio"}, {"global_variable", "global"}, {"sid", "id"},
        {"skip_if_not_debug", "skip_if_not_zln"}, {"no_commas", "nocommas"}, {"nocheck_val", "no_check_val"},
        {"nocolor_swap", "no_color_swap"}, {"nodocumentation", "no_documentation"}, {"noexec", "no_exec"},
        {"nogroup", "no_group"}, {"nohelp", "no_help"}, {"nonumber", "no_number"}, {"noframe", "no_frame"},
        {"norelief", "no_relief"}, {"nosizex", "no_sizex"}, {"nosizey", "no_sizey"}, {"nosort", "no_sort"},
        {"nowrap", "no_wrap"}, {"nozero", "no_zero"},
    };
    for (const auto& [a, b] : aliases) {
        EXPECT_EQ(row(a).attribute, row(b).attribute) << a << " = " << b;
        EXPECT_EQ(row(a).token_class, row(b).token_class) << a;
    }
    // Ten words must leave ten entries; two words writing to one field would make the set smaller.
    std::set<int> apart;
    for (const char* word : {"skip_if_not_global", "skip_if_not_global2", "skip_if_not_global3", "skip_if_not_global4",
                             "skip_if_not_global5", "skip_if_global", "skip_if_global2", "skip_if_global3",
                             "skip_if_global4", "skip_if_global5"})
        apart.insert(row(word).attribute);
    EXPECT_EQ(10u, apart.size());
    EXPECT_NE(row("use_value_box").attribute, row("slider_on_left").attribute);

    // image_name stands twice with the same contents; the first row is the one found.
    const auto table = dialog_keyword_table();
    const dialog_keyword_row& last = table[table.size() - 1];
    EXPECT_STREQ("image_name", last.keyword);
    // A lower index than the last row proves that the search stops at the first of the two.
    EXPECT_LT(find_dialog_keyword("image_name"), static_cast<int>(table.size()) - 1);
    EXPECT_EQ(row("image_name").attribute, last.attribute);
    // The enumerator can't have the keyword's own name, since class is reserved in C++.
    EXPECT_EQ(row("class").attribute, static_cast<int>(dcl_field::dialog_class));
}

TEST(dialog_keyword_table, words_markers_and_control_rows) {
    EXPECT_EQ(-1, find_dialog_keyword("Label")) << "keywords are case-sensitive";
    EXPECT_EQ(-1, find_dialog_keyword("value_table")) << "the scanner recognises it itself";
    EXPECT_EQ(-1, find_dialog_keyword(""));

    // In attribute rows the control type column serves as a marker. The exact set is compared, so
    // marking a seventh word fails as well.
    std::set<std::string> translated;
    for (const auto& r : dialog_keyword_table())
        if (r.control_type == dcl_translatable_marker) translated.insert(r.keyword);
    EXPECT_EQ((std::set<std::string>{"label", "help_label", "help_id", "help_text", "help_tip", "help_additional"}),
              translated);

    // The expected token class, control type and short name of one control word. INCLUDE has an
    // empty short name.
    struct control_case {
        const char* word;
        int token_class;
        int type;
        const char* short_name;
    };
    const control_case controls[] = {
        {"push_button", DCL_CONTROL, 13, "button"}, {"dialog", DCL_DIALOG, 5, "dlg"}, {"INCLUDE", DCL_CONTROL, 11, ""},
        {"html_box", DCL_CONTROL, 39, "html"},      {"check_box", DCL_CONTROL, 1, "cbox"},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.token_class, row(c.word).token_class) << c.word;
        EXPECT_EQ(c.type, row(c.word).control_type) << c.word;
        EXPECT_STREQ(c.short_name, row(c.word).short_name) << c.word;
    }
    // Constants keep their number in value; true and false share one token class and differ only
    // there.
    EXPECT_EQ(1, row("true").value);
    EXPECT_EQ(0, row("false").value);
    EXPECT_EQ(DCL_CONSTANT, row("false").token_class);
    // For command words the attribute is a dcl_list number and must not be read as a dcl_field.
    EXPECT_EQ(static_cast<int>(dcl_list::edit_command), row("edit_command").attribute);

    // Looked up once and used for both checks, as the call writes type 22 into the row itself. A
    // check of the row's earlier type would have to come before it.
    int tab = find_dialog_keyword("button_tab_control");
    EXPECT_EQ(22, use_control_keyword(tab)) << "built as a tab_ctrl";
    EXPECT_EQ(22, dialog_keyword_table()[tab].control_type) << "and the row reads so from then on";
    // An ordinary control word simply returns its own type.
    EXPECT_EQ(13, use_control_keyword(find_dialog_keyword("push_button")));
}

TEST(dialog_constants, the_47_names) {
    EXPECT_EQ(47, dcl_constant_table().size());
    const std::pair<const char*, int> samples[] = {
        {"FOOT", 0}, {"UNIT_DATABASE", 100}, {"SQCM", 12}, {"DATA_TYPE_COLORREF", 5}, {"MARKS_WITH_DASH", 4},
        {"LAYERS_ONE", 4}, {"INPUT_GRID_USE_SPACING_FACTOR", 1}, {"PRINT_ORIENTATION_LANDSCAPE", 2},
    };
    // The lookup gives an optional, so FOOT must really be found with value 0; a missing name
    // would not compare equal to 0.
    for (const auto& [name, value] : samples) EXPECT_EQ(value, dcl_constant_table().find_constant(name)) << name;
    EXPECT_FALSE(dcl_constant_table().find_constant("foot").has_value());

    // A table of its own keeps the trial value 9 out of the shared one. Filling it afterwards
    // replaces 9 with 0.
    cl_constant_table table;
    table.set_constant("FOOT", 9);
    add_dcl_constants(table);
    EXPECT_EQ(0, table.find_constant("FOOT")) << "a name entered again keeps the later value";
}

}  // namespace
}  // namespace zln
