/*
 * Checks a single column definition: its defaults, the words and codes for type and alignment, and
 * its exchange with the global variables behind the edit dialog. set_edit_attribute_globals writes
 * a definition out and get_from_edit_globals reads it back, applying rules for name, title,
 * decimals and material on the way. set_add_attribute_globals prepares the same globals for a new
 * definition. The variables live in one table for the whole process, so the fixture clears it
 * around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extension/reports/report_field.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "trace_capture.h"

namespace zln {
namespace {

// Here -1 means "not set": 0 would be a real place in the report order and a real number of
// decimals. The last check makes sure that equality takes the material name into account, which
// the round-trip test below relies on.
TEST(ReportFieldTest, NewDefinitionHasTheDefaultsOfAnUnplacedTextColumn) {
    cl_report_field field("width");
    EXPECT_EQ("width", field.sname);
    EXPECT_EQ(-1, field.report_order);
    EXPECT_EQ("left", field.alignment) << "lower case until the code conversion writes a word";
    EXPECT_EQ("Text", field.sformat);
    EXPECT_EQ(-1, field.idecimals);
    EXPECT_FALSE(field.allow_report || field.allow_view || field.allow_edit || field.is_material);
    cl_report_field copy = field;
    copy.smaterial = "oak";
    EXPECT_NE(copy, field);
}

// Case and blanks count, and an unknown word falls back to text without any error. A caller
// therefore can't tell "" or "numeric" from a genuine "Text" by the code alone.
TEST(ReportFieldTest, TypeWordsAreComparedExactly) {
    struct {
        const char* word;
        attribute_type_code code;
    } cases[] = {
        {"Text", attribute_type_code::text},         {"Numeric", attribute_type_code::numeric},
        {"Database", attribute_type_code::database}, {"Currency", attribute_type_code::currency},
        {"Boolean", attribute_type_code::boolean},   {"numeric", attribute_type_code::text},
        {" Numeric", attribute_type_code::text},     {"", attribute_type_code::text},
    };
    for (const auto& c : cases) {
        cl_report_field field("a");
        field.sformat = c.word;
        EXPECT_EQ(c.code, field.get_type_code()) << c.word;
    }
}

// Only 0 to 4 write a word. The field starts as Currency, so for 5, 7 and -1 the unchanged word
// shows that the call did nothing, rather than falling back to Text as the opposite conversion
// does.
TEST(ReportFieldTest, TypeNameIsSetOnlyForCodesOfTheCoding) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "Text"}, {1, "Numeric"}, {2, "Database"}, {3, "Currency"}, {4, "Boolean"}, {5, "Currency"}, {7, "Currency"},
        {-1, "Currency"}};
    for (const auto& [code, word] : cases) {
        cl_report_field field("a");
        field.sformat = "Currency";
        field.set_type_name(static_cast<attribute_type_code>(code));
        EXPECT_EQ(word, field.sformat) << code;
    }
}

// Code 1 is Right and the other codes tried give Left. One field is reused on purpose: the 0 after
// the 1 has to replace the word "Right". Reading is strict, so "right" in lower case counts as
// left-aligned.
TEST(ReportFieldTest, AlignmentCodesAndTheExactRightWord) {
    cl_report_field field("a");
    for (auto [code, word] : std::vector<std::pair<int, std::string>>{{1, "Right"}, {0, "Left"}, {2, "Left"}, {-1, "Left"}}) {
        field.set_alignment(code);
        EXPECT_EQ(word, field.alignment) << code;
    }
    for (auto [word, right] : std::vector<std::pair<std::string, bool>>{
             {"Right", true}, {"right", false}, {" Right", false}, {"Left", false}, {"left", false}}) {
        field.alignment = word;
        EXPECT_EQ(right, field.is_right_aligned()) << word;
    }
}

class EditGlobalsTest : public ::testing::Test {
protected:
    // Cleared before and after: a leftover from another test must not be read here, and nothing
    // set here may reach the next one.
    void SetUp() override { global_variables().remove_all(); }
    void TearDown() override { global_variables().remove_all(); }

    static std::string text(const char* name) { return get_global_String_value(name, 0, 0); }
    static int number(const char* name) { return get_global_int_value(name, 0, 0); }
    static bool flag(const char* name) { return global_variables().get_global_bool(name, 0, 0); }

    zln_test::trace_capture traces;
};

// Values are chosen to differ from the defaults, so that a member lost on the way through the
// globals shows up, and also to pass the reading rules unchanged. The dc: prefix keeps the
// capitals of the name, the title isn't blank, and Currency keeps its 2 decimals, where Text would
// reset them to -1. A new member of cl_report_field belongs here as well.
cl_report_field every_member_set() {
    cl_report_field field("dc:Panel Width");
    field.report_order = 7;
    field.suppress_from_report = field.allow_report = field.allow_view = field.allow_edit = true;
    field.stitle = "Panel";
    field.alignment = "Right";
    field.sformat = "Currency";
    field.idecimals = 2;
    field.imin_width = 40;
    field.show_total = field.blank_if_zero = field.do_substitutions = field.on_instance = true;
    field.extend_from = "width";
    field.skip_if = field.no_drill = field.is_list = field.skip_for_sorting = true;
    field.multi_line = field.indent_by_level = true;
    field.calculation = "DEF:%w%";
    field.list_in = "parts";
    field.smaterial = "Oak";
    field.rcost_per_unit = 12.5;
    field.is_material = true;
    field.imatl_mode = 3;
    return field;
}

// The full round trip. Format and alignment travel as codes, Currency as 3 and Right as 1, and are
// turned back into words. Since is_material is written as true, the material name, mode and cost
// are read back too.
TEST_F(EditGlobalsTest, ADefinitionComesBackFromItsEditGlobals) {
    const cl_report_field original = every_member_set();
    original.set_edit_attribute_globals();
    EXPECT_EQ(3, number("izl_add_attr_format"));
    EXPECT_EQ(1, number("izl_add_attr_just"));
    EXPECT_TRUE(traces.has_line("set_edit_attribute_globals: dc:Panel Width Currency 2"));
    EXPECT_TRUE(traces.has_line("set_edit_attribute_globals: szl_add_attr_calculation: set_global_String: DEF:%w%"));

    cl_report_field read("");
    // Set by hand to match the original, because reading leaves this member untouched and the
    // comparison below covers it.
    read.report_order = 7;  // not an edit global
    read.get_from_edit_globals();
    cl_report_field expected = original;
    expected.is_material = false;  // the switch selects the material globals; it is not taken over
    EXPECT_EQ(expected, read);
    EXPECT_TRUE(traces.has_line("get_from_edit_globals: szl_add_attr_sname 1: dc:Panel Width"));
}

// A name is trimmed and put in lower case unless it begins with dc: in either case. A blank title
// takes the trimmed name as typed, before lower-casing: "  Area  " gives the name "area" and the
// title "Area". Text and Boolean force the decimals to -1; the other formats keep the given
// number.
TEST_F(EditGlobalsTest, NameTitleAndDecimalsRules) {
    struct {
        const char* name;
        const char* title;
        int format;
        int decimals;
        const char* want_name;
        const char* want_title;
        const char* want_format;
        int want_decimals;
    } cases[] = {
        {"Width", "", 1, 2, "width", "Width", "Numeric", 2},
        {"  Area  ", "   ", 3, 2, "area", "Area", "Currency", 2},
        {"DC:Area", "", 1, 0, "DC:Area", "DC:Area", "Numeric", 0},
        {"dc:Width", " Breite ", 1, 1, "dc:Width", "Breite", "Numeric", 1},
        {"Note", "", 0, 2, "note", "Note", "Text", -1},
        {"Done", "", 4, 3, "done", "Done", "Boolean", -1},
        {"", "", 1, 2, "", "", "Numeric", 2},
        // a code outside the coding leaves the word, so the decimals stay
        {"Count", "", 7, 2, "count", "Count", "Database", 2},
    };
    for (const auto& c : cases) {
        set_global_String_value("szl_add_attr_sname", c.name, 0);
        set_global_String_value("szl_add_attr_stitle", c.title, 0);
        set_global_int_value("izl_add_attr_format", c.format, 0);
        set_global_int_value("izl_add_attr_idecimals", c.decimals, 0);
        cl_report_field field("old");
        // A known starting word makes the row with code 7 meaningful: the code writes nothing, so
        // "Database" remains and the 2 decimals are kept.
        field.sformat = "Database";
        field.get_from_edit_globals();
        EXPECT_EQ(c.want_name, field.sname) << c.name;
        EXPECT_EQ(c.want_title, field.stitle) << c.name;
        EXPECT_EQ(c.want_format, field.sformat) << c.name;
        EXPECT_EQ(c.want_decimals, field.idecimals) << c.name;
    }
}

TEST_F(EditGlobalsTest, MaterialGlobalsAreReadOnlyWhenTheMaterialSwitchIsOn) {
    set_global_String_value("szl_area_material_name", "Oak", 0);
    set_global_int_value("izl_area_bymatl_mode", 2, 0);
    set_global_double_value("rzl_cost_per_unit", 4.5, 0);

    cl_report_field field("a");
    // In both halves the member is the opposite of the global switch. This shows that the global
    // alone decides whether the material values are read, and that the member is never overwritten
    // by it.
    field.is_material = true;
    set_global_bool_value("bzl_attr_is_material", false, 0);
    field.get_from_edit_globals();
    EXPECT_EQ("", field.smaterial);
    EXPECT_EQ(0, field.imatl_mode);
    EXPECT_TRUE(field.is_material) << "the flag keeps its value";

    set_global_bool_value("bzl_attr_is_material", true, 0);
    field.is_material = false;
    field.get_from_edit_globals();
    EXPECT_EQ("Oak", field.smaterial);
    EXPECT_EQ(2, field.imatl_mode);
    EXPECT_EQ(4.5, field.rcost_per_unit);
    EXPECT_FALSE(field.is_material);
}

// The globals are first filled with non-default values, so each blank, zero or false found
// afterwards was really written by the call.
TEST_F(EditGlobalsTest, NewDefinitionGlobalsAllowEverythingAndLeaveModeAndCost) {
    set_global_int_value("izl_area_bymatl_mode", 2, 0);
    set_global_double_value("rzl_cost_per_unit", 4.5, 0);
    // This replaces the 2 and 4.5 set above with mode 3 and cost 12.5, the values expected at the
    // end because preparing a new definition doesn't reset these two.
    every_member_set().set_edit_attribute_globals();

    cl_report_field field = every_member_set();
    field.set_add_attribute_globals();
    EXPECT_TRUE(flag("bzl_add_attr_allow_view") && flag("bzl_add_attr_allow_edit") && flag("bzl_add_attr_allow_report"));
    EXPECT_EQ(-1, number("izl_add_attr_idecimals"));
    EXPECT_EQ(0, number("izl_add_attr_format"));
    EXPECT_EQ(0, number("izl_add_attr_imin_width"));
    // Right alignment gives 1: the alignment comes from the object, while the name, format and
    // decimals are reset whatever the object holds.
    EXPECT_EQ(1, number("izl_add_attr_just")) << "the alignment of the definition it is called on";
    EXPECT_EQ("", text("szl_add_attr_sname"));
    EXPECT_EQ("", text("szl_add_attr_calculation"));
    EXPECT_EQ("", text("szl_area_material_name"));
    EXPECT_FALSE(flag("bzl_add_attr_multi_line") || flag("bzl_add_attr_indent_by_level") || flag("bzl_attr_is_material"));
    EXPECT_EQ(3, number("izl_area_bymatl_mode")) << "left as the last definition set it";
    EXPECT_EQ(12.5, get_global_double_value("rzl_cost_per_unit", 0, 0));
    EXPECT_TRUE(traces.has_line("set_add_attribute_globals: szl_add_attr_calculation: set_global_String: BLANK"));
}

}  // namespace
}  // namespace zln
