// The markup of table cell contents: <b>, <i> and <br/> (also <br> and <br />), in any case. Any other
// "<" is text: the callers put report texts into cells as they are.
#pragma once

#include <string>
#include <vector>

namespace quillpress {

enum cell_style : unsigned char {
    cell_plain = 0,
    cell_bold = 1,
    cell_italic = 2,
    cell_bold_italic = 3,
};

struct cl_cell_text {
    std::string text;                 // line breaks as "\n"
    std::vector<cell_style> styles;  // one per byte of text
};

cl_cell_text parse_cell_markup(const std::string& markup);

}  // namespace quillpress
