// Finds the TrueType file of a kit font name ("Face", "Face [Bold]", "Face [Italic]",
// "Face [BoldItalic]") through fontconfig. The Windows faces the reports name stand for installed
// families: the metric-compatible Liberation fonts for Arial, Times New Roman and Courier New (and the
// Windows aliases Helvetica, Times, Courier), Carlito for Calibri and Caladea for Cambria, DejaVu Sans
// for Symbol.
#pragma once

#include <optional>
#include <string>

namespace quillpress {

struct cl_kit_font_request {
    std::string face;
    bool bold = false;
    bool italic = false;
};

cl_kit_font_request parse_kit_font_name(const std::string& font_name);

// The name a PDF gives a TrueType face it does not embed: the face as the report names it, blanks
// removed, with ",Bold", ",Italic" or ",BoldItalic" ("TimesNewRoman,Bold"), so that a reader picks its own
// face of that name and style. At most the longest name a PDF holds; empty for an empty face.
std::string not_embedded_font_name(const cl_kit_font_request& request);

struct cl_resolved_font {
    std::string file;
    int index = 0;             // face index inside a font collection
    bool symbol_text = false;  // stands for Symbol: text is in the Symbol font's own code
};

// Nothing when the face resolves to another family (fontconfig's fallback) or to a font that is not
// TrueType.
std::optional<cl_resolved_font> resolve_truetype_font(const cl_kit_font_request& request);

// Symbol-font codes (arriving as the characters of the same code) that Unicode also has (bullet,
// multiplication sign, ...) moved to their Unicode place, for text drawn in the font standing for Symbol.
char32_t symbol_code_to_unicode(char32_t c);

// The families that draw a character the run's face lacks, in the order they are tried: DejaVu Sans for
// Latin, Greek and Cyrillic, WenQuanYi Micro Hei for Chinese, Japanese and Korean (Hangul included).
inline constexpr const char* fallback_families[] = {"DejaVu Sans", "WenQuanYi Micro Hei"};

}  // namespace quillpress
