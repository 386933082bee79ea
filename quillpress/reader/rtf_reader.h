// The RTF reader: bytes to tokens, and the read loop that hands each token to a destination reader or
// to the callback of its token class. A text token carries one Unicode character: "u" words, escaped
// bytes and raw bytes are decoded here (bytes in the code page of the current font or the document). One document is read at a time, so the reader's state (the
// current token, the pushed-back character, the callbacks) is process-wide.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quillpress/reader/rtf_keywords.h"
#include "quillpress/images/document_pictures.h"

namespace quillpress {

namespace rtf_class {
enum : int {
    none = -1,  // after a reset, before the first token
    unknown = 0,  // a control word the keyword table does not know
    group = 1,
    text = 2,
    control = 3,
    eof = 4,
};
}  // namespace rtf_class

namespace rtf_group {
enum : int { begin = 0, end = 1 };
}

constexpr int rtf_no_parameter = -1000000;
constexpr std::size_t rtf_max_text = 1023;  // token texts and table names are cut here
constexpr int rtf_destination_count = 37;

struct rtf_token {
    int token_class = rtf_class::none;
    int major = 0;  // group: begin/end; text: the character (Unicode); control: the major class
    int minor = 0;
    int parameter = rtf_no_parameter;
    std::string text;  // as read, without the delimiter
};

using rtf_callback = void (*)();

// What turns the document's bytes into characters, kept per group as RTF scopes it.
struct rtf_decoding_frame {
    int unicode_skip = 1;  // fallback characters after each "u" word ("uc")
    int document_code_page = 1252;  // "ansi", "mac", "pc", "pca", "ansicpg"
    int font_number = -1;  // the last "f" word; -1 the default font
    int entry_code_page = 0;  // inside a font-table entry: its own character set, for its name
};

struct rtf_decoding_state {
    std::vector<rtf_decoding_frame> frames{rtf_decoding_frame{}};
    int default_font_number = -1;
    // A token read ahead after half a surrogate pair that the other half did not follow.
    bool has_queued_token = false;
    rtf_token queued_token;
    std::string pushed_back_bytes;  // read ahead while looking for a trail byte, read again first
    char32_t last_unicode = 0;  // the value of the "u" word just read, 0 after any other token
    bool is_reading_low_half = false;
    std::size_t overflow_depth = 0;  // groups opened past the deepest frame kept
};

struct rtf_reader_state {
    std::FILE* input = nullptr;
    int pushed_back = -1;
    rtf_token token;
    std::array<rtf_callback, 5> class_callbacks{};
    std::array<rtf_callback, rtf_destination_count> destination_readers{};
    // The writer's answer to every "}" (ending an ignorable destination or a bullet text). It belongs
    // to the writer, so a reset of the reader keeps it.
    rtf_callback group_end_hook = nullptr;
    int picture_count = 0;
    // The document's metafile pictures and their player, made afresh for each document.
    std::shared_ptr<cl_document_pictures> pictures;
    rtf_decoding_state decoding;
};

// The reader's state is read for every byte: reached directly, without the guard of a function's static.
extern rtf_reader_state rtf_reader_state_of_process;
inline rtf_reader_state& rtf_reader() { return rtf_reader_state_of_process; }
inline const rtf_token& rtf_current_token() { return rtf_reader().token; }

void set_rtf_input_file(std::FILE* input);
std::FILE* get_rtf_input_file();
void set_rtf_class_callback(int token_class, rtf_callback callback);
void set_rtf_destination_reader(int minor, rtf_callback reader);
void set_rtf_group_end_hook(rtf_callback hook);

void init_rtf_reader();
int read_rtf_char();
void get_rtf_token();
void get_rtf_token_skip_newlines();
void route_rtf_token();
void read_rtf_stream();
void skip_rtf_group();
void lookup_rtf_keyword(std::string_view text);
// The character set of the font-table entry being read, so that its name is decoded in it.
void set_rtf_entry_code_page(int code_page);

// Makes a token current; its text is the word followed by the parameter, or the word alone.
void set_rtf_token(int token_class, int major, int minor, int parameter, std::string_view word);

// The word of a control token's text, without the backslash and the parameter.
std::string_view rtf_word_of(const rtf_token& t);

inline bool rtf_token_is(int token_class, int major) {
    const rtf_token& t = rtf_current_token();
    return t.token_class == token_class && t.major == major;
}
inline bool rtf_token_is(int token_class, int major, int minor) {
    return rtf_token_is(token_class, major) && rtf_current_token().minor == minor;
}
bool rtf_token_has(int major, int minor);

}  // namespace quillpress
