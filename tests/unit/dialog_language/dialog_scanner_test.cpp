/*
 * Turns short texts into tokens and compares the result, written as one readable line, with the
 * expected line. text_scanner feeds dlg__scan from a string and answers its callbacks for
 * directives, conditions and errors, logging most of them; dump() pulls tokens until the scanner
 * returns 0 and then appends the log. Most behaviour is pinned in one table of cases, while NUL
 * bytes, buffer overflow and the command table have tests of their own. Words starting with dc_
 * scan as commands only after add_dialog_commands() has run in the process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "zln/dialog_language/commands/dialog_command_table.h"
#include "zln/dialog_language/parsing/dialog_keywords.h"
#include "zln/dialog_language/parsing/dialog_scanner.h"

namespace zln {
namespace {

// A scanner over one text; directives and errors go to a log, «#ifdef» compares with a define text.
class text_scanner : public dlg__scan {
public:
    // 500 is the scanner's buffer size; the overflow test below depends on its 600-character word
    // being longer.
    text_scanner(std::string text, std::string defines = "")
        : dlg__scan(500), text_(std::move(text)), defines_(std::move(defines)) {}

    // Every token as «class(text)», a keyword as «class[word]», a character as 'c'; a new line number
    // is written before the first token on it; the log follows after a bar.
    std::string dump() {
        std::string out;
        int shown_line = 1;
        // Token 0 is the end of input, so it can't stand for a character.
        for (int token = dlg_lex(); token != 0; token = dlg_lex()) {
            // The line number is read after the token was scanned, so a string continued on the
            // next line is shown with the line it ends on: "abc" followed by "def" gives @2
            // STR(abcdef)!.
            if (lineno != shown_line) out += "@" + std::to_string(shown_line = lineno) + " ";
            out += describe(token) + " ";
        }
        for (const auto& entry : log) out += "| " + entry + " ";
        if (!out.empty()) out.pop_back();
        return out;
    }

    std::vector<std::string> log;

protected:
    // The cast keeps byte 0xff at 255; as a signed char it would be -1 and read as the end of the
    // text.
    int dlg_getc() override { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : -1; }
    void scan_error(const std::string& message) override { log.push_back("error " + message); }
    void include_directive(const std::string& text) override { log.push_back("include " + text); }
    void define_directive(const std::string& text) override { log.push_back("define " + text); }
    // Returns true when the block is to be skipped. The directive arrives whole, so the 7
    // characters of "#ifdef " are cut off and the rest has to equal the define text exactly:
    // "modal" against "modal foo" skips.
    bool conditional_directive(const std::string& text) override {
        bool differs = text.substr(7) != defines_;
        // Pushed for skipped and read blocks alike, since either way an #endif will pop it. Only
        // the depth is used, not the stored value.
        conditions_.push_back(differs);
        return differs;
    }
    void end_of_condition() override {
        // An #endif with no open condition is logged instead of popping an empty vector.
        // "#elsewhere" gets here too: it scans as #else, skips to the #endif and has no #ifdef
        // before it.
        if (conditions_.empty()) log.push_back("error Unexected endif");
        else conditions_.pop_back();
    }

private:
    std::string describe(int token) const {
        // Indexed by token number from DCL_COMMAND on, so the order must follow the token
        // constants. A new token class needs its name at the same place.
        static const char* names[] = {"CMD", "CMDVAR", "CTRL", "DLG",   "CONST", "INT", "DBL",
                                      "DCONST", "LOCAL", "STR", "BQ",   "STRVAR", "VT", "MEMBER"};
        const dcl_token_value& value = token_value();
        if (token < 256) return "'" + std::string(1, static_cast<char>(token)) + "'";
        std::string name = names[token - DCL_COMMAND];
        // Leaves before the value is looked at, as value_table has no row in the keyword table.
        if (token == DCL_VALUE_TABLE) return name;
        // For keywords the number is a row index in the keyword table, not a value from the text.
        if (value.kind == dcl_value_kind::number) return name + "[" + dialog_keyword_table()[value.number].keyword + "]";
        std::string text = value.text;
        // Keeps each expected text on one line. The loop ends because the replacement, a backslash
        // and an n, holds no newline.
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n')) text.replace(at, 1, "\\n");
        return name + "(" + text + ")" + (badly_continued && token == DCL_STRING_CONSTANT ? "!" : "");
    }

    std::string text_;
    size_t pos_ = 0;
    std::string defines_;
    std::vector<bool> conditions_;
};

// One row of the token table; defines matters only to inputs with an #ifdef.
struct scan_case {
    const char* input;
    const char* expected;
    const char* defines = "";
};

TEST(dialog_scanner, token_table) {
    // Must come before the cases, or dc_anything and rb_call would not be expected as CMD.
    add_dialog_commands();
    // A sign directly before a number belongs to it, so "12-3" is CONST(12) CONST(-3), while "- 7"
    // stays two tokens. Skipping does not count nesting: in the case with #ifdef x and #ifdef y
    // the first #endif ends the skipped block and b is read.
    const scan_case cases[] = {
        {"--7 -.5 5. 1.5.2 - 7", "CONST(--7) DCONST(-.5) CONST(5) '.' DCONST(1.5) DCONST(.2) '-' CONST(7)"},
        {"x.y .5x -- 12-3", "STR(x) MEMBER(.y) DCONST(.5) STR(x) '-' '-' CONST(12) CONST(-3)"},
        {"push_button : dialog { width = 10; label = INCH; }",
         "CTRL[push_button] ':' DLG[dialog] '{' DBL[width] '=' CONST(10) ';' STRVAR[label] '=' CONST(1) ';' '}'"},
        {"true false value_table value_tables", "CONST(1) CONST(0) VT STR(value_tables)"},
        {"dc_anything rb_call plain #word", "CMD(dc_anything) CMD(rb_call) STR(plain) STR(#word)"},
        // Escapes: a backslash before a quote makes the quote, any other stays with the next character.
        {R"("a\"b" "a\nb" "a\\"b")", R"(STR(a"b) STR(a\nb) STR(a\"b))"},
        // Continuations on the very next line; unmarked when the first part ends with a blank or the
        // continued part begins with a blank or backslash.
        {"\"abc\"\n  \"def\"", "@2 STR(abcdef)!"},
        {"\"abc \"\n\"def\" \"abc\" \n\"\\ndef\"", "@2 STR(abc def) @3 STR(abc\\ndef)"},
        {"\"abc\" // note\n \"def\" \"ab\" + // more\n\"cd\"", "@2 STR(abcdef)! @3 STR(abcd)!"},
        {"\"abc\" +\n\"def\"", "STR(abc) '+' @2 STR(def)"},
        {"\"abc\"\n\n\"def\"", "STR(abc) @3 STR(def)"},
        {"\"open\nx", "@2 STR(x) | error Unterminated quoted string - missing \""},
        {"`x` `abc` +\n  `def` `a\"\\b`", "BQ(`x`) @2 BQ(`abcdef`) BQ(`a\"\\b`)"},
        {"`open\nx", "@2 STR(x) | error Unterminated quote - missing '"},
        {"/* a\n b */ x // y\nz", "@2 STR(x) @3 STR(z)"},
        // Directives.
        {"#include \"tplan_more.dcl\" x", "STR(x) | include #include \"tplan_more.dcl\""},
        {"# include\"a b\"", "| include # include\"a b\""},
        {"#include \"dir/more.dcl\";", "STR(#include) STR(dir/more.dcl) ';'"},
        {"#include \"\"", "STR(#include) STR()"},
        {"#define modal x", "STR(x) | define #define modal"},
        {"#define\tmodal", "| define #define\tmodal"},
        {"#ifdef modal\na\n#endif\nb", "@2 STR(a) @4 STR(b)", "modal"},
        {"#ifdef modal\na\n#endif\nb", "@4 STR(b)", "modal foo"},
        {"#ifdef modal\na\n#else\nb\n#endif\nc", "@4 STR(b) @6 STR(c)", "other"},
        {"# ifdef modal", "'#' STR(ifdef) STR(modal)"},
        {"a #elsewhere x\nb\n#endif\nc", "STR(a) @4 STR(c) | error Unexected endif"},
        {"#ifdef x\n#ifdef y\n\n#endif\nb", "@5 STR(b)", "z"},
        {"#endif\n", "| error Unexected endif"},
        // Bytes of every value are tokens; NUL ends the input.
        {"\x01\xff/#'", "'\x01' '\xff' '/' '#' '''"},
    };
    for (const auto& c : cases) {
        // A new scanner for each case, so that line numbers, open conditions and log start afresh.
        text_scanner scanner(c.input, c.defines);
        EXPECT_EQ(c.expected, scanner.dump()) << c.input;
    }
}

TEST(dialog_scanner, a_nul_byte_reads_as_the_end) {
    // The length 3 is needed because a plain C string would stop at the NUL; this is also why the
    // case cannot stand in the table above.
    text_scanner scanner(std::string("a\0b", 3));
    EXPECT_EQ(DCL_STRING_CONSTANT, scanner.dlg_lex());
    EXPECT_EQ(0, scanner.dlg_lex());
}

TEST(dialog_scanner, a_match_longer_than_the_buffer_is_fatal) {
    // The short word first shows that the scanner works until the long match; the overflow is then
    // logged and thrown.
    text_scanner scanner("x " + std::string(600, 'a'));
    EXPECT_EQ(DCL_STRING_CONSTANT, scanner.dlg_lex());
    EXPECT_THROW(scanner.dlg_lex(), dcl_scanner_fatal);
    EXPECT_EQ(std::vector<std::string>{"error Token buffer overflow"}, scanner.log);
    // A long string is collected a character at a time.
    text_scanner long_string("\"" + std::string(2000, 'a') + "\"");
    // The limit applies to a single match, so 2000 characters between quotes pass through the same
    // 500-character buffer.
    EXPECT_EQ(DCL_STRING_CONSTANT, long_string.dlg_lex());
    EXPECT_EQ(2000u, long_string.token_value().text.size());
}

// The threadsafe style runs the test program anew for the child. A plain fork would inherit a
// command table already filled by token_table, and dc_x would not scan as a string first.
TEST(dialog_scanner, dc_words_are_commands_once_the_table_is_filled) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The child process starts with an empty command table.
    EXPECT_EXIT(
        {
            text_scanner before("dc_x");
            bool was_string = before.dlg_lex() == DCL_STRING_CONSTANT;
            add_dialog_commands();
            text_scanner after("dc_x");
            bool is_command = after.dlg_lex() == DCL_COMMAND;
            std::exit(was_string && is_command ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zln
