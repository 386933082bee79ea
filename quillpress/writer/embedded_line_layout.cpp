// The line layout of embedded RTF paragraphs: the runs of a line stand side by side, each in its own
// font; a run that does not fit the rest of a line is broken where the kit wraps it.
#include <algorithm>
#include <cmath>
#include <optional>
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

std::string without_leading_blanks(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && is_blank(text[start])) ++start;
    return text.substr(start);
}

// How many characters of a run that overflows the rest of the line go on this line: up to the kit's
// break. A run the kit cannot break, or whose break falls inside a word, starts the next line when this
// one already holds text (0); on a line of its own it is broken inside the word, or drawn whole when
// it cannot be broken at all.
std::size_t fitting_length(const std::string& text, double room, bool line_has_text) {
    rtf_writer_state& w = writer();
    const std::string wrapped = w.pdf().GetWrappedText(w.instance, room, "\n", text);
    const std::size_t p = wrapped.find('\n');
    if (p == std::string::npos || p == 0 || p >= text.size()) return line_has_text ? 0 : text.size();
    const bool inside_word = !is_blank(text[p]) && !is_blank(text[p - 1]);
    return inside_word && line_has_text ? 0 : p;
}

double text_width(const std::string& text) {
    rtf_writer_state& w = writer();
    return w.pdf().GetTextWidth(w.instance, text);
}

struct line_fill {
    std::vector<std::size_t> runs;
    std::size_t next = 0;  // the first run after those the line took
    double width = 0;
    std::size_t last_length = std::string::npos;  // how much of the last run the line holds
};

// The runs from first on that fill a line of the given width; indent is where the line starts, from
// the left margin.
line_fill fill_line(std::size_t first, double line_width, double indent, double& bullet_width) {
    rtf_writer_state& w = writer();
    line_fill line;
    double room = line_width;
    std::size_t j = first;
    bool overflowed = false;
    for (; j < w.chunks.size() && (line.width < line_width || line.runs.empty()) && !overflowed; ++j) {
        cl_paragraph_chunk& run = w.chunks[j];
        if (run.image) break;  // an image starts its own line
        if (is_line_break(run)) {
            line.runs.push_back(j);
            line.next = j + 1;
            return line;
        }
        if (is_tab(run)) {
            const double width = tab_width(indent + line.width);
            if (width > room && !line.runs.empty()) break;  // the tab starts the next line
            line.runs.push_back(j);
            line.width += width;
            room -= width;
            continue;
        }
        if (j == 0 && run.bullet) {
            if (!run.text.ends_with(bullet_gap)) run.text += bullet_gap;
            bullet_width = text_width(run.text);
        }
        const bool blank = trim(run.text).empty();
        // Blanks between runs part their words (also for copying and searching); a line neither
        // starts with them nor breaks inside them.
        if (blank && line.runs.empty()) continue;
        set_html_fonts(run);
        double width = text_width(run.text);
        if (blank && width > room) break;  // the line ends at the blank
        if (width > room) {
            overflowed = true;
            const std::size_t length = fitting_length(run.text, room, !line.runs.empty());
            if (length == 0) break;  // the run starts the next line
            if (length < run.text.size()) width = text_width(run.text.substr(0, length));
            line.last_length = length;
        }
        line.runs.push_back(j);
        line.width += width;
        room -= width;
    }
    line.next = j;
    return line;
}

// The gaps between words that a justified line widens: the blanks between its words after its last
// tab. None on the paragraph's last line or one ended by a line break, which stay left-aligned.
std::size_t justified_gaps(const line_fill& line) {
    const rtf_writer_state& w = writer();
    const cl_paragraph_chunk& last = w.chunks[line.runs.back()];
    const bool rest_of_run = line.last_length < last.text.size() &&
                             !trim(last.text.substr(line.last_length)).empty();
    if (is_line_break(last) || (line.next >= w.chunks.size() && !rest_of_run)) return 0;
    std::string text;
    for (std::size_t r : line.runs) {
        const std::string& run = w.chunks[r].text;
        if (is_tab(w.chunks[r])) text.clear();
        else text += r == line.runs.back() ? run.substr(0, line.last_length) : run;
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
    double line_y = w.cursor_y;
    double bullet_width = 0;
    split_tabs_and_line_breaks(w.chunks, first);
    std::size_t i = first;
    while (i < w.chunks.size()) {
        if (w.chunks[i].image) {
            draw_image_or_3d_area(i);
            ++i;
            continue;
        }
        // A hanging indent that leaves no room on the line is given up.
        if (s.page_width - x0 - s.right_margin <= 0) x0 = s.left_margin;
        const double line_width = s.page_width - x0 - s.right_margin;
        const line_fill line = fill_line(i, line_width, x0 - s.left_margin, bullet_width);
        if (line.runs.empty()) {
            i = line.next;
            continue;
        }

        double height = 0;
        for (std::size_t r : line.runs) {
            set_html_fonts(w.chunks[r]);
            height = std::max(height, kit.GetTextHeight(k));
        }
        line_y -= height;
        if (line_y < s.bottom_margin) {
            start_new_page();
            ++w.page().page_index;
            line_y = s.page_height - s.top_margin;
        }

        const double shown_width = std::min(line.width, line_width);
        const std::int32_t line_justification = w.chunks[line.runs.front()].justification;
        w.cursor_x = x0;
        if (line_justification == rtf_justify::centred)
            w.cursor_x = s.left_margin + (s.page_width - s.left_margin - s.right_margin) / 2 - shown_width / 2;
        else if (line_justification == rtf_justify::right)
            w.cursor_x = s.page_width - s.right_margin - shown_width;
        double room = s.page_width - x0 - s.right_margin;

        // A justified line reaches the right margin through wider gaps between its words.
        std::size_t gaps_left = line_justification == rtf_justify::justified ? justified_gaps(line) : 0;
        const double gap = gaps_left > 0 ? (line_width - line.width) / static_cast<double>(gaps_left) : 0;
        bool word_seen = false;  // since the line's last tab: blanks before its first word are not widened

        std::optional<std::size_t> broken;
        double drawn_width = 0;
        for (std::size_t r : line.runs) {
            cl_paragraph_chunk& run = w.chunks[r];
            if (run.text.empty() || is_line_break(run)) continue;
            if (is_tab(run)) {
                word_seen = false;
                const double width = tab_width(x0 - s.left_margin + drawn_width);
                w.cursor_x += width;
                drawn_width += width;
                room -= width;
                continue;
            }
            set_html_fonts(run);
            if (run.bullet) kit.SetTextSize(k, 12);
            double width = text_width(run.text);
            // The kit aligns the text on x: its left end, centre or right end. A justified line is drawn
            // word by word, each widened blank moving the rest on by the gap; returns the added width.
            auto draw = [&](const std::string& text, double shown) {
                double x = w.cursor_x;
                if (gap <= 0) {
                    if (run.justification == rtf_justify::centred) x += shown / 2;
                    else if (run.justification == rtf_justify::right) x += shown;
                    kit.DrawText(k, x, s.page_height - line_y, text);
                    return 0.0;
                }
                double added = 0;
                std::size_t start = 0;
                while (start <= text.size()) {
                    const std::size_t blank = std::min(text.find(' ', start), text.size());
                    const std::string word = text.substr(start, blank - start);
                    if (!word.empty()) {
                        kit.DrawText(k, x, s.page_height - line_y, word);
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
            double added = 0;
            if (width <= room) {
                added = draw(run.text, width);
                room -= width;
            } else {
                const std::size_t length = fitting_length(run.text, room, r != line.runs.front());
                if (length == 0) {
                    broken = r;
                    break;
                }
                const std::string head = run.text.substr(0, length);
                if (length < run.text.size()) width = text_width(head);
                added = draw(head, width);
                run.text = without_leading_blanks(run.text.substr(length));
                if (!run.text.empty()) broken = r;
                // The following lines hang under the text after the bullet.
                if (bulleted &&
                    (run.justification == rtf_justify::left || run.justification == rtf_justify::justified))
                    x0 = s.left_margin + bullet_width;
                room = 0;
            }
            w.cursor_x += width + added;
            drawn_width += width + added;
        }
        w.para_top = w.cursor_y = line_y;
        i = broken ? *broken : line.next;
    }
}

}  // namespace quillpress
