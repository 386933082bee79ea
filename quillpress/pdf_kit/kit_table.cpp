/*
 * Holds a table's cells and attribute rules and turns its rows into placed fills, texts and
 * pictures. Drawing first lays each row out into lines, then checks its height against the room
 * left, cuts a row too tall for a page into parts, and last gives the chosen lines their
 * positions. It also leaves state that later calls read: the place of each drawn row, the highest
 * row finished and the layout of a row still in progress. Lines kept that way do not follow
 * attributes or content changed afterwards.
 */
#include "quillpress/pdf_kit/kit_table.h"

#include <algorithm>

#include "quillpress/pdf_kit/cell_markup.h"
#include "quillpress/pdf_kit/text_wrap.h"

namespace quillpress {
namespace {

// Heights are sums of doubles; the slack keeps a row that fills the room exactly from being
// refused over a rounding error.
constexpr double fit_slack = 1e-6;

// The box grown to hold a rectangle; where it holds nothing yet, it becomes the rectangle.
void grow_box(cl_kit_box& box, bool& has_box, const cl_kit_box& r) {
    // An unset box is all zeros, and merging with it would stretch the result to the page's
    // corner.
    if (!has_box) {
        box = r;
        has_box = true;
        return;
    }
    // The far edges are taken before left and top move, because they depend on the old values. A
    // box from 10 to 30 grown by one from 5 to 15 gets left 5 and width 25.
    const double right = std::max(box.left + box.width, r.left + r.width);
    const double bottom = std::max(box.top + box.height, r.top + r.height);
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.width = right - box.left;
    box.height = bottom - box.top;
}

}  // namespace

// Neither count may be negative, as both are cast to unsigned sizes for the vectors.
cl_kit_table::cl_kit_table(int rows, int columns, double text_size)
    : column_widths(static_cast<std::size_t>(columns), default_column_width),
      rows_(rows),
      columns_(columns),
      text_size_(text_size),
      cells_(static_cast<std::size_t>(rows)) {}

bool cl_kit_table::has_cell(int row, int column) const {
    return row >= 1 && row <= rows_ && column >= 1 && column <= columns_;
}

void cl_kit_table::set_content(int row, int column, std::string content, const std::array<int, 4>& fonts) {
    if (!has_cell(row, column)) return;
    auto& cells = cells_[static_cast<std::size_t>(row - 1)];
    if (cells.empty()) cells.resize(static_cast<std::size_t>(columns_));
    // The whole cell is replaced, so pictures added to it earlier are dropped; that is why
    // pictures go in after the content.
    cells[static_cast<std::size_t>(column - 1)] = {std::move(content), fonts};
}

bool cl_kit_table::add_picture(int row, int column, const cl_kit_cell_picture& picture) {
    // Written as a negated test so that a NaN size is refused along with zero and negative ones.
    if (!has_cell(row, column) || !(picture.width > 0 && picture.height > 0)) return false;
    auto& cells = cells_[static_cast<std::size_t>(row - 1)];
    if (cells.empty()) cells.resize(static_cast<std::size_t>(columns_));
    cells[static_cast<std::size_t>(column - 1)].pictures.push_back(picture);
    return true;
}

const cl_kit_cell& cl_kit_table::cell(int row, int column) const {
    // One shared empty cell answers for places outside the table and rows without content, so the
    // returned reference outlives the call.
    static const cl_kit_cell empty;
    if (!has_cell(row, column)) return empty;
    const auto& cells = cells_[static_cast<std::size_t>(row - 1)];
    return cells.empty() ? empty : cells[static_cast<std::size_t>(column - 1)];
}

bool cl_kit_table::add_rule(range_rule rule) {
    // In a table of 5 rows, rows 0 to 99 become 1 to 5, while rows 7 to 9 become 7 to 5 and are
    // refused below.
    rule.first_row = std::max(rule.first_row, 1);
    rule.first_column = std::max(rule.first_column, 1);
    rule.last_row = std::min(rule.last_row, rows_);
    rule.last_column = std::min(rule.last_column, columns_);
    if (rule.first_row > rule.last_row || rule.first_column > rule.last_column) return false;
    // A rule that the new one covers whole can no longer show anywhere.
    std::erase_if(rules_, [&](const range_rule& r) {
        return r.what == rule.what && r.first_row >= rule.first_row && r.last_row <= rule.last_row &&
               r.first_column >= rule.first_column && r.last_column <= rule.last_column;
    });
    // Appending keeps the rules in the order they were set, which style() needs to let the later
    // one win. A rule covered only in part stays in the list for the cells it still decides.
    rules_.push_back(rule);
    return true;
}

bool cl_kit_table::set_alignment(int first_row, int first_column, int last_row, int last_column, int alignment) {
    return add_rule({first_row, first_column, last_row, last_column, attribute::alignment, alignment, 0, {}});
}

bool cl_kit_table::set_text_size(int first_row, int first_column, int last_row, int last_column, double size) {
    return add_rule({first_row, first_column, last_row, last_column, attribute::text_size, 0, size, {}});
}

bool cl_kit_table::set_text_colour(int first_row, int first_column, int last_row, int last_column,
                                   const cl_kit_colour& colour) {
    return add_rule({first_row, first_column, last_row, last_column, attribute::text_colour, 0, 0, colour});
}

bool cl_kit_table::set_background(int first_row, int first_column, int last_row, int last_column,
                                  const cl_kit_colour& colour) {
    return add_rule({first_row, first_column, last_row, last_column, attribute::background, 0, 0, colour});
}

// Starts from the defaults and the table's own text size, then replays every rule in order. Each
// attribute is overwritten separately, so a later background leaves an earlier alignment in force.
cl_kit_cell_style cl_kit_table::style(int row, int column) const {
    cl_kit_cell_style style;
    style.text_size = text_size_;
    for (const range_rule& r : rules_) {
        if (row < r.first_row || row > r.last_row || column < r.first_column || column > r.last_column) continue;
        switch (r.what) {
        case attribute::alignment: style.alignment = r.alignment; break;
        case attribute::text_size: style.text_size = r.size; break;
        case attribute::text_colour: style.text_colour = r.colour; break;
        case attribute::background:
            style.has_background = true;
            style.background = r.colour;
            break;
        }
    }
    return style;
}

// Adds up borders and the current column widths from the row's recorded x. With x 50, border 1 and
// widths of 72, column 3 starts at 50 + 1 + 73 + 73 = 197. For a row drawn in parts this is the
// part drawn last.
cl_kit_box cl_kit_table::place(int row, int column) const {
    if (!has_cell(row, column) || places_.empty()) return {};
    const row_place& p = places_[static_cast<std::size_t>(row - 1)];
    if (!p.drawn) return {};
    double left = p.x + border_width;
    for (int c = 1; c < column; ++c) left += column_widths[static_cast<std::size_t>(c - 1)] + border_width;
    return {left, p.top, column_widths[static_cast<std::size_t>(column - 1)], p.height};
}

// Wraps the text with a width function that sums its runs, so bold or resized words count at their
// real width, then cuts each wrapped line into the same runs to make its pieces. Styles and font
// tags are looked up by byte offset, so every view must point into the parsed text.
void cl_kit_table::lay_out_text(const cl_cell_text& parsed, const cl_kit_cell& cell, const cl_kit_cell_style& style,
                                double inner_width, cl_table_measure& measure, std::vector<laid_line>& lines) const {
    const std::string_view all = parsed.text;
    // Runs of one style and font tag inside [begin, end) of the parsed text, each in its own font, size
    // and colour.
    struct run_format {
        int font;
        double size;
        cl_kit_colour colour;
    };
    auto format_at = [&](std::size_t i) {
        run_format f{cell.fonts[parsed.styles[i]], style.text_size, style.text_colour};
        // Tag 0 means no font tag; others are an index plus one. A tag replaces only the values it
        // sets, and a font id it sets takes the place of the bold or italic font.
        if (const std::uint32_t tag = parsed.font_at[i]; tag > 0) {
            const cl_cell_font& font = parsed.fonts[tag - 1];
            if (font.font_id > 0) f.font = font.font_id;
            if (font.size > 0) f.size = font.size;
            // Red is in the high byte: 0xFF8000 gives red 1, green 128/255 and blue 0.
            if (font.has_colour)
                f.colour = {((font.colour >> 16) & 0xFF) / 255.0, ((font.colour >> 8) & 0xFF) / 255.0,
                            (font.colour & 0xFF) / 255.0};
        }
        return f;
    };
    auto for_each_run = [&](std::size_t begin, std::size_t end, auto fn) {
        while (begin < end) {
            std::size_t stop = begin + 1;
            while (stop < end && parsed.styles[stop] == parsed.styles[begin] &&
                   parsed.font_at[stop] == parsed.font_at[begin])
                ++stop;
            fn(format_at(begin), all.substr(begin, stop - begin));
            begin = stop;
        }
    };
    auto measure_view = [&](std::string_view part) {
        // The offset of the part is recovered from its address, since the wrapping passes only a
        // view.
        const auto begin = static_cast<std::size_t>(part.data() - all.data());
        double width = 0;
        for_each_run(begin, begin + part.size(),
                     [&](const run_format& f, std::string_view run) { width += measure.text_width(f.font, f.size, run); });
        return width;
    };

    std::vector<std::string_view> views;
    // An empty text still yields one line, so an empty cell keeps its row at least one line high.
    if (all.empty())
        views.push_back(all);
    else
        views = wrap_text_views(all, inner_width, measure_view);
    lines.reserve(lines.size() + views.size());
    for (std::string_view view : views) {
        laid_line line;
        const auto begin = static_cast<std::size_t>(view.data() - all.data());
        // The line is as tall as its tallest run.
        for_each_run(begin, begin + view.size(), [&](const run_format& f, std::string_view run) {
            // The line's width so far is the piece's x, which sets runs side by side; draw_row
            // adds the line's own x and the baseline later.
            line.pieces.push_back({line.width, 0, f.font, f.size, f.colour, std::string(run)});
            line.width += measure.text_width(f.font, f.size, run);
            line.ascent = std::max(line.ascent, measure.ascent(f.font, f.size));
            line.descent = std::max(line.descent, measure.descent(f.font, f.size));
        });
        if (line.pieces.empty()) {  // an empty line keeps the height of the plain font
            line.ascent = measure.ascent(cell.fonts[cell_plain], style.text_size);
            line.descent = measure.descent(cell.fonts[cell_plain], style.text_size);
        }
        lines.push_back(std::move(line));
    }
}

std::vector<cl_kit_table::laid_line> cl_kit_table::lay_out_cell(const cl_kit_cell& cell,
                                                                 const cl_kit_cell_style& style, double inner_width,
                                                                 cl_table_measure& measure) const {
    std::vector<laid_line> lines;
    if (cell.pictures.empty()) {
        lay_out_text(parse_cell_markup(cell.content), cell, style, inner_width, measure, lines);
        return lines;
    }
    // A picture stands on a line of its own, the text before and after it on lines above and below; a
    // line break next to a picture ends the picture's line.
    const double tallest = break_height > 0 ? break_height - 2 * border_width - 2 * padding_y : 0;
    std::size_t from = 0;
    // One pass more than there are pictures, the last for the text after the final picture.
    for (std::size_t i = 0; i <= cell.pictures.size(); ++i) {
        const bool is_last = i == cell.pictures.size();
        // A place before the previous picture is moved up to it and one past the end is moved
        // back, so the length is never negative. In 10 bytes, places 4 and 2 give no text between
        // the two pictures.
        const std::size_t to = is_last ? cell.content.size() : std::clamp(cell.pictures[i].at, from, cell.content.size());
        cl_cell_text part = parse_cell_markup(cell.content.substr(from, to - from));
        // Text, styles and font tags have one entry per byte and must be cut together, or later
        // bytes would take the wrong format. Between two pictures, one or two line breaks vanish
        // entirely and leave no blank line.
        if (i > 0 && part.text.starts_with('\n')) {
            part.text.erase(0, 1);
            part.styles.erase(part.styles.begin());
            part.font_at.erase(part.font_at.begin());
        }
        if (!is_last && part.text.ends_with('\n')) {
            part.text.pop_back();
            part.styles.pop_back();
            part.font_at.pop_back();
        }
        if (!part.text.empty()) lay_out_text(part, cell, style, inner_width, measure, lines);
        from = to;
        if (is_last) break;
        const cl_kit_cell_picture& picture = cell.pictures[i];
        double scale = 1;
        if (inner_width > 0 && picture.width > inner_width) scale = inner_width / picture.width;
        // The scale is replaced, not multiplied, because it is worked out from the original
        // height. A 200 by 300 picture with 100 across and 120 down is first scaled by 0.5 to a
        // height of 150, then by 0.4 to 80 by 120.
        if (tallest > 0 && picture.height * scale > tallest) scale = tallest / picture.height;
        laid_line line;
        line.width = picture.width * scale;
        // The whole height counts as ascent with no descent, so ascent plus descent is the line
        // height for pictures and text alike.
        line.ascent = picture.height * scale;
        line.picture = cl_table_picture{0, 0, line.width, line.ascent, picture.image_id, picture.framed};
        lines.push_back(std::move(line));
    }
    return lines;
}

cl_kit_table::laid_row cl_kit_table::lay_out_row(int row, cl_table_measure& measure) const {
    laid_row laid;
    laid.row = row;
    laid.cells.reserve(static_cast<std::size_t>(columns_));
    for (int c = 1; c <= columns_; ++c) {
        laid_cell cell;
        cell.style = style(row, c);
        const auto inner = column_widths[static_cast<std::size_t>(c - 1)] - 2 * cell_padding_x;
        cell.lines = lay_out_cell(this->cell(row, c), cell.style, inner, measure);
        // All lines are selected by default; only take_part narrows this for a row drawn in parts.
        cell.end = cell.lines.size();
        for (const auto& line : cell.lines) cell.content_height += line.ascent + line.descent;
        laid.height = std::max(laid.height, cell.content_height + 2 * padding_y);
        laid.cells.push_back(std::move(cell));
    }
    return laid;
}

// Does the full layout and throws it away, so it costs as much as laying the row out for drawing.
double cl_kit_table::row_height(int row, cl_table_measure& measure) const { return lay_out_row(row, measure).height; }

// A row drawn for the first time that a drawing of break_height could not hold whole; rows drawn before
// (a header repeated on a new page) are drawn whole or not at all.
bool cl_kit_table::breaks(const laid_row& row) const {
    // Both the border above and the one below count: with a break height of 700 and border 1, a
    // row of 698 stays whole and one of 699 is broken.
    return break_height > 0 && row.row > last_drawn_row && row.height + 2 * border_width > break_height + fit_slack;
}

// The next part of a row drawn in parts: each cell's lines from where the last part ended, as many as
// fit into room; with at_least_a_line, the next line of each cell even where it does not fit. Sets the
// part's height; answers whether the part holds a line.
bool cl_kit_table::take_part(laid_row& row, double room, bool at_least_a_line) {
    double tallest = 0;
    bool any = false;
    for (laid_cell& cell : row.cells) {
        double height = 0;
        // Each call chooses afresh from the first undrawn line. That start is not moved here,
        // because draw_row still needs it; draw_rows moves it after drawing.
        cell.end = cell.first;
        while (cell.end < cell.lines.size()) {
            const laid_line& line = cell.lines[cell.end];
            const double with_line = height + line.ascent + line.descent;
            // With room 25 and lines of 12, two lines go in and the third would reach 36. With
            // room 5, a forced part takes the first line and stops at the second.
            if (with_line > room + fit_slack && !(at_least_a_line && cell.end == cell.first)) break;
            height = with_line;
            ++cell.end;
        }
        any = any || cell.end > cell.first;
        tallest = std::max(tallest, height);
    }
    // The room passed in already excludes the padding, so it is added back here.
    row.height = tallest + 2 * padding_y;
    return any;
}

// Gives the laid-out lines their final positions. The text pieces are moved into the drawing, so a
// line can be drawn only once from a layout. Borders are collected apart from the fills, for
// draw_rows to add after all backgrounds.
void cl_kit_table::draw_row(laid_row& row, double x, double table_width, cl_table_drawing& drawing,
                            std::vector<cl_table_fill>& borders, bool& has_box) {
    const double bw = border_width;
    const double h = row.height, row_top = row.top;
    places_[static_cast<std::size_t>(row.row - 1)] = {x, row_top, h, true};
    double left = x + bw;
    for (int c = 1; c <= columns_; ++c) {
        laid_cell& cl = row.cells[static_cast<std::size_t>(c - 1)];
        const double w = column_widths[static_cast<std::size_t>(c - 1)];
        if (cl.style.has_background) drawing.fills.push_back({left, row_top, w, h, cl.style.background});
        // Alignment 5 splits into 2, right, and 1, middle; 7 into 1, centre, and 2, bottom.
        const int horizontal = cl.style.alignment % 3;
        const int vertical = (cl.style.alignment / 3) % 3;
        double y = row_top + padding_y;
        // The content height covers all of a cell's lines, not those of one part, so a row in
        // parts always starts at the top. In a whole row 20 high with 12 of content, middle starts
        // 4 down and bottom 7 down.
        if (!row.in_parts && vertical == 1) y = row_top + (h - cl.content_height) / 2;
        if (!row.in_parts && vertical == 2) y = row_top + h - padding_y - cl.content_height;
        for (std::size_t i = cl.first; i < cl.end; ++i) {
            laid_line& line = cl.lines[i];
            double line_x = left + cell_padding_x;
            if (horizontal == 1) line_x = left + (w - line.width) / 2;
            if (horizontal == 2) line_x = left + w - cell_padding_x - line.width;
            // All pieces of a line share one baseline, set by the tallest ascent, so mixed sizes
            // stand level.
            const double baseline = y + line.ascent;
            grow_box(drawing.box, has_box, {line_x, y, line.width, line.ascent + line.descent});
            if (line.picture) {
                line.picture->x = line_x;
                line.picture->top = y;
                drawing.pictures.push_back(*line.picture);
                const cl_table_picture& p = *line.picture;
                grow_box(drawing.box, has_box, {p.x, p.top, p.width, p.height});
            }
            for (auto& piece : line.pieces) {
                piece.x += line_x;
                piece.baseline = baseline;
                drawing.texts.push_back(std::move(piece));
            }
            y += line.ascent + line.descent;
        }
        if (bw > 0 && c < columns_) borders.push_back({left + w, row_top, bw, h, border_colour});
        left += w + bw;
    }
    // Each row draws the line above itself, which also closes the row before it; draw_rows adds
    // the one below the last row.
    if (bw > 0) {
        borders.push_back({x, row_top - bw, table_width, bw, border_colour});  // above the row
        borders.push_back({x, row_top, bw, h, border_colour});                 // left edge
        borders.push_back({x + table_width - bw, row_top, bw, h, border_colour});
    }
}

cl_table_drawing cl_kit_table::draw_rows(double x, double top, double height, int first_row, int last_row,
                                         cl_table_measure& measure) {
    cl_table_drawing drawing;
    drawing.first_row = first_row;
    drawing.last_row = first_row - 1;
    // Cleared before the early returns, so a call that draws nothing does not leave the previous
    // drawing's box.
    last_drawn_box = {};
    if (first_row < 1 || first_row > rows_ || last_row < 0) return drawing;
    const int end_row = last_row == 0 ? rows_ : std::min(last_row, rows_);
    const double bw = border_width;

    // Three columns of 72 with border 1 make 1 + 3 x 73 = 220.
    double table_width = bw;
    for (double w : column_widths) table_width += w + bw;

    // Each row is laid out once: for its height, then drawn from the same layout; a row drawn in parts
    // keeps its layout from one drawing to the next.
    double used = bw;
    std::vector<laid_row> placed;
    bool goes_on = false;
    for (int r = first_row; r <= end_row && !goes_on; ++r) {
        laid_row row;
        // The kept layout is taken only when its own row is reached, so a header row drawn first
        // on the new page leaves it waiting.
        if (going_on_ && going_on_->row == r) {
            row = std::move(*going_on_);
            going_on_.reset();
        } else {
            row = lay_out_row(r, measure);
        }
        // The room used already includes the line above the row, and one more border is needed
        // below it. With height 30, border 1 and rows of 14, the first brings the use to 16; the
        // second would need 31 and is left out.
        if (!row.in_parts && used + row.height + bw > height + fit_slack) {
            if (!breaks(row)) break;
            row.in_parts = true;
        }
        if (row.in_parts) {
            // The room a new page gives the row draws a line at least, so that every row ends.
            const bool new_page = placed.empty() && height + fit_slack >= break_height;
            if (!take_part(row, height - used - bw - 2 * padding_y, new_page)) {
                // No line was taken, so the row is kept with its start unchanged and still marked
                // as drawn in parts.
                going_on_ = std::move(row);
                break;
            }
            goes_on = std::any_of(row.cells.begin(), row.cells.end(),
                                  [](const laid_cell& cell) { return cell.end < cell.lines.size(); });
        }
        row.top = top + used;
        used += row.height + bw;
        placed.push_back(std::move(row));
    }
    if (placed.empty()) return drawing;
    // An unfinished row is not counted: stopping inside row 5 answers 4. If row 5 was also the
    // first asked for, last_row is below first_row although something was drawn, and row_goes_on
    // tells the difference.
    drawing.last_row = placed.back().row - (goes_on ? 1 : 0);
    drawing.row_goes_on = goes_on;
    drawing.height = used;
    last_drawn_row = std::max(last_drawn_row, drawing.last_row);
    // draw_row indexes this by row, so it must have its full size before the first row is drawn.
    if (places_.empty()) places_.resize(static_cast<std::size_t>(rows_));

    std::vector<cl_table_fill> borders;
    bool has_box = false;
    for (laid_row& row : placed) draw_row(row, x, table_width, drawing, borders, has_box);
    if (bw > 0) borders.push_back({x, top + used - bw, table_width, bw, border_colour});  // below the last row
    // Border lines go after every background, so that fills painted in order do not cover them.
    drawing.fills.insert(drawing.fills.end(), borders.begin(), borders.end());
    last_drawn_box = drawing.box;
    if (goes_on) {
        laid_row& rest = placed.back();
        // Moves past the lines just drawn, whose texts have been moved out of the layout; this
        // must come after draw_row.
        for (laid_cell& cell : rest.cells) cell.first = cell.end;
        going_on_ = std::move(rest);
    }
    return drawing;
}

}  // namespace quillpress
