#pragma once
// The scanner of the dialog-description language: turns the characters its input hands over into
// tokens, carries out the file directives through hooks that the loader fills, and classifies words
// through the keyword, constant and command tables. Written by hand; among the rules that match the
// longest text the first one listed wins, as a generated scanner would decide.
#include <stdexcept>
#include <string>

namespace zln {

// Value kinds of a token: none, a text, a number.
enum class dcl_value_kind { none = 0, text = 1, number = 2 };

struct dcl_token_value {
    dcl_value_kind kind = dcl_value_kind::none;
    std::string text;
    int number = 0;
};

// Ends the load: the scanner cannot go on (a match longer than its token buffer).
class dcl_scanner_fatal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class dlg__scan {
public:
    enum class condition { normal, block_comment, line_comment, dq_string, bq_string, skipping };

    explicit dlg__scan(int capacity) : capacity_(capacity) {}
    virtual ~dlg__scan() = default;

    // The next token number (0 at the end of all input); its value is token_value().
    int dlg_lex();
    const dcl_token_value& token_value() const { return value_; }

    // Starts a new scan: normal condition, the first character at the start of a line.
    void restart_scan();

    int lineno = 1;
    condition start_condition = condition::normal;

    // The string being collected and its continuation marks: a continuation armed the check, and the
    // text is badly continued (a continued part that does not start with a blank or backslash).
    std::string string_buffer;
    bool continuation_armed = false;
    bool badly_continued = false;

protected:
    // Next input character 0..255, or -1 at the end of the input.
    virtual int dlg_getc() { return -1; }
    // At the end of an input: 0 when another input was switched in, 1 when there is none.
    virtual int dlg_wrap() { return 1; }
    virtual void scan_error(const std::string& message);
    // Unmatched characters; nothing reads them.
    virtual void output_char(int) {}
    virtual void fatal_error(const std::string& message);

    // The file directives, given the matched text.
    virtual void include_directive(const std::string&) {}
    virtual void define_directive(const std::string&) {}
    // Whether the region that follows is switched off.
    virtual bool conditional_directive(const std::string&) { return false; }
    virtual void end_of_condition() {}
    // A name of the dialog's local variables.
    virtual bool is_local_variable(const std::string&) { return false; }

private:
    int peek(int offset);
    std::string take(int length);
    void skip(int length);
    int classify_word(const std::string& word);
    int normal_rule();
    bool dq_string_rule(int& token);
    bool bq_string_rule(int& token);
    void skipping_rule();
    int match_number_length(bool& is_double);
    int blanks_at(int offset);
    int rest_of_line_at(int offset);
    int dq_continuation_length();
    void append_to_string(int c);

    int capacity_;
    std::string pending_;  // characters read but not yet consumed
    bool input_ended_ = false;
    dcl_token_value value_;
};

}  // namespace zln
