/*
 * Feeds short dialog descriptions to the loader and compares the status, the error lines and a
 * text dump of the tree with what is expected. Each test goes through parse(), which writes the
 * text as a description file, loads it by name with a new loader and copies the results out, so
 * errors of one load do not reach the next. Error line numbers count from the top of the whole
 * text, so a line added to a description shifts them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dcl_fixture.h"

namespace zln {
namespace {

using zln_test::dcl_tree;
using zln_test::error_lines;

struct parse_result {
    int status = 0;
    std::vector<std::string> errors;
    std::string tree;
};

parse_result parse(const dcl_tree& tree, const std::string& text, const std::string& name = "tplan_t") {
    tree.plain("tplan", name + ".dcl", text);
    cl_dcl_loader loader;
    parse_result result;
    result.status = loader.load_from_dcl("tplan", name, "", true);
    result.errors = error_lines(loader.error_text);
    // Takes the dialog out of the loader; when there is none, the tree text stays empty.
    if (auto dialog = loader.take_dialog()) result.tree = zln_test::dump_dialog(*dialog);
    return result;
}

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

struct error_case {
    const char* name;
    const char* text;
    std::vector<std::string> errors;
};

TEST(dialog_parser, counted_errors_in_order) {
    dcl_tree tree;
    const std::string head = "tplan_t : dialog {\n";
    const error_case cases[] = {
        {"missing semicolon", "width = 10\nheight = 5;\n}",
         {"3: Missing semicolon after int value: '10'", "3: Syntax error", "3: Unknown Syntax error in dialog"}},
        {"double for an int", "decimal_places = 2.5;\n}",
         {"2: Cannot set this variable to a floating point value. Integer value expected.: '2.5'"}},
        {"unknown variable", "foo = 3;\n}", {"2: Unknown variable to left of '=': 'foo'"}},
        {"empty first argument", "init_command = dc_x(,1);\n}", {}},
        {"empty last argument", "init_command = dc_x(1,);\n}", {"2: Syntax error", "2: Unknown Syntax error in dialog"}},
        {"second command outside the list", "command = dc_a(); dc_b();\n}",
         {"2: Syntax error", "2: Unknown Syntax error in dialog"}},
        {"broken command list in an item", "push_button {\ncommand { dc_a(1 2); }\n}\n}\n}",
         {"3: Syntax error", "3: Unknown Syntax error in dialog", "5: Syntax error", "5: Unknown Syntax error in dialog"}},
        {"value table filters", "value_table(UNIT_DATABASE) \"Model\" = 100;\nvalue_table(xyz) \"a\" = 1;\n}",
         {"3: Value for value_table filter not defined: %s: 'xyz'", "3: Syntax error",
          "3: Unknown variable to left of '=': 'a'"}},
        {"string for a double", "width = \"wide\";\n}",
         {"2: Cannot set this variable to a string. Floating point value expected.: 'wide'"}},
        {"unknown command", "command { \"dc_a\"(); }\n}",
         {"2: Unknown dialog command. Either command is in quotes, or command is not defined.: 'dc_a'",
          "2: Syntax error", "2: Unknown Syntax error in dialog", "3: Unknown Syntax error in dialog"}},
        {"bare group", "{ }\n}", {"2: Unexpected '{}' group. Not preceeded by : dialog or a control name."}},
        {"named control inside a dialog", "inner : row { }\n}",
         {"2: Main dialog definition was not closed properly - missing '}'"}},
        {"include with a slash", "#include \"dir/x.dcl\"\n}", {"2: Missing semicolon after string: '#include'"}},
        {"help text badly continued", "help_text = \"ab\"\n\"cd\";\nhelp_tip = \"ab \"\n\"cd\";\n}",
         {"3: Continued quoted string does not contain a new line or space on additional line."}},
    };
    for (const auto& c : cases) {
        parse_result result = parse(tree, head + c.text + "\n");
        EXPECT_EQ(c.errors, result.errors) << c.name;
        EXPECT_EQ(c.errors.empty() ? 0 : -1, result.status) << c.name;
    }
}

TEST(dialog_parser, six_syntax_errors_end_the_load) {
    dcl_tree tree;
    parse_result result = parse(tree, "tplan_t : dialog {\n" + repeat("= ;\nlabel = \"x\";\n", 7) + "}\n");
    EXPECT_EQ(-1, result.status);
    ASSERT_EQ(11u, result.errors.size());
    EXPECT_EQ("12: Syntax error", result.errors.back());
}

TEST(dialog_parser, nesting_past_the_stack_ends_the_parse) {
    dcl_tree tree;
    std::string text = "tplan_t : dialog {\n";
    // The rows are not closed, yet a single error is expected, as the overflow ends the parse
    // before the missing braces matter.
    for (int i = 0; i < 100; ++i) text += "row {\n";
    parse_result result = parse(tree, text);
    EXPECT_EQ(-1, result.status);
    ASSERT_EQ(1u, result.errors.size());
    EXPECT_NE(std::string::npos, result.errors[0].find(": Parser stack overflow"));
}

TEST(dialog_parser, an_error_in_another_dialog_fails_the_load) {
    dcl_tree tree;
    parse_result result = parse(tree, "tplan_t : dialog { }\ntplan_o : dialog {\nfoo = 1;\n}\n");
    EXPECT_EQ(std::vector<std::string>{"3: Unknown variable to left of '=': 'foo'"}, result.errors);
    EXPECT_EQ(-1, result.status);
}

TEST(dialog_parser, builds_the_requested_dialogs_tree) {
    dcl_tree tree;
    // Both definitions of ok_row are kept in order, and its use stays an item of type 11 without
    // their content. Registered items are numbered with id = 7000 + 10 x number: button-0 in the
    // first ok_row gets 7000, then list-1 gets 7010. The dialog tplan_o shows neither in the dump
    // nor in the numbers.
    parse_result result = parse(tree, R"(ok_row : row {
  label = "first";
  push_button { label = "OK"; }
}
tplan_o : dialog { label = "other"; push_button { } }
tplan_t : dialog {
  label = "Title";
  width = 10;
  init_command { dc_a(1, "two", three); ! "printed"; }
  list_box {
    value_table "a" = 1;
    value_table(UNIT_DATABASE) "Model" = 100;
    command = rb_go(-2.5);
  }
  ok_row;
  row { label = `tick`; text { } }
}
ok_row : column { label = "second"; }
)");
    EXPECT_EQ(0, result.status) << ::testing::PrintToString(result.errors);
    // Named controls' children are registered in the item list as they are read.
    EXPECT_EQ(R"(5 tplan_t sid= id=0 label=Title width=10
  init_command: dc_a(1:1, 1:two, 1:three)
  init_command: dc_print(1:printed)
  12 list sid=list-1 id=7010
    value a=1 filter 0/0
    value Model=100 filter 1/100
    command: rb_go(1:-2.5)
  11 ok_row sid=ok_row-2 id=7020
  16 row sid=row-3 id=7030 label=`tick`
    18 text sid=text-4 id=7040
named ok_row:
  16  sid= id=0 label=first
    13 button sid=button-0 id=7000 label=OK
named ok_row:
  3  sid= id=0 label=second
named common_ok:
  16  sid= id=0
)",
              result.tree);
}

}  // namespace
}  // namespace zln
