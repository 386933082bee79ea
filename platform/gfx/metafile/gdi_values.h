#pragma once
// The values that metafile records carry for the drawing state (mapping modes, pen, brush and hatch
// styles, text alignment and options, mix modes, stock objects), with the platform's numbers, as the
// public descriptions of the metafile formats give them.
#include <cstdint>

namespace zln::gfx::metafile {

namespace map_mode {
constexpr int text = 1, lo_metric = 2, hi_metric = 3, lo_english = 4, hi_english = 5, twips = 6, isotropic = 7,
              anisotropic = 8;
}

namespace pen_style {
constexpr std::uint32_t solid = 0, dash = 1, dot = 2, dash_dot = 3, dash_dot_dot = 4, null = 5, inside_frame = 6,
                        user_style = 7, alternate = 8, style_mask = 0xF;
constexpr std::uint32_t end_cap_round = 0, end_cap_square = 0x100, end_cap_flat = 0x200, end_cap_mask = 0xF00;
constexpr std::uint32_t join_round = 0, join_bevel = 0x1000, join_miter = 0x2000, join_mask = 0xF000;
constexpr std::uint32_t geometric = 0x10000;
}  // namespace pen_style

namespace brush_style {
constexpr std::uint32_t solid = 0, null = 1, hatched = 2, pattern = 3, dib_pattern = 5, dib_pattern_pt = 6;
}

namespace hatch_style {
constexpr std::uint32_t horizontal = 0, vertical = 1, forward_diagonal = 2, backward_diagonal = 3, cross = 4,
                        diagonal_cross = 5;
}

namespace text_align {
constexpr unsigned update_cp = 1, left = 0, right = 2, centre = 6, horizontal_mask = 6, top = 0, bottom = 8,
                   baseline = 24, vertical_mask = 24, rtl_reading = 0x100;
}

namespace text_option {
constexpr unsigned opaque = 2, clipped = 4, glyph_index = 0x10, rtl_reading = 0x80, no_rect = 0x100, small_chars = 0x200,
                   ignore_language = 0x1000, pdy = 0x2000;
}

// The layout bits: right to left, and bitmaps kept as they are under it.
namespace layout {
constexpr std::uint32_t rtl = 1, bitmap_orientation_preserved = 8;
}

// Flood fill modes.
constexpr std::uint32_t flood_fill_border = 0, flood_fill_surface = 1;

constexpr int transparent_background = 1, opaque_background = 2;
constexpr int alternate_fill = 1, winding_fill = 2;
constexpr int r2_copy_pen = 13, r2_nop = 11, r2_not = 6;
constexpr int arc_counter_clockwise = 1, arc_clockwise = 2;

// Combining a new clip region with the current one.
namespace region_mode {
constexpr int and_ = 1, or_ = 2, xor_ = 3, diff = 4, copy = 5;
}

// The three-operand raster operations the common producers write (the whole 32-bit codes).
namespace rop {
constexpr std::uint32_t src_copy = 0x00CC0020, pat_copy = 0x00F00021, blackness = 0x00000042,
                        whiteness = 0x00FF0062;
}

constexpr std::uint32_t dib_rgb_colours = 0, dib_palette_colours = 1;

// Stock objects: an index with the top bit set in an enhanced metafile's object selection.
namespace stock {
constexpr std::uint32_t flag = 0x80000000;
constexpr std::uint32_t white_brush = 0, light_gray_brush = 1, gray_brush = 2, dark_gray_brush = 3, black_brush = 4,
                        null_brush = 5, white_pen = 6, black_pen = 7, null_pen = 8, oem_fixed_font = 10,
                        ansi_fixed_font = 11, ansi_var_font = 12, system_font = 13, device_default_font = 14,
                        default_palette = 15, system_fixed_font = 16, default_gui_font = 17, dc_brush = 18,
                        dc_pen = 19;
}  // namespace stock

// COLORREF: 0x00BBGGRR.
using colour_ref = std::uint32_t;
constexpr colour_ref rgb(unsigned r, unsigned g, unsigned b) { return r | g << 8 | b << 16; }

}  // namespace zln::gfx::metafile
