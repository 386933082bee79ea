#include "quillpress/writer/group_layout.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string_view>
#include <utility>

#include "quillpress/text_edit.h"
#include "quillpress/writer/paragraph_flush.h"
#include "quillpress/writer/report_fonts.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {
namespace {

constexpr double default_tab_stop = 36;
constexpr double twips_per_point = 20;

// Selects the cell's font, size and colour in the kit.
void select_cell_font(const group_text_cell& cell) {
    rtf_writer_state& w = writer();
    cl_pdf_kit& kit = w.pdf();
    const rtf_character_state body = w.char_state;
    w.char_state = cell.state;
    const std::string face = current_run_face();
    const std::uint32_t colour = current_run_colour();
    w.char_state = body;
    kit.SelectFont(w.instance, register_truetype_font(kit_font_name(face, cell.state.style & (rtf_style_bit::bold |
                                                                                                 rtf_style_bit::italic))));
    kit.SetTextSize(w.instance, cell.state.size);
    set_kit_text_colour(colour);
    kit.SetTextUnderline(w.instance, (cell.state.style & rtf_style_bit::underline) != 0 ? 1 : 0);
}

// A cell of a line placed across the width: its text or picture from x, in a box of the width,
// aligned; row is the line of the paragraph it stands on (a cell with no room beside what stands
// before it starts the next), y and height place it down that row.
struct placed_cell {
    const group_text_cell* cell = nullptr;
    std::string text;
    double x = 0, width = 0;
    double y = 0, height = 0;  // below the row's top; a picture's as drawn, a text's as wrapped
    std::int32_t justification = rtf_justify::left;
    std::size_t row = 0;
    bool is_left_out = false;  // a picture with no room
};

placed_cell place_cell(const group_text_cell& c, const page_numbers& numbers, std::int32_t justification) {
    placed_cell p;
    p.cell = &c;
    p.text = fill_group_text_placeholders(c.text, numbers.page, numbers.count, "");
    p.justification = justification;
    return p;
}

// A picture at its size, made smaller with its proportions where the room is narrower or where it is
// taller than highest; left out where that would make it too small to show.
void size_picture(placed_cell& p, const group_text_picture& picture, double room, double highest) {
    room = std::max(1.0, room);
    double scale = picture.width > room ? room / picture.width : 1;
    if (picture.height * scale > highest) {
        if (highest < smallest_shown_picture) {
            p.width = p.height = 0;
            p.is_left_out = true;
            return;
        }
        scale = highest / picture.height;
    }
    p.width = picture.width * scale;
    p.height = picture.height * scale;
}

// The width of the text's widest word in the kit's selected font: the least room it can be wrapped
// into without breaking a word.
double widest_word(std::string_view text) {
    rtf_writer_state& w = writer();
    double widest = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t blank = std::min(text.find(' ', start), text.size());
        if (blank > start) {
            const std::string word(text.substr(start, blank - start));
            widest = std::max(widest, w.pdf().GetTextWidth(w.instance, word));
        }
        start = blank + 1;
    }
    return widest;
}

// Where a cell of the text width starts on a row whose text so far ends at end: at its tab stop (a left
// stop starts it there, a right stop ends it there, a centre stop centres it; past the stops given, the
// next half inch), or, going on after what stands before it, at that end.
double cell_start(const group_text_cell& c, const group_text_line& line, double end, double text_width, double width) {
    double x = 0;
    if (c.tab > 0 && !c.follows) {
        const std::size_t stop = static_cast<std::size_t>(c.tab) - 1;
        if (stop < line.tab_stops.size() && line.tab_stops[stop].position >= end) {
            const group_text_tab_stop& t = line.tab_stops[stop];
            x = t.kind == 19 ? t.position - text_width : t.kind == 20 ? t.position - text_width / 2 : t.position;
        } else {
            x = (static_cast<int>(end / default_tab_stop) + 1) * default_tab_stop;
        }
    }
    return std::clamp(x, end, std::max(end, width - std::min(text_width, width)));
}

// The text's first word with the blanks before it: the least of it that can start a row.
double first_word_width(std::string_view text) {
    rtf_writer_state& w = writer();
    std::size_t end = text.find_first_not_of(' ');
    end = end == std::string_view::npos ? text.size() : std::min(text.find(' ', end), text.size());
    return w.pdf().GetTextWidth(w.instance, std::string(text.substr(0, end)));
}

// The cells of a paragraph, the first at the line's start, each after a tab at its tab stop; a cell
// after a picture, or a picture, goes on where the cell before it ends. A text with no room beside what
// stands before it (less than its widest word) starts the next row at the full width, as a line of the
// body goes on below a picture. A run going on after text puts the words that fit on its row and the
// rest on the next rows, as the body's lines flow. The last cell after a tab may wrap up to the right
// edge. A row with a picture, or of runs at no tab stop, is aligned whole as its paragraph is.
std::vector<placed_cell> place_paragraph(const group_text_line& line, const page_numbers& numbers, double width,
                                         double highest) {
    rtf_writer_state& w = writer();
    std::vector<placed_cell> placed;
    bool has_picture = false, has_tab_stop = false;
    for (const group_text_cell& c : line.cells) {
        has_picture = has_picture || c.picture.has_value();
        has_tab_stop = has_tab_stop || (c.tab > 0 && !c.follows);
    }
    const bool is_aligned_whole = !has_tab_stop;
    double end = 0;  // where the text so far ends on the current row
    bool ends_in_picture = false;  // what stands last on the current row is a picture
    std::vector<double> row_ends;
    std::size_t row = 0;
    auto next_row = [&](double row_end) {
        row_ends.push_back(row_end);
        ++row;
        end = 0;
        ends_in_picture = false;
    };
    for (std::size_t i = 0; i < line.cells.size(); ++i) {
        const group_text_cell& c = line.cells[i];
        placed_cell p = place_cell(c, numbers, rtf_justify::left);
        const bool is_last = i + 1 == line.cells.size();
        if (line.cells.size() == 1 && !has_picture) {  // aligned in its box across the width
            p.width = width;
            p.justification = c.justification;
            placed.push_back(std::move(p));
            return placed;
        }
        double text_width = 0;
        if (c.picture) {
            text_width = c.picture->width;
        } else {
            select_cell_font(c);
            text_width = w.pdf().GetTextWidth(w.instance, p.text);
        }
        double x = cell_start(c, line, end, text_width, width);
        if (!c.picture && c.follows && end > 0 && !ends_in_picture) {
            if (x + text_width > width) {
                double row_end = end;
                if (first_word_width(p.text) <= width - x) {
                    const cl_wrapped_line head = w.pdf().GetFirstWrappedLine(w.instance, width - x, p.text, 0);
                    placed_cell first = p;
                    first.text = p.text.substr(0, head.end);
                    first.x = x;
                    first.width = head.width + 1;
                    first.row = row;
                    placed.push_back(std::move(first));
                    row_end = x + head.width;
                    p.text.erase(0, head.next);
                    if (trim(p.text).empty()) {
                        end = row_end;
                        continue;
                    }
                    text_width = w.pdf().GetTextWidth(w.instance, p.text);
                }
                next_row(row_end);
                x = 0;
            }
        } else if (!c.picture && end > 0 && x + text_width > width && width - x < widest_word(p.text)) {
            next_row(end);
            x = cell_start(c, line, end, text_width, width);
        }
        p.x = x;
        p.row = row;
        if (c.picture) {
            size_picture(p, *c.picture, width - x, highest);
            end = x + p.width;
        } else {
            const bool fills_line = is_last && !has_picture && !is_aligned_whole;
            p.width = fills_line ? std::max(1.0, width - x) : std::min(text_width + 1, std::max(1.0, width - x));
            end = x + std::min(text_width, p.width);
        }
        ends_in_picture = c.picture.has_value();
        placed.push_back(std::move(p));
    }
    row_ends.push_back(end);
    if (is_aligned_whole && !line.cells.empty()) {
        const std::int32_t justification = line.cells.front().justification;
        for (placed_cell& p : placed) {
            const double room = std::max(0.0, width - row_ends[p.row]);
            p.x += justification == rtf_justify::right ? room : justification == rtf_justify::centred ? room / 2 : 0;
        }
    }
    return placed;
}

// The cells' heights, and where each stands down its paragraph: the rows one below the other, the
// cells of a row with a picture on its foot, the texts of a row of texts on one baseline. Answers the
// paragraph's height.
double stack_cells(std::vector<placed_cell>& cells) {
    rtf_writer_state& w = writer();
    cl_pdf_kit& kit = w.pdf();
    std::vector<double> heights(cells.empty() ? 0 : cells.back().row + 1, 0.0);
    std::vector<bool> has_picture(heights.size(), false);
    std::vector<double> ascents(cells.size(), 0.0), row_ascents(heights.size(), 0.0);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        placed_cell& p = cells[i];
        if (!p.cell->picture) {
            select_cell_font(*p.cell);
            p.height = trim(p.text).empty() ? kit.GetTextHeight(w.instance)
                                            : kit.GetWrappedTextHeight(w.instance, p.width, p.text);
            ascents[i] = kit.GetTextAscent(w.instance);
        }
        row_ascents[p.row] = std::max(row_ascents[p.row], ascents[i]);
        has_picture[p.row] = has_picture[p.row] || p.cell->picture.has_value();
    }
    // Below the row's top, where a text stands on the row's baseline.
    auto drop = [&](std::size_t i) {
        const placed_cell& p = cells[i];
        return has_picture[p.row] || p.cell->picture ? 0.0 : row_ascents[p.row] - ascents[i];
    };
    for (std::size_t i = 0; i < cells.size(); ++i)
        heights[cells[i].row] = std::max(heights[cells[i].row], drop(i) + cells[i].height);
    std::vector<double> row_tops(heights.size(), 0.0);
    for (std::size_t r = 1; r < heights.size(); ++r) row_tops[r] = row_tops[r - 1] + heights[r - 1];
    for (std::size_t i = 0; i < cells.size(); ++i) {
        placed_cell& p = cells[i];
        p.y = row_tops[p.row] + (has_picture[p.row] ? heights[p.row] - p.height : drop(i));
    }
    return heights.empty() ? 0 : row_tops.back() + heights.back();
}

// A table row's cells between their edges, narrowed with the row when it is wider than the width;
// cells without edges share the width. Down each cell its pictures and its text's lines stand one below
// the other: a picture as the cell's text is aligned, a line's runs side by side on one baseline,
// wrapped and aligned in the cell as a paragraph's are. The lines are kept in lines, which the placed
// cells point into. Answers the row's height.
double place_row(const group_text_line& line, const page_numbers& numbers, double width, double highest,
                 std::deque<group_text_line>& lines, std::vector<placed_cell>& placed) {
    double widest = 0;
    bool has_edges = true;
    std::size_t columns = 1;
    for (const group_text_cell& c : line.cells) {
        if (c.right < 0) has_edges = false;
        widest = std::max(widest, c.right);
        columns = std::max(columns, c.column + 1);
    }
    const double scale = has_edges && widest > width ? width / widest : 1;
    const double share = width / static_cast<double>(columns);
    std::vector<double> column_heights(columns, 0.0);
    for (std::size_t i = 0; i < line.cells.size();) {
        const group_text_cell& c = line.cells[i];
        const double x = has_edges ? c.left * scale : share * static_cast<double>(c.column);
        const double box = has_edges ? std::max(1.0, (c.right - c.left) * scale) : share;
        double& y = column_heights[c.column];
        if (c.picture) {
            placed_cell p = place_cell(c, numbers, c.justification);
            size_picture(p, *c.picture, box, highest);
            p.x = x + (c.justification == rtf_justify::centred ? (box - p.width) / 2
                       : c.justification == rtf_justify::right ? box - p.width
                                                               : 0);
            p.y = y;
            y += p.height;
            placed.push_back(std::move(p));
            ++i;
            continue;
        }
        // The cell's runs up to its next picture, parted into their lines at the line breaks.
        std::vector<group_text_line> cell_lines(1);
        for (; i < line.cells.size() && line.cells[i].column == c.column && !line.cells[i].picture; ++i) {
            const std::string& text = line.cells[i].text;
            for (std::size_t from = 0;;) {
                const std::size_t to = std::min(text.find("\r\n", from), text.size());
                group_text_cell run = line.cells[i];
                run.picture.reset();
                run.text = text.substr(from, to - from);
                run.in_table = false;
                run.tab = 0;
                run.follows = !cell_lines.back().cells.empty();
                run.justification = c.justification;
                cell_lines.back().cells.push_back(std::move(run));
                if (to == text.size()) break;
                cell_lines.emplace_back();
                from = to + 2;
            }
        }
        for (group_text_line& cell_line : cell_lines) {
            lines.push_back(std::move(cell_line));
            std::vector<placed_cell> runs = place_paragraph(lines.back(), numbers, box, highest);
            const double height = stack_cells(runs);
            for (placed_cell& p : runs) {
                p.x += x;
                p.y += y;
                placed.push_back(std::move(p));
            }
            y += height;
        }
    }
    return *std::max_element(column_heights.begin(), column_heights.end());
}

// Draws a placed cell whose top is at top (from the page's top edge) with below points of the room left
// under it: a picture only when it fits whole, a text as many of its lines as fit. What is not drawn is
// noted in the layout.
void draw_cell(const placed_cell& p, double x0, double top, double box_height, double below,
               std::string& selected_picture, group_layout& layout) {
    constexpr double slack = 0.01;  // points: what measuring and adding heights may differ by
    rtf_writer_state& w = writer();
    cl_pdf_kit& kit = w.pdf();
    const bool is_cut = p.height > below + slack;
    if (p.cell->picture) {
        if (p.is_left_out || is_cut) {
            layout.left_out.push_back(&*p.cell->picture);
            return;
        }
        // A metafile is played at the size it is drawn at, which its room may have made smaller.
        const std::string* file = group_text_picture_file(*p.cell->picture, std::lround(p.width * twips_per_point),
                                                          std::lround(p.height * twips_per_point));
        if (file) draw_picture_file(*file, x0 + p.x, top, p.width, p.height, selected_picture);
        return;
    }
    if (trim(p.text).empty()) return;
    select_cell_font(*p.cell);
    kit.SetTextAlign(w.instance, kit_alignment(p.justification));
    // A box cut by the room shows only the lines that fit it, maybe none.
    const double height = is_cut ? std::max(0.0, below + slack) : box_height;
    const int drawn = kit.DrawTextBox(w.instance, x0 + p.x, top, p.width, height, p.text, is_cut ? 1 : 0);
    if (is_cut && drawn < kit.GetWrappedTextLineCount(w.instance, p.width, p.text)) layout.is_text_cut = true;
}

}  // namespace

group_layout lay_out_group(const group_text& text, double top, double x0, double width, const page_numbers& numbers,
                           std::string* selected_picture, const group_bounds& bounds) {
    group_layout layout;
    double height = 0;
    for (const group_text_line& line : text.lines) {
        const bool is_row = std::any_of(line.cells.begin(), line.cells.end(), [](const group_text_cell& c) { return c.in_table; });
        std::deque<group_text_line> cell_lines;  // a row's cells' lines, which its placed cells point into
        std::vector<placed_cell> cells;
        double line_height = 0;
        if (is_row) {
            line_height = place_row(line, numbers, width, bounds.highest, cell_lines, cells);
        } else {
            cells = place_paragraph(line, numbers, width, bounds.highest);
            line_height = stack_cells(cells);
        }
        if (selected_picture) {
            for (const placed_cell& p : cells)
                draw_cell(p, x0, top + height + p.y, is_row ? line_height - p.y : p.height, bounds.room - height - p.y,
                          *selected_picture, layout);
        }
        height += line_height;
    }
    layout.height = std::min(height, bounds.room);
    return layout;
}

}  // namespace quillpress
