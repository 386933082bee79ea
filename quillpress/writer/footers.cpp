// The footer pass: once the whole report is converted and the page count is known, the footer text is
// drawn on every page in the formatting in force at the report's footer marker, in the band of the
// footer height above the bottom margin. Its first line may hang into the bottom margin as long as it
// stays on the page; what the band cannot hold is cut, and that is said once for the document.
#include <cstdio>

#include "quillpress/writer/report_fonts.h"
#include "quillpress/reader/rtf_destinations.h"
#include "quillpress/rtf_to_pdf.h"
#include "quillpress/text_edit.h"
#include "quillpress/text_numbers.h"
#include "quillpress/writer/writer_state.h"

namespace quillpress {
namespace {

double footer_colour_part(int part) { return part < 1 ? 0 : part / 255.0; }

}  // namespace

void draw_footers(cl_pdf_kit& kit, int instance, cl_conversion_settings& s) {
    if (!s.has_footer) return;
    rtf_writer_state& w = writer();
    if (w.kit != &kit || w.instance != instance) clear_font_cache();  // fonts belong to their document
    w.kit = &kit;
    w.instance = instance;
    const writer_settings_hold settings_held(s);
    const rtf_character_state& state = w.footer_char_state;

    const int total = kit.PageCount(instance);
    const std::string total_text = std::to_string(total);
    bool is_cut = false;
    for (int page = 1; page <= total; ++page) {
        if (kit.SelectPage(instance, page) == 0) continue;
        if (const rtf_font* font = find_rtf_font(state.font_number))
            kit.SelectFont(instance, register_truetype_font(kit_font_name(font->name, state.style)));
        if (const rtf_color* c = find_rtf_color(state.colour_number))
            kit.SetTextColor(instance, footer_colour_part(c->red), footer_colour_part(c->green),
                             footer_colour_part(c->blue));
        kit.SetTextSize(instance, state.size);
        kit.SetTextAlign(instance, kit_alignment(w.footer_justification));
        std::string text = s.footer_text;
        replace_every(text, "%PAGE%", std::to_string(page));
        replace_every(text, "%PAGET%", total_text);
        // Pages keep the size they were made with (an orientation change affects the pages after it).
        double width = s.page_width, height = s.page_height;
        if (!w.page_sizes.empty()) {
            const auto& size = w.page_sizes[std::min<std::size_t>(static_cast<std::size_t>(page), w.page_sizes.size()) - 1];
            width = size.first;
            height = size.second;
        }
        const double top = height - s.bottom_margin, box_width = width - s.left_margin - s.right_margin;
        // A band lower than a line still shows its first line where the line's foot stays on the page.
        const int options = top + kit.GetTextHeight(instance) <= height ? 0 : 1;
        const int drawn = kit.DrawTextBox(instance, s.left_margin, top, box_width, s.footer_height, text, options);
        // Text of no size shows nothing and needs no room.
        if (state.size > 0 && drawn < kit.GetWrappedTextLineCount(instance, box_width, text)) is_cut = true;
    }
    if (is_cut)
        std::fprintf(stderr, "The report's footer is cut: its text is taller than the footer height of %s points\n",
                     shortest_number_text(s.footer_height).c_str());
}

}  // namespace quillpress
