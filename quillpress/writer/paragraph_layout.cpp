#include "quillpress/writer/paragraph_layout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "quillpress/conversion_failure.h"
#include "quillpress/writer/page_furniture.h"
#include "quillpress/writer/paragraph_flush.h"
#include "quillpress/writer/report_fonts.h"
#include "quillpress/text_edit.h"
#include "quillpress/text_numbers.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {
namespace {

constexpr std::string_view overflow_separator = "#LINEBREAKHERE#";

double text_area_top(const cl_conversion_settings& s) { return s.page_height - s.top_margin; }

std::string points_text(double points) { return shortest_number_text(points); }

void counted_new_page() {
    start_new_page();
    ++writer().page().page_index;
}

// An empty paragraph below the top of the text area takes one empty line; at the top it takes none.
bool takes_empty_line(const rtf_writer_state& w) {
    const auto& runs = w.chunks;
    return runs.size() == 1 && !runs[0].image && runs[0].text.empty() && w.para_top < text_area_top(w.page());
}

// The largest image height or text size of the paragraph, its images fitted into the page's text area
// first: a picture taller than the text area would stand above the page's top edge.
std::int32_t largest_run(rtf_writer_state& w) {
    std::int32_t largest = 0;
    for (cl_paragraph_chunk& run : w.chunks) {
        if (run.image) fit_image_run_to_text_area(run);
        largest = std::max(largest, run.image ? static_cast<std::int32_t>(run.height) : run.size);
    }
    return largest;
}

// The largest image height or text size of the paragraph; a run with "%UL%" keeps only what follows it
// and puts the text level with the image's top.
void measure_paragraph(rtf_writer_state& w) {
    w.paragraph_has_image = false;
    for (cl_paragraph_chunk& run : w.chunks) {
        if (run.image) {
            w.paragraph_has_image = true;
        } else if (std::size_t at = run.text.find("%UL%"); at != std::string::npos) {
            run.text.erase(0, at + 4);
            w.text_at_top = true;
        }
    }
    w.max_size = largest_run(w);
}

// The lines of a wrapped text, between its separators.
std::vector<std::string_view> split_lines(std::string_view wrapped) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t at = wrapped.find(overflow_separator, start);
        lines.push_back(wrapped.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return lines;
        start = at + overflow_separator.size();
    }
}

// Lines [first, first + count) as one text, each ending a paragraph of its own, so that the kit wraps
// them into the same lines again.
std::string joined_lines(const std::vector<std::string_view>& lines, std::size_t first, std::size_t count) {
    std::string text;
    for (std::size_t i = first; i < first + count; ++i) {
        if (i > first) text += "\r\n";
        text += lines[i];
    }
    return text;
}

// Runs side by side in lines: a paragraph of several runs (a bold word amid plain text stays on its
// line), or one with tabs, which need the positions of the text before them. The report's own texts
// keep their boxes, one below the other: their lines end in CR LF, which text read from RTF never
// holds.
bool is_laid_out_in_lines(const rtf_writer_state& w) {
    if (w.paragraph_has_image) return false;
    std::size_t text_runs = 0;
    for (const cl_paragraph_chunk& run : w.chunks) {
        if (run.image) continue;
        if (run.text.find('\r') != std::string::npos) return false;
        ++text_runs;
        if (!run.bullet && run.text.find('\t') != std::string::npos) return true;
    }
    return text_runs > 1;
}

// A size rounded up to hundredths of a point, so that what a message says of it still holds.
std::string size_text(double points) {
    // Less than a millionth of a hundredth over is the arithmetic's, not the size's.
    return points_text(std::ceil(points * 100 - 1e-6) / 100);
}

// Ends the conversion with the page's size and what has no room on it.
[[noreturn]] void refuse_page(const cl_conversion_settings& s, const std::string& what) {
    std::string text = "The page of " + points_text(s.page_width) + " by " + points_text(s.page_height) +
                       " points has no room for " + what;
    if (!s.pdf_path.empty()) text += " The PDF file was not written: " + s.pdf_path;
    throw cl_conversion_failure("ZLN QUILLPRESS Error", text);
}

}  // namespace

void draw_paragraph() {
    rtf_writer_state& w = writer();
    const cl_conversion_settings& s = w.page();
    if (w.chunks.empty()) return;
    if (takes_empty_line(w)) {
        w.para_top = w.cursor_y - paragraph_line_advance * w.char_state.size;
        w.cursor_y = w.para_top;
        w.para_left = w.cursor_x = s.left_margin;
    } else {
        measure_paragraph(w);
        w.para_left = s.left_margin;
        w.para_top = w.cursor_y;
        if (w.paragraph_has_image) w.para_top = w.cursor_y - w.max_size;  // the image row's lower edge
        else w.text_at_top = false;
        if (w.cursor_y - w.max_size < s.bottom_margin) {
            counted_new_page();
            w.cursor_y = text_area_top(s);
            if (w.paragraph_has_image) {
                w.max_size = largest_run(w);  // the new page's header may leave a smaller text area
                w.cursor_y = w.para_top = text_area_top(s) - w.max_size;
            }
        } else {
            w.cursor_y = w.para_top;
        }
        w.cursor_x = s.left_margin;
        if (w.cursor_y < s.bottom_margin) {
            counted_new_page();
            w.cursor_y = text_area_top(s);
        }
        if (w.in_embedded_rtf) {
            for (cl_paragraph_chunk& run : w.chunks)
                if (run.text.find("%DATE%") != std::string::npos) replace_every(run.text, "%DATE%", report_date_text());
            draw_paragraph_lines(0);
        } else if (is_laid_out_in_lines(w)) {
            draw_paragraph_lines(0);
        } else {
            for (std::size_t i = 0; i < w.chunks.size(); ++i) {
                if (w.chunks[i].image) draw_image_or_3d_area(i);
                else draw_boxed_text(i);
            }
        }
    }
    w.text_at_top = false;
    w.chunks.clear();
    restore_saved_font();
}

void draw_boxed_text(std::size_t run) {
    rtf_writer_state& w = writer();
    double y = w.para_top;
    if (w.paragraph_has_image) {
        // Beside an image the first line stands at the image's lower edge.
        std::int32_t largest = 0;
        for (const cl_paragraph_chunk& c : w.chunks)
            if (!c.image) largest = std::max(largest, c.size);
        y = w.para_top + largest;
    }
    if (w.text_at_top) y = w.para_top + w.max_size;
    w.cursor_x = w.para_left;
    w.cursor_y = y;
    draw_text_box(run, w.para_left, y);
    if (!w.paragraph_has_image) w.para_top -= paragraph_line_advance * w.last_box_height;
    w.cursor_x = w.para_left;
    w.cursor_y = w.para_top;
}

void draw_text_box(std::size_t index, double x, double y) {
    rtf_writer_state& w = writer();
    const cl_conversion_settings& s = w.page();
    cl_pdf_kit& kit = w.pdf();
    const int k = w.instance;
    w.last_box_height = 0;
    const cl_paragraph_chunk& run = w.chunks[index];
    // Text of no size shows nothing and needs no room.
    if (run.text.empty() || run.size <= 0) return;
    // A paragraph is drawn whole, however long.
    const std::string& text = run.text;

    kit.SelectFont(k, register_truetype_font(kit_font_name(run.font_face, run.style)));
    kit.SetTextSize(k, run.size);
    set_kit_text_colour(run.colour);
    kit.SetTextUnderline(k, run.underline ? 1 : 0);
    // The box reaches from x to the right margin, also beside an image; a box that would have no
    // width starts at the left margin.
    if (s.page_width - s.right_margin - x <= 0) x = s.left_margin;
    const double width = s.page_width - s.right_margin - x;
    kit.SetTextAlign(k, kit_alignment(run.justification));

    // Draws what fits in a box; at the top of a page a line taller than the whole text area is drawn
    // all the same, as no page would hold it.
    auto draw_box = [&](double top, double height, const std::string& t, bool at_page_top) {
        int drawn = kit.DrawTextBox(k, x, top, width, height, t, 1);
        if (drawn <= 0 && at_page_top) {
            require_page_room_for_line(s.page_height - top, kit.GetTextHeight(k), x, 0);
            drawn = kit.DrawTextBox(k, x, top, width, height, t, 0);
        }
        return drawn;
    };
    const double line_height = kit.GetTextHeight(k);
    // A line's own width decides: a character wider than the box stands alone on its line, from the
    // box's left edge, and may reach past the page's right edge.
    if (const double widest = kit.GetWrappedTextWidth(k, width, text); x + widest > s.page_width)
        require_page_room_for_line(text_area_top(s), line_height, x, widest);
    const int lines = kit.GetWrappedTextLineCount(k, width, text);
    w.last_box_height = kit.GetWrappedTextHeight(k, width, text);
    int drawn = draw_box(s.page_height - y, y - s.bottom_margin, text, y >= text_area_top(s));
    if (drawn >= lines) return;
    // What does not fit goes on as many new pages as it needs. The text is wrapped once; each page is
    // handed only the lines it can hold, so a paragraph of any length costs what its pages cost.
    const std::string wrapped = kit.GetWrappedText(k, width, std::string(overflow_separator), text);
    const std::vector<std::string_view> wrapped_lines = split_lines(wrapped);
    for (std::size_t next = static_cast<std::size_t>(drawn); next < wrapped_lines.size();) {
        start_new_page();
        // A page's room is known once it has begun: an embedded document's header may narrow it.
        const double page_room = s.page_height - s.top_margin - s.bottom_margin;
        // More lines than a page holds, so that the kit, not this estimate, decides how many are drawn.
        const std::size_t page_lines = line_height > 0 && page_room > 0
                                           ? static_cast<std::size_t>(page_room / line_height) + 2
                                           : wrapped_lines.size();
        const std::size_t left = wrapped_lines.size() - next;
        const std::string page_text = joined_lines(wrapped_lines, next, std::min(left, page_lines));
        drawn = draw_box(s.top_margin, page_room, page_text, true);
        w.last_box_height = left <= page_lines ? kit.GetWrappedTextHeight(k, width, page_text)
                                               : static_cast<double>(left) * line_height;
        if (drawn <= 0) break;
        next += static_cast<std::size_t>(drawn);
    }
}

void start_new_page() {
    rtf_writer_state& w = writer();
    cl_conversion_settings& s = w.page();
    cl_pdf_kit& kit = w.pdf();
    const bool is_resized = s.page_width != w.kit_page_width || s.page_height != w.kit_page_height;
    if (is_resized) require_room_between_margins(s);
    kit.NewPage(w.instance);
    // After a change of orientation the new page gets the new size; the pages before keep theirs.
    if (is_resized) {
        kit.SetPageDimensions(w.instance, s.page_width, s.page_height);
        w.kit_page_width = s.page_width;
        w.kit_page_height = s.page_height;
    }
    w.page_sizes.push_back({s.page_width, s.page_height});
    kit.SetOrigin(w.instance, 1);
    draw_page_background(kit, s);
    // The document's header and footer for this page take their room first.
    fit_text_area_to_new_page();
    w.para_top = w.cursor_y = text_area_top(s);
}

void break_page(cl_conversion_settings& settings) {
    start_new_page();
    ++settings.page_index;
}

void require_room_between_margins(const cl_conversion_settings& settings) {
    const rtf_writer_state& w = writer();
    const double page_width = settings.page_width, page_height = settings.page_height;
    const double top = w.report_top_margin, bottom = w.report_bottom_margin;
    const double left = settings.left_margin, right = settings.right_margin;
    // Asked as "is there room", so that a margin that is no number leaves none.
    const bool is_wide_enough = page_width - left - right > 0, is_high_enough = page_height - top - bottom > 0;
    if (is_wide_enough && is_high_enough) return;
    const double band = settings.has_footer ? settings.footer_height : 0;
    std::string text = "The margins leave the report's text no room on a page of " + points_text(page_width) + " by " +
                       points_text(page_height) + " points:";
    if (!is_wide_enough)
        text += " the left margin of " + points_text(left) + " points and the right margin of " + points_text(right) +
                " points reach the page's width of " + points_text(page_width) + " points" +
                (is_high_enough ? "." : ";");
    if (!is_high_enough)
        text += " the top margin of " + points_text(top) + " points" + (band != 0 ? ", " : " and ") +
                "the bottom margin of " + points_text(bottom - band) + " points" +
                (band != 0 ? " and the footer of " + points_text(band) + " points" : std::string()) +
                " reach the page's height of " + points_text(page_height) + " points.";
    if (!settings.pdf_path.empty()) text += " The PDF file was not written: " + settings.pdf_path;
    throw cl_conversion_failure("ZLN QUILLPRESS Error", text);
}

void require_page_room_for_line(double line_top, double line_height, double left, double line_width) {
    const cl_conversion_settings& s = writer().page();
    // Asked as "does it stand on the page", so that a size that is no number is refused too.
    const bool is_low_enough = line_top - line_height >= 0;
    const bool is_narrow_enough = left + line_width <= s.page_width;
    if (is_low_enough && is_narrow_enough) return;
    std::string text = "a line of the report's text:";
    if (!is_low_enough)
        text += " a line of " + size_text(line_height) + " points set " + points_text(s.page_height - line_top) +
                " points below the page's top reaches past the page's height of " + points_text(s.page_height) +
                " points" + (is_narrow_enough ? "." : ";");
    if (!is_narrow_enough)
        text += " a line of " + size_text(line_width) + " points set " + points_text(left) +
                " points from the page's left edge reaches past the page's width of " + points_text(s.page_width) +
                " points.";
    refuse_page(s, text);
}

void require_page_room_for_rows(const cl_kit_box& drawn) {
    const cl_conversion_settings& s = writer().page();
    // Asked as "does it stand on the page", so that a size that is no number is refused too.
    const bool is_low_enough = drawn.top + drawn.height <= s.page_height;
    const bool starts_on_page = drawn.left >= 0, ends_on_page = drawn.left + drawn.width <= s.page_width;
    if (is_low_enough && starts_on_page && ends_on_page) return;
    // Where the lines stand, to a hundredth of a point.
    const auto place_text = [](double points) { return points_text(std::round(points * 100) / 100); };
    const std::string width = points_text(s.page_width);
    std::string text = "a row of the report's table:";
    if (!is_low_enough)
        text += " its lines, " + size_text(drawn.height) + " points high, set " + place_text(drawn.top) +
                " points below the page's top, reach past the page's height of " + points_text(s.page_height) +
                " points" + (starts_on_page && ends_on_page ? "." : ";");
    const std::string lines = " its lines, " + size_text(drawn.width) + " points wide,";
    if (!starts_on_page && !ends_on_page)
        text += lines + " are wider than the page's width of " + width + " points.";
    else if (!ends_on_page)
        text += lines + " set " + place_text(drawn.left) +
                " points from the page's left edge, reach past the page's width of " + width + " points.";
    else if (!starts_on_page)
        text += lines + " begin " + place_text(-drawn.left) + " points left of the page's left edge.";
    refuse_page(s, text);
}

double page_room_for_rows(const cl_conversion_settings& settings) {
    constexpr double sliver = 1;  // points
    return std::max(sliver, settings.page_height - settings.top_margin - settings.bottom_margin);
}

void draw_page_background(cl_pdf_kit& kit, const cl_conversion_settings& settings) {
    writer().background.draw(kit, writer().instance, settings);
}

}  // namespace quillpress
