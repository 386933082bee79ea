/*
 * Checks attribute definition files in both directions against one fixture file. The writing test
 * builds the definitions in memory and compares the saved bytes with the fixture; the reading test
 * loads that fixture into a list that already has entries and compares the result with the same
 * definitions. Both work on the model's mappings through Ruby, whereas the edge cases call the
 * reader directly with an effects object that only records what it is asked to do. The last test
 * covers the parsing of mapping text on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "extension/reports/attribute_file.h"
#include "reports_fixture.h"

namespace zln {
namespace {

using attribute_file_test = reports_test;

const std::string fixture = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/reports/attributes.qja";

// The definitions that tests/fixtures/reports/attributes.qja holds, as the writer writes them.
std::vector<cl_report_field> fixture_definitions() {
    cl_report_field width("width");
    width.stitle = "Width, outside";
    width.sformat = "Numeric";
    width.allow_view = width.allow_edit = width.allow_report = true;
    width.idecimals = 2;
    width.imin_width = 40;
    width.blank_if_zero = width.show_total = width.on_instance = true;
    width.calculation = "%w%";
    width.alignment = "Right";

    cl_report_field depth("depth");
    depth.stitle = " Depth";
    depth.sformat = "Database";
    depth.allow_view = depth.suppress_from_report = true;
    depth.do_substitutions = depth.skip_if = depth.no_drill = depth.is_list = true;
    depth.calculation = "DEF:%n%";
    depth.list_in = "parts";
    depth.skip_for_sorting = depth.multi_line = depth.indent_by_level = true;
    depth.alignment = "Left";

    cl_report_field oak("oak_area");
    oak.stitle = "Oak \"best\"";
    oak.sformat = "Currency";
    oak.allow_report = true;
    oak.idecimals = 2;
    // Of the definitions here only this one refers to "cost", which allows neither view, edit nor
    // report and would otherwise be left out like "hidden" in the writing test.
    oak.extend_from = "cost";
    oak.is_material = true;
    oak.smaterial = "Oak";
    oak.imatl_mode = 2;
    oak.rcost_per_unit = 12.5;

    cl_report_field cost("cost");  // offered for nothing, but written: the report relies on it
    cost.stitle = "Cost";
    cost.sformat = "Currency";
    cost.idecimals = 2;
    cost.alignment = "Right";
    return {width, depth, oak, cost};
}

// The argument is pasted in front of ".each", so it has to be a complete Ruby hash literal.
void set_mappings(const std::string& ruby_hash) {
    ruby("m = Sketchup.active_model; " + ruby_hash +
         ".each { |k, v| m.set_attribute('ZLN_Mapped_Attributes', k, v) }");
}

// A model without the dictionary gives nil, which becomes an empty hash, so the result is then
// "{}" and not an error.
std::string mappings() { return ruby_text("(Sketchup.active_model.attribute_dictionary('ZLN_Mapped_Attributes')&.to_h || {}).inspect"); }

TEST_F(attribute_file_test, the_writer_writes_blocks_then_the_models_mappings) {
    for (auto& field : fixture_definitions()) list().report_fields.add(field);
    cl_report_field hidden("hidden");
    hidden.stitle = "Not written";
    // Placed between width and depth, so leaving it out must not disturb its neighbours. Nothing
    // is allowed for it and no other definition refers to it.
    list().report_fields.insert_at(1, hidden);
    // The comma in 'Name, long' forces quoting. The pair with the blank value does not survive:
    // the reading test loads the same bytes and finds only price and title.
    set_mappings("{'price' => 'zln_price', 'title' => 'Name, long', 'blank' => ' '}");

    zln_test::temp_tree tree;
    std::string path = tree.path("saved.qja");
    ASSERT_TRUE(list().save_report_data_to_file(path));
    EXPECT_EQ(zln_test::read_bytes(fixture), zln_test::read_bytes(path));
    // The log holds what the tested code asked of Ruby. Calls made by the test's own ruby() do not
    // appear, as the empty log after a refused file shows.
    EXPECT_EQ("[:rb_eval, :tplan_get_mapped_attrs]", ruby_text("ExtensionScripts.calls.map(&:first).inspect"));

    traces.clear();
    EXPECT_FALSE(list().save_report_data_to_file(tree.path("missing/folder/x.qja")));
    EXPECT_EQ(2, traces.error_kind("Cannot create file:"));
}

TEST_F(attribute_file_test, reading_updates_by_name_appends_new_ones_and_replaces_the_mappings) {
    // Starts with an order and a material that the file does not give for width, and a title that
    // it does, so the comparison shows both what is kept and what is overwritten.
    cl_report_field width("width");
    width.report_order = 5;
    width.smaterial = "kept";
    width.stitle = "old";
    cl_report_field extra("extra");
    extra.allow_view = extra.allow_edit = extra.allow_report = true;
    extra.blank_if_zero = true;
    list().report_fields.add(width);
    list().report_fields.add(extra);
    set_mappings("{'old' => 'gone'}");

    ASSERT_TRUE(list().load_report_data_from_file(fixture));

    // Known names keep their places, so "extra" stays second although the file lacks it; new names
    // follow in the order of the file.
    EXPECT_EQ((std::vector<std::string>{"width", "extra", "depth", "oak_area", "cost"}), names());
    auto expected = fixture_definitions();
    expected[0].report_order = 5;  // not kept in the file
    expected[0].smaterial = "kept";  // material members are written only for material definitions
    expected[1].stitle = "Depth";  // fields are read trimmed
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto* read = find(expected[i].sname);
        ASSERT_TRUE(read) << expected[i].sname;
        EXPECT_EQ(expected[i], *read) << expected[i].sname;
    }
    // A definition missing from the file is not removed. It loses its three access flags and keeps
    // the rest, here blank_if_zero.
    const auto* kept = find("extra");
    EXPECT_FALSE(kept->allow_view || kept->allow_edit || kept->allow_report) << "access is what the file gives";
    EXPECT_TRUE(kept->blank_if_zero);
    EXPECT_TRUE(traces.has_line("load_report_data_from_file: ADD ATTRIBUTE: depth"));
    EXPECT_FALSE(traces.has_line("ADD ATTRIBUTE: width"));

    EXPECT_EQ("{\"price\"=>\"zln_price\", \"title\"=>\"Name, long\"}", mappings());
    EXPECT_EQ("[:rb_eval, :tplan_clear_mapped_attributes]", ruby_text("ExtensionScripts.calls.map(&:first).inspect"));
    EXPECT_EQ("5", ruby_text("Sketchup.active_model.get_attribute('zln_attribute_definitions', 'zln_attr_definitions')"))
        << "the list is stored in the model";
}

TEST_F(attribute_file_test, a_file_without_definitions_changes_nothing) {
    cl_report_field width("width");
    width.allow_view = width.allow_report = true;
    list().report_fields.add(width);
    set_mappings("{'price' => 'zln_price'}");
    zln_test::temp_tree tree;
    // None of these has a START_ATT line. The third has mapping and field lines without a block,
    // and the key of the last only begins like START_ATT. Each must be refused before the access
    // flags or the mappings are touched.
    for (const std::string content : {"", "GLOBAL;tplan_x;1\r\n", "MAPPED,a,b\r\nsname,width\r\n", "START_ATTX,width\r\n"}) {
        std::string path = tree.file("wrong.qja", content);
        traces.clear();
        EXPECT_FALSE(list().load_report_data_from_file(path)) << content;
        EXPECT_TRUE(list().report_fields.element_at(0).allow_view) << content;
        EXPECT_EQ("{\"price\"=>\"zln_price\"}", mappings()) << content;
        EXPECT_EQ(2, traces.error_kind("is not an attribute definition file")) << content;
    }
    EXPECT_FALSE(list().load_report_data_from_file(tree.path("none.qja")));
    EXPECT_TRUE(list().report_fields.element_at(0).allow_view);
    // Neither a Ruby call nor an operation on the model may be left behind, for the refused files
    // as well as for the one that does not exist.
    EXPECT_EQ("[]", ruby_text("ExtensionScripts.calls.inspect"));
    EXPECT_EQ("[]", ruby_text("Sketchup.active_model.operation_log.inspect"));
}

// Records what the reader does beyond the list.
class recorded_effects : public attribute_file_effects {
public:
    void clear_mappings() override { calls.push_back("clear"); }
    void set_mapping(const std::string& name, const std::string& value) override {
        calls.push_back("map " + name + "=" + value);
    }
    void store_list(cl_report_data&) override { calls.push_back("store"); }
    // One list for all three effects, so their order is checked too: clear first, then the
    // mappings, and store last.
    std::vector<std::string> calls;
};

TEST_F(attribute_file_test, reader_edge_cases) {
    // Each value is recognisable, so a case shows whether the file changed it: with "imin_width,3"
    // the 9 becomes 3, while "imin_width,x" is no number and gives 0.
    cl_report_field stored("a");
    stored.blank_if_zero = true;
    stored.imin_width = 9;
    stored.stitle = "kept";
    struct {
        const char* what;
        const char* content;
        std::vector<std::string> names;
        const char* a_title;
        bool a_blank_if_zero;
        int a_min_width;
        std::vector<std::string> calls;
        const char* trace;  // a line the trace must hold, if any
    } cases[] = {
        {"a key the block lacks keeps its value", "START_ATT,a\nsname,a\nimin_width,3\nEND_ATT,a\n", {"a"}, "kept", true,
         3, {"clear", "store"}, nullptr},
        {"0 is false, other numbers true; CR LF read",
         "START_ATT,a\r\nblank_if_zero,0\r\nimin_width,x\r\nallow_view,7\r\nEND_ATT,a\r\n", {"a"}, "kept", false, 0,
         {"clear", "store"}, nullptr},
        {"a block without its end runs to the end of the file", "START_ATT,a\nstitle, New \nimin_width,4", {"a"}, "New",
         true, 4, {"clear", "store"}, nullptr},
        {"a following block's sname line ends it",
         "START_ATT,a\nstitle,A\nSTART_ATT,b\nsname,b\nstitle,B\nEND_ATT,b\n", {"a"}, "A", true, 9, {"clear", "store"},
         "Bad sname field: b (a)"},
        {"unknown keys and lines are skipped",
         "junk,1\nSTART_ATT,a\ncolour,red\nstitle,T\nEND_ATT,a\nMAPPED,,x\nMAPPED,y,\nMAPPED, w , v \n", {"a"}, "T",
         true, 9, {"clear", "map w=v", "store"}, "Unknown attribute field: colour"},
        {"a new name is added with the defaults", "START_ATT,n\nsname,n\nstitle,N\nEND_ATT,n\n", {"a", "n"}, "kept", true,
         9, {"clear", "store"}, "load_report_data_from_file: ADD ATTRIBUTE: n"},
        {"a quoted field goes on over the next line", "START_ATT,a\nstitle,\"two\nlines\"\nEND_ATT,a\n", {"a"},
         "two\nlines", true, 9, {"clear", "store"}, nullptr},
    };
    zln_test::temp_tree tree;
    for (const auto& c : cases) {
        cl_report_data data;
        data.report_fields.add(stored);
        recorded_effects effects;
        traces.clear();
        // Unknown keys, unknown lines and a block without its end do not make the reader fail; it
        // still returns true and at most leaves a trace.
        ASSERT_TRUE(read_attribute_file(data, tree.file("case.qja", c.content), effects)) << c.what;
        std::vector<std::string> read_names;
        for (const auto& f : data) read_names.push_back(f.sname);
        EXPECT_EQ(c.names, read_names) << c.what;
        // Position 0 is "a" in every case, because a new name such as "n" is added behind it.
        const auto& a = data.report_fields.element_at(0);
        EXPECT_EQ(c.a_title, a.stitle) << c.what;
        EXPECT_EQ(c.a_blank_if_zero, a.blank_if_zero) << c.what;
        EXPECT_EQ(c.a_min_width, a.imin_width) << c.what;
        EXPECT_EQ(c.calls, effects.calls) << c.what;
        if (c.trace) {
            EXPECT_TRUE(traces.has_line(c.trace)) << c.what;
        }
    }
}

TEST_F(attribute_file_test, a_following_blocks_remaining_lines_reach_the_file_reader) {
    cl_report_data data;
    recorded_effects effects;
    zln_test::temp_tree tree;
    // Inside block a, "START_ATT,b" is taken for a field and reported as unknown. Then "sname,b"
    // does not match a and ends the block, so the two lines left over are read outside any block
    // and reported as unknown file lines.
    read_attribute_file(data, tree.file("x.qja", "START_ATT,a\nSTART_ATT,b\nsname,b\nstitle,B\nEND_ATT,b\n"), effects);
    EXPECT_TRUE(traces.has_line("Unknown attribute field: START_ATT"));
    EXPECT_TRUE(traces.has_line("Unknown attribute file line: stitle,B"));
    EXPECT_TRUE(traces.has_line("Unknown attribute file line: END_ATT,b"));
    // Definition a is still added although its block gave no values, and b is not added at all.
    ASSERT_EQ(1, data.report_fields.get_size());
    EXPECT_EQ("", data.report_fields.element_at(0).stitle);
}

TEST_F(attribute_file_test, marked_titles_are_traced_on_the_way_out_and_in) {
    cl_report_field field("a");
    field.stitle = "aXXX";
    // With nothing allowed the definition would not be written, and there would be no title to
    // trace.
    field.allow_view = true;
    list().report_fields.add(field);
    zln_test::temp_tree tree;
    std::string path = tree.path("x.qja");
    ASSERT_TRUE(list().save_report_data_to_file(path));
    EXPECT_TRUE(traces.has_line("SAVE: aXXX"));
    EXPECT_TRUE(traces.has_line("WRITE STITLE: aXXX"));
    ASSERT_TRUE(list().load_report_data_from_file(path));
    // The traces are not cleared after saving, but this text differs from the two above, so only
    // the reading can have produced it.
    EXPECT_TRUE(traces.has_line("READ STITLE: aXXX"));
}

TEST_F(attribute_file_test, mapping_lines_from_the_ruby_side) {
    struct {
        const char* text;
        std::vector<std::pair<std::string, std::string>> mappings;
    } cases[] = {
        {"", {}},
        {"a*@b\n", {{"a", "b"}}},
        {" a *@ b c \nno mark\n*@x\ny*@ \n", {{"a", "b c"}}},
        {"a*@b\nlast*@unended", {{"a", "b"}}},
        {"a*@b*@c\n", {{"a", "b*@c"}}},
    };
    // A line is split at its first "*@", so "a*@b*@c" gives a with the value "b*@c". Both sides
    // are trimmed, and a line with an empty side, without the mark or without its final line break
    // is dropped.
    for (const auto& c : cases) EXPECT_EQ(c.mappings, parse_mapping_lines(c.text)) << c.text;
}

}  // namespace
}  // namespace zln
