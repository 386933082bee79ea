/*
 * Checks how the shared list of report columns is rebuilt, ordered, divided by separators and
 * stored in the model. Tests that call fill_report_fields_array work on the one list behind
 * Tarnplan_Common(), which the fixture empties before each test together with the globals the
 * rebuild depends on. Stored definitions are read from a model dictionary; with none there, the
 * built-in ones are used and written back. The tests of normalising, sorting and separating call
 * those steps directly on a local cl_report_data, so their input and result are fully visible in
 * the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "extension/reports/report_column_table.h"
#include "extension/reports/report_field_order.h"
#include "reports_fixture.h"
#include "zln/foundation/files/folders.h"

namespace zln {
namespace {

using report_field_list_test = reports_test;

// Separator entries have this blank text as both name and title, so comparing a name with it is
// how the tests recognise them.
const std::string separator = "      ";

TEST_F(report_field_list_test, an_empty_model_gets_the_builtin_definitions_and_stores_them) {
    list().insert_position = 0;
    list().fill_report_fields_array();

    // Forty entries: 39 definitions and the separator at index 1, between the usable names that
    // begin with $ and the other usable ones. The stored count, the option keys and the index
    // skipped further down all depend on these numbers, so a new built-in definition changes them
    // too.
    const std::vector<std::string> expected = {
        "$count", separator, "cost", "description", "extended_cost", "extended_weight", "manufacturer", "model_no",
        "weight",
        // offered for nothing: after the others, in byte order
        "$area", "$area_sqcm", "$area_sqft", "$area_sqm", "$breadcrumb", "$comp_desc", "$depth", "$depth_m",
        "$depth_mm", "$dname", "$height", "$height_m", "$height_mm", "$iname", "$layer", "$length", "$length_m",
        "$length_mm", "$level", "$material", "$name", "$owner", "$parent_dname", "$price", "$size", "$status",
        "$type", "$url", "$width", "$width_m", "$width_mm"};
    EXPECT_EQ(expected, names());
    EXPECT_EQ(38, list().insert_position) << "the last material definition appended; the separator leaves it";
    const auto& gap = list().report_fields.element_at(1);
    EXPECT_EQ(make_separator_field(), gap);
    EXPECT_EQ(separator, gap.stitle);
    EXPECT_EQ("Left", gap.alignment);

    // Stored back: every definition with a name, one option key per word, its name by index, the count.
    ruby("$ops = Sketchup.active_model.operation_log");
    // Everything is written between one start and one commit, which makes the store a single undo
    // step for the user. The exact comparison also fails on a second operation or an abort.
    EXPECT_EQ("[[:start, \"save_zln_attr_defs\"], [:commit]]", ruby_text("$ops.inspect"));
    std::set<std::string> expected_keys = {"zln_attr_definitions"};
    const char* words[] = {"suppress_from_report", "allow_report", "allow_view", "allow_edit", "title", "decimals",
                           "just", "format", "imin_width", "show_total", "blank_if_zero", "extend_from",
                           "report_order", "do_substitutions", "on_instance", "skip_if", "no_drill", "is_list",
                           "calculation", "list_in", "skip_for_sorting", "multi_line", "indent_by_level"};
    // k advances only for real definitions, so the stored indexes run from 0 to 38 without a gap
    // where the separator stands.
    int k = 0;
    for (const auto& name : expected) {
        if (name == separator) continue;
        expected_keys.insert("zln_attr_def_" + std::to_string(k++));
        for (const char* word : words) expected_keys.insert(name + "; " + word);
    }
    VALUE dictionary = stored_dictionary();
    std::set<std::string> keys;
    VALUE key_list = rb_funcall(dictionary, rb_intern("keys"), 0);
    for (long i = 0; i < RARRAY_LEN(key_list); ++i) keys.insert(value_to_charp(rb_ary_entry(key_list, i)));
    // Equality of the sets catches surplus keys as well as missing ones. The total is 1 count + 39
    // index keys + 39 * 23 option keys = 937.
    EXPECT_EQ(expected_keys, keys);
    EXPECT_EQ("39", ruby_text("Sketchup.active_model.get_attribute('zln_attribute_definitions', 'zln_attr_definitions')"));
    EXPECT_EQ("$count", ruby_text("Sketchup.active_model.get_attribute('zln_attribute_definitions', 'zln_attr_def_0')"));

    // The next rebuild reads them back and does not store again.
    auto first = list().report_fields;
    ruby("Sketchup.active_model.operation_log.clear");
    list().fill_report_fields_array();
    EXPECT_EQ(expected, names());
    EXPECT_EQ("[]", ruby_text("Sketchup.active_model.operation_log.inspect"));
    // Index 1 is the separator. It is never stored, so there is nothing read back to compare for
    // it.
    for (int i = 0; i < first.get_size(); ++i) {
        if (i == 1) continue;
        auto a = first.element_at(i), b = list().report_fields.element_at(i);
        a.report_order = b.report_order = 0;  // placeholders are written back by the report order
        EXPECT_EQ(a, b) << a.sname;
    }
    EXPECT_TRUE(traces.has_line("after read from drawing KNT: 39"));
}

// The dictionary claims two definitions but has a name only under index 1. The gap at index 0 is
// skipped, the name is trimmed before its option keys are looked up ("width; title", not " width ;
// title"), and the trace counts the 1 definition really read. A dictionary that exists is left as
// it is, even when incomplete.
TEST_F(report_field_list_test, a_partial_dictionary_gives_what_it_holds_and_is_not_stored_back) {
    ruby("m = Sketchup.active_model; d = 'zln_attribute_definitions';"
         "m.set_attribute(d, 'zln_attr_definitions', 2); m.set_attribute(d, 'zln_attr_def_1', ' width ');"
         "m.set_attribute(d, 'width; allow_view', true); m.set_attribute(d, 'width; title', ' Width ');"
         "m.set_attribute(d, 'width; list_in', ' parts '); m.set_attribute(d, 'width; show_total', 3);"
         "m.set_attribute(d, 'width; calculation', ' DEF:%n% '); m.set_attribute(d, 'width; allow_edit', 1)");
    // A snapshot taken before the rebuild. The comparison at the end of the test needs it to show
    // that no key was added, removed or changed.
    VALUE before = ruby("Sketchup.active_model.attribute_dictionary('zln_attribute_definitions').to_h.dup");
    list().fill_report_fields_array();

    // The pointer leads into the shared list, so it can be used only until the list is rebuilt.
    const auto* width = find("width");
    ASSERT_TRUE(width);
    EXPECT_EQ("Width", width->stitle);
    EXPECT_EQ(0, width->idecimals) << "a missing key reads as 0, not the constructor's default";
    EXPECT_EQ("", width->alignment);
    EXPECT_EQ("", width->sformat);
    EXPECT_EQ(" parts ", width->list_in) << "not trimmed";
    EXPECT_EQ("DEF:%n%", width->calculation);
    // Integers are accepted for switches: the stored 3 here and the 1 for allow_edit both read as
    // true. allow_edit also survives normalisation because the trimmed calculation begins with
    // "DEF:".
    EXPECT_TRUE(width->show_total);
    EXPECT_TRUE(width->allow_edit);
    EXPECT_EQ(0, width->report_order);
    auto all = names();
    EXPECT_EQ(1, std::count(all.begin(), all.end(), "width"));
    EXPECT_TRUE(traces.has_line("after read from drawing KNT: 1"));

    EXPECT_EQ("[]", ruby_text("Sketchup.active_model.operation_log.inspect"));
    EXPECT_TRUE(RTEST(rb_funcall(before, rb_intern("=="), 1, stored_dictionary())));
}

// Each row starts as an editable Numeric field, so a changed value comes from the switch under
// test. skip_if or no_drill forces the format to Boolean. A calculation turns editing off unless
// it begins with exactly "DEF:"; lower case or a missing colon does not count. A list loses
// editing and becomes multi-line.
TEST_F(report_field_list_test, normalisation_of_switches) {
    struct {
        const char* name;
        bool skip_if, no_drill, is_list;
        const char* calculation;
        const char* format;
        bool edit, multi_line;
    } cases[] = {
        {"plain", false, false, false, "", "Numeric", true, false},
        {"skip", true, false, false, "", "Boolean", true, false},
        {"drill", false, true, false, "", "Boolean", true, false},
        {"def", false, false, false, "DEF:%n%", "Numeric", true, false},
        {"lower def", false, false, false, "def:%n%", "Numeric", false, false},
        {"calc", false, false, false, "%w%", "Numeric", false, false},
        {"short", false, false, false, "DEF", "Numeric", false, false},
        {"list", false, false, true, "", "Numeric", false, true},
    };
    for (const auto& c : cases) {
        cl_report_data data;
        cl_report_field field(c.name);
        field.sformat = "Numeric";
        field.allow_edit = true;
        field.skip_if = c.skip_if;
        field.no_drill = c.no_drill;
        field.is_list = c.is_list;
        field.calculation = c.calculation;
        data.report_fields.add(field);
        normalise_report_fields(data);
        const auto& out = data.report_fields.element_at(0);
        EXPECT_EQ(c.format, out.sformat) << c.name;
        EXPECT_EQ(c.edit, out.allow_edit) << c.name;
        EXPECT_EQ(c.multi_line, out.multi_line) << c.name;
    }
}

// allow_report alone is enough for the sort to count a field as usable; a newly constructed field
// is not.
cl_report_field usable(const std::string& name) {
    cl_report_field field(name);
    field.allow_report = true;
    return field;
}

// Shows each separator as "|" so that the expected lists below stay readable.
std::vector<std::string> names_of(const cl_report_data& data) {
    std::vector<std::string> out;
    for (const auto& field : data) out.push_back(field.sname == separator ? "|" : field.sname);
    return out;
}

// Byte order puts $ (0x24) before B (0x42), _ (0x5F) and b (0x62). The "DC: " prefix is recognised
// in either case, but the names behind it still compare by byte, so "DC: z" precedes "dc: a".
// Being usable outranks both rules, which is why plain "a" ends up last.
TEST_F(report_field_list_test, the_order_puts_usable_first_dynamic_components_last_and_names_in_byte_order) {
    cl_report_data data;
    for (auto name : {"b", "DC: z", "B", "$count", "dc: a", "_x"}) data.report_fields.add(usable(name));
    data.report_fields.add(cl_report_field("a"));
    sort_report_fields(data);
    EXPECT_EQ((std::vector<std::string>{"$count", "B", "_x", "b", "DC: z", "dc: a", "a"}), names_of(data));
}

TEST_F(report_field_list_test, the_order_is_a_stable_sort_on_its_key) {
    // The fixed seed makes a failing round repeatable. The ten names are few enough to produce
    // many duplicates, and they include an empty name, near misses of the prefix and a byte above
    // 0x7F, which std::string orders after ASCII.
    std::mt19937 random(18);
    const char* names[] = {"a", "B", "$a", "DC: x", "dc: x", "DC:x", "a ", "", "\xE9", "Dc: b"};
    for (int round = 0; round < 300; ++round) {
        cl_report_data data;
        int size = static_cast<int>(random() % 25);
        for (int i = 0; i < size; ++i) {
            cl_report_field field(names[random() % std::size(names)]);
            field.allow_view = random() % 3 == 0;
            field.allow_report = random() % 4 == 0;
            field.report_order = i;  // tells equal entries apart
            data.report_fields.add(field);
        }
        std::vector<cl_report_field> expected(data.begin(), data.end());
        std::stable_sort(expected.begin(), expected.end(), [](const cl_report_field& a, const cl_report_field& b) {
            auto key = [](const cl_report_field& f) {
                // false sorts before true, so the negation brings usable fields to the front while
                // dynamic components go behind the others of their group. The model uses the same
                // two predicates as the code, so it checks order and stability, not what the
                // predicates accept.
                return std::make_tuple(!is_usable_field(f), is_dc_field(f), f.sname);
            };
            return key(a) < key(b);
        });
        sort_report_fields(data);
        ASSERT_EQ(expected, std::vector<cl_report_field>(data.begin(), data.end())) << "round " << round;
    }
}

// The input must already be sorted into groups, since separators are placed by comparing
// neighbours. In the second row the end of the $ names and the start of the usable dynamic
// components fall together after $count, giving two separators in a row. That uses up the $ kind,
// so $area and zz stay together there, while the third row still has it left to divide them.
TEST_F(report_field_list_test, separators_between_the_groups) {
    auto dc_usable = usable("DC: p");
    cl_report_field dc_other("DC: q"), builtin_other("$area"), other("zz");
    struct {
        const char* what;
        std::vector<cl_report_field> sorted;
        int insert_position;
        std::vector<std::string> expected;
        int expected_position;
    } cases[] = {
        {"no usable dynamic component: no separator of the first kind",
         {usable("$count"), usable("a"), dc_other}, 0, {"$count", "|", "a", "|", "DC: q"}, 2},
        {"after the usable dynamic components; the walk goes on over what it inserts",
         {usable("$count"), dc_usable, builtin_other, other, dc_other}, 7,
         {"$count", "|", "|", "DC: p", "|", "$area", "zz", "DC: q"}, 3},
        {"the first kind sets the position; the others only when it is 0",
         {usable("a"), dc_usable, builtin_other, other}, 0, {"a", "|", "DC: p", "|", "$area", "|", "zz"}, 2},
        {"each kind at most once", {usable("$a"), usable("b"), usable("$c"), usable("d")}, 0,
         {"$a", "|", "b", "$c", "d"}, 0},
        {"nothing to separate", {usable("a"), usable("b")}, 4, {"a", "b"}, 4},
        {"empty", {}, 0, {}, 0},
    };
    for (auto& c : cases) {
        cl_report_data data;
        for (auto& field : c.sorted) data.report_fields.add(field);
        // The starting position matters: 7 becomes 3, the final index of "DC: p", in the second
        // row, while 4 stays 4 when nothing is inserted.
        data.insert_position = c.insert_position;
        insert_report_field_separators(data);
        EXPECT_EQ(c.expected, names_of(data)) << c.what;
        EXPECT_EQ(c.expected_position, data.insert_position) << c.what;
    }
}

// The choices exist only after a rebuild, and each carries a leading blank, so the search text
// needs it too. Row 9 is addressed by number; inserting a row before it in the table would make
// this test look at the wrong choices.
TEST_F(report_field_list_test, the_column_table_offers_the_rebuilt_names) {
    list().fill_report_fields_array();
    const auto& extend_from = *report_column_table()[9].choices;
    EXPECT_NE(extend_from.end(), std::find(extend_from.begin(), extend_from.end(), " weight"));
    EXPECT_EQ(extend_from.end(), std::find(extend_from.begin(), extend_from.end(), " extended_cost"));
}

TEST_F(report_field_list_test, the_project_settings_csv_is_copied_to_the_temporary_folder) {
    zln_test::temp_tree tree;
    // The copy has a fixed name in the temporary folder, whatever the project is called. The
    // source name is built from the base name: "shed" gives shed_settings.csv.
    std::string target = get_temporary_directory() + "tplan_settings.csv";
    tree.file("project/shed_settings.csv", "a,b\r\n1,2\r\n");
    set_global("tplan_project_full_path", tree.path("project"));
    set_global("tplan_project_base_name", "shed");
    list().fill_report_fields_array();
    // Read as bytes so that a changed line ending would show.
    EXPECT_EQ("a,b\r\n1,2\r\n", zln_test::read_bytes(target));

    tree.file("project/shed_settings.csv", "newer");
    list().fill_report_fields_array();
    EXPECT_EQ("newer", zln_test::read_bytes(target)) << "an older copy is replaced";

    // Backslashes of the project path appear as forward slashes in the traced name. A missing
    // source leaves the previous copy in place, so the target still holds "newer".
    set_global("tplan_project_full_path", "C:\\p");
    set_global("tplan_project_base_name", "x");
    list().fill_report_fields_array();
    EXPECT_TRUE(traces.has_line("Settings file not found: C:/p/x_settings.csv"));
    EXPECT_EQ("newer", zln_test::read_bytes(target));

    // No project folder (a model not saved yet): nothing is looked for, nothing traced.
    set_global("tplan_project_full_path", "");
    set_global("tplan_project_base_name", "");
    // Without this the message captured from the previous rebuild would still be there and the
    // check below would fail.
    traces.clear();
    list().fill_report_fields_array();
    EXPECT_FALSE(traces.has_line("Settings file not found"));
    EXPECT_EQ("newer", zln_test::read_bytes(target));
}

}  // namespace
}  // namespace zln
