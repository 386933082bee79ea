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

struct cl_resolved_font {
    std::string file;
    int index = 0;             // face index inside a font collection
    bool symbol_text = false;  // stands for Symbol: text is in the Symbol font's own code
};

// Nothing when the face resolves to another family (fontconfig's fallback) or to a font that is not
// TrueType.
std::optional<cl_resolved_font> resolve_truetype_font(const cl_kit_font_request& request);

// Symbol-font codes that Windows-1252 also has (bullet, multiplication sign, ...) moved to their
// Windows-1252 place, for text drawn in the font standing for Symbol.
std::string symbol_text_to_windows_1252(const std::string& text);

}  // namespace quillpress
