#pragma once
// The rich edit control's layout: its document placed line by line in a width, each run in its own font,
// words wrapped at the width (a word wider than the line broken between two characters), and the
// questions painting, hit-testing and the caret ask of it. Positions are the document's; tops count from
// the top of the text, before any scrolling.
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/common_controls/rich_text.h"
#include "platform/win/core/win_api.h"

namespace zln::win::detail {

// The space left of the text and above it, inside the control.
inline constexpr int rich_edit_margin = 2;

// One word (or the part of one that fits) placed on a line: the document's units [start, end), drawn
// from x in its run's format.
struct placed_piece {
    size_t start = 0, end = 0;
    std::u16string text;  // as drawn: a tab as a blank
    char_format format;
    int x = 0, width = 0, ascent = 0;
};

// A line of the laid-out document: the units [start, end) it shows (a paragraph mark or line break
// that ends it follows at end), its top, height and baseline.
struct placed_line {
    size_t start = 0, end = 0;
    int top = 0, height = 0, ascent = 0;
    std::vector<placed_piece> pieces;
};

// The document laid out in the width (the text's, inside the margins); an empty paragraph is a line as
// high as the empty_format's font.
std::vector<placed_line> lay_out_rich_text(HDC dc, const rich_text& document, int width, const char_format& empty_format);
// The height of all the lines, from the top margin.
int laid_out_height(const std::vector<placed_line>& lines);
// The line that shows a position: the last that begins at or before it (a position where a wrapped
// line ends stands at the start of the next, unless it is asked for at the end).
const placed_line& line_showing(const std::vector<placed_line>& lines, size_t at, bool at_line_end = false);
// The line under a y (above the first line, the first; below the last, the last).
const placed_line& line_at(const std::vector<placed_line>& lines, int y);
// The x of a position on its line.
int x_of(HDC dc, const placed_line& line, size_t at);
// The character boundary of the line nearest to x: before the first piece its start, beyond the last
// its end.
size_t position_in_line(HDC dc, const placed_line& line, int x);
int width_of(HDC dc, std::u16string_view text);

// A run's font, selected into the context for as long as the object lives.
class run_font {
public:
    run_font(HDC dc, const char_format& f);
    ~run_font();
    run_font(const run_font&) = delete;
    run_font& operator=(const run_font&) = delete;

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ old_;
};

}  // namespace zln::win::detail
