// The destinations the RTF reader reads itself instead of handing them to the writer: the font table,
// the colour table and the stylesheet, kept in lists the writer consults, and the information group,
// which is skipped. Each reader reads the rest of its group and ends by routing the token that closed
// it, so the writer still sees the group end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quillpress/reader/rtf_reader.h"

namespace quillpress {

struct rtf_font {
    std::string name;
    int number = 0;
    int family = 0;  // minor number of the entry's font family word; 0 (fnil) when it has none
    int code_page = 0;  // of its character set ("fcharset", "cpg"); 0: the document's
};

struct rtf_color {
    int number = 0;  // position in the table
    int red = -1, green = -1, blue = -1;  // -1: not given
};

constexpr int rtf_no_style = 222;  // the based-on style of a style based on none

struct rtf_style {
    std::string name;
    int number = -1;
    int based_on = rtf_no_style;
    int next_style = -1;
    std::vector<rtf_token> tokens;  // the control words of the style, replayed in order
    bool is_expanding = false;  // while its chain is gathered and replayed
};

void read_rtf_font_table();
void read_rtf_color_table();
void read_rtf_stylesheet();
void skip_rtf_destination();

// -1 gives the entry defined last; another number the last defined entry with that number.
const rtf_font* find_rtf_font(int number);
const rtf_color* find_rtf_color(int number);
const rtf_style* find_rtf_style(int number);
// The entry defined first, or nullptr when no font was defined.
const rtf_font* first_rtf_font();
// How many entries the font list holds, and the first entry defined after the first count of them
// (the first font of a document read after others); nullptr when none was.
std::size_t rtf_font_count();
const rtf_font* first_rtf_font_after(std::size_t count);

// Replays a style through the writer with the styles it is based on, each once, the furthest first: for
// each, the token "\s" with the number of the style it is based on, then its saved control words. The
// chain ends at a style met again (a cycle) or after 64 styles. While a replay runs, expanding does
// nothing: the writer's answer to the "\s" tokens, and a paragraph reset saved in a style, which would
// name style 0, start no other replay, so a style costs what its chain holds.
void expand_rtf_style(int number);

// Colours packed as red + green * 256 + blue * 65536, a missing component 0xFF, by colour number.
// Only the first colour table of the process fills it; later tables add only numbers past its end.
const std::vector<std::uint32_t>& packed_rtf_colors();
void clear_packed_rtf_colors();

// Frees the font, colour and style lists (not the packed colours).
void clear_rtf_tables();

}  // namespace quillpress
