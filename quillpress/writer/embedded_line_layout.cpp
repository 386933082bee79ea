// The line layout of embedded RTF paragraphs, and of the report's paragraphs of several runs: the runs
// of a line stand side by side, each in its own font; a run that does not fit the rest of a line is
// broken where the kit wraps it. The lines stand as a text box's would, so that the paragraph after
// them stands the same however the one before was laid out.
#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "quillpress/writer/paragraph_layout.h"
#include "quillpress/writer/report_fonts.h"
#include "quillpress/text_edit.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {
namespace {

constexpr std::string_view bullet_gap = "    ";
constexpr double default_tab_interval = 36;  // half an inch, where the paragraph sets no tab stop
constexpr double points_per_inch = 72;

bool is_tab(const cl_paragraph_chunk& run) { return run.text == "\t"; }
bool is_line_break(const cl_paragraph_chunk& run) { return run.text == "\n"; }

// Tabs and line breaks become runs of their own, so a line can place the text after them.
void split_tabs_and_line_breaks(std::vector<cl_paragraph_chunk>& runs, std::size_t first) {
    std::vector<cl_paragraph_chunk> split(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(first));
    for (std::size_t i = first; i < runs.size(); ++i) {
        const cl_paragraph_chunk& run = runs[i];
        if (run.image || run.bullet || run.text.find_first_of("\t\n") == std::string::npos) {
            split.push_back(run);
            continue;
        }
        std::string piece;
        auto add = [&](std::string text) {
            if (text.empty()) return;
            cl_paragraph_chunk part = run;
            part.text = std::move(text);
            split.push_back(std::move(part));
        };
        for (char c : run.text) {
            if (c == '\r') continue;
            if (c == '\t' || c == '\n') {
                add(std::exchange(piece, {}));
                add(std::string(1, c));
            } else {
                piece += c;
            }
        }
        add(piece);
    }
    runs = std::move(split);
}

// The width from a point of the line (measured from the left margin) to the next tab stop of the
// paragraph, else to the next multiple of half an inch.
double tab_width(double position) {
    const rtf_paragraph_state& p = writer().para_state;
    for (std::int32_t i = 0; i < p.tab_count; ++i) {
        const double stop = p.tab_positions[static_cast<std::size_t>(i)] * points_per_inch;
        if (stop > position + 0.01) return stop - position;
    }
    return (std::floor(position / default_tab_interval + 0.01) + 1) * default_tab_interval - position;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

double text_width(const std::string& text) {
    rtf_writer_state& w = writer();
    return w.pdf().GetTextWidth(w.instance, text);
}

// The part of a run that a line holds: the run's text [begin, end), as wide as width, in a font as high
// as height. A line measures each of its runs once: drawing it measures nothing again.
struct line_piece {
    std::size_t run = 0;
    std::size_t begin = 0, end = 0;
    double width = 0;
};

struct line_fill {
    std::vector<line_piece> pieces;
    double width = 0;
    double text_width = 0;  // to the end of its last text: a tab after it reaches no further on the page
    // Above and below the baseline the line shares: its highest and deepest fonts'.
    double ascent = 0, descent = 0;
    double height() const { return ascent + descent; }
    // Where the next line starts: a run, and in it the byte where the text the line left begins.
    std::size_t next = 0, next_begin = 0;
};

std::string piece_text(const line_piece& piece) {
    const std::string& text = writer().chunks[piece.run].text;
    return piece.begin == 0 && piece.end == text.size() ? text : text.substr(piece.begin, piece.end - piece.begin);
}

// How much of a run's text from begin goes on a line that has room left: its first line as the kit
// wraps it, the end given. A run whose first line breaks inside a word starts the next line when this
// one already holds text (no piece); on a line of its own it is broken inside the word.
struct run_fit {
    bool placed = false;      // the line takes some of the run
    bool overflowed = false;  // the line ends in it or before it
    line_piece piece;
    std::size_t next_begin = 0;  // where the run goes on, at its size when it is done
};

run_fit fit_run(std::size_t index, std::size_t begin, double room, bool line_has_text) {
    rtf_writer_state& w = writer();
    const std::string& text = w.chunks[index].text;
    const cl_wrapped_line line = w.pdf().GetFirstWrappedLine(w.instance, room, text, begin);
    run_fit fit;
    fit.piece = {index, begin, text.size(), line.width_to_next};
    fit.next_begin = text.size();
    if (line.next >= text.size() && line.width_to_next <= room) {
        fit.placed = true;  // all of it fits, blanks at its end too
        return fit;
    }
    fit.overflowed = true;
    if (line.next >= text.size()) {
        // A character wider than the room, alone on the kit's line, starts the next line when this one
        // already holds text: on a line of its own it may fit the page.
        if (line_has_text && line.width > room) return fit;
        // Its words fit and the blanks after them do not: the line ends at the blanks.
        fit.placed = line.end > begin;
        fit.piece.end = line.end;
        fit.piece.width = line.width;
        return fit;
    }
    const std::size_t p = line.end;
    const bool inside_word = p > begin && !is_blank(text[p]) && !is_blank(text[p - 1]);
    if (p == begin || (inside_word && line_has_text)) {
        // The run starts the next line; alone on a line, a run the kit cannot break is drawn whole.
        if (line_has_text) return fit;
        fit.placed = true;
        fit.piece.width = text_width(piece_text(fit.piece));
        return fit;
    }
    fit.placed = true;
    fit.piece.end = p;
    fit.piece.width = line.width;
    fit.next_begin = line.next;
    return fit;
}

// The runs from first (its text from first_begin on) that fill a line of the given width; indent is
// where the line starts, from the left margin. The line reaches from its highest font's top to its
// deepest font's foot.
line_fill fill_line(std::size_t first, std::size_t first_begin, double line_width, double indent,
                    double& bullet_width) {
    rtf_writer_state& w = writer();
    cl_pdf_kit& kit = w.pdf();
    line_fill line;
    double room = line_width;
    auto take_height = [&] {
        const double ascent = kit.GetTextAscent(w.instance);
        line.ascent = std::max(line.ascent, ascent);
        line.descent = std::max(line.descent, kit.GetTextHeight(w.instance) - ascent);
    };
    std::size_t j = first;
    for (bool overflowed = false;
         j < w.chunks.size() && (line.width < line_width || line.pieces.empty()) && !overflowed; ++j) {
        cl_paragraph_chunk& run = w.chunks[j];
        const std::size_t begin = j == first ? first_begin : 0;
        if (run.image) break;  // an image starts its own line
        if (is_line_break(run)) {
            set_html_fonts(run);
            take_height();
            line.pieces.push_back({j, 0, run.text.size(), 0});
            line.next = j + 1;
            return line;
        }
        if (is_tab(run)) {
            const double width = tab_width(indent + line.width);
            if (width > room && !line.pieces.empty()) break;  // the tab starts the next line
            set_html_fonts(run);
            take_height();
            line.pieces.push_back({j, 0, run.text.size(), width});
            line.width += width;
            room -= width;
            continue;
        }
        if (j == 0 && run.bullet) {
            if (!run.text.ends_with(bullet_gap)) run.text += bullet_gap;
            bullet_width = text_width(run.text);
        }
        const bool blank = trim(std::string_view(run.text).substr(begin)).empty();
        // Blanks between runs part their words (also for copying and searching); a line neither
        // starts with them nor breaks inside them.
        if (blank && line.pieces.empty()) continue;
        set_html_fonts(run);
        const run_fit fit = fit_run(j, begin, room, !line.pieces.empty());
        if (blank && fit.overflowed) break;  // the line ends at the blank
        if (!fit.placed) break;              // the run starts the next line
        take_height();
        line.pieces.push_back(fit.piece);
        line.width += fit.piece.width;
        line.text_width = line.width;
        room -= fit.piece.width;
        if (fit.next_begin < run.text.size()) {
            line.next = j;
            line.next_begin = fit.next_begin;
            return line;
        }
        overflowed = fit.overflowed;
    }
    line.next = j;
    return line;
}

// The gaps between words that a justified line widens: the blanks between its words after its last
// tab. None on the paragraph's last line or one ended by a line break, which stay left-aligned.
std::size_t justified_gaps(const line_fill& line) {
    const rtf_writer_state& w = writer();
    if (is_line_break(w.chunks[line.pieces.back().run]) || line.next >= w.chunks.size()) return 0;
    std::string text;
    for (const line_piece& piece : line.pieces) {
        if (is_tab(w.chunks[piece.run])) text.clear();
        else text += piece_text(piece);
    }
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return 0;
    const std::size_t end = text.find_last_not_of(" \t");
    return static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(first),
                                               text.begin() + static_cast<std::ptrdiff_t>(end), ' '));
}

}  // namespace

void draw_paragraph_lines(std::size_t first) {
    rtf_writer_state& w = writer();
    const cl_conversion_settings& s = w.page();
    cl_pdf_kit& kit = w.pdf();
    const int k = w.instance;
    const bool bulleted = !w.chunks.empty() && w.chunks[0].bullet;
    double x0 = s.left_margin;
    // Each line stands below the one before, its top where that one's foot is; the paragraph's lines
    // on the current page begin at page_top.
    double line_top = w.cursor_y, page_top = line_top;
    double bullet_width = 0;
    split_tabs_and_line_breaks(w.chunks, first);
    std::size_t i = first, begin = 0;
    while (i < w.chunks.size()) {
        if (w.chunks[i].image) {
            draw_image_or_3d_area(i);
            ++i;
            begin = 0;
            continue;
        }
        // A hanging indent that leaves no room on the line is given up.
        if (s.page_width - x0 - s.right_margin <= 0) x0 = s.left_margin;
        const double line_width = s.page_width - x0 - s.right_margin;
        const line_fill line = fill_line(i, begin, line_width, x0 - s.left_margin, bullet_width);
        if (line.pieces.empty()) {
            i = line.next;
            begin = 0;
            continue;
        }

        // A line whose foot would pass the bottom margin starts a new page, unless it stands at the top
        // of one already: a line taller than the text area is drawn there all the same.
        if (line_top - line.height() < s.bottom_margin && line_top < s.page_height - s.top_margin) {
            start_new_page();
            ++w.page().page_index;
            line_top = page_top = s.page_height - s.top_margin;
        }
        // A line's own width decides: a run the kit cannot break stands whole on a line of its own, and
        // a line wider than the text area starts at its left edge, however it is aligned.
        require_page_room_for_line(line_top, line.height(), x0, line.text_width);
        const double baseline = line_top - line.ascent;

        const double shown_width = std::min(line.width, line_width);
        const std::int32_t line_justification = w.chunks[line.pieces.front().run].justification;
        w.cursor_x = x0;
        if (line_justification == rtf_justify::centred)
            w.cursor_x = s.left_margin + (s.page_width - s.left_margin - s.right_margin) / 2 - shown_width / 2;
        else if (line_justification == rtf_justify::right)
            w.cursor_x = s.page_width - s.right_margin - shown_width;

        // A justified line reaches the right margin through wider gaps between its words.
        std::size_t gaps_left = line_justification == rtf_justify::justified ? justified_gaps(line) : 0;
        const double gap = gaps_left > 0 ? (line_width - line.width) / static_cast<double>(gaps_left) : 0;
        bool word_seen = false;  // since the line's last tab: blanks before its first word are not widened

        double drawn_width = 0;
        for (const line_piece& piece : line.pieces) {
            const cl_paragraph_chunk& run = w.chunks[piece.run];
            if (piece.begin == piece.end || is_line_break(run)) continue;
            if (is_tab(run)) {
                word_seen = false;
                const double width = tab_width(x0 - s.left_margin + drawn_width);
                w.cursor_x += width;
                drawn_width += width;
                continue;
            }
            set_html_fonts(run);
            const std::string text = piece_text(piece);
            // The kit aligns the text on x: its left end, centre or right end. A justified line is drawn
            // word by word, each widened blank moving the rest on by the gap; returns the added width.
            auto draw = [&]() {
                double x = w.cursor_x;
                if (gap <= 0) {
                    if (run.justification == rtf_justify::centred) x += piece.width / 2;
                    else if (run.justification == rtf_justify::right) x += piece.width;
                    kit.DrawText(k, x, s.page_height - baseline, text);
                    return 0.0;
                }
                double added = 0;
                std::size_t start = 0;
                while (start <= text.size()) {
                    const std::size_t blank = std::min(text.find(' ', start), text.size());
                    const std::string word = text.substr(start, blank - start);
                    if (!word.empty()) {
                        kit.DrawText(k, x, s.page_height - baseline, word);
                        x += text_width(word);
                        word_seen = true;
                    }
                    if (blank == text.size()) break;
                    x += text_width(" ");
                    if (word_seen && gaps_left > 0) {
                        x += gap;
                        added += gap;
                        --gaps_left;
                    }
                    start = blank + 1;
                }
                return added;
            };
            const double added = draw();
            // The following lines hang under the text after the bullet.
            if (piece.end < run.text.size() && bulleted &&
                (run.justification == rtf_justify::left || run.justification == rtf_justify::justified))
                x0 = s.left_margin + bullet_width;
            w.cursor_x += piece.width + added;
            drawn_width += piece.width + added;
        }
        line_top -= line.height();
        w.para_top = w.cursor_y = line_top;
        i = line.next;
        begin = line.next_begin;
    }
    // A paragraph of the report moves the next one down as far as its text box would have: by its
    // lines' height on this page and a little more. An embedded document's lines are single-spaced.
    if (!w.in_embedded_rtf && line_top < page_top)
        w.para_top = w.cursor_y = page_top - paragraph_line_advance * (page_top - line_top);
}

}  // namespace quillpress
