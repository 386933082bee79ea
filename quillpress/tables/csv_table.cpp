// The CSV tables of a report: the table file read into the writer's row list, the fonts of the header
// and body rows settled from the report fonts, every column's alignment and width worked out from its
// header, and the cells handed to a kit table drawn at the paragraph position.

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "platform/folders/regular_file.h"
#include "quillpress/tables/column_widths.h"
#include "quillpress/tables/csv_fields.h"
#include "quillpress/file_paths.h"
#include "quillpress/tables/kit_tables.h"
#include "quillpress/message_box.h"
#include "quillpress/writer/paragraph_flush.h"
#include "quillpress/pdf_kit/utf8_text.h"
#include "quillpress/writer/report_fonts.h"
#include "quillpress/reader/rtf_destinations.h"
#include "quillpress/text_edit.h"
#include "quillpress/text_numbers.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {
namespace {

// Headers holding one of these (in lower case) head right-aligned columns.
constexpr std::array<std::string_view, 6> right_aligned_words = {"count", "$count", "cnt", "quantity", "qty", "cost"};

// Report font indexes of the table header and body, as the library writes them.
constexpr std::size_t header_font_index = 6, body_font_index = 7;

struct table_file {
    std::FILE* file = nullptr;
    ~table_file() {
        if (file) std::fclose(file);
    }
};

std::FILE* open_table_file(const std::string& path) { return zln::platform::fopen_regular_file(path); }

// Whether the table is UTF-8: the library marks it with a byte-order mark, which is passed over. A
// table without it is Windows-1252.
bool skip_byte_order_mark(std::FILE* file) {
    char head[3] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, file);
    if (std::string_view(head, n) == utf8_byte_order_mark) return true;
    std::rewind(file);
    return false;
}

// Rows up to the end of the file; empty lines are passed over, and a line whose first field is empty
// is a row with an empty first cell. Line breaks inside a field become the kit's line breaks.
void read_table_rows(std::FILE* file, std::vector<cl_table_row>& rows) {
    const bool is_utf8 = skip_byte_order_mark(file);
    std::string field;
    auto cell_of = [is_utf8](const std::string& bytes) {
        std::string text = is_utf8 ? valid_utf8(bytes) : windows_1252_to_utf8(bytes);
        replace_every(text, "\n", "<br/>");
        return cl_table_cell{std::move(text)};
    };
    for (;;) {
        if (!read_csv_field(file, 0, field)) {
            if (std::feof(file) || std::ferror(file)) return;
            continue;  // an empty line
        }
        cl_table_row row;
        // Rows mostly have as many cells as the header row.
        if (!rows.empty()) row.cells.reserve(rows.front().cells.size());
        row.cells.push_back(cell_of(field));
        while (read_csv_field(file, 1, field)) row.cells.push_back(cell_of(field));
        rows.push_back(std::move(row));
    }
}

struct table_font {
    std::string& face;
    std::int32_t& size;
    std::uint32_t& style;
    std::uint32_t& colour;
};

// The font of the header or body rows: the face of the RTF font in force at its marker, replaced by the
// report font of its index when the settings have one; that report font's size and colour too.
void settle_table_font(const rtf_character_state& at_marker, std::size_t index, table_font font) {
    const cl_conversion_settings& s = writer().page();
    if (const rtf_font* e = find_rtf_font(at_marker.font_number)) {
        std::string face = e->name;
        if (s.font_faces.size() > index) {
            face = s.font_faces[index];
            if (s.font_weights.at(index) > 400 && face.find(",Bold") == std::string::npos) face += ",Bold";
            if (s.font_italics.at(index) > 0 && face.find(",Italic") == std::string::npos) face += ",Italic";
        }
        select_font_from_settings(face, at_marker.style);
        font.face = face;
    }
    font.size = at_marker.size;
    font.style = at_marker.style;
    if (const rtf_color* c = find_rtf_color(at_marker.colour_number)) font.colour = packed_colour(*c);
    if (s.font_sizes.size() > index) {
        font.size = s.font_sizes[index];
        font.colour = s.font_colors.at(index);
    }
}

bool heads_right_aligned_column(const std::string& header) {
    const cl_conversion_settings& s = writer().page();
    const std::string name = ascii_lower(trim(header));
    for (std::string_view word : right_aligned_words)
        if (name.find(word) != std::string::npos) return true;
    for (const std::string& column : s.right_justified_columns)
        if (name == column) return true;
    return false;
}

// The width a column's settings ask for: by its header text exactly, else by its position.
int requested_width(const std::string& header, std::size_t column) {
    const auto& widths = writer().page().column_widths;
    if (header.empty()) return 0;
    if (auto it = widths.find(header); it != widths.end() && read_leading_int(it->second) > 0)
        return read_leading_int(it->second);
    if (auto it = widths.find("*@" + std::to_string(column)); it != widths.end() && read_leading_int(it->second) > 0)
        return read_leading_int(it->second);
    return 0;
}

// Makes the font of the header or body rows current for measuring and for the cells.
void select_table_font(const std::string& face, std::uint32_t style, std::int32_t size, bool with_markup_font) {
    rtf_writer_state& w = writer();
    cl_pdf_kit& kit = w.pdf();
    const int font = select_registered_font(kit_font_name(face, style));
    kit.SetTextColor(w.instance, 0, 0, 0);
    if (with_markup_font) {
        const bool bold = style & rtf_style_bit::bold, italic = style & rtf_style_bit::italic;
        if (bold && italic) kit.SetHTMLBoldItalicFont(w.instance, "Default", font);
        else if (bold) kit.SetHTMLBoldFont(w.instance, "Default", font);
        else if (italic) kit.SetHTMLItalicFont(w.instance, "Default", font);
        else kit.SetHTMLNormalFont(w.instance, "Default", font);
    }
    kit.SetTextSize(w.instance, size);
}

// The width of the widest word of a cell in the font current in the kit.
double widest_word(std::string_view text) {
    rtf_writer_state& w = writer();
    cl_pdf_kit& kit = w.pdf();
    const int k = w.instance;
    return widest_word_width(text, [&](std::string_view word) { return kit.GetTextWidth(k, std::string(word)); });
}

// The header cell's column: its parameters at index column + 1.
void set_column_param(std::size_t column, const std::string& header) {
    rtf_writer_state& w = writer();
    const bool right_aligned = heads_right_aligned_column(header);
    const int requested = requested_width(header, column);
    select_table_font(w.table_header_face, w.table_header_style, w.table_header_size, true);
    double measured = w.pdf().GetTextWidth(w.instance, header);
    if (!w.page().fit_tables_to_width) measured += 5;
    const int width = measured <= requested ? requested : static_cast<int>(measured);
    if (w.column_params.size() < column + 2) w.column_params.resize(column + 2);
    w.column_params[column + 1] = {header, width, right_aligned ? 1 : 0, widest_word(header)};
}


}  // namespace

void draw_csv_table(int index) {
    rtf_writer_state& w = writer();
    const cl_conversion_settings& s = w.page();
    if (index < 0 || static_cast<std::size_t>(index) >= s.csv_files.size()) return;
    const std::string& path = s.csv_files[static_cast<std::size_t>(index)];
    w.para_left = s.left_margin;
    w.table_rows.clear();

    table_file table;
    table.file = open_table_file(native_path(path));
    if (!table.file) {
        show_conversion_message("RichText Error", path + " - Error opening CSV file");
        return;
    }
    read_table_rows(table.file, w.table_rows);
    if (w.table_rows.empty()) return;

    settle_table_font(w.table_header_char_state, header_font_index,
                      {w.table_header_face, w.table_header_size, w.table_header_style, w.table_header_colour});
    settle_table_font(w.table_body_char_state, body_font_index,
                      {w.table_body_face, w.table_body_size, w.table_body_style, w.table_body_colour});

    w.column_params.clear();
    w.hyperlink_cells.clear();
    w.first_pending_link = 0;
    int t = -1;
    for (std::size_t i = 0; i < w.table_rows.size(); ++i) {
        auto& cells = w.table_rows[i].cells;
        for (std::size_t j = 0; j < cells.size(); ++j) {
            std::string text = cells[j].text;
            if (i == 0) {
                if (text == "Cost") text = "    Cost";
                set_column_param(j, text);
            } else {
                text = std::string(trim(text));
                // The body font stays the same along a row.
                if (j == 0) select_table_font(w.table_body_face, w.table_body_style, w.table_body_size, false);
                // Measured once, as the cell is read: the column's width keeps its widest word whole.
                if (j + 1 < w.column_params.size()) {
                    double& widest = w.column_params[j + 1].widest_word;
                    widest = std::max(widest, widest_word(text));
                }
            }
            t = add_kit_table_cell(t, static_cast<int>(j) + 1, static_cast<int>(i) + 1, text);
        }
        // A body row handed to the kit is not kept a second time; the header row gives the table's
        // column count.
        if (i > 0) std::vector<cl_table_cell>().swap(cells);
    }
    // Drawn after the last row, however many cells that row has.
    draw_kit_table(t);
    add_table_hyperlinks(t);
    w.cursor_x = w.para_left = s.left_margin;
    w.cursor_y = w.para_top;
}

}  // namespace quillpress
