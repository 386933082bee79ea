// The markup of table cell contents: <b>, <i> and <br/> (also <br> and <br />), in any case, and
// <font ...>...</font> with any of id="<kit font id>", size="<points>" and color="#RRGGBB", which a
// font tag inside it inherits where it gives none. Any other "<" is text: the callers put report texts
// into cells as they are.
#pragma once

#include <cstdint>
#include <string>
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

}  // namespace quillpress
