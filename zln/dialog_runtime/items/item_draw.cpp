// The owner drawing of plain dialog items: colour swatches with their named colours, text buttons and
// owner-drawn push buttons, framed by state.
#include <iterator>

#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/item_draw.h"
#include "zln/dialog_runtime/items/owner_draw_functions.h"

namespace zln {
namespace {

// Paints one item from the DRAWITEMSTRUCT it is given: frame first, then background, text and
// focus rectangle, each over the one before. Colour boxes and colour buttons are filled with
// item_color and labelled with the colour's name, in a text colour worked out from the channels;
// other types show their caption on the button face. The state bits choose the frame, the disabled
// look and the focus mark.
constexpr int color_box = 2, color_button = 23, text_button = 33;

struct named_colour {
    const char* name;
    COLORREF value;
};

const named_colour named_colours[] = {
    {"Black", RGB(0, 0, 0)},          {"Maroon", RGB(128, 0, 0)},
    {"Red", RGB(255, 0, 0)},          {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},      {"Lime", RGB(0, 255, 0)},
    {"Yellow", RGB(255, 255, 0)},     {"Navy Blue", RGB(0, 0, 128)},
    {"Purple", RGB(128, 0, 128)},     {"Teal", RGB(0, 128, 128)},
    {"Gray", RGB(128, 128, 128)},     {"Incandescent", RGB(255, 214, 170)},
    {"Flourescent - warm", RGB(255, 244, 229)}, {"Flourescent - standard", RGB(244, 255, 250)},
    {"Blue", RGB(0, 0, 255)},         {"Fuscia", RGB(255, 0, 255)},
    {"Aqua Blue", RGB(0, 255, 255)},  {"White", RGB(255, 255, 255)},
};

}  // namespace

const char* get_colour_name(COLORREF colour) {
    // The high byte is masked off, so 0x020000FF still matches Red. A colour that differs by a
    // single step in one channel has no name, and draw_item then shows the caption.
    for (const auto& entry : named_colours)
        if (entry.value == (colour & 0xFFFFFF)) return entry.name;
    return nullptr;
}

COLORREF get_swatch_text_colour(COLORREF colour, COLORREF button_text) {
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    COLORREF text = button_text;
    // The tests run in order and a later one overrides an earlier one. Purple (128, 0, 128) has
    // two channels at 128 and gets black here, but the next test turns it white; Lime (0, 255, 0)
    // gets white there and black again from its strong green.
    if ((r >= 128) + (g >= 128) + (b >= 128) >= 2) text = RGB(0, 0, 0);
    if ((r < 128 && (g < 128 || b < 128)) || (g < 128 && b <= 128)) text = RGB(255, 255, 255);
    if (g > 128) text = RGB(0, 0, 0);
    return text;
}

void cl_dialog_item::draw_item(cl_dynamic_dialog*, DRAWITEMSTRUCT* draw, int) {
    if (!draw || !draw->hDC) return;
    CDC* dc = CDC::FromHandle(draw->hDC);
    RECT rect = draw->rcItem;
    // Taken before a frameless box is narrowed, so the focus rectangle lies three pixels inside
    // the item's full area.
    RECT focus = rect;
    ::InflateRect(&focus, -3, -3);
    const UINT state = draw->itemState;
    const bool disabled = (state & ODS_DISABLED) != 0;
    const bool swatch = control_type == color_box || control_type == color_button;
    const bool frameless_box = control_type == color_box && attributes.noframe;
    COLORREF text_colour = ::GetSysColor(COLOR_BTNTEXT);
    if (frameless_box) {
        rect.top += 3;
        rect.bottom -= 3;
    } else if (control_type != text_button) {
        // Pressed wins over default or focused, which wins over the normal frame.
        int style = (state & ODS_SELECTED) ? 1 : (state & (ODS_DEFAULT | ODS_FOCUS)) ? 6 : 2;
        draw_3d_frame(dc, rect, style);
    }
    std::string text;
    if (swatch) {
        text_colour = get_swatch_text_colour(item_color, text_colour);
        fill_colour_swatch(dc, rect, item_color);
        // An item with noframe set shows the bare colour, without a name or caption.
        if (!attributes.noframe) {
            const char* name = get_colour_name(item_color);
            text = name ? name : caption;
        }
    } else {
        dc->FillSolidRect(&rect, ::GetSysColor(disabled ? COLOR_BTNSHADOW : COLOR_BTNFACE));
        text = caption;
    }
    if (!text.empty()) {
        if (disabled) {
            // The disabled look is a white copy one pixel down and right with the grey text over
            // it; drawn the other way round, the white would cover the grey.
            RECT shadow = rect;
            ::OffsetRect(&shadow, 1, 1);
            draw_centred_text(dc, shadow, text, RGB(255, 255, 255));
            draw_centred_text(dc, rect, text, RGB(128, 128, 128));
        } else {
            draw_centred_text(dc, rect, text, text_colour);
        }
    }
    // Drawn last, since the fills above would paint over it.
    if (state & ODS_FOCUS) dc->DrawFocusRect(&focus);
}

}  // namespace zln
