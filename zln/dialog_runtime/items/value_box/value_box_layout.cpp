// The value box's creation: the frame, the layout of its edit part, spin buttons and slider, and the
// default increments of its spin buttons.
#include <cmath>

#include "platform/win/core/window_queries.h"
#include "zln/dialog_language/items/dialog_control_kinds.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/items/value_box/value_box_rules.h"
#include "zln/foundation/text/length_unit.h"

namespace zln {
namespace {

// Builds the value box as a frame window with child controls and decides where each child goes.
// Creation maps the item's rectangle to pixels, makes the frame, fills in missing increments, then
// passes the sizes to a layout function that touches no window. The rectangles it returns place
// the edit part, up to four spin buttons and the slider. Increments come from constant tables
// picked by increment type, spin count and format letter, with metric and imperial lists. The edit
// width and rectangle stay in the item because painting the border needs them later.
constexpr DWORD edit_style = 0x50010002;  // child, visible, tab stop, right-aligned
constexpr DWORD spin_style = 0x5001012B;  // child, visible, tab stop, hot-tracking, arrow keys, buddy-integer, wrap
constexpr DWORD slider_style = 0x50010010;  // child, visible, tab stop, no tick marks
constexpr int spin_range = 3000000;

// Goes through the dialog because the pixel size of a dialog unit depends on the dialog's font.
int pixel_width(cl_dynamic_dialog* dialog, int dialog_units) {
    RECT r{0, 0, dialog_units, 0};
    dialog->MapDialogRect(&r);
    return r.right - r.left;
}

// Increments in a row of the table; lengths are given already converted to inches.
struct increment_row {
    // First spin's step first; a shorter list in the tables leaves the remaining steps at 0.
    double values[4];
};

constexpr double mm(double v) { return v / 25.4; }
constexpr double ft(double v) { return v * 12; }

// The enumerators serve as column indexes into the tables, so their order must stay that of the
// columns.
enum class increment_column { money_or_fixed, length, integer, small_length, other };

// Only the first letter of the format counts, and an empty format falls into the last column.
increment_column column_of(const std::string& format) {
    char c = format.empty() ? '\0' : format[0];
    if (c == 'C' || c == 'F' || c == 'f') return increment_column::money_or_fixed;
    if (c == 'D' || c == 'd') return increment_column::length;
    if (c == 'I' || c == 'i') return increment_column::integer;
    if (c == 'P') return increment_column::small_length;
    return increment_column::other;
}

// One cell of the table: the metric list and the imperial one (the same where the unit does not matter).
struct increment_cell {
    increment_row metric;
    increment_row imperial;
};

// For cells whose steps are plain numbers, so that both unit systems read the same list.
constexpr increment_cell same(increment_row row) { return {row, row}; }

// Rows by type (B, S, other) and spin-count bucket (1-2, 3, 4 for B and S; 1-2, 3-4 for other);
// columns C/F, D, I, P, other.
const increment_cell big_table[3][5] = {
    {same({0.1, 1}), {{mm(100), mm(1000)}, {ft(1), ft(10)}}, same({10, 100}), {{mm(10), mm(100)}, {1, 12}},
     same({10, 100})},
    {same({0.1, 1, 10}), {{mm(10), mm(100), mm(1000)}, {1, ft(1), ft(10)}}, same({10, 100, 1000}),
     {{mm(10), mm(100), mm(1000)}, {1, 12, 120}}, same({0.1, 1, 10})},
    {same({0.01, 0.1, 1, 10}), {{mm(1), mm(10), mm(100), mm(1000)}, {0.1, 1, ft(1), ft(10)}}, same({1, 10, 100, 1000}),
     {{mm(1), mm(10), mm(100), mm(1000)}, {1, 12, 120, 0}}, same({0.01, 0.1, 1, 10})},
};
const increment_cell small_table[3][5] = {
    {same({0.01, 0.1}), {{mm(1), mm(10)}, {0.1, 1}}, same({1, 10}), {{mm(0.1), mm(1)}, {0.01, 0.1}}, same({0.1, 1})},
    {same({0.001, 0.01, 0.1}), {{mm(0.1), mm(1), mm(10)}, {0.01, 0.1, 1}}, same({1, 10, 100}),
     {{mm(0.1), mm(1), mm(10)}, {0.01, 0.1, 1}}, same({0.01, 0.1, 1})},
    {same({0.0001, 0.001, 0.01, 0.1}), {{mm(0.01), mm(0.1), mm(1), mm(10)}, {0.001, 0.01, 0.1, 1}},
     same({1, 10, 100, 1000}), {{mm(0.1), mm(1), mm(100), 0}, {0.001, 0.01, 0.1, 1}}, same({0.001, 0.01, 0.1, 1})},
};
// Only two rows here: three spins share the row of four and leave its last step without a button.
const increment_cell other_table[2][5] = {
    {same({0.01, 1}), {{mm(10), mm(100)}, {1, ft(1)}}, same({1, 10}), {{mm(1), mm(10)}, {0.1, 1}}, same({1, 10})},
    {same({0.001, 0.01, 0.1, 1}), {{mm(0.1), mm(1), mm(10), mm(100)}, {0.01, 0.1, 1, ft(1)}}, same({1, 10, 1000, 0}),
     {{mm(1), mm(10), mm(100), mm(1000)}, {0.01, 0.1, 1, 12}}, same({0.01, 0.1, 1, 10})},
};
const increment_cell quarter_table[2] = {
    {{mm(1), mm(10)}, {0.25, 1}},
    {{mm(0.1), mm(1), mm(10)}, {0.125, 0.25, 1}},
};

// Picks the table by type and the row by spin count. Counts below 3 use the first row and counts
// above 4 the last, so the index stays inside the table. For example, type B with 2 spins and a D
// format gives 100 mm and 1000 mm, or 12 and 120 inches.
const increment_cell& find_increment_cell(char type, int spins, increment_column column) {
    const int bucket = spins < 3 ? 0 : spins == 3 ? 1 : 2;
    const int col = static_cast<int>(column);
    switch (type) {
    case 'B': case 'b': return big_table[bucket][col];
    case 'S': case 's': return small_table[bucket][col];
    // This type ignores the format's column: its steps are lengths whatever the format is.
    case 'Q': case 'q': return quarter_table[spins < 3 ? 0 : 1];
    default: return other_table[spins < 3 ? 0 : 1][col];
    }
}

}  // namespace

// Works in pixels relative to the frame's client area. The edit width covers the text and its
// spins together; an edit or slider width of 0 tells the caller to leave that part out.
value_box_geometry compute_value_box_geometry(const value_box_sizes& s) {
    value_box_geometry g;
    const int W = s.width, H = s.height, n = s.spins;
    // Six tenths of the height, rounded up: a height of 21 gives (126 + 9) / 10 = 13.
    int l = (6 * H + 9) / 10;
    int h = H - 4;
    // A tall box keeps spins of about the size they have at 1.6. With a height of 42 and an
    // attribute of 3.2, the factor is 0.5, so the spins come out 13 wide and 17 high, as in a box
    // 21 high.
    if (s.height_attribute > 1.6) {
        double f = 1.6 / s.height_attribute;
        l = static_cast<int>(std::trunc((6 * H + 9) * f / 10));
        h = static_cast<int>(std::trunc(H * f - 4));
    }
    g.spin_width = l;
    if (s.slider_pixels > 0) {
        g.slider_width = s.slider_pixels;
        if (s.use_value_box) {
            // With a width of 200, two spins of 13 and 40 pixels for the text, the edit width is
            // 66 and the slider width 104.
            g.edit_width = n * l + s.character_pixels;
            g.slider_width = W - g.edit_width - n * l - 4;
        }
    } else {
        g.edit_width = W;
    }
    const int E = g.edit_width;
    if (E > 0) {
        if (s.read_only) {
            g.edit_rect = {2, 2, E - 2, H - 2};
        } else {
            // The text stops where the leftmost spin begins. In the example above it ends at 38,
            // spin 2 covers 38 to 51 and spin 1 covers 51 to 64. All four rectangles are filled
            // in; the caller uses only as many as there are spins.
            g.edit_rect = {2, 2, E - n * l - 2, H - 2};
            for (int k = 1; k <= 4; ++k) g.spin_rects[k - 1] = {E - k * l - 2, 2, E - (k - 1) * l - 2, h + 2};
        }
    }
    const int S = g.slider_width;
    if (S > 0) {
        // Without an edit area the slider spans the whole box.
        g.slider_rect = E > 0 ? RECT{g.edit_rect.right + n * l + 2, 0, W - 2, H} : RECT{2, 0, W - 2, H};
        // Replaces the rectangles set above: the slider moves to the left edge and the spins are
        // now counted back from the right edge of the whole box.
        if (s.slider_on_left) {
            g.slider_rect = {2, 0, S - 2, H};
            g.edit_rect = {S, 2, W - n * l - 2, H - 2};
            for (int k = 1; k <= 4; ++k) g.spin_rects[k - 1] = {W - k * l - 2, 2, W - (k - 1) * l - 2, h + 2};
        }
    }
    return g;
}

// An increment of 0 means none was given, and then all four steps are replaced from the table, not
// just the first. Any other first increment keeps all four as they are.
void cl_value_box::set_default_increments() {
    cl_dcl_data& a = attributes;
    if (a.increment == 0) {
        const char type = a.increment_type.empty() ? '\0' : a.increment_type[0];
        const increment_cell& cell = find_increment_cell(type, a.sliders, column_of(a.format));
        const increment_row& row = is_metric_length_unit(get_length_unit()) ? cell.metric : cell.imperial;
        a.increment = row.values[0];
        a.increment2 = row.values[1];
        a.increment3 = row.values[2];
        a.increment4 = row.values[3];
    }
    // Shown values are rounded to multiples of the rounding, so a smaller first step could vanish:
    // with a rounding of 1, 5.25 is shown as 5 again.
    if (a.rounding > a.increment) a.increment = a.rounding;
}

BOOL cl_value_box::create_item_control(cl_dynamic_dialog* dialog) { return create_value_box(dialog); }

// The frame must exist before the children, which are made as its child windows. A failed frame or
// edit part ends the work with FALSE.
BOOL cl_value_box::create_value_box(cl_dynamic_dialog* parent_dialog) {
    cl_dcl_data& a = attributes;
    // MapDialogRect converts in place, so a copy is mapped and the item keeps its rectangle in
    // dialog units.
    RECT frame = rect;
    parent_dialog->MapDialogRect(&frame);
    DWORD ex_style = kind_row ? kind_row->ex_style : 0;
    BOOL made = CreateEx(ex_style, window_class_name.c_str(), caption.c_str(), window_style, frame, parent_dialog,
                         static_cast<UINT>(control_id));
    if (!made) return FALSE;
    // Must run before the steps are copied into the spins, or a box without increments would hand
    // them zeros.
    set_default_increments();
    const double increments[4] = {a.increment, a.increment2, a.increment3, a.increment4};
    for (int k = 0; k < 4; ++k) spins[k].increment = increments[k];

    value_box_sizes sizes;
    sizes.width = frame.right - frame.left;
    sizes.height = frame.bottom - frame.top;
    // The attribute called sliders holds the number of spin buttons.
    sizes.spins = a.sliders;
    sizes.height_attribute = a.height;
    if (a.slider_bar_width > 0)
        sizes.slider_pixels = pixel_width(parent_dialog, static_cast<int>(std::trunc(a.slider_bar_width * 4 + 2)));
    // Four horizontal dialog units make an average character of the dialog font, so 10 characters
    // ask for 42 units.
    sizes.character_pixels = pixel_width(parent_dialog, static_cast<int>(std::trunc(a.characters * 4 + 2)));
    sizes.use_value_box = a.use_value_box != 0;
    sizes.slider_on_left = a.slider_on_left != 0;
    sizes.read_only = a.read_only != 0;
    value_box_geometry g = compute_value_box_geometry(sizes);
    // draw_item starts its border two pixels left of this rectangle and makes it edit_width wide,
    // so changes to the insets must be matched there.
    edit_width = g.edit_width;
    edit_rect = g.edit_rect;
    slider_width = g.slider_width;

    if (edit_width > 0) {
        DWORD style = a.read_only ? edit_style | ES_READONLY : edit_style;
        made = edit.CreateEx(0, "EDIT", "", style, edit_rect, this, static_cast<UINT>(control_id + 1));
        if (!made) return FALSE;
        if (parent_dialog->dialog_font)
            edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(parent_dialog->dialog_font->m_hObject), FALSE);
        const int n = a.sliders;
        // A read-only box gets no spins, and neither does a count outside 1 to 4, the size of the
        // rectangle array.
        if (!a.read_only && n >= 1 && n <= 4) {
            for (int k = n; k >= 1; --k) {
                cl_value_box_updown& spin = spins[k - 1];
                const RECT& r = g.spin_rects[k - 1];
                if (!spin.CreateEx(0, UPDOWN_CLASS, nullptr, spin_style, r, this, static_cast<UINT>(control_id + 6 - k)))
                    continue;
                spin.SetRange32(-spin_range, spin_range);
                spin.SetPos32(0);
                RECT now;
                spin.GetWindowRect(&now);
                ScreenToClient(&now);
                // MoveWindow wants coordinates of the box, hence the conversion from screen
                // coordinates. Position and height stay as the control has them; only the width is
                // set to the computed one.
                spin.MoveWindow(now.left, now.top, r.right - r.left, now.bottom - now.top, FALSE);
            }
        }
    }
    if (slider_width > 0) {
        DWORD style = slider_style;
        if (a.tics >= 2) style |= TBS_AUTOTICKS;
        if (a.slider_bar_split_pos == 0) style |= TBS_TOOLTIPS;
        made = slider.CreateEx(0, TRACKBAR_CLASS, nullptr, style, g.slider_rect, this, static_cast<UINT>(control_id + 5));
        if (made) {
            // An empty range would leave the slider nowhere to move. The 0 to 100 is written back
            // to the attributes, so position conversions that read them use the same range.
            if (a.min_value == a.max_value) {
                a.min_value = 0;
                a.max_value = 100;
            }
            slider.SetRange(static_cast<int>(std::trunc(a.min_value)), static_cast<int>(std::trunc(a.max_value)), FALSE);
            if (a.tics >= 2)
                slider.SetTicFreq(static_cast<int>(std::trunc((a.max_value - a.min_value + a.tics / 2) / a.tics)));
        }
    }
    // FALSE here means the slider failed, with the frame and edit part already made; a spin that
    // failed does not change the result.
    return made;
}

}  // namespace zln
