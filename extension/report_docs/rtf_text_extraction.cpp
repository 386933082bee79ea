/*
 * Turns RTF source into a listing that marks each font selection with "*@f<n>;" ahead of the text
 * it governs. rtf2txt reads the whole source, hands it to rtf_text_listing and writes the result.
 * The work is done by a one-pass state machine: next_token cuts the source at each terminal
 * character, and step treats the piece before it according to the current state, then picks the
 * next state from the terminal. Nothing is output until the opening "{\rtf" has been recognised,
 * so a text without it gives an empty listing.
 */
#include "extension/report_docs/rtf_text_extraction.h"

#include <string_view>

#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/text/utf8_text.h"

namespace zln {
namespace {

enum extraction_state { s_init_1, s_init_2, s_init_3, s_block, s_tag, s_text, s_esc };

// Indexed by the value of extraction_state, so the names must keep the order of the enum.
constexpr const char* state_names[] = {"s_init_1", "s_init_2", "s_init_3", "s_block ", "s_tag   ", "s_text  ",
                                       "s_esc   "};

// A carriage return is not in this set, so it stays part of the piece being read.
bool is_terminal(char c) { return c == '\t' || c == '\n' || c == ' ' || c == '\\' || c == '{' || c == '}'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Good for one run over one text: the position, the state and the output are not reset. It holds a
// view, so the RTF text must outlive it.
class listing_machine {
public:
    explicit listing_machine(std::string_view rtf) : rtf_(rtf) {}

    std::string run() {
        bool trace_tokens = trace_state().show_traces_in_release;
        ZLN_TRACE("rtf2txt", 0, 0);
        std::string token;
        char terminal = 0;
        while (next_token(token, terminal)) {
            if (trace_tokens)
                trace("token: %s  terminal: %s, state: %d, %s", token, std::string(terminal ? 1 : 0, terminal),
                      static_cast<int>(state_), state_names[state_]);
            step(token, terminal);
        }
        return output_;
    }

private:
    // The characters up to the next tab, line feed, blank, backslash or brace; false at the end of the
    // text, where the piece read is not used.
    bool next_token(std::string& token, char& terminal) {
        token.clear();
        while (at_ < rtf_.size()) {
            char c = rtf_[at_++];
            if (is_terminal(c)) {
                terminal = c;
                return true;
            }
            token += c;
        }
        return false;
    }

    void append(std::string_view text) { output_ += text; }

    // The next state after a control word or header. A blank here merely ended the control word
    // and is dropped, unlike in after_text. A closing brace also leads to plain text, as no stack
    // of groups is kept.
    void go_by_terminal(char d) {
        state_ = d == '\\' ? s_esc : d == '{' ? s_block : s_text;
    }

    // What follows text: a blank, tab or line feed stays part of the text (not inside the font table,
    // whose names thus lose their blanks).
    void after_text(char d) {
        if (d == ' ' || d == '\t' || d == '\n') {
            if (!in_font_table_) output_ += d;
            state_ = s_text;
        } else {
            go_by_terminal(d);
        }
    }

    void step(const std::string& t, char d) {
        switch (state_) {
        // The header must come as "{", "\" and a word containing "rtf", with nothing between them.
        // For "{\rtf1\ansi" the pieces are empty, empty and "rtf1", and the last backslash leads
        // to s_esc. A mismatch starts the search again.
        case s_init_1: state_ = t.empty() && d == '{' ? s_init_2 : s_init_1; break;
        case s_init_2: state_ = t.empty() && d == '\\' ? s_init_3 : s_init_1; break;
        case s_init_3:
            if (t.find("rtf") == std::string::npos) state_ = s_init_1;
            else go_by_terminal(d);
            break;
        case s_block:
        case s_tag:
        case s_text:
            append(t);
            after_text(d);
            break;
        case s_esc: control_word(t, d); break;
        }
    }

    // Handles the piece after a backslash. Words that no branch knows, such as "par" or "fs20",
    // leave no trace in the listing; their terminal still decides the next state.
    void control_word(const std::string& t, char d) {
        if (t.empty()) {
            // An escaped brace or backslash is text.
            if (d == '{' || d == '}' || d == '\\') {
                if (!in_font_table_) output_ += d;
                state_ = s_text;
            } else {
                go_by_terminal(d);
            }
            return;
        }
        if (t[0] == '\'') {
            hex_character(t, d);
            return;
        }
        // The digit or minus sign after the u keeps words such as "ul" and "uc1" out of this
        // branch. For "u8211?x" end stops at 5, the number is 8211, "?" is skipped as the fallback
        // and "x" is kept as text.
        if (t.size() > 1 && t[0] == 'u' && (t[1] == '-' || (t[1] >= '0' && t[1] <= '9'))) {
            std::size_t end = 2;
            while (end < t.size() && t[end] >= '0' && t[end] <= '9') ++end;
            unicode_character(atoi_text(std::string_view(t).substr(1, end - 1)));
            // One fallback character follows the number (\uc1, as the library writes it); what comes after
            // it, up to the next blank or control word, is text.
            if (end < t.size()) {
                append(std::string_view(t).substr(end + 1));
                after_text(d);
                return;
            }
        } else if (t == "fonttbl") {
            // Stays set until \viewkind4, not until the table's closing brace, so text between the
            // two loses its blanks as well. A name such as "Arial Narrow;" is listed as
            // "ArialNarrow;".
            in_font_table_ = true;
            append("fonttbl");
        } else if (in_font_table_ && t == "viewkind4") {
            in_font_table_ = false;
            // Font 0 is compared as text because its number cannot pass the test for more than 0.
            // The line feed before the marker makes each selection start a line of its own.
            append("\n/fonttbl\n");
        } else if (t.size() > 1 && t[0] == 'f' && (t.substr(1) == "0" || atoi_text(std::string_view(t).substr(1)) > 0)) {
            append("\n*@");
            append(t);
            append(";");
        }
        go_by_terminal(d);
    }

    // \'hh is a character of the text; the characters after its two digits are text too.
    void hex_character(const std::string& t, char d) {
        int high = t.size() > 1 ? hex_value(t[1]) : -1;
        int low = t.size() > 2 ? hex_value(t[2]) : -1;
        // Without two hex digits the whole piece is dropped. Past this test the piece has at least
        // three characters, which the substr(3) below needs.
        if (high < 0 || low < 0) {
            go_by_terminal(d);
            return;
        }
        // For "'e9t" the digits 14 and 9 give 233, listed as é, and "t" follows as text. Codes
        // below 32 are left out, but the text after them is kept.
        int code = high * 16 + low;
        if (code >= 32) append_utf8_character(output_, windows_1252_character(static_cast<unsigned char>(code)));
        append(std::string_view(t).substr(3));
        after_text(d);
    }

    // \uN: a signed 16-bit number; a character beyond the basic plane comes as two halves.
    void unicode_character(int value) {
        // Brings a negative number back to its 16-bit code: -10179 becomes 55357, which is 0xD83D.
        char32_t c = static_cast<char32_t>(value < 0 ? value + 65536 : value) & 0xFFFF;
        if (c >= 0xD800 && c <= 0xDBFF) {
            high_half_ = c;
            return;
        }
        if (c >= 0xDC00 && c <= 0xDFFF) {
            // The halves 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. A low half
            // with no high half waiting is dropped.
            if (high_half_) append_utf8_character(output_, 0x10000 + ((high_half_ - 0xD800) << 10) + (c - 0xDC00));
            high_half_ = 0;
            return;
        }
        high_half_ = 0;
        if (c >= 32) append_utf8_character(output_, c);
    }

    std::string_view rtf_;
    std::size_t at_ = 0;
    char32_t high_half_ = 0;
    extraction_state state_ = s_init_1;
    bool in_font_table_ = false;
    std::string output_;
};

}  // namespace

std::string rtf_text_listing(const std::string& rtf) { return listing_machine(rtf).run(); }

std::string rtf2txt(const std::string& rtf_path, const std::string& listing_path) {
    cl_input_file input;
    if (!input.open(rtf_path, true, __FILE__, __LINE__)) {
        ZLN_TRACE("rtf2txt", 2, 0);
        trace("Problem reading file: %s\n", rtf_path);
        return "";
    }
    std::string rtf = read_whole_file(input);
    input.close();

    // The source is already in memory and closed here, so removing the old listing does no harm
    // even when both paths are the same.
    remove_file(listing_path);
    cl_output_file output;
    if (!output.open(listing_path, 0)) {
        ZLN_TRACE("rtf2txt", 2, 0);
        trace("Problem sving file: %s\n", listing_path);
        return "";
    }
    {
        ZLN_TRACE("rtf2txt", 0, 0);
        trace("end of ichars: %d", 0);
    }
    output.write_string(rtf_text_listing(rtf));
    output.close();
    return "";
}

}  // namespace zln
