#include "quillpress/tables/kit_tables.h"

#include <cstdio>

#include "quillpress/file_paths.h"
#include "quillpress/pdf_kit/cell_markup.h"
#include "quillpress/pdf_kit/kit_table.h"
#include "quillpress/tables/column_widths.h"
#include "quillpress/writer/paragraph_layout.h"
#include "quillpress/writer/report_fonts.h"
#include "quillpress/writer/writer_state.h"

namespace quillpress {
namespace {

constexpr double table_border_width = 0.1;
constexpr double table_line_advance = 1.15;
// Kit alignment codes: horizontal 0 left, 2 right; + 6 puts the header text at the foot of its cell.
constexpr int align_right = 2, align_bottom = 6;

int table_columns(const rtf_writer_state& w) {
    return w.table_rows.empty() ? 0 : static_cast<int>(w.table_rows.front().cells.size());
}

// The web address a cell's text holds: from its first "http:" (else its first "https:"), in any
// letter case, up to the first blank or markup. Taken from the text, not from the cell's markup.
std::string link_target(const std::string& text) {
    const std::string lower = ascii_lower(text);
    std::size_t at = lower.find("http:");
    if (at == std::string::npos) at = lower.find("https:");
    if (at == std::string::npos) return {};
    const std::size_t end = text.find_first_of(" \t\r\n<", at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

void set_cell_range_colour(cl_pdf_kit& kit, int k, int t, int first_row, int last_row, int columns,
                           std::uint32_t colour) {
    kit.SetTableCellTextColor(k, t, first_row, 1, last_row, columns, (colour & 0xFF) / 255.0,
                              ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
}

}  // namespace

int add_kit_table_cell(int t, int column, int row, const std::string& text) {
    rtf_writer_state& w = writer();
    cl_pdf_kit& kit = w.pdf();
    const int k = w.instance;
    const int rows = static_cast<int>(w.table_rows.size());
    const int columns = table_columns(w);
    if (t == -1) {
        if (rows <= 0 || columns <= 0) return -1;
        t = kit.CreateTable(k, rows, columns);
        if (t == -1) return -1;
        kit.SetTableBorderColor(k, t, 0, 0.3, 0.204, 0);
        kit.SetTableBorderWidth(k, t, 0, table_border_width);
        kit.SetTableCellTextSize(k, t, 1, 1, 1, columns, w.table_header_size);
        kit.SetTableCellBackgroundColor(k, t, 1, 1, 1, columns, 0.8, 0.8, 0.8);
        kit.SetTableCellBackgroundColor(k, t, 2, 1, rows, columns, 0.9, 0.9, 0.9);
    }
    if (column < 1 || column > columns || row < 1 || row > rows) return t;

    const bool header = row == 1;
    const std::uint32_t style = header ? w.table_header_style : w.table_body_style;
    const int font = register_truetype_font(kit_font_name(header ? w.table_header_face : w.table_body_face, style));
    kit.SelectFont(k, font);
    kit.SetTextColor(k, 0, 0, 0);
    kit.SetTextSize(k, header ? w.table_header_size : w.table_body_size);
    const bool bold = style & rtf_style_bit::bold, italic = style & rtf_style_bit::italic;
    // The report's own tags (its line breaks, its users' formats) are read; its "&" is text.
    const std::string markup = escape_cell_ampersands(text);
    std::string content = markup;
    if (bold && italic) {
        kit.SetHTMLBoldItalicFont(k, "Default", font);
        content = "<b><i>" + markup + "</i></b>";
    } else if (bold) {
        kit.SetHTMLBoldFont(k, "Default", font);
        content = "<b>" + markup + "</b>";
    } else if (italic) {
        kit.SetHTMLItalicFont(k, "Default", font);
        content = "<i>" + markup + "</i>";
    } else {
        kit.SetHTMLNormalFont(k, "Default", font);
    }
    if (std::string target = link_target(text); !target.empty())
        w.hyperlink_cells.push_back({std::move(target), row, column});
    kit.SetTableCellContent(k, t, row, column, content);
    return t;
}

void draw_kit_table(int t) {
    rtf_writer_state& w = writer();
    cl_conversion_settings& s = w.page();
    cl_pdf_kit& kit = w.pdf();
    const int k = w.instance;
    const int rows = static_cast<int>(w.table_rows.size());
    const int columns = table_columns(w);
    if (t == -1 || rows <= 0 || columns <= 0) return;

    auto param = [&](int column) {
        const auto i = static_cast<std::size_t>(column);
        return i < w.column_params.size() ? w.column_params[i] : cl_column_param{};
    };
    // A column is never narrower than its widest word with the cell's padding, as far as the text
    // width allows.
    std::vector<double> wanted, least;
    for (int i = 1; i <= columns; ++i) {
        wanted.push_back(param(i).width);
        least.push_back(param(i).widest_word > 0 ? param(i).widest_word + 2 * cl_kit_table::padding_x : 0);
    }
    const std::vector<double> widths = fit_column_widths(wanted, least, s.page_width - s.left_margin - s.right_margin,
                                                         table_border_width, s.fit_tables_to_width);
    double table_width = table_border_width;
    for (int i = 1; i <= columns; ++i) {
        const double width = widths[static_cast<std::size_t>(i - 1)];
        kit.SetTableColumnWidth(k, t, i, i, width);
        table_width += width + table_border_width;
        const int a = param(i).right_aligned ? align_right : 0;
        kit.SetTableCellAlignment(k, t, 1, i, 1, i, a + align_bottom);
        kit.SetTableCellAlignment(k, t, 2, i, rows, i, a);
    }
    kit.SetTableCellTextSize(k, t, 1, 1, 1, columns, w.table_header_size);
    kit.SetTableCellTextSize(k, t, 2, 1, rows, columns, w.table_body_size);
    set_cell_range_colour(kit, k, t, 1, 1, columns, w.table_header_colour);
    set_cell_range_colour(kit, k, t, 2, rows, columns, w.table_body_colour);

    // The header row leads a new page where it leaves the other rows half of it at least; a row that a
    // new page cannot hold below it goes on over the pages after. Pages may differ in their margins.
    const double header_height = kit.GetTableRowHeight(k, t, 1) + 2 * table_border_width;
    const auto text_height = [&s] { return page_room_for_rows(s); };
    const auto header_leads = [&] { return header_height <= text_height() / 2; };
    const auto set_break_height = [&] {
        kit.SetTableRowBreakHeight(k, t, text_height() - (header_leads() ? header_height : 0));
    };
    set_break_height();

    const double x = s.left_margin + (s.page_width - s.left_margin - s.right_margin) / 2 - table_width / 2;
    // Whatever a drawing puts on the page stands on it: a page too low or too narrow for a line of a
    // row ends the conversion.
    const auto draw_rows = [&](double y, double height, int first, int last) {
        const double drawn = kit.DrawTableRows(k, t, x, y, height, first, last);
        require_page_room_for_rows(kit.GetTableDrawnBox(k, t));
        return drawn;
    };
    const double h = draw_rows(s.page_height - w.para_top, w.para_top - s.bottom_margin, 1, 0);
    add_table_hyperlinks(t);
    w.para_top -= h;

    // The rest goes on new pages, each led by the header row (unless no row fitted at all so far).
    for (int next = kit.GetTableLastDrawnRow(k, t) + 1; next <= rows;) {
        break_page(s);
        set_break_height();
        double header = 0;
        if (next > 1 && header_leads()) {
            header = draw_rows(s.top_margin, text_height(), 1, 1);
            w.para_top -= header;
        }
        const double body = draw_rows(s.top_margin + header, text_height() - header, next, 0);
        // Links land on the page their cells were drawn on.
        add_table_hyperlinks(t);
        w.para_top = w.cursor_y = w.para_top - body;
        const int drawn_to = kit.GetTableLastDrawnRow(k, t);
        if (body <= 0 && drawn_to < next) {
            // A new page takes a line at least: only a kit that draws nothing would come here.
            std::fprintf(stderr, "Table rows %d to %d left out: no page takes them\n", next, rows);
            break;
        }
        next = drawn_to + 1;
    }
    w.para_top -= table_line_advance * w.table_body_size;
}

void add_table_hyperlinks(int t) {
    rtf_writer_state& w = writer();
    cl_pdf_kit& kit = w.pdf();
    const int k = w.instance;
    auto& links = w.hyperlink_cells;
    if (w.first_pending_link > links.size()) w.first_pending_link = 0;
    if (w.first_pending_link == links.size()) return;
    // Links come row by row: none past the last row drawn has a place yet, and a long table would
    // otherwise ask for every later link on every page.
    const int last_drawn = kit.GetTableLastDrawnRow(k, t);
    for (std::size_t i = w.first_pending_link; i < links.size(); ++i) {
        hyperlink_cell& link = links[i];
        if (link.row > last_drawn) break;
        if (!link.target.empty()) {
            const double left = kit.GetTableCellDblProperty(k, t, link.row, link.column, cell_left);
            const double top = kit.GetTableCellDblProperty(k, t, link.row, link.column, cell_top);
            const double width = kit.GetTableCellDblProperty(k, t, link.row, link.column, cell_width);
            const double height = kit.GetTableCellDblProperty(k, t, link.row, link.column, cell_height);
            if (width == 0 || height == 0) continue;
            kit.AddLinkToWeb(k, left, top, width, height, to_kit_wide_string(link.target), 0);
            link.target.clear();
        }
        if (i == w.first_pending_link) ++w.first_pending_link;
    }
}

}  // namespace quillpress
