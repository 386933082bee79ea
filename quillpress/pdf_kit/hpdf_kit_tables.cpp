// The libharu kit: tables, laid out by the table engine and drawn here.
#include <algorithm>
#include <cmath>

#include "quillpress/pdf_kit/cell_markup.h"
#include "quillpress/pdf_kit/hpdf_kit_class.h"

namespace quillpress {
namespace {

// Beyond this many cells a table is refused rather than allocated.
constexpr long long max_table_cells = 1LL << 22;

}  // namespace

// Table ids are positions in the document's list counted from 1, so id 1 is element 0. Any other
// id gives null, including the -1 of a refused CreateTable, and the callers then return their zero
// result. The document keeps ownership; the pointer is for use within the call.
cl_kit_table* cl_hpdf_kit::table(cl_hpdf_document& d, int id) {
    if (id < 1 || id > static_cast<int>(d.tables.size())) return nullptr;
    return d.tables[static_cast<std::size_t>(id - 1)].get();
}

int cl_hpdf_kit::CreateTable(int instance, int rows, int columns) {
    return run(instance, "CreateTable", [&](cl_hpdf_document& d) {
        // One factor is widened before multiplying, since the product of two ints could overflow
        // and slip under the limit. The limit itself is allowed: 2048 by 2048 is exactly 4194304
        // cells and passes, 2049 by 2048 does not.
        if (rows < 1 || columns < 1 || static_cast<long long>(rows) * columns > max_table_cells) return -1;
        d.tables.push_back(std::make_unique<cl_kit_table>(rows, columns, d.text_size));
        // The new count is the id of the table just added, which is why tables must not be removed
        // from the list or reordered: ids already given out would then point elsewhere.
        return static_cast<int>(d.tables.size());
    });
}

int cl_hpdf_kit::SetTableColumnWidth(int instance, int table_id, int first_column, int last_column, double width) {
    return run(instance, "SetTableColumnWidth", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        if (!t || !(width >= 0)) return 0;
        int set = 0;
        // Columns count from 1, both ends included, and the range is clipped to the table. With 5
        // columns, a range of 0 to 9 sets all five and succeeds; a range of 6 to 9 sets none and
        // returns 0.
        for (int c = std::max(first_column, 1); c <= last_column && c <= t->columns(); ++c, ++set)
            t->column_widths[static_cast<std::size_t>(c - 1)] = width;
        return set ? 1 : 0;
    });
}

int cl_hpdf_kit::SetTableBorderWidth(int instance, int table_id, int border, double width) {
    return run(instance, "SetTableBorderWidth", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        // Border 0 is the one value accepted. The negated comparison refuses NaN along with
        // negative widths, while a width of zero is allowed.
        if (!t || border != 0 || !(width >= 0)) return 0;
        t->border_width = width;
        return 1;
    });
}

int cl_hpdf_kit::SetTableCellPadding(int instance, int table_id, double padding) {
    return run(instance, "SetTableCellPadding", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        if (!t || !(padding >= 0)) return 0;
        t->cell_padding_x = padding;
        return 1;
    });
}

int cl_hpdf_kit::SetTableBorderColor(int instance, int table_id, int border, double red, double green, double blue) {
    return run(instance, "SetTableBorderColor", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        if (!t || border != 0) return 0;
        t->border_colour = {colour_part(red), colour_part(green), colour_part(blue)};
        return 1;
    });
}

int cl_hpdf_kit::SetTableCellContent(int instance, int table_id, int row, int column, const std::string& html) {
    return run(instance, "SetTableCellContent", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        if (!t || !t->has_cell(row, column)) return 0;
        // The markup fonts in force now serve this cell; one not set falls back to a related one and
        // finally to the selected font.
        auto chosen = [&](int style) { return d.has_font(d.html_fonts[style]) ? d.html_fonts[style] : 0; };
        // An id of 0 from chosen means that no usable font is set for the style. The plain font is
        // settled first because bold and italic fall back to it.
        const int plain = chosen(cell_plain) ? chosen(cell_plain) : d.font_id;
        const int bold = chosen(cell_bold) ? chosen(cell_bold) : plain;
        const int italic = chosen(cell_italic) ? chosen(cell_italic) : plain;
        // Bold italic prefers bold to italic when its own font is missing. The test asks chosen
        // again because bold may by now hold the plain font. With plain 1 and italic 3 set, bold
        // becomes 1 and bold italic 3; with bold 2 set as well, bold italic becomes 2.
        const int bold_italic = chosen(cell_bold_italic) ? chosen(cell_bold_italic) : (chosen(cell_bold) ? bold : italic);
        t->set_content(row, column, html, {plain, bold, italic, bold_italic});
        return 1;
    });
}

int cl_hpdf_kit::SetTableCellImage(int instance, int table_id, int row, int column, std::size_t at, int image_id,
                                   double width, double height, int options) {
    return run(instance, "SetTableCellImage", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        if (!t || !d.image(image_id)) return 0;
        // The cell is not checked here: add_picture reports whether it took the picture. Only the
        // lowest bit of options counts, so 1 and 3 set the flag and 2 does not.
        return t->add_picture(row, column, {at, image_id, width, height, (options & 1) != 0}) ? 1 : 0;
    });
}

int cl_hpdf_kit::SetTableCellAlignment(int instance, int table_id, int first_row, int first_column, int last_row,
                                       int last_column, int alignment) {
    return run(instance, "SetTableCellAlignment", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        // Cells take nine alignments, 0 to 8, unlike SetTextAlign, which takes three.
        if (!t || alignment < 0 || alignment > 8) return 0;
        return t->set_alignment(first_row, first_column, last_row, last_column, alignment) ? 1 : 0;
    });
}

int cl_hpdf_kit::SetTableCellTextSize(int instance, int table_id, int first_row, int first_column, int last_row,
                                      int last_column, double size) {
    return run(instance, "SetTableCellTextSize", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        if (!t || !(size >= 0)) return 0;
        // NaN and negative sizes are already gone, so min compares real sizes. A size above
        // libharu's limit is lowered to it and still counts as success.
        const double clamped = std::min(size, static_cast<double>(HPDF_MAX_FONTSIZE));
        return t->set_text_size(first_row, first_column, last_row, last_column, clamped) ? 1 : 0;
    });
}

int cl_hpdf_kit::SetTableCellTextColor(int instance, int table_id, int first_row, int first_column, int last_row,
                                       int last_column, double red, double green, double blue) {
    return run(instance, "SetTableCellTextColor", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        if (!t) return 0;
        const cl_kit_colour colour{colour_part(red), colour_part(green), colour_part(blue)};
        return t->set_text_colour(first_row, first_column, last_row, last_column, colour) ? 1 : 0;
    });
}

int cl_hpdf_kit::SetTableCellBackgroundColor(int instance, int table_id, int first_row, int first_column,
                                             int last_row, int last_column, double red, double green, double blue) {
    return run(instance, "SetTableCellBackgroundColor", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        if (!t) return 0;
        const cl_kit_colour colour{colour_part(red), colour_part(green), colour_part(blue)};
        return t->set_background(first_row, first_column, last_row, last_column, colour) ? 1 : 0;
    });
}

double cl_hpdf_kit::DrawTableRows(int instance, int table_id, double x, double y, double height, int first_row,
                                  int last_row) {
    return run(instance, "DrawTableRows", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        // Written as 0.0 because the returns of a lambda without a declared type must agree, and
        // the drawn height is a double.
        if (!t) return 0.0;
        // The table engine works in distances down from the page top, so y is converted first. It
        // returns what is to be painted as lists and the document does the painting.
        const cl_table_drawing drawing = t->draw_rows(x, d.top_down(y), height, first_row, last_row, d);
        // The order matters, as later page content covers earlier content: the fills must come
        // before the texts and pictures, or backgrounds would hide them.
        d.fill_rects(drawing.fills);
        d.draw_texts(drawing.texts);
        d.draw_pictures(drawing.pictures);
        return drawing.height;
    });
}

int cl_hpdf_kit::SetTableRowBreakHeight(int instance, int table_id, double height) {
    return run(instance, "SetTableRowBreakHeight", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        if (!t || !(height >= 0)) return 0;
        t->break_height = height;
        return 1;
    });
}

int cl_hpdf_kit::GetTableLastDrawnRow(int instance, int table_id) {
    return run(instance, "GetTableLastDrawnRow", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        return t ? t->last_drawn_row : 0;
    });
}

double cl_hpdf_kit::GetTableRowHeight(int instance, int table_id, int row) {
    return run(instance, "GetTableRowHeight", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        // Asking for column 1 tests the row alone, since CreateTable makes no table without a
        // column.
        return t && t->has_cell(row, 1) ? t->row_height(row, d) : 0.0;
    });
}

cl_kit_box cl_hpdf_kit::GetTableDrawnBox(int instance, int table_id) {
    return run(instance, "GetTableDrawnBox", [&](cl_hpdf_document& d) {
        const cl_kit_table* t = table(d, table_id);
        if (!t) return cl_kit_box{};
        const cl_kit_box& box = t->last_drawn_box;
        // An empty box is returned as a default one before the conversion below, which could
        // otherwise give it a top that looks like a real position. One positive side is enough for
        // the box to be reported.
        if (box.width <= 0 && box.height <= 0) return cl_kit_box{};
        return cl_kit_box{box.left, d.from_top_down(box.top), box.width, box.height};
    });
}

double cl_hpdf_kit::GetTableCellDblProperty(int instance, int table_id, int row, int column, int property) {
    return run(instance, "GetTableCellDblProperty", [&](cl_hpdf_document& d) {
        cl_kit_table* t = table(d, table_id);
        if (!t || !t->has_cell(row, column)) return 0.0;
        const cl_kit_box cell = t->place(row, column);
        // The result 0.0 thus stands for a missing table or cell, a cell without a place and an
        // unknown property alike; a caller cannot tell them apart.
        if (cell.width <= 0 && cell.height <= 0) return 0.0;  // not drawn yet
        switch (property) {
        case cell_left: return cell.left;
        // Only the top needs converting back to kit coordinates; the left edge and the sizes are
        // the same in both systems.
        case cell_top: return d.from_top_down(cell.top);
        case cell_width: return cell.width;
        case cell_height: return cell.height;
        default: return 0.0;
        }
    });
}

}  // namespace quillpress
