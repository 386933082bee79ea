// Command lines in one text: the Windows rules, and texts that give back exactly the arguments.
#include <gtest/gtest.h>

#include "platform/process/command_line.h"

namespace {

using zln::platform::join_command_line;
using zln::platform::split_command_line;
using args = std::vector<std::string>;

TEST(command_line, splits_by_the_windows_rules) {
    struct case_t {
        const char* text;
        args expected;
    };
    const case_t cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"prog", {"prog"}},
        {"  prog   a\tb  ", {"prog", "a", "b"}},
        {R"("C:\Program Files\x.exe" "a b")", {R"(C:\Program Files\x.exe)", "a b"}},
        // the program name: quotes group anywhere, backslashes are plain
        {R"(a"b c"d e)", {"ab cd", "e"}},
        {R"("c:\dir\" x)", {R"(c:\dir\)", "x"}},
        {R"("unclosed prog)", {"unclosed prog"}},
        // arguments: backslashes before a quote
        {R"(p a\\b)", {"p", R"(a\\b)"}},
        {R"(p a\"b)", {"p", R"(a"b)"}},
        {R"(p a\\"b c")", {"p", R"(a\b c)"}},
        {R"(p a\\\"b)", {"p", R"(a\"b)"}},
        {R"(p "a\\" b)", {"p", R"(a\)", "b"}},
        // quotes group, "" inside a group is a quote, an empty group is an empty argument
        {R"(p "a ""quoted"" word")", {"p", R"(a "quoted" word)"}},
        {R"(p "" x)", {"p", "", "x"}},
        {R"(p ab"c d"e)", {"p", "abc de"}},
        {R"(p "open to the end)", {"p", "open to the end"}},
        {"p a;b $(x) `y` |z", {"p", "a;b", "$(x)", "`y`", "|z"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_command_line(c.text), c.expected) << c.text;
}

TEST(command_line, joined_texts_split_back_into_the_same_arguments) {
    const args cases[] = {
        {"prog"},
        {"/opt/my programs/conv", "/tmp/a b/args.txt"},
        {"p", "", "x"},
        {"p", R"(trailing\)", R"(a b\)", R"(q"uote)", R"(\")", R"(\\)", "tab\there"},
        {"p", R"(C:\dir\)", R"("quoted")", "$(touch x); rm -rf /"},
    };
    for (const auto& argv : cases) {
        std::string text = join_command_line(argv);
        EXPECT_EQ(split_command_line(text), argv) << text;
    }
    EXPECT_EQ(join_command_line({"/a b/conv", "/x/args.txt"}), R"("/a b/conv" /x/args.txt)");
}

}  // namespace
