#include "quillpress/reader/rtf_reader.h"

#include <climits>
#include <cstdint>

#include "quillpress/reader/code_pages.h"
#include "quillpress/pdf_kit/utf8_text.h"
#include "quillpress/reader/rtf_destinations.h"
#include "quillpress/reader/rtf_picture.h"

namespace quillpress {
namespace {

bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

void append_text(int c) {
    std::string& text = rtf_reader().token.text;
    if (text.size() < rtf_max_text) text.push_back(static_cast<char>(c));
}

// One byte of input with CR LF taken as LF.
int next_byte() {
    std::FILE* in = rtf_reader().input;
    if (!in) return EOF;
    // One reader per file: the stream's lock is not needed for each byte.
    int c = getc_unlocked(in);
    if (c == '\r') {
        int next = getc_unlocked(in);
        if (next == '\n') return '\n';
        if (next != EOF) std::ungetc(next, in);
        return c;
    }
    return c;
}

// The next byte, after those read ahead and given back.
int take_byte() {
    rtf_reader_state& r = rtf_reader();
    if (r.pushed_back != -1) {
        const int c = r.pushed_back;
        r.pushed_back = -1;
        return c;
    }
    std::string& ahead = r.decoding.pushed_back_bytes;
    if (!ahead.empty()) {
        const int c = static_cast<unsigned char>(ahead.front());
        ahead.erase(0, 1);
        return c;
    }
    return next_byte();
}

void give_back(std::string bytes) {
    std::string& ahead = rtf_reader().decoding.pushed_back_bytes;
    ahead.insert(0, bytes);
}

// Hex digits are not validated: any other character gives some value, as readers of this format do.
int hex_value(int c) {
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    if (is_digit(c)) return c - '0';
    return c - 'a' + 10;
}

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

// Groups nested deeper than this share the innermost frame; no real document comes near.
constexpr std::size_t max_decoding_depth = 10000;

rtf_decoding_frame& frame() { return rtf_reader().decoding.frames.back(); }

void open_decoding_group() {
    auto& frames = rtf_reader().decoding.frames;
    if (frames.size() < max_decoding_depth) frames.push_back(frames.back());
    else ++rtf_reader().decoding.overflow_depth;
}

void close_decoding_group() {
    rtf_decoding_state& d = rtf_reader().decoding;
    if (d.overflow_depth > 0) --d.overflow_depth;
    else if (d.frames.size() > 1) d.frames.pop_back();
}

// The code page of the text being read: a font-table entry's own, else the current font's, else the
// document's.
int current_code_page() {
    const rtf_decoding_frame& f = frame();
    if (f.entry_code_page) return f.entry_code_page;
    const int number = f.font_number >= 0 ? f.font_number : rtf_reader().decoding.default_font_number;
    if (number >= 0)
        if (const rtf_font* font = find_rtf_font(number); font && font->code_page) return font->code_page;
    return f.document_code_page;
}

// The second byte of a two-byte character, written raw or as an escaped hexadecimal byte; -1 when
// what follows is no byte of text (it is read again as it stands).
int read_trail_byte() {
    int c = take_byte();
    while (c == '\n' || c == '\r') c = take_byte();
    if (c == EOF) return -1;
    if (c == '{' || c == '}') {
        give_back(std::string(1, static_cast<char>(c)));
        return -1;
    }
    if (c != '\\') {
        append_text(c);
        return c;
    }
    const int next = take_byte();
    if (next == '\\' || next == '{' || next == '}') return next;
    if (next != '\'') {
        std::string back(1, '\\');
        if (next != EOF) back.push_back(static_cast<char>(next));
        give_back(back);
        return -1;
    }
    const int high = take_byte();
    const int low = high == EOF ? EOF : take_byte();
    if (low == EOF) return -1;
    return (16 * hex_value(high) + hex_value(low)) & 0xFF;
}

// A byte of text, raw or escaped, as the character it stands for in the current code page.
void set_byte_text(int byte) {
    if (byte < 0x80) {
        set_text(byte);
        return;
    }
    const int code_page = current_code_page();
    if (is_lead_byte(code_page, static_cast<unsigned char>(byte))) {
        const int trail = read_trail_byte();
        set_text(static_cast<int>(trail < 0 ? replacement_character
                                            : decode_code_page_pair(code_page, static_cast<unsigned char>(byte),
                                                                    static_cast<unsigned char>(trail))));
        return;
    }
    set_text(static_cast<int>(decode_code_page_byte(code_page, static_cast<unsigned char>(byte))));
}

// Passes over the fallback of a "u" word: count characters, a control word or an escaped byte counting
// as one; a group brace ends the fallback early.
void skip_unicode_fallback(int count) {
    rtf_reader_state& r = rtf_reader();
    for (int skipped = 0; skipped < count;) {
        int c = take_byte();
        if (c == EOF) return;
        if (c == '\n' || c == '\r') continue;
        if (c == '{' || c == '}') {
            r.pushed_back = c;
            return;
        }
        if (c == '\\') {
            int d = take_byte();
            if (d == EOF) return;
            if (d == '\'') {
                take_byte();
                take_byte();
            } else if (is_letter(d)) {
                while (is_letter(d)) d = take_byte();
                if (d == '-') d = take_byte();
                while (is_digit(d)) d = take_byte();
                if (d != ' ' && d != EOF) r.pushed_back = d;
            }
        }
        ++skipped;
    }
}

bool is_high_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// "u" and its signed 16-bit parameter: one character, then its fallback skipped. A character beyond
// the basic plane comes as two "u" words, the halves of a surrogate pair.
void read_unicode_character(int parameter) {
    rtf_reader_state& r = rtf_reader();
    char32_t c = parameter < 0 ? static_cast<char32_t>(parameter + 65536) : static_cast<char32_t>(parameter);
    if (parameter < -32768 || parameter > 65535) c = replacement_character;
    skip_unicode_fallback(frame().unicode_skip);
    r.decoding.last_unicode = c;
    if (is_low_surrogate(c)) c = replacement_character;
    set_text(static_cast<int>(c));
    // Only one token is read ahead for the other half: a high half read there is left alone.
    if (!is_high_surrogate(c) || r.decoding.is_reading_low_half) return;
    rtf_token high = r.token;
    r.decoding.is_reading_low_half = true;
    get_rtf_token();
    r.decoding.is_reading_low_half = false;
    const char32_t low = r.decoding.last_unicode;
    if (is_low_surrogate(low)) {
        high.major = static_cast<int>(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        high.text += r.token.text;
    } else {
        // The other half is missing: the token read ahead is handed out next.
        r.decoding.queued_token = r.token;
        r.decoding.has_queued_token = true;
        high.major = static_cast<int>(replacement_character);
    }
    r.token = high;
}

// The words that change how bytes are read: code pages, the current font, "uc" and "u".
void apply_decoding_word() {
    rtf_reader_state& r = rtf_reader();
    rtf_token& t = r.token;
    rtf_decoding_frame& f = frame();
    if (t.token_class == rtf_class::control) {
        if (t.major == rtf_major::char_set) {
            static constexpr int pages[] = {1252, 10000, 437, 850};  // ansi, mac, pc, pca
            if (t.minor >= 0 && t.minor < 4) f.document_code_page = pages[t.minor];
        } else if (t.major == rtf_major::char_attr && t.minor == rtf_minor::char_attr_f) {
            if (t.parameter != rtf_no_parameter) f.font_number = t.parameter;
        } else if (t.major == rtf_major::default_font) {
            if (t.parameter != rtf_no_parameter) r.decoding.default_font_number = t.parameter;
        }
        return;
    }
    if (t.token_class != rtf_class::unknown || t.parameter == rtf_no_parameter) return;
    std::string_view word(t.text);
    word.remove_prefix(1);
    word = word.substr(0, word.find_first_of("-0123456789"));
    if (word == "ansicpg") f.document_code_page = t.parameter > 0 ? t.parameter : default_code_page;
    else if (word == "uc") f.unicode_skip = t.parameter < 0 ? 0 : (t.parameter > 255 ? 255 : t.parameter);
    else if (word == "u") read_unicode_character(t.parameter);
}

// After the backslash and the first letter: the rest of the word, its parameter and its delimiter.
void read_control_word(int c) {
    rtf_reader_state& r = rtf_reader();
    rtf_token& t = r.token;
    std::size_t letters = 0;
    while (is_letter(c)) {
        append_text(c);
        ++letters;
        c = take_byte();
    }
    // A word longer than the token text can hold is cut, and a cut word names no keyword.
    if (letters < rtf_max_text) lookup_rtf_keyword(t.text);
    else t.token_class = rtf_class::unknown;
    if (c == EOF) {
        apply_decoding_word();
        return;
    }
    bool negative = false;
    if (c == '-') {
        negative = true;
        append_text(c);
        c = take_byte();
    }
    if (is_digit(c)) {
        std::int64_t value = 0;
        while (is_digit(c)) {
            append_text(c);
            // Saturates instead of overflowing; no real parameter comes near.
            if (value <= INT_MAX) value = value * 10 + (c - '0');
            c = take_byte();
        }
        if (negative) value = -value;
        if (value > INT_MAX) value = INT_MAX;
        if (value < INT_MIN) value = INT_MIN;
        t.parameter = static_cast<int>(value);
    }
    if (c != EOF && c != ' ') r.pushed_back = c;
    apply_decoding_word();
}

void read_after_backslash() {
    rtf_token& t = rtf_reader().token;
    int c = take_byte();
    if (c == EOF) return;
    if (is_letter(c)) {
        read_control_word(c);
        return;
    }
    append_text(c);
    if (c == '\'') {
        int high = take_byte();
        if (high == EOF) return;
        append_text(high);
        int low = take_byte();
        if (low == EOF) return;
        append_text(low);
        set_byte_text((16 * hex_value(high) + hex_value(low)) & 0xFF);
        return;
    }
    if (c == ':' || c == '{' || c == '}' || c == '\\') {
        set_text(c);
        return;
    }
    lookup_rtf_keyword(t.text);
}

}  // namespace

rtf_reader_state rtf_reader_state_of_process;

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
    r.pictures = std::make_shared<cl_document_pictures>();
    r.class_callbacks = {};
    r.destination_readers = {};
    set_rtf_destination_reader(rtf_minor::destination_pict, read_rtf_picture);
    set_rtf_destination_reader(rtf_minor::destination_info, skip_rtf_destination);
    set_rtf_destination_reader(rtf_minor::destination_stylesheet, read_rtf_stylesheet);
    set_rtf_destination_reader(rtf_minor::destination_fonttbl, read_rtf_font_table);
    set_rtf_destination_reader(rtf_minor::destination_colortbl, read_rtf_color_table);
    clear_rtf_tables();
    r.token = rtf_token{};
    r.pushed_back = -1;
    r.decoding = rtf_decoding_state{};
}

void set_rtf_entry_code_page(int code_page) { frame().entry_code_page = code_page; }

int read_rtf_char() {
    int c = take_byte();
    if (c != EOF) append_text(c);
    return c;
}

void get_rtf_token() {
    rtf_reader_state& r = rtf_reader();
    rtf_token& t = r.token;
    if (r.decoding.has_queued_token) {
        t = r.decoding.queued_token;
        r.decoding.has_queued_token = false;
        return;
    }
    r.decoding.last_unicode = 0;
    t.token_class = rtf_class::unknown;
    t.parameter = rtf_no_parameter;
    t.text.clear();
    const int c = take_byte();
    if (c == EOF) {
        t.token_class = rtf_class::eof;
        return;
    }
    append_text(c);
    switch (c) {
    case '{':
        set_group(rtf_group::begin);
        open_decoding_group();
        return;
    case '}':
        set_group(rtf_group::end);
        close_decoding_group();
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
        set_byte_text(c);
    }
}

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

std::string_view rtf_word_of(const rtf_token& t) {
    std::string_view text = t.text;
    if (!text.empty() && text.front() == '\\') text.remove_prefix(1);
    std::size_t end = 0;
    while (end < text.size() && is_letter(text[end])) ++end;
    return text.substr(0, end);
}

bool rtf_token_has(int major, int minor) {
    const rtf_token& t = rtf_current_token();
    return t.major == major && t.minor == minor;
}

}  // namespace quillpress
