#pragma once
// The value box's rules as plain functions: where its parts go inside its frame, how integers round,
// and how values map to slider positions and back (one linear range, or two around a split).
#include "platform/gfx/win_types.h"
#include "zln/dialog_language/items/dcl_data.h"

namespace zln {

struct value_box_sizes {
    int width = 0;   // the frame in pixels
    int height = 0;
    int spins = 2;
    double height_attribute = 0;  // the item's height keyword; above 1.6 the spins shrink
    int slider_pixels = 0;        // 0: no slider
    int character_pixels = 0;     // the edit text's room when a slider shares the box
    bool use_value_box = true;
    bool slider_on_left = false;
    bool read_only = false;
};

struct value_box_geometry {
    int edit_width = 0;  // 0: no edit part
    RECT edit_rect{};
    RECT spin_rects[4]{};  // spin 1 (the rightmost) first
    int spin_width = 0;
    int slider_width = 0;  // 0 or less: no slider
    RECT slider_rect{};
};

value_box_geometry compute_value_box_geometry(const value_box_sizes& sizes);

// A whole multiple of the rounding's whole part, halves up; a rounding below 1 in magnitude leaves the
// value alone.
int round_value_box_integer(int value, double rounding);

// The slider position showing the value. The double formats "R" and "F" undo the scale by
// slider_bar_max_value that reading applies.
int slider_position_for_value(double value, const cl_dcl_data& attributes, bool double_format);
// The value a slider position shows; on the integer path it is rounded to a whole number.
double slider_value_for_position(int position, const cl_dcl_data& attributes, bool double_format);

}  // namespace zln
