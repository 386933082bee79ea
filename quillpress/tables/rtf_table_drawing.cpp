// The rows of RTF tables drawn on the page through the kit's table engine: each row a table of one
// row, its cells as wide as their right edges say, their text wrapped inside, the borders the row
// defines drawn along the cells, the row moved whole to a new page when it does not fit, and a row
// taller than a page started where it comes and carried over the pages after, its cells' lines in
// order, its borders drawn along each page's part.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "quillpress/writer/paragraph_layout.h"
#include "quillpress/writer/report_fonts.h"
#include "quillpress/text_edit.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {
namespace {

constexpr double points_per_inch = 72;
constexpr std::string_view line_break = "<br/>";

// Column widths in points: from the cells' right edges, or equal parts of the text area for a row that
// gives none. A row reaching past the right margin is narrowed to end there.
std::vector<double> column_widths(const rtf_table_state& g, std::size_t columns, double x, double text_right) {
    std::vector<double> widths;
    const double text_width = text_right - x;
    if (g.cell_count <= 0) return std::vector<double>(columns, text_width / static_cast<double>(columns));
    double left = g.row_left * points_per_inch;
    for (std::size_t i = 0; i < columns; ++i) {
        const double right = g.cell_right[std::min<std::size_t>(i, static_cast<std::size_t>(g.cell_count) - 1)] *
                             points_per_inch;
        widths.push_back(std::max(right - left, 1.0));
        left = std::max(left, right);
    }
    double total = 0;
    for (double w : widths) total += w;
    if (total > text_width && text_width > 0)
        for (double& w : widths) w *= text_width / total;
    return widths;
}

// Line breaks that end a cell's text leave no empty line below it.
std::string cell_content(const std::string& text) {
    std::string content = text;
    while (content.ends_with(line_break)) content.resize(content.size() - line_break.size());
    return content;
}

void set_cell_font(cl_pdf_kit& kit, int k, int t, int column, const cl_table_cell& cell,
                   std::int32_t default_size) {
    const std::string face = cell.face.empty() ? "Times New Roman" : cell.face;
    const int plain = register_truetype_font(kit_font_name(face, 0));
    kit.SetHTMLNormalFont(k, "Default", plain);
    kit.SetHTMLBoldFont(k, "Default", register_truetype_font(kit_font_name(face, rtf_style_bit::bold)));
    kit.SetHTMLItalicFont(k, "Default", register_truetype_font(kit_font_name(face, rtf_style_bit::italic)));
    kit.SetHTMLBoldItalicFont(
        k, "Default", register_truetype_font(kit_font_name(face, rtf_style_bit::bold | rtf_style_bit::italic)));
    kit.SelectFont(k, plain);
    const double size = cell.size > 0 ? cell.size : default_size;
    kit.SetTableCellTextSize(k, t, 1, column, 1, column, size);
    kit.SetTableCellTextColor(k, t, 1, column, 1, column, (cell.colour & 0xFF) / 255.0,
                              ((cell.colour >> 8) & 0xFF) / 255.0, ((cell.colour >> 16) & 0xFF) / 255.0);
}

// The sides of each cell that the row gives a border, along the cells as the kit placed the row (or
// the part of it drawn last).
void draw_cell_borders(cl_pdf_kit& kit, int k, int t, const rtf_table_state& g, std::size_t columns) {
    kit.SetLineColor(k, 0, 0, 0);
    for (std::size_t i = 0; i < columns && i < static_cast<std::size_t>(rtf_max_table_cells); ++i) {
        const auto& sides = g.cell_borders[i];
        const int column = static_cast<int>(i) + 1;
        const double left = kit.GetTableCellDblProperty(k, t, 1, column, cell_left);
        const double top = kit.GetTableCellDblProperty(k, t, 1, column, cell_top);
        const double width = kit.GetTableCellDblProperty(k, t, 1, column, cell_width);
        const double height = kit.GetTableCellDblProperty(k, t, 1, column, cell_height);
        if (sides[0] >= 0) kit.DrawBox(k, left, top, width, 0, 0);
        if (sides[1] >= 0) kit.DrawBox(k, left, top, 0, height, 0);
        if (sides[2] >= 0) kit.DrawBox(k, left, top + height, width, 0, 0);
        if (sides[3] >= 0) kit.DrawBox(k, left + width, top, 0, height, 0);
    }
}

// A kit table of one row holding every cell whole; -1 when the kit cannot make it.
int make_row_table(cl_pdf_kit& kit, int k, const cl_table_row& row, const rtf_table_state& geometry,
                   const std::vector<double>& widths, std::int32_t default_size) {
    const std::size_t columns = row.cells.size();
    const int t = kit.CreateTable(k, 1, static_cast<int>(columns));
    if (t == -1) return -1;
    kit.SetTableBorderWidth(k, t, 0, 0);  // the row's own borders are drawn along the cells
    // The row's half gap between cells keeps the text off each side of its cell.
    if (geometry.cell_gap > 0) kit.SetTableCellPadding(k, t, geometry.cell_gap * points_per_inch);
    for (std::size_t i = 0; i < columns; ++i) {
        const int column = static_cast<int>(i) + 1;
        kit.SetTableColumnWidth(k, t, column, column, widths[i]);
        set_cell_font(kit, k, t, column, row.cells[i], default_size);
        kit.SetTableCellContent(k, t, 1, column, cell_content(row.cells[i].text));
        const int framed = writer().page().no_image_borders ? 0 : 1;
        for (const cl_table_cell_picture& picture : row.cells[i].pictures)
            if (const int image = load_image_file(picture.file); image > 0)
                kit.SetTableCellImage(k, t, 1, column, picture.at, image, picture.width, picture.height, framed);
    }
    return t;
}

}  // namespace

void draw_rtf_table_row(const cl_table_row& row, const rtf_table_state& geometry) {
    rtf_writer_state& w = writer();
    cl_conversion_settings& s = w.page();
    cl_pdf_kit& kit = w.pdf();
    const int k = w.instance;
    const std::size_t columns = row.cells.size();
    if (columns == 0) return;
    const double x = std::max(0.0, s.left_margin + (geometry.cell_count > 0 ? geometry.row_left * points_per_inch : 0));
    const std::vector<double> widths = column_widths(geometry, columns, x, s.page_width - s.right_margin);

    const int t = make_row_table(kit, k, row, geometry, widths, w.char_state.size);
    if (t == -1) return;
    // A row that a page cannot hold starts here and goes on over the pages after; any other row that
    // does not fit here goes whole to the next page. Pages may differ in their margins.
    const auto text_height = [&s] { return page_room_for_rows(s); };
    // Whatever a drawing puts on the page stands on it: a page too low or too narrow for a line of the
    // row ends the conversion.
    const auto draw_row = [&](double y, double height) {
        const double h = kit.DrawTableRows(k, t, x, y, height, 1, 1);
        require_page_room_for_rows(kit.GetTableDrawnBox(k, t));
        return h;
    };
    kit.SetTableRowBreakHeight(k, t, text_height());
    double drawn = draw_row(s.page_height - w.para_top, w.para_top - s.bottom_margin);
    for (bool new_page = false;; new_page = true) {
        const bool whole = kit.GetTableLastDrawnRow(k, t) >= 1;
        if (whole || drawn > 0) draw_cell_borders(kit, k, t, geometry, columns);
        if (whole) break;
        if (new_page && drawn <= 0) {
            // A new page takes a line at least: only a kit that draws nothing would come here.
            std::fputs("Table row left out: no page takes it\n", stderr);
            break;
        }
        break_page(s);
        kit.SetTableRowBreakHeight(k, t, text_height());
        drawn = draw_row(s.top_margin, text_height());
    }
    w.para_top = w.cursor_y = w.para_top - drawn;
    w.para_left = w.cursor_x = s.left_margin;
    restore_saved_font();
}

}  // namespace quillpress
