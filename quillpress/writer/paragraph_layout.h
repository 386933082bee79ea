// Laying out and drawing the runs of a paragraph: a paragraph of one run in a wrapped text box carried
// over to new pages as far as it needs; paragraphs of several runs or with tabs, and every paragraph
// of an embedded RTF file, line by line with the runs of a line side by side. Also the start of every
// new page.
#pragma once

#include <cstddef>

#include "quillpress/conversion_settings.h"
#include "quillpress/pdf_kit/pdf_kit.h"

namespace quillpress {

// A paragraph of the report moves the next one down by this many times its height, however its runs
// are laid out.
constexpr double paragraph_line_advance = 1.15;

// Draws the runs of the paragraph, then empties them and restores the font in force before bullet text.
void draw_paragraph();

// One text run in a box at the paragraph's position, the next run's position below it.
void draw_boxed_text(std::size_t run);

// The run's text wrapped in a box from (x, y), y its top in writer coordinates, continued on new pages
// until all of it is drawn. Leaves the height of what was drawn last in last_box_height.
void draw_text_box(std::size_t run, double x, double y);

// Runs from first on, laid out line by line; tabs go to the paragraph's tab stops. Leaves the position
// below the lines: single-spaced in an embedded file, else as far below as a text box of them would.
void draw_paragraph_lines(std::size_t first);

// A new page with its background; the position at the top of its text area.
void start_new_page();
// A new page that counts in the settings' page index.
void break_page(cl_conversion_settings& settings);

// Ends the conversion (cl_conversion_failure) where the report's margins leave its text no room on a
// page of the settings' size: the left and right margins together as wide as the page, or the top and
// bottom ones (with the report's footer band) as high; its message names them and the page's size.
// Checked where a page's size is set: at the conversion's start and at a change of orientation. Any
// room at all is the report's to use, a line a page where a line is taller than the room.
void require_room_between_margins(const cl_conversion_settings& settings);

// Ends the conversion (cl_conversion_failure) where a line of the report's text would not stand on the
// page: set at line_top (writer y, up from the page's foot) its foot, line_top - line_height, below the
// page's foot, or, beginning at left, its end past the page's right edge. Its message names the line and
// the page. Asked of a line at the top of a page's text area, and of a line wider than the text area (a
// character wider than it, alone on its line). A text area lower or narrower than a line otherwise stays
// the report's to use: the line hangs into the margin below or beside it, on the page.
void require_page_room_for_line(double line_top, double line_height, double left, double line_width);

// The same for the lines a drawing of a table's rows put on the page (the kit's box of them, top-down):
// their foot below the page's foot, or their ends beyond the page's sides. A new page draws a line of
// each cell of a row at least, however little room the margins leave, so a page too low or too narrow
// for that line ends the conversion, named with the size of the row's lines and the page's.
void require_page_room_for_rows(const cl_kit_box& drawn);

// The height a new page gives the rows of a table below its top margin: the text area's, or, where the
// margins leave less than a line, at least a sliver, in which a drawing still takes a line of each
// cell, as a paragraph's first line is drawn at the top of a page that cannot hold it: nothing is left
// out.
double page_room_for_rows(const cl_conversion_settings& settings);

// The background picture over the whole page, unless it is to be tiled.
void draw_page_background(cl_pdf_kit& kit, const cl_conversion_settings& settings);

}  // namespace quillpress
