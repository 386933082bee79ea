#pragma once
// The report fonts (title, heading, texts and table of a report) live in five typed globals per font,
// named after the font's number: "tplan_font_<n>_face", "itplan_font_<n>_height",
// "itplan_font_<n>_weight", "ctplan_font_<n>_color" and "itplan_font_<n>_ital". Everything that reads or
// writes a report font goes through these functions.
#include <string>

#include "zln/foundation/globals/global_variable.h"

namespace zln {

struct report_font_values {
    std::string face;
    int height = 0;  // points
    int weight = 0;  // 400 normal
    COLORREF color = 0;
    int italic = 0;  // not 0: italic
};

// Reads the five globals of font n (face, height, weight, colour, italic); a missing one is created
// with its default first.
report_font_values get_report_font_globals(int n);
// Writes the five globals of font n. An empty face is refused with an error and nothing changes.
void set_globals_from_font_params(int n, const std::string& face, int height, int weight, COLORREF color, int italic);
// Reads and discards the five globals of font n, so each exists.
void ensure_report_font_globals(int n);

// Rewrites the report text files of the temporary folder: "tplan_report_intro.rtf" and
// "tplan_report_body.rtf" are deleted, and written again with the introduction and body texts when
// those are RTF (begin with "{\rtf1").
void write_report_text_files();

}  // namespace zln
