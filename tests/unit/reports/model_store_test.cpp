/*
 * Runs field definitions through the model's attribute dictionary and back, inside a Ruby
 * interpreter with a simulated host. Saving writes a count, one numbered name key per definition
 * and one "name; setting" key per member; reading rebuilds the list from those keys. The tests
 * prepare or inspect the dictionary with Ruby snippets and check the C++ list, the operation log
 * and the traces. They also cover text encoding, a Ruby error in the middle of a save, and a
 * closed model.
 */
#include <gtest/gtest.h>

#include <string>

#include "extension/reports/model_store.h"
#include "reports_fixture.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"

namespace zln {
namespace {

using model_store_test = reports_test;

// A definition with every stored member away from its default.
cl_report_field full_definition(const std::string& name) {
    // A member that save or read left out would come back with its default and fail the comparison
    // of whole objects below, so a new stored member needs a value here too.
    cl_report_field f(name);
    f.report_order = 7;
    f.suppress_from_report = f.allow_report = f.allow_view = f.allow_edit = true;
    f.stitle = "Title, with comma";
    f.alignment = "Right";
    f.sformat = "Currency";
    f.idecimals = 3;
    f.imin_width = 12;
    f.show_total = f.blank_if_zero = true;
    f.extend_from = "cost";
    f.do_substitutions = f.on_instance = f.skip_if = f.no_drill = f.is_list = true;
    f.calculation = "DEF:%n%";
    f.list_in = "parts";
    f.skip_for_sorting = f.multi_line = f.indent_by_level = true;
    return f;
}

// The result goes through inspect, so a string arrives in quotes, a number bare and a missing key
// as nil. The key lands in a single-quoted Ruby literal and must not contain a quote itself.
std::string model_value(const std::string& key) {
    return ruby_text("Sketchup.active_model.get_attribute('zln_attribute_definitions', '" + key + "').inspect");
}

TEST_F(model_store_test, a_store_replaces_every_key_and_counts_named_definitions) {
    // Leftovers of an earlier, longer store: a setting of a field that is gone, a name key with a
    // high number and a count of 6. None of them may survive the save.
    ruby("m = Sketchup.active_model; d = 'zln_attribute_definitions';"
         "m.set_attribute(d, 'old; title', 'x'); m.set_attribute(d, 'zln_attr_def_5', 'old');"
         "m.set_attribute(d, 'zln_attr_definitions', 6)");
    // The blank name is skipped without using up a number, so width is stored as 0 and depth as 1,
    // and the count is 2.
    list().report_fields.add(cl_report_field("   "));
    list().report_fields.add(full_definition("width"));
    list().report_fields.add(cl_report_field("depth"));
    list().save_report_fields_in_sketchup();

    EXPECT_EQ("2", model_value("zln_attr_definitions"));
    EXPECT_EQ("\"width\"", model_value("zln_attr_def_0"));
    EXPECT_EQ("\"depth\"", model_value("zln_attr_def_1"));
    EXPECT_EQ("nil", model_value("zln_attr_def_5"));
    EXPECT_EQ("nil", model_value("old; title"));
    // Each definition takes 24 keys, its numbered name and 23 settings, and the count adds one
    // more: 2 * 24 + 1 = 49. A new stored member changes the 24.
    EXPECT_EQ(2 * 24 + 1, std::stoi(ruby_text("Sketchup.active_model.attribute_dictionary('zln_attribute_definitions').length")));

    EXPECT_EQ("\"Title, with comma\"", model_value("width; title"));
    EXPECT_EQ("3", model_value("width; decimals"));
    EXPECT_EQ("7", model_value("width; report_order"));
    EXPECT_EQ("\"Right\"", model_value("width; just"));
    EXPECT_EQ("true", model_value("width; show_total"));
    EXPECT_EQ("false", model_value("depth; allow_view"));
    // depth never had its alignment set, so members that still have their default are written as
    // well.
    EXPECT_EQ("\"left\"", model_value("depth; just"));
    EXPECT_EQ("[[:start, \"save_zln_attr_defs\"], [:commit]]", ruby_text("Sketchup.active_model.operation_log.inspect"));
    // This trace gives the size of the list, blank entry included, whereas the next one gives the
    // number stored.
    EXPECT_TRUE(traces.has_line("IFLDS: 3"));
    EXPECT_TRUE(traces.has_line("SET zln_attr_definitions: zln_attribute_definitions 2"));
}

TEST_F(model_store_test, every_stored_member_reads_back) {
    auto width = full_definition("width");
    list().report_fields.add(width);
    list().save_report_fields_in_sketchup();
    cl_report_data read;
    EXPECT_EQ(1, read_report_fields_from_model(read));
    ASSERT_EQ(1, read.report_fields.get_size());
    EXPECT_EQ(width, read.report_fields.element_at(0));

    // The area-by-material members are not kept in the model.
    auto material = full_definition("oak");
    material.is_material = true;
    material.smaterial = "Oak";
    material.rcost_per_unit = 2.5;
    material.imatl_mode = 1;
    // Without this, width would be saved first and element 0 below would not be the material.
    list().report_fields.remove_all();
    list().report_fields.add(material);
    list().save_report_fields_in_sketchup();
    cl_report_data again;
    read_report_fields_from_model(again);
    EXPECT_FALSE(again.report_fields.element_at(0).is_material);
    EXPECT_EQ("", again.report_fields.element_at(0).smaterial);
}

TEST_F(model_store_test, a_title_beyond_ascii_crosses_as_utf8_both_ways) {
    ruby("m = Sketchup.active_model; d = 'zln_attribute_definitions';"
         "m.set_attribute(d, 'zln_attr_definitions', 1); m.set_attribute(d, 'zln_attr_def_0', 'width');"
         "m.set_attribute(d, 'width; title', 'Caf\u00e9 \u00c9t\u00e9')");
    // The first round reads what Ruby wrote, the second what save wrote, so a title converted
    // twice or not at all on the way out is caught. In memory the accented letters are single
    // bytes, \xE9 and \xC9.
    for (int round = 0; round < 2; ++round) {
        list().report_fields.remove_all();
        ASSERT_EQ(1, read_report_fields_from_model(list())) << round;
        EXPECT_EQ("Caf\xE9 \xC9t\xE9", list().report_fields.element_at(0).stitle) << round;
        list().save_report_fields_in_sketchup();
        EXPECT_EQ("Café Été", ruby_text("Sketchup.active_model.get_attribute('zln_attribute_definitions', 'width; title')"))
            << round;
        EXPECT_EQ("UTF-8", ruby_text("Sketchup.active_model.get_attribute('zln_attribute_definitions', 'width; title')"
                                     ".encoding.to_s"));
    }
}

TEST_F(model_store_test, a_title_stored_as_single_bytes_is_taken_as_it_is) {
    // The b call marks the string as binary. A lone \xE9 at the end is not valid UTF-8, so the
    // reader keeps the byte, which is already the in-memory form, and notes it in the trace. The
    // next save then stores proper UTF-8.
    ruby("m = Sketchup.active_model; d = 'zln_attribute_definitions';"
         "m.set_attribute(d, 'zln_attr_definitions', 1); m.set_attribute(d, 'zln_attr_def_0', 'width');"
         "m.set_attribute(d, 'width; title', \"Caf\\xE9\".b)");
    ASSERT_EQ(1, read_report_fields_from_model(list()));
    EXPECT_EQ("Caf\xE9", list().report_fields.element_at(0).stitle);
    EXPECT_TRUE(traces.has_line("Title is not UTF-8, taken as it is"));
    list().save_report_fields_in_sketchup();
    EXPECT_EQ("Café", ruby_text("Sketchup.active_model.get_attribute('zln_attribute_definitions', 'width; title')"));
}

TEST_F(model_store_test, a_ruby_error_part_way_aborts_the_operation_and_keeps_the_old_dictionary) {
    list().report_fields.add(cl_report_field("width"));
    list().report_fields.add(cl_report_field("depth"));
    list().save_report_fields_in_sketchup();
    // to_h builds a separate hash, so later writes to the dictionary do not alter this snapshot.
    VALUE before = ruby("Sketchup.active_model.attribute_dictionary('zln_attribute_definitions').to_h");

    // Clearing the log leaves only the failing save in it. The override on this one model object
    // raises at the second definition's name key and passes other keys on through super, so the
    // save breaks off part way.
    ruby("m = Sketchup.active_model; m.operation_log.clear;"
         "def m.set_attribute(d, k, v); raise IOError, 'disk full' if k == 'zln_attr_def_1'; super; end");
    list().report_fields.element_at(0).stitle = "changed";
    list().report_fields.add(cl_report_field("height"));
    // The Ruby error must reach the caller as a C++ exception, but only after the operation has
    // been aborted, which is what brings the old dictionary back.
    EXPECT_THROW(list().save_report_fields_in_sketchup(), ruby_exception);

    EXPECT_EQ("[[:start, \"save_zln_attr_defs\"], [:abort]]", ruby_text("Sketchup.active_model.operation_log.inspect"));
    EXPECT_TRUE(RTEST(rb_funcall(before, rb_intern("=="), 1, stored_dictionary())));
}

TEST_F(model_store_test, a_marked_title_is_traced_with_its_bytes) {
    auto field = cl_report_field("width");
    field.stitle = "aXXX";
    list().report_fields.add(field);
    list().save_report_fields_in_sketchup();
    EXPECT_TRUE(traces.has_line("save_report_fields_in_sketchup: aXXX"));
    EXPECT_TRUE(traces.has_line("save_report_fields_in_sketchup:   0x"));
    // The bytes of "aXXX" in hex: 0x61 is "a" and 0x58 is "X".
    EXPECT_TRUE(traces.has_line(" 0x61 0x58 0x58 0x58"));

    // Drops the lines from the save, so the title line expected below has to come from the read.
    traces.clear();
    list().report_fields.remove_all();
    read_report_fields_from_model(list());
    EXPECT_TRUE(traces.has_line("fill_report_fields_array STITLE: aXXX"));
}

// With no active model, save has to return without throwing, and read reports 0 and leaves the
// target list empty.
TEST_F(model_store_test, without_a_model_nothing_is_read_or_stored) {
    ruby("HostSim.close_model");
    list().report_fields.add(cl_report_field("width"));
    EXPECT_NO_THROW(list().save_report_fields_in_sketchup());
    cl_report_data read;
    EXPECT_EQ(0, read_report_fields_from_model(read));
    EXPECT_TRUE(read.report_fields.is_empty());
}

}  // namespace
}  // namespace zln
