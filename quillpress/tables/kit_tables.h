// The kit tables that CSV tables are drawn with: the writer's row list set cell by cell into a kit
// table (header row shaded and styled, body rows shaded), then drawn centred at the paragraph position
// and continued on new pages with the header row repeated (a row taller than a page going on over the
// pages after), with web links over the cells that hold one.
#pragma once

#include <string>

namespace quillpress {

// Sets the cell (column and row from 1) of table t to the text in the header or body font of the
// writer; t -1 creates the table, sized by the writer's rows and the cells of its first row. Answers
// the table id, -1 when there is no table. Cells outside the table are not set.
int add_kit_table_cell(int t, int column, int row, const std::string& text);

// Sizes and aligns the columns of table t from the writer's column parameters and draws the whole
// table from the paragraph position down, on as many new pages as it needs; the paragraph position
// ends below the table.
void draw_kit_table(int t);

// Adds the web link of every link cell whose place the kit knows, once each.
void add_table_hyperlinks(int t);

}  // namespace quillpress
