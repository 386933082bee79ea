#pragma once
// The colour rules of colour swatches, shared by their painting and by tests.
#include "platform/gfx/win_types.h"

namespace zln {

// The name of one of the eighteen named colours (low 24 bits compared), or null.
const char* get_colour_name(COLORREF colour);
// Black or white for text on the colour, by the swatch's channel rule; the button-text colour when
// the rule picks neither.
COLORREF get_swatch_text_colour(COLORREF colour, COLORREF button_text);

}  // namespace zln
