#pragma once
// Internal: fonts through Pango and fontconfig. Faces are mapped to the fonts shipped with the system
// (Liberation and DejaVu), read from their own folders only, so that text measures the same on every
// machine that has those packages.
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/gfx_constants.h"

namespace zln::gfx {

struct realised_font {
    PangoFontDescription* description = nullptr;
    bool underline = false, strike_out = false;
    int height = 0, ascent = 0, descent = 0, internal_leading = 0, external_leading = 0;
    int average_width = 0, max_width = 0, weight = FW_NORMAL;
    int base_unit_x = 0;  // the dialog base unit of this font
    bool italic = false, fixed_pitch = false;
    std::string face;  // the face actually used

    ~realised_font();
};

std::shared_ptr<const realised_font> realise_font(const LOGFONT& lf);
const char* mapped_face(const char* face);

// The one Pango context for measuring and drawing.
PangoContext* pango_context();

// ANSI text (UTF-8, a byte that is not UTF-8 read as Windows-1252) as valid UTF-8 for Pango.
std::string to_utf8(std::string_view text);

// A layout of one line of UTF-8 text in the font; the caller unrefs it.
PangoLayout* make_line_layout(const realised_font& font, const std::string& utf8, int underline_char = -1);
// Width in pixels of one line.
int line_width(PangoLayout* layout);

}  // namespace zln::gfx
