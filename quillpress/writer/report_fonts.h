// The fonts the converter draws with: TrueType fonts the kit knows by name, registered once per name
// and document, embedded whole, as the subset of characters the report uses, or not embedded.
//
// A font name is a face with an optional style, in the settings form ("Arial,Bold", "Arial,Italic",
// "Arial,Bold,Italic") or the kit form ("Arial [Bold]", "Arial [Italic]", "Arial [BoldItalic]").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "quillpress/writer/writer_state.h"

namespace quillpress {

// The name of a face (which may already carry a style in either form) with the bold and italic bits
// of style added, in each form.
std::string kit_font_name(std::string_view face, std::uint32_t style = 0);
std::string settings_font_name(std::string_view face, std::uint32_t style = 0);

// The kit's font id for the name, -1 when the kit refused it. A name is registered once per document;
// a refusal is not remembered.
int register_truetype_font(const std::string& name);
// Forgets every registration: a new document has no fonts.
void clear_font_cache();

// Registers the font and selects it in the kit; answers its id.
int select_registered_font(const std::string& name);

// Registers and selects the face with the style, trying again when the kit refuses it, lastly with the
// face alone. Answers the font id, or -1.
int select_font_from_settings(const std::string& face, std::uint32_t style);

// Font, colour, underline, markup fonts, alignment and size of the kit for drawing the run.
void set_html_fonts(const cl_paragraph_chunk& run);

// Kit text alignment of a justification: right 2, centred 1, else 0.
int kit_alignment(std::int32_t justification);

}  // namespace quillpress
