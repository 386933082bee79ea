/*
 * Runs dialog commands against a small dialog with one button and checks how a list proceeds, how
 * parameters are read, and what is traced or returned on failure. SetUp adds small commands to the
 * shared command table; most of their bodies write to one log, which the tests compare with the
 * expected run. A command is built from a line, a dialog and a control, and is run singly, through
 * a list or by name. The log and the running-event globals outlive a test, so the fixture resets
 * them around each one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/bridge_fixture.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_table.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_language/commands/running_event.h"
#include "zln/foundation/system/application_code.h"

namespace zln {
namespace {

// The command bodies are called through the table and hold no pointer to the fixture, so they log
// through this function-local static. It lives on between tests and has to be emptied before use.
std::vector<std::string>& ran() {
    static std::vector<std::string> names;
    return names;
}

class runner_test : public bridge_test {
protected:
    void SetUp() override {
        bridge_test::SetUp();
        ran().clear();
        add_dialog_commands();
        auto& table = dialog_command_table();
        const std::pair<const char*, int> plain[] = {{"dc_t_zero", 0}, {"dc_t_one", 1}, {"dc_t_minus_two", -2}};
        // The lambdas outlive this array, so name and result are captured by copy; the copied
        // pointer stays valid because it refers to a string literal.
        for (auto [name, result] : plain)
            table.add_command(2, name, [name, result](cl_dialog_command&) {
                ran().push_back(name);
                return result;
            }, 0, "");
        table.add_command(2, "dc_t_throw", [](cl_dialog_command&) -> int {
            ran().push_back("dc_t_throw");
            throw std::runtime_error("disk full");
        }, 0, "");
        // Throws something that is not a std::exception, so there is no what() text to report. It
        // logs nothing, which is why its list case expects an empty log.
        table.add_command(2, "dc_t_throw_other", [](cl_dialog_command&) -> int { throw 7; }, 0, "");
        table.add_command(2, "dc_t_close", [](cl_dialog_command& command) {
            ran().push_back("dc_t_close");
            // Deletes through a raw pointer, so a test that runs this command must first release
            // the dialog from its unique_ptr.
            delete command.dialog;
            return 0;
        }, 0, "");
        table.add_command(2, "dc_t_record", [](cl_dialog_command& command) {
            std::string seen = command.control->attributes.sid + ":";
            for (int n = 1; n <= command.parameter_count(); ++n) seen += " " + command.get_string_parameter(n, "");
            ran().push_back(seen);
            return 0;
        }, 0, "");

        dialog = std::make_unique<cl_dynamic_dialog>(nullptr, "tplan", "tplan_test");
        // The item is handed over as a unique_ptr, so button is a borrowed pointer that must not
        // be used once the dialog is gone.
        button = dialog->register_item(std::make_unique<cl_dialog_item>("button", 13, &dialog->root_item));
        button->attributes.sid = "ok";
    }
    void TearDown() override {
        // One test points these globals at a dialog that is deleted while it runs; clearing them
        // keeps a stale pointer from reaching the next test.
        running_event_dialog() = nullptr;
        running_event_dialog_alive() = false;
        bridge_test::TearDown();
    }

    static void fill(cl_dialog_command_list& list, const std::vector<const char*>& names) {
        for (const char* name : names) list.add_line(std::make_unique<cl_dialog_command_line>(name));
    }

    std::unique_ptr<cl_dynamic_dialog> dialog;
    cl_dialog_item* button = nullptr;
};

TEST_F(runner_test, lists_stop_at_the_first_refusal) {
    struct list_case {
        std::vector<const char*> names;
        int result;
        std::vector<std::string> ran;
        int error_kind;
        const char* error;
    };
    // A result of 0 or 1 lets the list go on, while -2 ends it and is reported as -1. The
    // undefined dc_nope is traced but skipped, so the dc_t_one after it still runs and gives 1.
    // The name xx_y, which is not found either, ends the list, as do both kinds of exception. An
    // empty list gives 0.
    const list_case cases[] = {
        {{"dc_t_zero", "dc_t_minus_two", "dc_t_one"}, -1, {"dc_t_zero", "dc_t_minus_two"}, -1, ""},
        {{"dc_t_zero", "dc_t_zero", "dc_t_zero"}, 0, {"dc_t_zero", "dc_t_zero", "dc_t_zero"}, -1, ""},
        {{}, 0, {}, -1, ""},
        {{"dc_t_zero", "dc_nope", "dc_t_one"}, 1, {"dc_t_zero", "dc_t_one"}, 2,
         "Command not defined in this project: dc_nope"},
        {{"dc_t_one", "xx_y", "dc_t_one"}, -1, {"dc_t_one"}, 2,
         "'ok' dialog command : 'xx_y()' not found. (from dialog: 'tplan_test')"},
        {{"dc_t_throw", "dc_t_one"}, -1, {"dc_t_throw"}, 2, "Error while running command: dc_t_throw(()) \n\ndisk full"},
        {{"dc_t_throw_other", "dc_t_one"}, -1, {}, 2,
         "Unknown error while running command : 'dc_t_throw_other()'\nCalled from dialog: 'tplan_test' (sid: 'ok')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        ran().clear();
        traces.clear();
        cl_dialog_command_list list;
        fill(list, c.names);
        EXPECT_EQ(c.result, list.run_commands(dialog.get(), button));
        EXPECT_EQ(c.ran, ran());
        if (c.error_kind >= 0) {
            ASSERT_EQ(1u, traces.errors.size());
            EXPECT_EQ(c.error_kind, traces.errors[0].first);
            EXPECT_EQ(c.error, traces.errors[0].second);
        } else {
            EXPECT_TRUE(traces.errors.empty());
        }
        EXPECT_EQ("", current_command_text());
    }

    ran().clear();
    cl_dialog_command_list list;
    fill(list, {"dc_t_one"});
    // A missing dialog, control or line gives -1 before a body is reached, as the empty log shows.
    EXPECT_EQ(-1, list.run_commands(nullptr, button));
    EXPECT_EQ(-1, list.run_commands(dialog.get(), nullptr));
    cl_dialog_command no_line(nullptr, dialog.get(), button);
    EXPECT_EQ(-1, no_line.run_command());
    EXPECT_TRUE(ran().empty()) << "nothing ran";
}

TEST_F(runner_test, a_command_that_destroys_the_event_dialog_ends_its_list) {
    // The list comes from the button, which goes away with the dialog. Once dc_t_close has run,
    // the runner must stop without touching any of them, and it answers -1 although the command
    // itself returned 0.
    cl_dialog_command_list& list = button->command_list(dcl_list::command);
    fill(list, {"dc_t_close", "dc_t_one"});
    cl_dynamic_dialog* event_dialog = dialog.release();
    running_event_dialog() = event_dialog;
    running_event_dialog_alive() = true;
    EXPECT_EQ(-1, list.run_commands(event_dialog, button));
    EXPECT_EQ(std::vector<std::string>{"dc_t_close"}, ran());
    EXPECT_FALSE(running_event_dialog_alive());
}

TEST_F(runner_test, the_running_command_is_described_while_it_runs) {
    global_variables().set_global_bool("bcomm_use_debug_file", true, 0);
    std::string seen;
    // The text is read inside the body because it is empty again once the command returns. The
    // body refers to the local variable seen, so it must not run after this test.
    dialog_command_table().add_command(2, "dc_t_describe", [&seen](cl_dialog_command&) {
        seen = current_command_text();
        return 0;
    }, 0, "");
    dialog->title = "Report Set-up";
    cl_dialog_command_line line("dc_t_describe");
    line.add_parameter("%sid%", 1);
    cl_dialog_command command(&line, dialog.get(), button);
    EXPECT_EQ(0, command.run_command());
    const std::string expected = "    Current dialog: 'Report Set-up' ('tplan_test' button sid: ok: bskip: 0 global:  :)\n"
                                 "    command: dc_t_describe(\"ok\")";
    EXPECT_EQ(expected, seen);
    EXPECT_TRUE(traces.has_line("BUTTON CMD: " + expected));
    EXPECT_EQ("", current_command_text());
    global_variables().set_global_bool("bcomm_use_debug_file", false, 0);
}

TEST_F(runner_test, parameters_expand_and_convert) {
    cl_dialog_command_line line("dc_t_zero");
    line.add_parameter("%dlg%_%sid%", 1);
    line.add_parameter("%global%", 1);
    line.add_parameter("12abc", 1);
    line.add_parameter("%dlg%", 2);
    line.add_parameter("3.25", 1);
    line.add_parameter("none", 1);
    cl_dialog_command command(&line, dialog.get(), button);

    EXPECT_EQ("tplan_test_ok", command.get_string_parameter(1, "d"));
    EXPECT_EQ("", command.get_string_parameter(2, "d")) << "a control bound to nothing";
    button->attributes.global = "sname";
    EXPECT_EQ("sname", command.get_string_parameter(2, "d"));
    // With both set, the profile name wins over the global name. The same command object sees the
    // change, so attributes are read at each call and not when the command is built.
    button->attributes.profile = "sprofile";
    EXPECT_EQ("sprofile", command.get_string_parameter(2, "d"));
    EXPECT_EQ("%dlg%", command.get_string_parameter(4, "d")) << "a local variable's name is read as written";
    // Positions start at 1 and there are six parameters, so 0 and 7 lie outside and give the
    // default.
    EXPECT_EQ("d", command.get_string_parameter(0, "d"));
    EXPECT_EQ("d", command.get_string_parameter(7, "d"));

    // Leading digits are enough: 12abc gives 12. A text with no number gives 0 and not the
    // default, which is for positions that do not exist.
    EXPECT_EQ(12, command.get_int_parameter(3, 7));
    EXPECT_EQ(0, command.get_int_parameter(6, 7)) << "a text that is no number";
    EXPECT_EQ(7, command.get_int_parameter(9, 7));
    EXPECT_EQ(3.25, command.get_double_parameter(5, 1.5));
    EXPECT_EQ(1.5, command.get_double_parameter(0, 1.5));

    cl_dialog_command_line two("dc_t_zero");
    two.add_parameter("a", 1);
    two.add_parameter("b", 1);
    EXPECT_EQ(7, cl_dialog_command(&two, dialog.get(), button).get_int_parameter(3, 7));
    EXPECT_EQ("(\"a\", \"b\")", two.get_parameter_text("tplan_test", button));
    EXPECT_EQ("()", cl_dialog_command_line("dc_t_zero").get_parameter_text("tplan_test", button));
}

TEST_F(runner_test, commands_named_from_outside_run_on_the_first_item) {
    struct count_case {
        int count;
        const char* seen;
    };
    // The second text is passed on for a count of exactly 2; a count of 3 passes one text, the
    // same as 1.
    const count_case counts[] = {{1, "ok: one"}, {2, "ok: one two"}, {3, "ok: one"}, {0, "ok:"}};
    for (const auto& c : counts) {
        ran().clear();
        run_dc_command(dialog.get(), "dc_t_record", c.count, "one", "two");
        EXPECT_EQ(std::vector<std::string>{c.seen}, ran()) << c.count;
    }
    auto* entry = dialog_command_table().find_command("dc_t_record");
    EXPECT_TRUE(traces.has_line(format("command_table_entry: %x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(entry)))));

    ran().clear();
    traces.clear();
    run_dc_command(dialog.get(), "xx_y", 1, "one", "");
    EXPECT_TRUE(traces.has_line("command_table_entry: 0"));
    cl_dynamic_dialog empty(nullptr, "tplan", "tplan_empty");
    run_dc_command(&empty, "dc_t_record", 1, "one", "");
    run_dc_command(nullptr, "dc_t_record", 1, "one", "");
    EXPECT_TRUE(ran().empty()) << "no control to run on";
    // In a list xx_y traces an error; run by name it leaves a zero table entry in the trace and no
    // error.
    EXPECT_TRUE(traces.errors.empty());
}

TEST_F(runner_test, bodies_of_the_runner) {
    struct body_case {
        const char* name;
        int result;
    };
    const body_case bodies[] = {{"dc_window_add_rect", 1}, {"dc_show_stats", 1}, {"dc_help", 0},
                                {"dc_zip_batch_folder", 0}, {"dc_lumetra_resume", 0}, {"dc_material_picker", 1}};
    for (const auto& c : bodies) {
        cl_dialog_command_line line(c.name);
        EXPECT_EQ(c.result, cl_dialog_command(&line, dialog.get(), button).run_command()) << c.name;
    }

    cl_dialog_command_line test("dc_test_command");
    for (const char* p : {"first", "second %sid%", "third"}) test.add_parameter(p, 1);
    EXPECT_EQ(0, cl_dialog_command(&test, dialog.get(), button).run_command());
    EXPECT_TRUE(traces.has_line("dc_test_command: second ok"));

    std::vector<std::string> opened;
    // This loader logs the name and the parent and returns 1. It refers to the local variable
    // opened, so it is taken out again before the test ends.
    support_dialog_loader() = [&opened](cl_dynamic_dialog* parent, const std::string& name, const std::string&, bool,
                                        int, int, bool) {
        opened.push_back(name + "@" + (parent ? parent->dialog_name : "none"));
        return 1;
    };
    cl_dialog_command_line support("rb_lumetra_support_dlg");
    EXPECT_EQ(0, cl_dialog_command(&support, dialog.get(), button).run_command());
    cl_dynamic_dialog other(nullptr, "tplan", "tplan_other");
    cl_dialog_command context(&support, dialog.get(), button);
    EXPECT_EQ(1, context.open_dialog("tplan_child", nullptr));
    EXPECT_EQ(1, context.open_dialog("tplan_child", &other));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::vector<std::string>{"tplan_support@tplan_test", "tplan_child@tplan_test", "tplan_child@tplan_other"}),
              opened);
    support_dialog_loader() = nullptr;
    EXPECT_EQ(-1, context.open_dialog("tplan_child", nullptr)) << "no loader yet";
}

TEST_F(runner_test, ruby_commands_get_their_texts_unchanged) {
    ruby(R"(
      def rb_pick(*args)
        ExtensionScripts.record(:rb_pick, *args)
        args.join('|')
      end
    )");
    ruby("ExtensionScripts.clear; $zln_ran = nil");
    cl_dialog_command_list list;
    auto* line = list.add_line(std::make_unique<cl_dialog_command_line>("rb_pick"));
    ASSERT_NE(nullptr, line->entry);
    EXPECT_EQ(-1, line->entry->category);
    // The quote in O'Brien would end a single-quoted Ruby literal, and #{1+1} would turn into 2
    // inside a double-quoted one, so these two texts show that the arguments arrive as plain data.
    line->add_parameter("O'Brien", 1);
    line->add_parameter("#{1+1}", 1);
    fill(list, {"dc_t_one"});
    EXPECT_EQ(1, list.run_commands(dialog.get(), button)) << "the Ruby call lets the list go on";
    EXPECT_EQ("rb_pick", ruby_text("ExtensionScripts.calls.last[0].to_s"));
    EXPECT_EQ("O'Brien", ruby_text("ExtensionScripts.calls.last[1]"));
    EXPECT_EQ("#{1+1}", ruby_text("ExtensionScripts.calls.last[2]"));
    EXPECT_EQ("3", ruby_text("ExtensionScripts.calls.last.size.to_s"));
}

}  // namespace
}  // namespace zln
