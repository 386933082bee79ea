// The one wrap engine of the kit: every wrapped-text operation and the text box break lines with it, so
// that line counts, heights, wrapped texts and drawn lines always agree.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillpress {

using text_measure = std::function<double(std::string_view)>;

// Breaks text into lines no wider than width (as measured): at every line end (CR LF, LF or CR), and
// between words where the next word would pass the width; a word wider than the width is broken
// between characters, at least one character a line. Blanks at a soft break are dropped; leading blanks
// of a paragraph stay. Every paragraph gives at least one line; an empty text gives no line.
std::vector<std::string> wrap_text(std::string_view text, double width, const text_measure& measure);

// The same lines as views into text; measure is handed views into text as well, so it may find the
// position of what it measures (text of mixed styles). Where widest is given, it gets the width of the
// widest line, as the wrapping measured it: no more than width, but where a character alone is wider.
std::vector<std::string_view> wrap_text_views(std::string_view text, double width, const text_measure& measure,
                                              double* widest = nullptr);

// The first line that wrap_text_views makes of the text from byte from on, found without looking far
// past it, so that its cost is the line's however long the text: the line is [from, end), as wide as
// width; the next line starts at next, past the blanks of a soft break or past a line end, at the
// text's size when nothing follows; width_to_next counts the blanks before next as well.
struct cl_wrapped_line {
    std::size_t end = 0, next = 0;
    double width = 0, width_to_next = 0;
};
cl_wrapped_line first_wrapped_line(std::string_view text, std::size_t from, double width, const text_measure& measure);

std::string join_lines(const std::vector<std::string>& lines, std::string_view separator);

}  // namespace quillpress
