#include "quillpress/writer/page_furniture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "quillpress/pdf_kit/utf8_text.h"
#include "quillpress/reader/rtf_reader.h"
#include "quillpress/text_edit.h"
#include "quillpress/writer/paragraph_flush.h"
#include "quillpress/writer/report_fonts.h"
#include "quillpress/writer/writer_groups.h"
#include "quillpress/writer/writer_state.h"

namespace quillpress {
namespace {

const rtf_token& token() { return rtf_current_token(); }

bool is_header(int minor) { return minor >= rtf_minor::destination_header && minor <= rtf_minor::destination_headerf; }

// The text of one header or footer as lines, in the face, size and colour of its first text.
struct furniture_text {
    std::string text;
    rtf_character_state state;
    std::int32_t justification = rtf_justify::left;
    bool has_state = false;
};

void add_line_break(std::string& text) {
    if (!text.empty() && !text.ends_with("\r\n")) text += "\r\n";
}

// Passes over the group open around the current token; false when the input ended in it.
bool skip_inner_group() {
    skip_rtf_group();
    return token().token_class != rtf_class::eof;
}

// Reads the group of the header or footer up to its closing brace, which is left current.
furniture_text read_furniture_text() {
    furniture_text out;
    rtf_character_state state = writer().char_state;
    std::int32_t justification = rtf_justify::left;
    int depth = 1;
    bool at_group_start = false;
    for (;;) {
        get_rtf_token();
        const rtf_token& t = token();
        if (t.token_class == rtf_class::eof) return out;
        if (t.token_class == rtf_class::group) {
            at_group_start = t.major == rtf_group::begin;
            depth += at_group_start ? 1 : -1;
            if (depth == 0) return out;
            continue;
        }
        const bool first_in_group = std::exchange(at_group_start, false);
        const std::string_view word = rtf_word_of(t);
        // Pictures, field instructions, bookmarks and other hidden groups hold no text to show.
        const bool hidden_group = rtf_token_is(rtf_class::control, rtf_major::special_char, rtf_minor::special_char_ignorable) ||
                                  rtf_token_is(rtf_class::control, rtf_major::destination, rtf_minor::destination_pict) ||
                                  (first_in_group && is_unprinted_rtf_destination(word));
        if (hidden_group) {
            if (!skip_inner_group()) return out;
            if (--depth == 0) return out;
            continue;
        }
        if (t.token_class == rtf_class::text) {
            if (t.major == '\n' || t.major == '\r') continue;
            if (!out.has_state) {
                out.state = state;
                out.justification = justification;
                out.has_state = true;
            }
            append_utf8(out.text, static_cast<char32_t>(t.major));
        } else if (t.token_class == rtf_class::unknown) {
            out.text += rtf_character_word_text(word);
        } else if (t.token_class == rtf_class::control && t.major == rtf_major::special_char) {
            switch (t.minor) {
            case rtf_minor::special_char_par:
            case rtf_minor::special_char_line:
            case rtf_minor::special_char_sect:
            case rtf_minor::special_char_page:
            case rtf_minor::special_char_row: add_line_break(out.text); break;
            case rtf_minor::special_char_tab:
            case rtf_minor::special_char_cell:
            case rtf_minor::special_char_nonbreaking_space: out.text += ' '; break;
            case rtf_minor::special_char_nonbreaking_hyphen: out.text += '-'; break;
            default: break;
            }
        } else if (t.token_class == rtf_class::control && t.major == rtf_major::paragraph_attr) {
            if (t.minor == rtf_minor::paragraph_attr_qc) justification = rtf_justify::centred;
            else if (t.minor == rtf_minor::paragraph_attr_qr) justification = rtf_justify::right;
            else if (t.minor == rtf_minor::paragraph_attr_ql || t.minor == rtf_minor::paragraph_attr_pard)
                justification = rtf_justify::left;
        } else if (t.token_class == rtf_class::control && t.major == rtf_major::char_attr) {
            const bool has_parameter = t.parameter != rtf_no_parameter;
            if (t.minor == rtf_minor::char_attr_plain) state = writer().initial_char_state;
            else if (t.minor == rtf_minor::char_attr_f && has_parameter) state.font_number = t.parameter;
            else if (t.minor == rtf_minor::char_attr_fs && has_parameter) state.size = std::max(1, t.parameter / 2);
            else if (t.minor == rtf_minor::char_attr_cf && has_parameter) state.colour_number = t.parameter;
        }
    }
}

std::string trimmed_lines(std::string text) {
    while (text.ends_with("\r\n")) text.resize(text.size() - 2);
    return trim(text).empty() ? std::string() : text;
}

std::vector<page_furniture_run>& kept(bool header) {
    rtf_writer_state& w = writer();
    return header ? w.first_page_headers : w.first_page_footers;
}

// The texts one above the other in a box across the text area; answers the box's height.
double draw_box(const std::vector<page_furniture_run>& runs, double top, bool measure_only) {
    rtf_writer_state& w = writer();
    const cl_conversion_settings& s = w.page();
    cl_pdf_kit& kit = w.pdf();
    const int k = w.instance;
    const double page_width = w.page_sizes.empty() ? s.page_width : w.page_sizes.front().first;
    const double width = std::max(1.0, page_width - s.left_margin - s.right_margin);
    double height = 0;
    for (const page_furniture_run& run : runs) {
        kit.SelectFont(k, register_truetype_font(kit_font_name(run.face, 0)));
        kit.SetTextSize(k, run.size);
        set_kit_text_colour(run.colour);
        kit.SetTextAlign(k, kit_alignment(run.justification));
        kit.SetTextUnderline(k, 0);
        const double box = kit.GetWrappedTextHeight(k, width, run.text);
        if (!measure_only) kit.DrawTextBox(k, s.left_margin, top + height, width, box, run.text, 0);
        height += box;
    }
    return height;
}

}  // namespace

void read_page_furniture() {
    rtf_writer_state& w = writer();
    const bool header = is_header(token().minor);
    w.at_group_start = false;
    furniture_text group = read_furniture_text();
    if (token().token_class == rtf_class::group) route_rtf_token();  // the group's formatting comes back
    const std::string text = trimmed_lines(std::move(group.text));
    if (text.empty()) return;
    auto& runs = kept(header);
    // Left, right and first-page forms often repeat one text.
    if (std::any_of(runs.begin(), runs.end(), [&](const page_furniture_run& r) { return r.text == text; })) return;
    const rtf_character_state saved = w.char_state;
    w.char_state = group.state;
    runs.push_back({text, current_run_face(), group.state.size, current_run_colour(), group.justification});
    w.char_state = saved;
}

void draw_page_furniture() {
    rtf_writer_state& w = writer();
    auto& headers = kept(true);
    auto& footers = kept(false);
    if ((!headers.empty() || !footers.empty()) && w.pdf().SelectPage(w.instance, 1) != 0) {
        const cl_conversion_settings& s = w.page();
        const double page_height = w.page_sizes.empty() ? s.page_height : w.page_sizes.front().second;
        // The headers end where the text area begins; the footers begin below it and the report's
        // own footer band.
        if (!headers.empty()) draw_box(headers, std::max(0.0, s.top_margin - draw_box(headers, 0, true)), false);
        if (!footers.empty()) {
            const double height = draw_box(footers, 0, true);
            const double below = page_height - s.bottom_margin + (s.has_footer ? s.footer_height : 0);
            draw_box(footers, std::max(0.0, std::min(below, page_height - height)), false);
        }
        w.pdf().SelectPage(w.instance, w.pdf().PageCount(w.instance));
    }
    headers.clear();
    footers.clear();
}

}  // namespace quillpress
