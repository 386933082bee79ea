// The libharu kit: fonts, text state, text and wrapped text.
#include <algorithm>
#include <cmath>

#include "quillpress/pdf_kit/cell_markup.h"
#include "quillpress/pdf_kit/hpdf_kit_class.h"

namespace quillpress {
namespace {

std::string joined(const std::vector<std::string_view>& lines, std::string_view separator) {
    std::size_t size = 0;
    // One separator is counted for each line although none follows the last, so slightly too much
    // is reserved. For "ab" and "c" with a separator of one character, 5 are reserved and 4 used.
    for (std::string_view line : lines) size += line.size() + separator.size();
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += separator;
        out += lines[i];
    }
    return out;
}

// The left end of a text of the given width aligned within [left, left + width_of_box].
double aligned_left(int alignment, double left, double box_width, double text_width) {
    // In a box from 10 with width 100, a text 40 wide starts at 40 when centred and at 70 when set
    // right. A text wider than the box would start left of it, so DrawTextBox handles that case
    // itself.
    if (alignment == 1) return left + (box_width - text_width) / 2;
    if (alignment == 2) return left + box_width - text_width;
    return left;
}

}  // namespace

int cl_hpdf_kit::AddTrueTypeFont(int instance, const std::string& font_name, int embed) {
    // The null pointer means that no subset text is given; the subsetted variant below passes its
    // text by address and fixes embed at 1.
    return run(instance, "AddTrueTypeFont",
               [&](cl_hpdf_document& d) { return d.add_font(font_name, embed, nullptr); });
}

int cl_hpdf_kit::AddTrueTypeSubsettedFont(int instance, const std::string& font_name, const std::string& subset,
                                          int options) {
    return run(instance, "AddTrueTypeSubsettedFont",
               [&](cl_hpdf_document& d) { return d.add_font(font_name, 1, &subset); });
}

int cl_hpdf_kit::SelectFont(int instance, int font_id) {
    return run(instance, "SelectFont", [&](cl_hpdf_document& d) {
        // An unknown id leaves the earlier font selected, unlike SelectImage, which clears the
        // selection.
        if (!d.has_font(font_id)) return 0;
        d.font_id = font_id;
        return 1;
    });
}

// One family of markup fonts serves the cells: the callers name it "Default".
int cl_hpdf_kit::set_html_font(int instance, const char* operation, int style, int font_id) {
    return run(instance, operation, [&](cl_hpdf_document& d) {
        // The id is stored even when no such font exists, and the result reports it.
        // SetTableCellContent checks the id again and treats an unknown one as not set, so passing
        // 0 clears a style. The style is used as an index unchecked, so callers must pass one of
        // the four cell constants.
        d.html_fonts[static_cast<std::size_t>(style)] = font_id;
        return d.has_font(font_id) ? 1 : 0;
    });
}

int cl_hpdf_kit::SetHTMLNormalFont(int instance, const std::string& family, int font_id) {
    return set_html_font(instance, "SetHTMLNormalFont", cell_plain, font_id);
}

int cl_hpdf_kit::SetHTMLBoldFont(int instance, const std::string& family, int font_id) {
    return set_html_font(instance, "SetHTMLBoldFont", cell_bold, font_id);
}

int cl_hpdf_kit::SetHTMLItalicFont(int instance, const std::string& family, int font_id) {
    return set_html_font(instance, "SetHTMLItalicFont", cell_italic, font_id);
}

int cl_hpdf_kit::SetHTMLBoldItalicFont(int instance, const std::string& family, int font_id) {
    return set_html_font(instance, "SetHTMLBoldItalicFont", cell_bold_italic, font_id);
}

int cl_hpdf_kit::SetTextSize(int instance, double size) {
    return run(instance, "SetTextSize", [&](cl_hpdf_document& d) {
        if (!(size >= 0)) return 0;
        // Size zero is accepted, but draw_text_lines then writes nothing and DrawTextBox finds no
        // line height and returns 0.
        d.text_size = std::min(size, static_cast<double>(HPDF_MAX_FONTSIZE));
        return 1;
    });
}

int cl_hpdf_kit::SetTextColor(int instance, double red, double green, double blue) {
    return run(instance, "SetTextColor", [&](cl_hpdf_document& d) {
        d.text_colour = {colour_part(red), colour_part(green), colour_part(blue)};
        return 1;
    });
}

int cl_hpdf_kit::SetTextAlign(int instance, int alignment) {
    return run(instance, "SetTextAlign", [&](cl_hpdf_document& d) {
        // 0 is left, 1 centre and 2 right, as aligned_left reads them; a refused value leaves the
        // earlier alignment in force.
        if (alignment < 0 || alignment > 2) return 0;
        d.text_align = alignment;
        return 1;
    });
}

int cl_hpdf_kit::SetTextUnderline(int instance, int underline) {
    return run(instance, "SetTextUnderline", [&](cl_hpdf_document& d) {
        d.underline = underline != 0;
        return 1;
    });
}

int cl_hpdf_kit::DrawText(int instance, double x, double y, const std::string& text) {
    return run(instance, "DrawText", [&](cl_hpdf_document& d) {
        // The alignment puts the text's left end, centre or right end on x.
        const double left = d.text_align == 0 ? x : aligned_left(d.text_align, x, 0, d.text_width(d.font_id, d.text_size, text));
        // Here y is the baseline of the text, whereas in DrawTextBox it is the top of the box.
        d.draw_text_line(d.font_id, d.text_size, d.text_colour, d.underline, left, d.pdf_y(y), text);
        return 1;
    });
}

int cl_hpdf_kit::DrawTextBox(int instance, double x, double y, double width, double height, const std::string& text,
                             int options) {
    return run(instance, "DrawTextBox", [&](cl_hpdf_document& d) {
        const auto& lines = d.wrapped_lines(width, text);
        const double line_height = d.line_height(d.font_id, d.text_size);
        // Without a positive line height the division below would have no meaning.
        if (lines.empty() || !(line_height > 0)) return 0;
        // The small addition makes up for rounding in the division: 0.3 / 0.1 comes out just under
        // 3 and would lose a line that fits. A box lower than one line, or a NaN height, gives 0.
        int fit = height >= line_height ? static_cast<int>(std::floor(height / line_height + 1e-9)) : 0;
        // With options 0 a box too low for any line still shows the first one; with other values
        // it may show none.
        if (options == 0) fit = std::max(fit, 1);
        // The count drawn is also the result, so a caller can compare it with
        // GetWrappedTextLineCount to see whether text was left over.
        const int drawn = std::min(fit, static_cast<int>(lines.size()));
        const double top = d.top_down(y);
        const double ascent = d.ascent(d.font_id, d.text_size);
        const double page_height = d.page_height();
        std::vector<cl_hpdf_document::text_line> shown;
        shown.reserve(static_cast<std::size_t>(drawn));
        for (int i = 0; i < drawn; ++i) {
            const std::string_view line = lines[static_cast<std::size_t>(i)];
            // A line wider than the box (a character alone) starts at its left edge, whatever the
            // alignment: it reaches past the right side only, where the caller looks for it.
            const double line_width = d.text_width(d.font_id, d.text_size, line);
            const double left = line_width > width ? x : aligned_left(d.text_align, x, width, line_width);
            // The first baseline lies one ascent below the box top and each further one a line
            // height lower. With page height 800, top 100, ascent 9 and line height 12, the first
            // two baselines are 691 and 679.
            shown.push_back({left, page_height - (top + ascent + i * line_height), line});
        }
        // The lines go over together so that they share one text object and the font and colour
        // are written once, not for each line.
        d.draw_text_lines(d.font_id, d.text_size, d.text_colour, d.underline, shown);
        return drawn;
    });
}

double cl_hpdf_kit::GetTextWidth(int instance, const std::string& text) {
    return run(instance, "GetTextWidth", [&](cl_hpdf_document& d) { return d.text_width(d.font_id, d.text_size, text); });
}

double cl_hpdf_kit::GetTextHeight(int instance) {
    return run(instance, "GetTextHeight", [&](cl_hpdf_document& d) { return d.line_height(d.font_id, d.text_size); });
}

double cl_hpdf_kit::GetTextAscent(int instance) {
    return run(instance, "GetTextAscent", [&](cl_hpdf_document& d) { return d.ascent(d.font_id, d.text_size); });
}

std::string cl_hpdf_kit::GetWrappedText(int instance, double width, const std::string& separator,
                                        const std::string& text) {
    return run(instance, "GetWrappedText",
               [&](cl_hpdf_document& d) { return joined(d.wrapped_lines(width, text), separator); });
}

double cl_hpdf_kit::GetWrappedTextHeight(int instance, double width, const std::string& text) {
    return run(instance, "GetWrappedTextHeight", [&](cl_hpdf_document& d) {
        // This uses the same line height as DrawTextBox, so a box of this height and the same
        // width holds the whole text, provided that font and size are unchanged in between.
        return static_cast<double>(d.wrapped_lines(width, text).size()) * d.line_height(d.font_id, d.text_size);
    });
}

int cl_hpdf_kit::GetWrappedTextLineCount(int instance, double width, const std::string& text) {
    return run(instance, "GetWrappedTextLineCount",
               [&](cl_hpdf_document& d) { return static_cast<int>(d.wrapped_lines(width, text).size()); });
}

double cl_hpdf_kit::GetWrappedTextWidth(int instance, double width, const std::string& text) {
    return run(instance, "GetWrappedTextWidth",
               [&](cl_hpdf_document& d) { return d.widest_wrapped_line(width, text); });
}

cl_wrapped_line cl_hpdf_kit::GetFirstWrappedLine(int instance, double width, const std::string& text,
                                                 std::size_t from) {
    return run(instance, "GetFirstWrappedLine", [&](cl_hpdf_document& d) {
        // The wrapping gets its widths from the function passed in, which measures with the font
        // and size selected now. A caller that fetches a text line by line must therefore keep
        // both unchanged, or the lines will not match those of the other wrapped text calls.
        return first_wrapped_line(text, from, width,
                                  [&d](std::string_view s) { return d.text_width(d.font_id, d.text_size, s); });
    });
}

}  // namespace quillpress
