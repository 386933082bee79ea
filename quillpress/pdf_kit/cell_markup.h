// The markup of table cell contents: <b>, <i> and <br/> (also <br> and <br />), in any case, and
// <font ...>...</font> with any of id="<kit font id>", size="<points>" (held between 1 and 600) and
// color="#RRGGBB", which a font tag inside it inherits where it gives none; "&lt;" and "&amp;" stand
// for "<" and "&". Any other "<" or "&" is text. A writer puts a text that must be drawn as written in
// with escape_cell_text; one whose tags are meant (a CSV report's, which may hold its users' formats)
// with escape_cell_ampersands, so that only its tags are read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillpress {

enum cell_style : unsigned char {
    cell_plain = 0,
    cell_bold = 1,
    cell_italic = 2,
    cell_bold_italic = 3,
};

// What a font tag gives its text: the kit's font (0: the cell's of the text's weight and slant; a run's
// own face is given in its own weight and slant), its size (0: the cell's) and its colour.
struct cl_cell_font {
    int font_id = 0;
    double size = 0;
    bool has_colour = false;
    std::uint32_t colour = 0;  // 0xRRGGBB
    bool operator==(const cl_cell_font&) const = default;
};

struct cl_cell_text {
    std::string text;                 // line breaks as "\n"
    std::vector<cell_style> styles;  // one per byte of text
    std::vector<std::uint32_t> font_at;  // one per byte of text: 0 no font tag, n fonts[n - 1]
    std::vector<cl_cell_font> fonts;
};

cl_cell_text parse_cell_markup(const std::string& markup);

// The text as markup that draws it as written: every "<" and "&" escaped.
std::string escape_cell_text(std::string_view text);
// The text as markup whose tags are read and whose other characters are drawn as written: every "&"
// escaped.
std::string escape_cell_ampersands(std::string_view text);

}  // namespace quillpress
