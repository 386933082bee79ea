// The RTF table words of a report: rows and cells collected into the writer's row list with their
// right edges and borders, each row drawn when it ends. The text of a cell is taken off the paragraph.
// A table nested in a cell is written into that cell: its cells one after another, a blank apart, its
// rows one below the other.
#include <algorithm>
#include <cstdio>
#include <string>

#include "quillpress/pdf_kit/cell_markup.h"
#include "quillpress/writer/paragraph_flush.h"
#include "quillpress/writer/report_fonts.h"
#include "quillpress/reader/rtf_reader.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {
namespace {

const rtf_token& token() { return rtf_current_token(); }

constexpr std::string_view line_break_markup = "<br/>";

// The border kind of a border word (30 to 35), or -1 for any other token.
int border_kind() {
    const rtf_token& t = token();
    if (t.token_class != rtf_class::control || t.major != rtf_major::paragraph_attr) return -1;
    if (t.minor >= rtf_minor::paragraph_attr_brdrs && t.minor <= rtf_minor::paragraph_attr_brdrhair) return t.minor;
    return -1;
}

// The border words that follow a cell border word describe that side of the cell being defined; the
// first other token is routed as if it had just been read.
void read_cell_border(int side) {
    rtf_table_state& table = writer().table_state;
    if (table.cell_count >= rtf_max_table_cells) {
        std::fputs("Borders specified for too many cells\n", stderr);
        return;
    }
    for (;;) {
        get_rtf_token_skip_newlines();
        const int kind = border_kind();
        if (kind < 0) break;
        table.cell_borders[static_cast<std::size_t>(table.cell_count)][static_cast<std::size_t>(side)] = kind;
    }
    route_rtf_token();
}

bool is_cell_of_table(const rtf_writer_state& w, int row, int cell) {
    if (row < 0 || static_cast<std::size_t>(row) >= w.table_rows.size()) return false;
    return cell >= 0 && static_cast<std::size_t>(cell) < w.table_rows[static_cast<std::size_t>(row)].cells.size();
}

cl_table_cell* open_cell(rtf_writer_state& w) {
    if (w.table_state.row_open == 0 || !is_cell_of_table(w, w.current_row, w.current_cell)) return nullptr;
    return &w.table_rows[static_cast<std::size_t>(w.current_row)].cells[static_cast<std::size_t>(w.current_cell)];
}

// How many cells the row may have: as many as it defines, or, while its definition has not come yet
// (writers that give it only before "row"), as many as a row can hold.
int cell_limit(const rtf_table_state& table) { return table.cell_count > 0 ? table.cell_count : rtf_max_table_cells; }

std::string cell_markup(const std::string& text, std::uint32_t style) {
    const bool bold = style & rtf_style_bit::bold, italic = style & rtf_style_bit::italic;
    if (bold && italic) return "<b><i>" + text + "</i></b>";
    if (bold) return "<b>" + text + "</b>";
    if (italic) return "<i>" + text + "</i>";
    return text;
}

// A run's text in the cell's markup, drawn as written (the document's own "<" is no tag): its weight
// and slant as tags, and where its face, size or colour
// differ from the cell's first run's, a font tag that gives them (a face as its font of the run's own
// weight and slant).
std::string run_markup(const cl_table_cell& cell, const std::string& text, const std::string& face,
                       std::int32_t size, std::uint32_t colour, std::uint32_t style) {
    std::string attributes;
    if (face != cell.face)
        if (const int id = register_truetype_font(kit_font_name(face, style & (rtf_style_bit::bold | rtf_style_bit::italic)));
            id > 0)
            attributes += " id=\"" + std::to_string(id) + '"';
    if (size != cell.size && size > 0) attributes += " size=\"" + std::to_string(size) + '"';
    if (colour != cell.colour) {
        char rgb[8];
        std::snprintf(rgb, sizeof rgb, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        attributes += std::string(" color=\"") + rgb + '"';
    }
    const std::string styled = cell_markup(escape_cell_text(text), style);
    return attributes.empty() ? styled : "<font" + attributes + ">" + styled + "</font>";
}

}  // namespace

bool collect_rtf_table_cell_text() {
    rtf_writer_state& w = writer();
    cl_table_cell* cell = open_cell(w);
    if (!cell) return false;
    if (w.pending_text.empty()) return true;
    const std::string face = current_run_face();
    const std::uint32_t colour = current_run_colour();
    if (cell->face.empty()) {
        cell->face = face;
        cell->size = w.char_state.size;
        cell->colour = colour;
    }
    // A cell has no tab stops: a tab (after a list's number, say) parts the words as a blank.
    std::replace(w.pending_text.begin(), w.pending_text.end(), '\t', ' ');
    cell->text += run_markup(*cell, w.pending_text, face, w.char_state.size, colour, w.char_state.style);
    w.pending_text.clear();
    return true;
}

bool rtf_table_cell_line_has_text() {
    const cl_table_cell* cell = open_cell(writer());
    return cell && !cell->text.empty() && !cell->text.ends_with(line_break_markup) &&
           !(!cell->pictures.empty() && cell->pictures.back().at == cell->text.size());
}

bool add_rtf_table_cell_picture(const std::string& file, double width, double height) {
    rtf_writer_state& w = writer();
    cl_table_cell* cell = open_cell(w);
    if (!cell) return false;
    collect_rtf_table_cell_text();
    cell->pictures.push_back({file, width, height, cell->text.size()});
    return true;
}

bool add_rtf_table_cell_line_break() {
    rtf_writer_state& w = writer();
    cl_table_cell* cell = open_cell(w);
    if (!cell) return false;
    collect_rtf_table_cell_text();
    cell->text += line_break_markup;
    return true;
}

void handle_rtf_table_attribute() {
    rtf_table_state& table = writer().table_state;
    const int parameter = token().parameter == rtf_no_parameter ? 0 : token().parameter;
    const double inches = parameter / 1440.0;
    switch (token().minor) {
    case rtf_minor::table_attr_trowd: {
        // Word repeats the row's definition just before "row": the row being read stays open.
        const rtf_table_state open = table;
        table = rtf_table_state{};
        for (auto& borders : table.cell_borders) borders.fill(-1);
        if (open.row_open != 0) {
            table.row_open = open.row_open;
            table.cells_closed = open.cells_closed;
        }
        break;
    }
    case rtf_minor::table_attr_cellx:
        if (table.cell_count < rtf_max_table_cells) table.cell_right[static_cast<std::size_t>(table.cell_count++)] = inches;
        break;
    case rtf_minor::table_attr_trleft: table.row_left = inches; break;
    case rtf_minor::table_attr_trgaph: table.cell_gap = inches; break;
    case rtf_minor::table_attr_clbrdrt: read_cell_border(0); break;
    case rtf_minor::table_attr_clbrdrl: read_cell_border(1); break;
    case rtf_minor::table_attr_clbrdrb: read_cell_border(2); break;
    case rtf_minor::table_attr_clbrdrr: read_cell_border(3); break;
    default: break;  // row alignment, row height and merged cells do not matter here
    }
}

void end_nested_table_cell() {
    rtf_writer_state& w = writer();
    cl_table_cell* cell = open_cell(w);
    std::string& text = cell ? cell->text : w.pending_text;
    if (cell) collect_rtf_table_cell_text();
    if (!text.empty() && !text.ends_with(' ') && !text.ends_with('\n') && !text.ends_with(line_break_markup))
        text += ' ';
}

void end_nested_table_row() {
    rtf_writer_state& w = writer();
    cl_table_cell* cell = open_cell(w);
    std::string& text = cell ? cell->text : w.pending_text;
    if (cell) collect_rtf_table_cell_text();
    if (text.ends_with(' ')) text.pop_back();
    // Writers give the row's end as "nestrow", inside the row's properties or after them: one break.
    const std::string_view row_break = cell ? line_break_markup : "\n";
    if (!text.empty() && !text.ends_with(row_break)) text += row_break;
}

void start_rtf_table_row() {
    rtf_writer_state& w = writer();
    if (w.current_row <= static_cast<std::int32_t>(w.table_rows.size())) {
        w.table_rows.emplace_back();
        w.current_row = static_cast<std::int32_t>(w.table_rows.size()) - 1;
    }
    ++w.table_state.row_open;
}

void open_rtf_table_cell() {
    rtf_writer_state& w = writer();
    const rtf_table_state& table = w.table_state;
    if (table.cells_closed >= cell_limit(table)) return;
    // A cell word with no row to hold its cell (no "intbl" before it) opens nothing.
    if (w.current_row < 0 || static_cast<std::size_t>(w.current_row) >= w.table_rows.size()) return;
    auto& cells = w.table_rows[static_cast<std::size_t>(w.current_row)].cells;
    cells.emplace_back();
    w.current_cell = static_cast<std::int32_t>(cells.size()) - 1;
}

void end_rtf_table_cell() {
    rtf_writer_state& w = writer();
    rtf_table_state& table = w.table_state;
    // Once every defined cell is closed, the text stays pending.
    if (table.cells_closed >= cell_limit(table)) return;
    if (!collect_rtf_table_cell_text()) w.pending_text.clear();
    if (table.cells_closed == 0) w.row_geometry = table;
    ++table.cells_closed;
    w.current_cell = -1;
}

void end_rtf_table_row() {
    rtf_writer_state& w = writer();
    if (w.current_row >= 0 && static_cast<std::size_t>(w.current_row) < w.table_rows.size() &&
        w.table_state.cells_closed > 0) {
        // A row whose definition comes only after its cells takes that one.
        if (w.row_geometry.cell_count == 0) w.row_geometry = w.table_state;
        draw_rtf_table_row(w.table_rows[static_cast<std::size_t>(w.current_row)], w.row_geometry);
    }
    w.row_geometry = rtf_table_state{};
    ++w.current_row;
    w.current_cell = -1;
    w.table_state.row_open = 0;
    w.table_state.cells_closed = 0;
}

void end_open_rtf_table_row() {
    rtf_writer_state& w = writer();
    if (w.table_state.row_open == 0) return;
    if (open_cell(w)) end_rtf_table_cell();
    end_rtf_table_row();
}

}  // namespace quillpress
