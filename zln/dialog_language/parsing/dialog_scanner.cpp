// The hand-written scanner: each condition's rules, longest match first and the earlier rule on a tie.
#include "zln/dialog_language/parsing/dialog_scanner.h"

#include <cstdio>
#include <initializer_list>

#include "zln/dialog_language/parsing/dcl_constants.h"
#include "zln/dialog_language/commands/dialog_command_table.h"
#include "zln/dialog_language/parsing/dialog_keywords.h"

namespace zln {
namespace {

// The underscore counts as a letter, so a name may begin with one. The end mark -1 from peek is in
// none of the ranges, which is what stops the word loops at the end of the input.
bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
// A newline is no blank, so blanks_at can't run past the end of a line.
bool is_blank(int c) { return c == ' ' || c == '\t'; }

}  // namespace

// lineno is left as it stands. The string buffer and its marks need no reset here, because an
// opening quote clears them.
void dlg__scan::restart_scan() {
    start_condition = condition::normal;
    pending_.clear();
    input_ended_ = false;
}

void dlg__scan::scan_error(const std::string& message) {
    if (lineno != 0) std::fprintf(stderr, "%d: ", lineno);
    std::fprintf(stderr, "%s\n", message.c_str());
}

// peek relies on this call not returning: if an override came back, the loop there would go on
// reading past the capacity.
void dlg__scan::fatal_error(const std::string& message) {
    scan_error(message);
    throw dcl_scanner_fatal(message);
}

// Reads ahead without consuming: characters are fetched until offset is covered, and stay in
// pending_ until skip removes them. With a capacity of 4 the offsets 0 to 3 can be filled, and
// asking for offset 4 ends the load. Comments and strings may be longer than that, as they are
// consumed piece by piece.
int dlg__scan::peek(int offset) {
    while (static_cast<int>(pending_.size()) <= offset) {
        if (offset >= capacity_) fatal_error("Token buffer overflow");
        if (input_ended_) return -1;
        int c = dlg_getc();
        if (c < 0) {
            // Remembered, so that dlg_getc isn't called again until dlg_wrap has switched in
            // another input.
            input_ended_ = true;
            return -1;
        }
        pending_.push_back(static_cast<char>(c));
    }
    // The cast keeps bytes from 128 upward positive, so the byte 255 can't be taken for the end
    // mark -1.
    return static_cast<unsigned char>(pending_[offset]);
}

// Consumption goes through here so that lineno counts each newline once. The length must already
// have been peeked, since pending_ is indexed without a check.
void dlg__scan::skip(int length) {
    for (int i = 0; i < length; ++i)
        if (pending_[i] == '\n') ++lineno;
    pending_.erase(0, length);
}

std::string dlg__scan::take(int length) {
    std::string text = pending_.substr(0, length);
    skip(length);
    return text;
}

int dlg__scan::blanks_at(int offset) {
    int n = 0;
    while (is_blank(peek(offset + n))) ++n;
    return n;
}

// The length of the rest of a line from offset with its newline, or 0 without one.
int dlg__scan::rest_of_line_at(int offset) {
    int n = 0;
    // n counts the characters before the newline: "ab" and a newline give n = 2 and the result 3.
    // A last line that the input ends without a newline gives 0, so the rule that asked doesn't
    // match.
    for (int c = peek(offset); c != '\n'; c = peek(offset + ++n))
        if (c < 0) return 0;
    return n + 1;
}

void dlg__scan::append_to_string(int c) {
    // Only the first character after a continuation is tested, as the mark is cleared at once. A
    // bad one is still added to the text, and badly_continued stays set until the next string
    // opens.
    if (continuation_armed) {
        continuation_armed = false;
        if (!is_blank(c) && c != '\\') badly_continued = true;
    }
    string_buffer.push_back(static_cast<char>(c));
}

// Applies one rule of the current condition per turn until a rule yields a token. The condition
// outlives the switch to another input, so a comment or a switched-off region still open at the
// end of one input goes on in the next.
int dlg__scan::dlg_lex() {
    for (;;) {
        // dlg_wrap is asked only when no character is left over, so a token never joins the text
        // of two inputs.
        if (pending_.empty() && peek(0) < 0) {
            if (dlg_wrap() != 0) {
                value_ = {};
                return 0;
            }
            input_ended_ = false;
            continue;
        }
        int token = 0;
        switch (start_condition) {
            case condition::normal:
                token = normal_rule();
                // 0 is a token too, the end of the input, so "no token" has to be a negative
                // number.
                if (token >= 0) return token;
                break;
            case condition::block_comment:
                if (peek(0) == '*' && peek(1) == '/') {
                    skip(2);
                    start_condition = condition::normal;
                } else {
                    skip(1);
                }
                break;
            case condition::line_comment:
                if (peek(0) == '\n') start_condition = condition::normal;
                skip(1);
                break;
            case condition::dq_string:
                if (dq_string_rule(token)) return token;
                break;
            case condition::bq_string:
                if (bq_string_rule(token)) return token;
                break;
            case condition::skipping:
                skipping_rule();
                break;
        }
    }
}

// The order of the lookups settles a word that several tables know: keyword, constant, command,
// then local variable. A word that none of them knows becomes a string constant, the same token as
// a text in double quotes.
int dlg__scan::classify_word(const std::string& word) {
    int index = find_dialog_keyword(word);
    if (index >= 0) {
        const dialog_keyword_row& row = dialog_keyword_table()[index];
        if (row.token_class != DCL_CONSTANT) {
            // Such a keyword carries its row in the keyword table, not its text.
            value_ = {dcl_value_kind::number, {}, index};
            return row.token_class;
        }
        // Constants are handed on as decimal text, the same form that normal_rule gives a number
        // written out in the description.
        value_ = {dcl_value_kind::text, std::to_string(row.value), 0};
        return DCL_CONSTANT;
    }
    if (auto constant = dcl_constant_table().find_constant(word)) {
        value_ = {dcl_value_kind::text, std::to_string(*constant), 0};
        return DCL_CONSTANT;
    }
    // Set before the last three answers because they share it: each of them carries the word
    // itself.
    value_ = {dcl_value_kind::text, word, 0};
    if (dialog_command_table().find_command(word)) return DCL_COMMAND;
    if (is_local_variable(word)) return DCL_LOCAL_VARIABLE;
    return DCL_STRING_CONSTANT;
}

// «-* D* . D+» (a double) or «-* D+» (an integer), whichever is longer; 0 when neither matches.
int dlg__scan::match_number_length(bool& is_double) {
    // For "-12.5" i is 1, digits 2 and fraction 1, so the integer length is 3, the double length
    // 5, and the double wins. "12." has no fraction and matches as the integer "12", leaving the
    // dot. ".5" has no integer part and matches as a double of length 2.
    int i = 0;
    while (peek(i) == '-') ++i;
    int digits = 0;
    while (is_digit(peek(i + digits))) ++digits;
    int integer_length = digits > 0 ? i + digits : 0;
    int fraction = 0;
    if (peek(i + digits) == '.')
        while (is_digit(peek(i + digits + 1 + fraction))) ++fraction;
    int double_length = fraction > 0 ? i + digits + 1 + fraction : 0;
    is_double = double_length > integer_length;
    return is_double ? double_length : integer_length;
}

// The rules of ordinary text. Answers the token, or -1 when the match returns none.
int dlg__scan::normal_rule() {
    int c = peek(0);
    // Answers the end position, not a count from offset. As the token starts at 0, that end is
    // also the token's length.
    auto word_length_from = [this](int offset) {
        int n = offset;
        while (is_letter(peek(n)) || is_digit(peek(n))) ++n;
        return n;
    };
    auto has_text_at = [this](int offset, const char* text) {
        for (int i = 0; text[i]; ++i)
            if (peek(offset + i) != static_cast<unsigned char>(text[i])) return false;
        return true;
    };

    // Each rule that can start with this sign is measured first, and 0 means it doesn't match.
    // Nothing is consumed until the longest is known.
    if (c == '#') {
        int include = 0, define = 0, ifdef = 0, else_ = 0, endif = 0, identifier = 0;
        // Blanks may stand between the sign and include or define. The other three directives must
        // follow the sign directly, which is why they are tested at offset 1.
        int i = 1 + blanks_at(1);
        if (has_text_at(i, "include")) {
            int j = i + 7;
            j += blanks_at(j);
            if (peek(j) == '"') {
                int k = j + 1;
                // A file name is made of letters, digits, spaces and dots, and must not be empty.
                // For #include "a.dcl" the opening quote is at 9, k stops at the closing quote at
                // 15, and the length is 16.
                for (int n = peek(k); n == ' ' || n == '.' || is_letter(n) || is_digit(n); n = peek(++k)) {
                }
                if (k > j + 1 && peek(k) == '"') include = k + 1;
            }
        }
        if (has_text_at(i, "define")) {
            int j = i + 6;
            j += blanks_at(j);
            int end = word_length_from(j);
            // Without a name after it, "#define" isn't a directive here and falls to the
            // identifier rule.
            if (end > j) define = end;
        }
        if (has_text_at(1, "ifdef")) {
            int j = 6 + blanks_at(6);
            if (is_letter(peek(j))) ifdef = word_length_from(j + 1);
        }
        if (has_text_at(1, "else")) {
            // The rest of the line belongs to the match whatever it holds, so text after the
            // directive is dropped with it.
            int n = rest_of_line_at(5);
            if (n > 0) else_ = 5 + n;
        }
        if (has_text_at(1, "endif")) {
            int n = rest_of_line_at(6);
            if (n > 0) endif = 6 + n;
        }
        if (is_letter(peek(1))) identifier = word_length_from(2);
        // Starts at 1 for the sign alone, so a rule of length 0 can never equal the longest.
        int longest = 1;
        for (int n : {include, define, ifdef, else_, endif, identifier})
            if (n > longest) longest = n;
        // The order of these tests breaks ties. "#defineX" is 8 characters long both as a
        // definition and as an identifier, and the definition wins because it is asked first.
        if (include == longest) {
            include_directive(take(longest));
        } else if (define == longest) {
            define_directive(take(longest));
        } else if (ifdef == longest) {
            // On true the text that follows is dropped up to the next #else or #endif; on false it
            // is scanned as usual.
            if (conditional_directive(take(longest))) start_condition = condition::skipping;
        } else if (else_ == longest) {
            // Meeting #else in ordinary text means the part before it was switched on, so the part
            // after it is skipped. The condition stays open until #endif.
            skip(longest);
            start_condition = condition::skipping;
        } else if (endif == longest) {
            skip(longest);
            end_of_condition();
        } else if (identifier == longest) {
            // The word is looked up with its leading sign.
            return classify_word(take(longest));
        } else {
            skip(1);
            value_ = {dcl_value_kind::number, {}, '#'};
            return '#';
        }
        return -1;
    }
    if (c == '/' && (peek(1) == '*' || peek(1) == '/')) {
        start_condition = peek(1) == '*' ? condition::block_comment : condition::line_comment;
        skip(2);
        return -1;
    }
    if (is_blank(c) || c == '\n') {
        skip(c == '\n' ? 1 : blanks_at(0));
        return -1;
    }
    if (c == '"' || c == '`') {
        string_buffer.clear();
        continuation_armed = false;
        badly_continued = false;
        // A back-quoted text keeps its quotes, this one and the closing one, while a double-quoted
        // text loses them.
        if (c == '`') string_buffer.push_back('`');
        start_condition = c == '"' ? condition::dq_string : condition::bq_string;
        skip(1);
        return -1;
    }
    if (is_letter(c)) {
        std::string word = take(word_length_from(1));
        if (word == "value_table") {
            value_ = {dcl_value_kind::number, {}, 0};
            return DCL_VALUE_TABLE;
        }
        return classify_word(word);
    }
    if (c == '.' && is_letter(peek(1))) {
        // The dot stays part of the text. A dot before a digit doesn't get here and is tried as a
        // number below.
        value_ = {dcl_value_kind::text, take(word_length_from(2)), 0};
        return DCL_MEMBER;
    }
    bool is_double = false;
    // A lone minus or dot has length 0 and falls through to the single-character token.
    if (int length = (c == '-' || c == '.' || is_digit(c)) ? match_number_length(is_double) : 0) {
        value_ = {dcl_value_kind::text, take(length), 0};
        return is_double ? DCL_DOUBLE_CONSTANT : DCL_CONSTANT;
    }
    // Any other character is its own token; a NUL byte reads as the end of the input.
    skip(1);
    value_ = {dcl_value_kind::number, {}, c};
    return c;
}

// The length of a closing quote with the continuation that follows it, or 0 when none follows.
int dlg__scan::dq_continuation_length() {
    // Offset 0 is the closing quote itself. For a quote, a newline, two blanks and a quote, i goes
    // 1, 2, 4 and the result is 5, which takes in the opening quote of the next part.
    int i = 1 + blanks_at(1);
    if (peek(i) == '+') {
        ++i;
        i += blanks_at(i);
        // After a plus sign a line comment must follow; a plain line end is accepted only without
        // the plus.
        if (peek(i) != '/' || peek(i + 1) != '/') return 0;
    }
    if (peek(i) == '/' && peek(i + 1) == '/') {
        int n = rest_of_line_at(i + 2);
        if (n == 0) return 0;
        i += 2 + n;
    } else if (peek(i) == '\n') {
        ++i;
    } else {
        return 0;
    }
    i += blanks_at(i);
    return peek(i) == '"' ? i + 1 : 0;
}

bool dlg__scan::dq_string_rule(int& token) {
    int c = peek(0);
    if (c == '\\') {
        // Only an escaped quote is resolved. Any other backslash is stored as it is and the
        // character after it is read on the next turn, so "\n" stays two characters in the text.
        bool escapes_quote = peek(1) == '"';
        append_to_string(escapes_quote ? '"' : '\\');
        skip(escapes_quote ? 2 : 1);
    } else if (c == '\n') {
        // The text collected so far gives no token; scanning goes on as ordinary text on the next
        // line.
        skip(1);
        start_condition = condition::normal;
        scan_error("Unterminated quoted string - missing \"");
    } else if (c == '"') {
        if (int length = dq_continuation_length()) {
            skip(length);
            size_t size = string_buffer.size();
            // Armed when the two parts might run together: the text so far has at least two
            // characters and ends neither in a blank nor in a written "\n". After "one" a next
            // part "two" is marked as badly continued, while after "one " it isn't.
            continuation_armed = size >= 2 && !is_blank(string_buffer.back()) &&
                                 string_buffer.compare(size - 2, 2, "\\n") != 0;
            return false;
        }
        skip(1);
        // An empty last part leaves the check armed, so it is cleared here.
        continuation_armed = false;
        start_condition = condition::normal;
        value_ = {dcl_value_kind::text, string_buffer, 0};
        token = DCL_STRING_CONSTANT;
        return true;
    } else {
        append_to_string(c);
        skip(1);
    }
    return false;
}

// Backslashes have no special meaning in this kind of string, and its continuation marks are not
// used.
bool dlg__scan::bq_string_rule(int& token) {
    int c = peek(0);
    if (c == '\n') {
        skip(1);
        start_condition = condition::normal;
        scan_error("Unterminated quote - missing '");
        return false;
    }
    if (c != '`') {
        string_buffer.push_back(static_cast<char>(c));
        skip(1);
        return false;
    }
    // The next part may follow after blanks, an optional plus sign and one line end. A quote, a
    // newline and a quote give i = 2, and three characters are skipped. If no part follows, just
    // the closing quote is consumed and the rest is left for the ordinary rules.
    int i = 1 + blanks_at(1);
    if (peek(i) == '+') i += 1 + blanks_at(i + 1);
    if (peek(i) == '\n') {
        i += 1 + blanks_at(i + 1);
        if (peek(i) == '`') {
            skip(i + 1);
            return false;
        }
    }
    string_buffer.push_back('`');
    skip(1);
    start_condition = condition::normal;
    value_ = {dcl_value_kind::text, string_buffer, 0};
    token = DCL_STRING_CONSTANT_SINGLE;
    return true;
}

// A switched-off region: only «#endif» and «#else» lines end it, wherever they stand in a line.
void dlg__scan::skipping_rule() {
    int c = peek(0);
    if (c == '#') {
        for (const char* word : {"endif", "else"}) {
            bool matches = true;
            int n = 0;
            for (; word[n]; ++n)
                if (peek(1 + n) != word[n]) matches = false;
            int rest = matches ? rest_of_line_at(1 + n) : 0;
            if (rest > 0) {
                skip(1 + n + rest);
                start_condition = condition::normal;
                // The second letter tells "endif" from "else". After #else scanning resumes but
                // the condition is still open, so the hook isn't called.
                if (word[1] == 'n') end_of_condition();
                return;
            }
        }
    }
    if (c == '\n') output_char(c);
    skip(1);
}

}  // namespace zln
