// The one table engine of the kit: the table model that the table operations fill, and the layout of
// rows for DrawTableRows. It measures through an interface, so the same layout serves the PDF and tests.
//
// Geometry: border lines have their own width between and around the cells. A table drawn at (x, top)
// has its first column's left edge at x + border, each next column one border further than the end of
// the one before; rows likewise downwards. Positions here grow downwards from the top of the page.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillpress/pdf_kit/cell_markup.h"
#include "quillpress/pdf_kit/pdf_kit.h"

namespace quillpress {

struct cl_kit_colour {
    double red = 0, green = 0, blue = 0;
};

// A picture in a cell's content, on a line of its own: where the markup has it, and its size as given
// (made smaller to the cell's width and to the room a new page gives the rows).
struct cl_kit_cell_picture {
    std::size_t at = 0;  // bytes of the cell's markup before it
    int image_id = 0;
    double width = 0, height = 0;
    bool framed = false;
};

// What a cell holds of its own; everything else comes from the ranges the table's attributes were set on.
struct cl_kit_cell {
    std::string content;         // cell markup
    std::array<int, 4> fonts{};  // kit font ids for plain, bold, italic, bold italic
    std::vector<cl_kit_cell_picture> pictures;  // in the order of their places in the markup
};

struct cl_kit_cell_style {
    int alignment = 0;  // horizontal + 3 x vertical
    double text_size = 10;
    cl_kit_colour text_colour;
    bool has_background = false;
    cl_kit_colour background;
};

class cl_table_measure {
public:
    virtual ~cl_table_measure() = default;
    virtual double text_width(int font_id, double size, std::string_view text) = 0;
    virtual double ascent(int font_id, double size) = 0;   // above the baseline
    virtual double descent(int font_id, double size) = 0;  // below the baseline, positive
};

// What drawing a range of rows puts on the page.
struct cl_table_fill {
    double left, top, width, height;
    cl_kit_colour colour;
};
struct cl_table_text {
    double x, baseline;
    int font_id;
    double size;
    cl_kit_colour colour;
    std::string text;
};
struct cl_table_picture {
    double x, top, width, height;
    int image_id;
    bool framed;
};
struct cl_table_drawing {
    int first_row = 0, last_row = 0;  // rows drawn whole or to their end; last_row < first_row when none
    // The drawing ended inside row last_row + 1, drawn in part: the next drawing of it goes on from there.
    bool row_goes_on = false;
    double height = 0;
    std::vector<cl_table_fill> fills;  // backgrounds, then border lines
    std::vector<cl_table_text> texts;
    std::vector<cl_table_picture> pictures;
    // The box its lines stand in: each line of text as high as its fonts and as wide as it is (a line
    // wider than its cell reaches past it), and pictures; zero when no line was drawn.
    cl_kit_box box;
};

class cl_kit_table {
public:
    static constexpr double default_column_width = 72;
    static constexpr double padding_x = 2;  // between the border and the text, unless set otherwise
    static constexpr double padding_y = 1;

    cl_kit_table(int rows, int columns, double text_size);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    bool has_cell(int row, int column) const;
    // A row's cells are made when its first content is set; a cell never set is empty.
    void set_content(int row, int column, std::string content, const std::array<int, 4>& fonts);
    // A picture in the cell's content, after its content was set; false for no such cell or no size.
    bool add_picture(int row, int column, const cl_kit_cell_picture& picture);
    const cl_kit_cell& cell(int row, int column) const;

    // Attributes of a range of cells, clipped to the table; false when no cell of it exists. A later
    // range overrides an earlier one where they overlap.
    bool set_alignment(int first_row, int first_column, int last_row, int last_column, int alignment);
    bool set_text_size(int first_row, int first_column, int last_row, int last_column, double size);
    bool set_text_colour(int first_row, int first_column, int last_row, int last_column, const cl_kit_colour& colour);
    bool set_background(int first_row, int first_column, int last_row, int last_column, const cl_kit_colour& colour);
    cl_kit_cell_style style(int row, int column) const;
    // Where a cell was drawn last (top-down); zero until drawn.
    cl_kit_box place(int row, int column) const;

    std::vector<double> column_widths;
    double border_width = 1;
    double cell_padding_x = padding_x;
    // A row that would not fit whole into a drawing this high (the room a new page gives it) is broken
    // between its lines when it is first drawn; 0: every row is drawn whole or not at all.
    double break_height = 0;
    cl_kit_colour border_colour;
    int last_drawn_row = 0;  // the highest row drawn so far
    cl_kit_box last_drawn_box;  // the box of the last drawing's lines

    double row_height(int row, cl_table_measure& measure) const;
    // Lays out rows first_row..last_row (0: to the end) from (x, top) downwards, as many as fit in
    // height; records where each row went. A row that break_height cannot hold starts where it comes
    // and is drawn in parts, each cell's lines in order, as many as fit; the next drawing that reaches
    // it goes on from there with the layout kept, and one of break_height draws one line at least.
    cl_table_drawing draw_rows(double x, double top, double height, int first_row, int last_row,
                               cl_table_measure& measure);

private:
    struct laid_line {
        double width = 0, ascent = 0, descent = 0;
        std::vector<cl_table_text> pieces;  // x relative to the line start, baseline unset
        std::optional<cl_table_picture> picture;  // a line of a picture alone, its place unset
    };
    struct laid_cell {
        cl_kit_cell_style style;
        std::vector<laid_line> lines;
        double content_height = 0;
        std::size_t first = 0, end = 0;  // the lines [first, end) are drawn now
    };
    struct laid_row {
        int row = 0;
        double top = 0, height = 0;
        bool in_parts = false;  // drawn a part at a time, each cell's lines from the part's top
        std::vector<laid_cell> cells;
    };
    std::vector<laid_line> lay_out_cell(const cl_kit_cell& cell, const cl_kit_cell_style& style, double inner_width,
                                        cl_table_measure& measure) const;
    void lay_out_text(const cl_cell_text& parsed, const cl_kit_cell& cell, const cl_kit_cell_style& style,
                      double inner_width, cl_table_measure& measure, std::vector<laid_line>& lines) const;
    laid_row lay_out_row(int row, cl_table_measure& measure) const;
    bool breaks(const laid_row& row) const;
    static bool take_part(laid_row& row, double room, bool at_least_a_line);
    // Also grows the drawing's box by each line and picture drawn (has_box: it holds one already).
    void draw_row(laid_row& row, double x, double table_width, cl_table_drawing& drawing,
                  std::vector<cl_table_fill>& borders, bool& has_box);

    enum class attribute { alignment, text_size, text_colour, background };
    struct range_rule {
        int first_row, first_column, last_row, last_column;
        attribute what;
        int alignment;
        double size;
        cl_kit_colour colour;
    };
    bool add_rule(range_rule rule);

    struct row_place {
        double x = 0, top = 0, height = 0;
        bool drawn = false;
    };

    int rows_;
    int columns_;
    double text_size_;
    std::vector<std::vector<cl_kit_cell>> cells_;  // by row; empty until the row gets content
    std::vector<range_rule> rules_;
    std::vector<row_place> places_;  // by row; empty until the first drawing
    std::optional<laid_row> going_on_;  // the row a drawing ended inside, its drawn lines passed
};

}  // namespace quillpress
