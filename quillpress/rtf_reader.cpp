/*
 * Cuts an RTF byte stream into tokens and hands each one to a destination reader or to the
 * callback of its class. One reader state serves the whole process, and get_rtf_token overwrites
 * its single current token, so anything needed from a token must be copied before the next is
 * read. A destination reader called from the read loop may pull tokens itself; the loop then goes
 * on from wherever it stopped. init_rtf_reader wipes the callbacks, so they are set after it,
 * while the input file and the group-end hook survive it.
 */
#include "quillpress/rtf_reader.h"

#include <climits>
#include <cstdint>

#include "quillpress/rtf_destinations.h"
#include "quillpress/rtf_picture.h"

namespace quillpress {
namespace {

bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Past the limit the byte is dropped from the text only; it still counts as read, so where a token
// ends does not depend on its length.
void append_text(int c) {
    std::string& text = rtf_reader().token.text;
    if (text.size() < rtf_max_text) text.push_back(static_cast<char>(c));
}

// One byte of input with CR LF taken as LF; a byte with its high bit set is read as "?".
int next_byte() {
    std::FILE* in = rtf_reader().input;
    if (!in) return EOF;
    int c = std::getc(in);
    if (c == '\r') {
        int next = std::getc(in);
        if (next == '\n') return '\n';
        if (next != EOF) std::ungetc(next, in);
        return c;
    }
    // EOF is negative and has this bit set too: without the first test the end of input would
    // become an endless run of "?".
    if (c != EOF && (c & 0x80)) {
        ++rtf_reader().high_bit_count;  // told once per run, not once per byte
        c = '?';
    }
    return c;
}

// Hex digits are not validated: any other character gives some value, as readers of this format do.
int hex_value(int c) {
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    if (is_digit(c)) return c - '0';
    return c - 'a' + 10;
}

// Sets class and major only; minor keeps an earlier token's value and means nothing for a group.
void set_group(int major) {
    rtf_token& t = rtf_reader().token;
    t.token_class = rtf_class::group;
    t.major = major;
}

void set_text(int c) {
    rtf_token& t = rtf_reader().token;
    t.token_class = rtf_class::text;
    t.major = c;
}

// After the backslash and the first letter: the rest of the word, its parameter and its delimiter.
void read_control_word(int c) {
    rtf_reader_state& r = rtf_reader();
    rtf_token& t = r.token;
    // The text also holds the backslash, so 1022 letters just fill its 1023 bytes; from 1023
    // letters on the word is cut.
    std::size_t letters = 0;
    while (is_letter(c)) {
        append_text(c);
        ++letters;
        c = next_byte();
    }
    // A word longer than the token text can hold is cut, and a cut word names no keyword.
    if (letters < rtf_max_text) lookup_rtf_keyword(t.text);
    else t.token_class = rtf_class::unknown;
    if (c == EOF) return;
    bool negative = false;
    if (c == '-') {
        negative = true;
        append_text(c);
        c = next_byte();
    }
    // A "-" with no digit after it stays in the text, and the parameter remains rtf_no_parameter.
    if (is_digit(c)) {
        std::int64_t value = 0;
        while (is_digit(c)) {
            append_text(c);
            // Saturates instead of overflowing; no real parameter comes near.
            if (value <= INT_MAX) value = value * 10 + (c - '0');
            c = next_byte();
        }
        // The sign goes on before the limits are applied, so that -2147483648 can still be
        // reached.
        if (negative) value = -value;
        if (value > INT_MAX) value = INT_MAX;
        if (value < INT_MIN) value = INT_MIN;
        t.parameter = static_cast<int>(value);
    }
    // A space belongs to the word and is swallowed; any other character starts the next token. In
    // "\b{" the brace is kept here and opens a group on the next call.
    if (c != EOF && c != ' ') r.pushed_back = c;
}

void read_after_backslash() {
    rtf_token& t = rtf_reader().token;
    int c = next_byte();
    if (c == EOF) return;
    if (is_letter(c)) {
        read_control_word(c);
        return;
    }
    append_text(c);
    if (c == '\'') {
        int high = next_byte();
        if (high == EOF) return;
        append_text(high);
        int low = next_byte();
        if (low == EOF) return;
        append_text(low);
        // "\'e9" gives 16 * 14 + 9 = 233. Escaped bytes keep values above 127, which raw bytes
        // lose in next_byte; the mask holds malformed digits within a byte.
        set_text((16 * hex_value(high) + hex_value(low)) & 0xFF);
        return;
    }
    // Escaped braces become text, so they neither change the group depth nor run the group-end
    // hook.
    if (c == ':' || c == '{' || c == '}' || c == '\\') {
        set_text(c);
        return;
    }
    lookup_rtf_keyword(t.text);
}

}  // namespace

rtf_reader_state& rtf_reader() {
    static rtf_reader_state state;
    return state;
}

void set_rtf_input_file(std::FILE* input) { rtf_reader().input = input; }
std::FILE* get_rtf_input_file() { return rtf_reader().input; }

void set_rtf_class_callback(int token_class, rtf_callback callback) {
    if (token_class >= 0 && token_class < 5) rtf_reader().class_callbacks[token_class] = callback;
}

void set_rtf_destination_reader(int minor, rtf_callback reader) {
    if (minor >= 0 && minor < rtf_destination_count) rtf_reader().destination_readers[minor] = reader;
}

void set_rtf_group_end_hook(rtf_callback hook) { rtf_reader().group_end_hook = hook; }

void init_rtf_reader() {
    rtf_reader_state& r = rtf_reader();
    r.picture_count = 0;
    r.high_bit_count = 0;
    r.class_callbacks = {};
    r.destination_readers = {};
    set_rtf_destination_reader(rtf_minor::destination_pict, read_rtf_picture);
    set_rtf_destination_reader(rtf_minor::destination_info, skip_rtf_destination);
    set_rtf_destination_reader(rtf_minor::destination_stylesheet, read_rtf_stylesheet);
    set_rtf_destination_reader(rtf_minor::destination_fonttbl, read_rtf_font_table);
    set_rtf_destination_reader(rtf_minor::destination_colortbl, read_rtf_color_table);
    clear_rtf_tables();
    r.token = rtf_token{};
    // A character left over from an earlier document would otherwise be the first one read from
    // the next.
    r.pushed_back = -1;
}

// Must run before the next init_rtf_reader, which clears the count; a second call in a row prints
// nothing.
void report_high_bit_characters() {
    rtf_reader_state& r = rtf_reader();
    if (r.high_bit_count > 0)
        std::fprintf(stderr, "Characters found with high bit set: %ld -> changed to '?'\n", r.high_bit_count);
    r.high_bit_count = 0;
}

// Reads past the tokenizer: braces and backslashes come back as plain bytes, added to the current
// token's text while its class stays.
int read_rtf_char() {
    int c = next_byte();
    if (c != EOF) append_text(c);
    return c;
}

void get_rtf_token() {
    rtf_reader_state& r = rtf_reader();
    rtf_token& t = r.token;
    // Input that ends inside an escape returns without setting a class, and so stays unknown.
    t.token_class = rtf_class::unknown;
    t.parameter = rtf_no_parameter;
    t.text.clear();
    int c;
    if (r.pushed_back != -1) {
        c = r.pushed_back;
        r.pushed_back = -1;
    } else {
        c = next_byte();
    }
    if (c == EOF) {
        t.token_class = rtf_class::eof;
        return;
    }
    append_text(c);
    switch (c) {
    case '{':
        set_group(rtf_group::begin);
        return;
    case '}':
        set_group(rtf_group::end);
        // Runs inside the tokenizer, with "}" already current, so groups passed over by
        // skip_rtf_group trigger it too.
        if (r.group_end_hook) r.group_end_hook();
        return;
    case '\t':
        t.token_class = rtf_class::control;
        t.major = rtf_major::special_char;
        t.minor = rtf_minor::special_char_tab;
        return;
    case '\\':
        read_after_backslash();
        return;
    default:
        set_text(c);
    }
}

// An escaped "\'0a" is also a text token of value 10 and is skipped like a raw newline.
void get_rtf_token_skip_newlines() {
    do {
        get_rtf_token();
    } while (rtf_token_is(rtf_class::text, '\n') || rtf_token_is(rtf_class::text, '\r'));
}

void route_rtf_token() {
    rtf_reader_state& r = rtf_reader();
    const rtf_token& t = r.token;
    if (t.token_class == rtf_class::control && t.major == rtf_major::destination && t.minor >= 0 &&
        t.minor < rtf_destination_count && r.destination_readers[t.minor]) {
        // The token may be a different one after this call, hence the return before the class
        // callbacks are tried. A destination with no reader falls through to the control callback.
        r.destination_readers[t.minor]();
        return;
    }
    if (t.token_class >= 0 && t.token_class < 5 && r.class_callbacks[t.token_class]) r.class_callbacks[t.token_class]();
}

void read_rtf_stream() {
    for (;;) {
        get_rtf_token();
        if (rtf_token_is(rtf_class::text, '\n') || rtf_token_is(rtf_class::text, '\r')) continue;
        if (rtf_current_token().token_class == rtf_class::eof) return;
        route_rtf_token();
    }
}

// Expects the group's opening brace to have been read already. With "a{b}c}" still to come, depth
// goes 1, 2, 1, 0, and the last "}" is left current.
void skip_rtf_group() {
    int depth = 1;
    for (;;) {
        get_rtf_token();
        const rtf_token& t = rtf_current_token();
        if (t.token_class == rtf_class::eof) return;
        if (t.token_class != rtf_class::group) continue;
        if (t.major == rtf_group::begin) {
            ++depth;
        } else if (--depth < 1) {
            return;
        }
    }
}

// Takes the word with or without its backslash. An unknown word changes the class alone, leaving
// major and minor from before.
void lookup_rtf_keyword(std::string_view text) {
    rtf_token& t = rtf_reader().token;
    if (!text.empty() && text.front() == '\\') text.remove_prefix(1);
    const rtf_keyword* k = find_rtf_keyword(text);
    if (!k) {
        t.token_class = rtf_class::unknown;
        return;
    }
    t.token_class = rtf_class::control;
    t.major = k->major;
    t.minor = k->minor;
}

void set_rtf_token(int token_class, int major, int minor, int parameter, std::string_view word) {
    rtf_token& t = rtf_reader().token;
    t.token_class = token_class;
    t.major = major;
    t.minor = minor;
    t.parameter = parameter;
    t.text.assign(word.substr(0, rtf_max_text));
    if (parameter != rtf_no_parameter) t.text += std::to_string(parameter);
    if (t.text.size() > rtf_max_text) t.text.resize(rtf_max_text);
}

bool rtf_token_is(int token_class, int major) {
    const rtf_token& t = rtf_current_token();
    return t.token_class == token_class && t.major == major;
}

bool rtf_token_is(int token_class, int major, int minor) {
    return rtf_token_is(token_class, major) && rtf_current_token().minor == minor;
}

// Does not compare the class: a text token's major is a character code and could equal a control's
// number, so the caller must know the class.
bool rtf_token_has(int major, int minor) {
    const rtf_token& t = rtf_current_token();
    return t.major == major && t.minor == minor;
}

}  // namespace quillpress
