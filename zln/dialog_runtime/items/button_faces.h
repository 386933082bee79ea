#pragma once
// The faces of owner-drawn buttons, painted by their owner's draw-item handler from an image: state
// to display colour and edge, the pressed shift, the image fitted to its aspect and an optional text.
// item_state holds the ODS_ bits of the draw-item record; the button may be null (hover 0, enabled 1).
#include <string>

#include "platform/gfx/afx_gdi.h"
#include "zln/dialog_runtime/items/hover_button.h"
#include "zln/foundation/image/fast_image.h"
#include "zln/imaging/ximage.h"

namespace zln {

// The image comes back as it was given.
void draw_cbutton_image(CDC* dc, const RECT& rect, CHoverButton* button, UINT item_state, cl_ximage& image,
                        bool flat, int unused, bool no_fit, const std::string& text, const std::string& alignment);
// An icon without text: the same face, the image at its own size in the middle when it fits inside the
// edge, else fitted to it; with a largest side, never drawn larger than that (a row of icons of one size).
void draw_cbutton_icon(CDC* dc, const RECT& rect, CHoverButton* button, UINT item_state, cl_ximage& image, bool flat,
                       int largest_side = 0);
// The plain flat face (enabled, neither pressed nor hovered) leaves the image's light grey turned into
// the button face; a greyed disabled image gets its pixels back.
void draw_button_with_fast_image(CDC* dc, const RECT& rect, CHoverButton* button, UINT item_state,
                                 cl_fast_image& image, bool flat, bool no_fit, bool grey_when_disabled,
                                 const std::string& text, const std::string& alignment);
// 0x96D2F8 when the flag is set, else the system's button face.
COLORREF get_dialog_face_color(bool flag);
// HDR files are not read here: loads nothing and answers false.
bool load_hdr_image(const std::string& file_name, cl_ximage& image);

}  // namespace zln
