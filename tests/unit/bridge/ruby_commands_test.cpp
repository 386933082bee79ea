/*
 * Checks how commands become Ruby source. Arguments are quoted for single quotes, then the whole
 * command is quoted again for double quotes and handed to rb_eval, with an optional module prefix
 * on the names. The functions involved record their calls, so a test can compare the text that was
 * evaluated with the values that arrived. A command that fails is traced and answers nil, while
 * the automatic runner still answers 0. Plain evaluation bypasses the wrapping.
 */
#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/call_core/ruby_quoting.h"

namespace zln {
namespace {

class ruby_commands_test : public bridge_test {
protected:
    // The two rb_pick variants answer differently, joined arguments at top level and true in the
    // module, so the result alone tells which one ran. The module's rb_eval evaluates at top
    // level, which is why the command inside it needs the prefix as well.
    static void SetUpTestSuite() {
        // Functions the commands name, as the extension's scripts would define them; a prefixed variant
        // for commands evaluated inside a module of the scripts.
        ruby(R"(
          def rb_pick(*args)
            ExtensionScripts.record(:rb_pick, *args)
            args.join('|')
          end
          module ZlnScripts
            def self.rb_eval(command)
              ExtensionScripts.record(:scripts_rb_eval, command)
              eval(command, TOPLEVEL_BINDING)
            end
            def self.rb_pick(*args)
              ExtensionScripts.record(:scripts_rb_pick, *args)
              true
            end
          end
        )");
    }

    // The arguments of every recorded call of the named function, as Ruby's inspect shows them.
    static std::string calls_of(const std::string& name) {
        // The name goes straight into a Ruby symbol, so it has to be a plain identifier. No calls
        // at all show as [].
        return ruby_text("ExtensionScripts.calls.select { |c| c.first == :" + name + " }.map { |c| c.drop(1) }.inspect");
    }
};

TEST_F(ruby_commands_test, quoting_tables) {
    // Between single quotes Ruby gives meaning only to the backslash and the quote itself, so #{x}
    // needs no escape here.
    const std::pair<std::string, std::string> single[] = {
        {"abc", "abc"}, {"it's", "it\\'s"}, {"C:\\dir\\", "C:\\\\dir\\\\"}, {"\"#{x}\"", "\"#{x}\""}, {"", ""},
    };
    for (const auto& [value, quoted] : single) EXPECT_EQ(quoted, ruby_quote(value)) << value;
    // Between double quotes # starts an interpolation only before {, $ or @, so other # signs stay
    // bare. The explicit length 3 keeps the zero byte in the string.
    const std::pair<std::string, std::string> dbl[] = {
        {"f('a', '3')", "f('a', '3')"}, {"say \"hi\"", "say \\\"hi\\\""}, {"a\\b", "a\\\\b"},
        {"#{x} #$y #@z", "\\#{x} \\#$y \\#@z"}, {"# note #", "# note #"}, {std::string("a\0b", 3), "a\\x00b"},
    };
    for (const auto& [text, quoted] : dbl) EXPECT_EQ(quoted, ruby_double_quote(text)) << text;
}

TEST_F(ruby_commands_test, commands_are_wrapped_in_rb_eval_with_the_prefix) {
    EXPECT_EQ("abc|3", value_to_charp(run_rb_command2("rb_pick('abc', '3')")));
    EXPECT_EQ("[[\"rb_pick('abc', '3')\"]]", calls_of("rb_eval"));

    ruby("ExtensionScripts.clear");
    get_skp_dll_app().ruby_command_prefix = "ZlnScripts::";
    EXPECT_EQ(Qtrue, run_rb_command("rb_pick('abc')"));
    EXPECT_EQ("[[\"ZlnScripts::rb_pick('abc')\"]]", calls_of("scripts_rb_eval"));
    EXPECT_EQ("[[\"abc\"]]", calls_of("scripts_rb_pick"));

    // A command that calls rb_eval itself is run as it is, with only the prefix in front.
    ruby("ExtensionScripts.clear");
    EXPECT_EQ(Qtrue, run_rb_command2("rb_eval('ZlnScripts.rb_pick(1)')"));
    EXPECT_EQ("[[\"ZlnScripts.rb_pick(1)\"]]", calls_of("scripts_rb_eval"));
    EXPECT_EQ("[]", calls_of("rb_eval"));

    EXPECT_TRUE(NIL_P(run_rb_command2("no_such_function")));
    EXPECT_EQ(4, traces.error_kind("Could not run ruby command: ZlnScripts::rb_eval(\"ZlnScripts::no_such_function\")"));
    get_skp_dll_app().ruby_command_prefix.clear();
    // The unclosed parenthesis raises a SyntaxError, which a bare rescue in Ruby does not catch,
    // yet it has to end as nil and a trace like other failures.
    EXPECT_TRUE(NIL_P(run_rb_command2("rb_pick(")));
    EXPECT_EQ(4, traces.error_kind("Could not run ruby command: rb_eval(\"rb_pick(\")"));
}

TEST_F(ruby_commands_test, values_arrive_unchanged_and_run_nothing) {
    // The value crosses both layers of quoting. If a part of it were evaluated, $zln_ran would be
    // set; an unset Ruby global reads as nil.
    const std::string hostile = "O'Brien \"Sheds\" C:\\dir\\ #{$zln_ran = 1} #$0 \\'";
    dc_run_rb_auto("rb_pick", {hostile, "3"}, "");
    EXPECT_TRUE(NIL_P(ruby("$zln_ran")));
    // Element 0 of a recorded call is the function name, so the arguments start at 1.
    EXPECT_EQ(hostile, ruby_text("ExtensionScripts.calls.last[1]"));
    EXPECT_EQ("3", ruby_text("ExtensionScripts.calls.last[2]"));

    // A double quote in a command no longer ends the literal early.
    ruby("ExtensionScripts.clear");
    EXPECT_EQ("x\"y", value_to_charp(run_rb_command2("rb_pick(\"x\\\"y\")")));

    ruby("ExtensionScripts.clear");
    cl_ruby::save_model_image("C:\\\\Users\\\\ann's \"shed\" #{$zln_ran = 2}\\view.png");
    EXPECT_TRUE(NIL_P(ruby("$zln_ran")));
    // inspect adds the backslashes before the double quotes and before #{; the recorded path has
    // none. Single and doubled backslashes in the given path each became one slash.
    EXPECT_EQ("[[\"C:/Users/ann's \\\"shed\\\" \\#{$zln_ran = 2}/view.png\"]]", calls_of("save_model_image"));
    EXPECT_TRUE(traces.has_line("RUN_RB_COMMAND(\"save_model_image('C:/Users/ann\\'s \"shed\" #{$zln_ran = 2}/view.png')\")"));
}

TEST_F(ruby_commands_test, automatic_rb_commands) {
    EXPECT_EQ(0, dc_run_rb_auto("rb_pick", {"abc", "3"}, ""));
    EXPECT_EQ("[[\"rb_pick('abc', '3')\"]]", calls_of("rb_eval"));

    ruby("ExtensionScripts.clear");
    dc_run_rb_auto("rb_pick", {"move %KEY%", "%KEY%"}, "Shift-Left");
    // The key text replaces %KEY% in the first argument only; the second one keeps it literally.
    EXPECT_EQ("[[\"move Shift-Left\", \"%KEY%\"]]", calls_of("rb_pick"));

    ruby("ExtensionScripts.clear");
    EXPECT_EQ(0, dc_run_rb_auto("rb_pick", {}, "Left"));
    EXPECT_TRUE(traces.has_line("REPORT: dc_run_rb_AUTO: rb_pick"));
    EXPECT_EQ("[[\"rb_pick\"]]", calls_of("rb_eval"));

    EXPECT_EQ(0, dc_run_rb_auto("rb_missing_function", {"a"}, "")) << "a failed command lets the list go on";
}

TEST_F(ruby_commands_test, plain_evaluation_and_the_traced_runner) {
    EXPECT_EQ("3", eval_ruby_string("1 + 2"));
    EXPECT_EQ("", eval_ruby_string("raise 'no'"));
    EXPECT_TRUE(NIL_P(ruby("$!"))) << "no error is left behind";
    // Starting from Qtrue makes the nil below prove that the result is written even when there is
    // no command.
    VALUE result = Qtrue;
    EXPECT_FALSE(eval_ruby_string_protected(nullptr, &result));
    EXPECT_TRUE(NIL_P(result));
    EXPECT_EQ("[]", calls_of("rb_eval")) << "plain evaluation has no wrapping";

    EXPECT_EQ("1", value_to_charp(run_rb_command_traced("rb_pick(1)", "src/caller.cpp", 12, "cl_caller::run")));
    EXPECT_TRUE(traces.has_line("src/caller.cpp(12):: RUN_RB_COMMAND(\"rb_pick(1)\")"));
}

}  // namespace
}  // namespace zln
