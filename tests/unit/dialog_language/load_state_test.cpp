/*
 * Calls the actions used while a description is read, without a scanner or a file, and looks at
 * what they leave in an item and in the trace. The fixture makes one button item both the current
 * item and the current control of a load state. The setters take a keyword's row index and write
 * to the current item; the command actions build lists in the order start list, start command, add
 * parameters, end command, end list. The ignore flag and missing pointers are tested as ways to
 * write nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "trace_capture.h"
#include "zln/dialog_language/parsing/dcl_load_state.h"
#include "zln/dialog_language/commands/dialog_command_table.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/parsing/dialog_keywords.h"

namespace zln {
namespace {

// Gives the row index that the setters and dcl_start_command_list expect, or -1 for an unknown
// word.
int word(const char* keyword) { return find_dialog_keyword(keyword); }

// The load only points at item, which is a member of the fixture and so lives as long as the test
// body needs it.
class load_state_test : public ::testing::Test {
protected:
    void SetUp() override {
        // Fills the command table, so that dc_test_command can be resolved when its line is made.
        add_dialog_commands();
        // No file is opened; the name only turns up at the end of the error text.
        load.main_file_name = "/x/tplan_test.dcl";
        load.current_item = &item;
        load.current_control = &item;
    }

    zln_test::trace_capture traces;
    cl_dcl_load_state load;
    cl_dialog_item item{"button", 13, nullptr};
};

TEST_F(load_state_test, setters_write_the_rows_field) {
    // The second value still wins. The message names both, since a skip condition that is silently
    // replaced would be hard to find.
    dcl_set_string(load, word("skip_if_global2"), "bone");
    dcl_set_string(load, word("skip_if_global2"), "btwo");
    EXPECT_EQ("btwo", item.attributes.skip_if_global2);
    ASSERT_EQ(1u, traces.errors.size());
    EXPECT_EQ(4, traces.errors[0].first);
    EXPECT_EQ("Setting DCL SKIP_IF variable twice: skip_if_global2 ('bone' and 'btwo') /x/tplan_test.dcl",
              traces.errors[0].second);

    // Clearing first lets the empty check below cover only these calls: setting a label twice
    // draws no error, unlike a skip condition.
    traces.clear();
    dcl_set_string(load, word("label"), "One");
    dcl_set_string(load, word("label"), "Two");
    dcl_set_string(load, word("skip_if_not_global4"), "bfour");
    dcl_set_string(load, word("skip_if_not_global5"), "bfive");
    EXPECT_TRUE(traces.errors.empty());
    EXPECT_EQ("Two", item.attributes.label);
    EXPECT_EQ("bfour", item.attributes.skip_if_not_global4);
    EXPECT_EQ("bfive", item.attributes.skip_if_not_global5);

    // id is another word for sid, so the value lands in the sid field.
    dcl_set_string(load, word("id"), "ok");
    EXPECT_EQ("ok", item.attributes.sid);
    dcl_set_int(load, word("nocommas"), 1);
    EXPECT_EQ(1, item.attributes.no_commas);
    dcl_set_double(load, word("width"), 3);
    EXPECT_EQ(3.0, item.attributes.width);
    dcl_set_int(load, word("label"), 5) ;  // a word of another class writes nothing
    EXPECT_EQ("Two", item.attributes.label);
    // -1 is what an unknown word gives and 9999 lies beyond the table's 243 rows. Nothing is
    // compared; the calls just have to return.
    dcl_set_int(load, -1, 5);
    dcl_set_int(load, 9999, 5);
}

TEST_F(load_state_test, moveable_positions_carry_over_within_a_load) {
    // The value goes to the current item and is also kept in the load, where items made later pick
    // it up.
    dcl_set_double(load, word("moveable_x"), 12.5);
    dcl_set_double(load, word("moveable_y"), -3);
    // The fourth argument is what hands over the position. The item below without it starts at 0.
    cl_dialog_item next("next", 18, &item, &load);
    EXPECT_EQ(12.5, next.attributes.moveable_x);
    EXPECT_EQ(-3.0, next.attributes.moveable_y);
    cl_dialog_item outside("outside", 18, nullptr);
    EXPECT_EQ(0.0, outside.attributes.moveable_x) << "only items of the load take the carried value";

    // Starting a load resets the kept position, so one description can't shift the items of the
    // next.
    load.begin_load();
    cl_dialog_item fresh("fresh", 18, nullptr, &load);
    EXPECT_EQ(0.0, fresh.attributes.moveable_x);
    EXPECT_EQ(0.0, fresh.attributes.moveable_y);
}

TEST_F(load_state_test, nothing_is_set_while_ignoring_or_without_an_item) {
    load.ignore = true;
    dcl_set_string(load, word("label"), "x");
    dcl_set_int(load, word("tics"), 4);
    dcl_set_double(load, word("moveable_x"), 8);
    EXPECT_EQ("", item.attributes.label);
    // 10 is the default of tics, so this shows that the 4 was not written.
    EXPECT_EQ(10, item.attributes.tics);
    EXPECT_EQ(0.0, load.moveable_x);

    // Now only the item is missing. The current control still points at the button, and its label
    // stays empty, so the setter does not fall back on it.
    load.ignore = false;
    load.current_item = nullptr;
    dcl_set_string(load, word("label"), "x");
    EXPECT_EQ("", item.attributes.label);
}

TEST_F(load_state_test, command_list_actions) {
    int init = word("init_command");
    EXPECT_EQ(0, load.dcl_start_command_list(init));
    EXPECT_EQ(&item.command_list(dcl_list::init_command), load.current_command_list);
    EXPECT_EQ(0, load.dcl_start_command("dc_test_command", ""));
    load.dcl_add_parameter("a", 1);
    load.dcl_add_parameter("%dlg%", 1);
    // The line is still open when the next command attribute starts.
    EXPECT_EQ(0, load.dcl_start_command_list(word("command")));
    // The open line is reported and closed, but not lost: it stays in the init_command list with
    // both parameters.
    EXPECT_EQ(2, traces.error_kind("Last command line not terminated properly: dc_test_command"));
    EXPECT_EQ(nullptr, load.current_command_line);
    ASSERT_EQ(1, item.command_list(dcl_list::init_command).size());
    const auto& line = *item.command_list(dcl_list::init_command).lines[0];
    EXPECT_EQ(2, line.parameter_count());
    EXPECT_EQ(dialog_command_table().find_command("dc_test_command"), line.entry) << "resolved when made";

    // This one goes to the command list, since the list started last is the current one.
    EXPECT_EQ(0, load.dcl_start_command("rb_count", "ivalue"));
    EXPECT_TRUE(traces.has_line("dcl_start_command: rb_count: ivalue"));
    load.dcl_end_command();
    load.dcl_end_command_list();
    EXPECT_EQ(1, item.command_list(dcl_list::command).size());

    traces.clear();
    // The list was ended above, so there is nowhere to put a line and the call fails with -1.
    EXPECT_EQ(-1, load.dcl_start_command("dc_test_command", ""));
    EXPECT_TRUE(traces.has_line("REPORT: current_command_list is empty in dcl_start_command"));
    // Without a line the parameter is only reported, as the function returns nothing to check.
    load.dcl_add_parameter("lost", 1);
    EXPECT_TRUE(traces.has_line("REPORT: current_command_line is empty in dcl_add_parameter"));
    load.current_control = nullptr;
    EXPECT_EQ(-1, load.dcl_start_command_list(init));
    EXPECT_TRUE(traces.has_line(std::string("REPORT: Current control not set in dcl_start_command_list. symno: ") +
                                std::to_string(init)));
    // The list is missing here as well, but the control is checked first and is the one reported.
    EXPECT_EQ(-1, load.dcl_start_command("dc_test_command", ""));
    EXPECT_TRUE(traces.has_line("REPORT: current_control is empty in dcl_start_command"));
}

TEST_F(load_state_test, command_list_actions_while_ignoring) {
    load.ignore = true;
    // Returns 0 although no list is started, so a skipped part does not count as failed. The next
    // call also gives 0, where a missing list would otherwise mean -1.
    EXPECT_EQ(0, load.dcl_start_command_list(word("command")));
    EXPECT_EQ(nullptr, load.current_command_list);
    EXPECT_EQ(0, load.dcl_start_command("dc_test_command", "ivar"));
    load.dcl_add_parameter("a", 1);
    EXPECT_EQ(0, item.command_list(dcl_list::command).size());
    EXPECT_TRUE(traces.has_line("dcl_start_command: dc_test_command: ivar")) << "the one trace still written";
    EXPECT_TRUE(traces.errors.empty());
}

}  // namespace
}  // namespace zln
