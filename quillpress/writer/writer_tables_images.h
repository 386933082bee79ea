// What the writer hands on to table collection, CSV tables, images and embedded RTF files. The writer's
// dispatch, flush and layout call these; their sources live beside the writer's.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "quillpress/tables/rtf_table_types.h"

namespace quillpress {

struct cl_paragraph_chunk;

// Table control words (the current token is one of them).
void handle_rtf_table_attribute();
// Row and cell boundaries: "intbl" with no row open, "cell", "row".
void start_rtf_table_row();
void open_rtf_table_cell();
void end_rtf_table_cell();
void end_rtf_table_row();
// Inside an open table cell: the pending text joins the cell (true), else nothing happens (false).
bool collect_rtf_table_cell_text();
// Inside an open table cell whose current line holds text already (true).
bool rtf_table_cell_line_has_text();
// Inside an open table cell: a picture (its size in points) joins the cell after its text so far (true).
bool add_rtf_table_cell_picture(const std::string& file, double width, double height);
// Inside an open table cell: a paragraph end there breaks the line of the cell (true).
bool add_rtf_table_cell_line_break();
// The end of a nested table's cell and row ("nestcell", "nestrow"), written into the cell around it.
void end_nested_table_cell();
void end_nested_table_row();
// A row still open when the input ends is drawn as far as it was read.
void end_open_rtf_table_row();
// Draws a row of an RTF table at the paragraph position, moved whole to a new page when it does not fit.
void draw_rtf_table_row(const cl_table_row& row, const rtf_table_state& geometry);

// Draws CSV table index (0-based) of the settings at the paragraph position.
void draw_csv_table(int index);

// Appends an image run to the paragraph; width and height in twentieths of a point. Ends the wait for
// a picture and empties the pending text.
void add_image_chunk(const std::string& file, double x, double y, double width, double height);

// An image run larger than the text area made smaller to fit it, keeping its proportions (a side on
// which the margins leave no room is not fitted).
void fit_image_run_to_text_area(cl_paragraph_chunk& run);

// Loads a picture file into the kit: its image id, 0 when it cannot be read.
int load_image_file(const std::string& file);

// The most a picture shown at that size (twips) is printed at, wherever it stands (the body, a table
// cell, a header or footer, a note): every place fits it into the report's text area or less, its
// proportions kept. Its pixels need be no more than this size asks for.
std::pair<int, int> printed_picture_size(int width, int height);

// Places image run i of the paragraph being drawn.
void draw_image_or_3d_area(std::size_t run);

// Draws a picture file in a box (top from the page's top edge), framed as the report's pictures are:
// the pictures of headers and footers. selected names the file the kit's selected picture came from
// (empty: unknown); the file is loaded only when it is another, and becomes the selected one.
void draw_picture_file(const std::string& file, double x, double top, double width, double height,
                       std::string& selected);

// Converts an RTF file in place through the writer; 1 when it was converted, 0 otherwise.
int insert_embedded_rtf(const std::string& file);

}  // namespace quillpress
