// The records of table collection: RTF table rows read from the report, and the rows, link cells and
// column parameters of the CSV table being drawn. They share the writer's row list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillpress {

// A picture read in an RTF cell: its file, its size in points, and how much of the cell's text stands
// before it.
struct cl_table_cell_picture {
    std::string file;
    double width = 0, height = 0;
    std::size_t at = 0;
};

struct cl_table_cell {
    std::string text;
    std::int32_t values[4] = {0, 0, 0, 0};
    // The face, size and colour of an RTF cell's first run; its text is cell markup, a later run of another
    // face, size or colour in a font tag of its own.
    std::string face;
    std::int32_t size = 0;
    std::uint32_t colour = 0;
    std::vector<cl_table_cell_picture> pictures;
};

struct cl_table_row {
    std::vector<cl_table_cell> cells;
};

struct hyperlink_cell {
    std::string target;
    std::int32_t row = 0;     // 1-based
    std::int32_t column = 0;  // 1-based
};

struct cl_column_param {
    std::string name;
    std::int32_t width = 0;  // points
    std::int32_t right_aligned = 0;
    // The widest word of the column's cells, in their fonts: narrower, a word would be split.
    double widest_word = 0;
};

constexpr int rtf_max_table_cells = 20;

// The RTF table row being read. Lengths in inches.
struct rtf_table_state {
    std::int32_t row_open = 0;  // 0: no row open
    std::int32_t cell_count = 0;
    std::int32_t cells_closed = 0;
    std::array<double, rtf_max_table_cells> cell_right{};
    double row_left = 0;
    double cell_gap = 0;
    // Border kind of each cell's top, left, bottom and right side; -1 none.
    std::array<std::array<std::int32_t, 4>, rtf_max_table_cells> cell_borders{};
};

}  // namespace quillpress
