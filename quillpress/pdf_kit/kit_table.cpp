#include "quillpress/pdf_kit/kit_table.h"

#include <algorithm>

#include "quillpress/pdf_kit/cell_markup.h"
#include "quillpress/pdf_kit/text_wrap.h"

namespace quillpress {
namespace {

constexpr double fit_slack = 1e-6;

}  // namespace

cl_kit_table::cl_kit_table(int rows, int columns, double text_size)
    : column_widths(static_cast<std::size_t>(columns), default_column_width),
      rows_(rows),
      columns_(columns),
      cells_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)) {
    for (auto& c : cells_) c.text_size = text_size;
}

bool cl_kit_table::has_cell(int row, int column) const {
    return row >= 1 && row <= rows_ && column >= 1 && column <= columns_;
}

cl_kit_cell& cl_kit_table::cell(int row, int column) {
    return cells_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column - 1)];
}

const cl_kit_cell& cl_kit_table::cell(int row, int column) const {
    return const_cast<cl_kit_table*>(this)->cell(row, column);
}

std::vector<cl_kit_table::laid_line> cl_kit_table::lay_out_cell(const cl_kit_cell& cell, double inner_width,
                                                                 cl_table_measure& measure) const {
    const cl_cell_text parsed = parse_cell_markup(cell.content);
    const std::string_view all = parsed.text;
    const double size = cell.text_size;
    // Runs of one style inside [begin, end) of the parsed text.
    auto for_each_run = [&](std::size_t begin, std::size_t end, auto fn) {
        while (begin < end) {
            std::size_t stop = begin + 1;
            while (stop < end && parsed.styles[stop] == parsed.styles[begin]) ++stop;
            fn(cell.fonts[parsed.styles[begin]], all.substr(begin, stop - begin));
            begin = stop;
        }
    };
    auto measure_view = [&](std::string_view part) {
        const auto begin = static_cast<std::size_t>(part.data() - all.data());
        double width = 0;
        for_each_run(begin, begin + part.size(),
                     [&](int font, std::string_view run) { width += measure.text_width(font, size, run); });
        return width;
    };

    std::vector<laid_line> lines;
    std::vector<std::string_view> views;
    if (all.empty())
        views.push_back(all);
    else
        views = wrap_text_views(all, inner_width, measure_view);
    for (std::string_view view : views) {
        laid_line line;
        const auto begin = static_cast<std::size_t>(view.data() - all.data());
        for_each_run(begin, begin + view.size(), [&](int font, std::string_view run) {
            line.pieces.push_back({line.width, 0, font, size, cell.text_colour, std::string(run)});
            line.width += measure.text_width(font, size, run);
            line.ascent = std::max(line.ascent, measure.ascent(font, size));
            line.descent = std::max(line.descent, measure.descent(font, size));
        });
        if (line.pieces.empty()) {  // an empty line keeps the height of the plain font
            line.ascent = measure.ascent(cell.fonts[cell_plain], size);
            line.descent = measure.descent(cell.fonts[cell_plain], size);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

double cl_kit_table::row_height(int row, cl_table_measure& measure) const {
    double height = 0;
    for (int c = 1; c <= columns_; ++c) {
        const auto inner = column_widths[static_cast<std::size_t>(c - 1)] - 2 * padding_x;
        double content = 0;
        for (const auto& line : lay_out_cell(cell(row, c), inner, measure)) content += line.ascent + line.descent;
        height = std::max(height, content + 2 * padding_y);
    }
    return height;
}

cl_table_drawing cl_kit_table::draw_rows(double x, double top, double height, int first_row, int last_row,
                                         cl_table_measure& measure) {
    cl_table_drawing drawing;
    drawing.first_row = first_row;
    drawing.last_row = first_row - 1;
    if (first_row < 1 || first_row > rows_ || last_row < 0) return drawing;
    const int end_row = last_row == 0 ? rows_ : std::min(last_row, rows_);
    const double bw = border_width;

    double table_width = bw;
    for (double w : column_widths) table_width += w + bw;

    double used = bw;
    std::vector<std::pair<int, double>> placed;  // row, its top
    for (int r = first_row; r <= end_row; ++r) {
        const double h = row_height(r, measure);
        if (used + h + bw > height + fit_slack) break;
        placed.emplace_back(r, top + used);
        used += h + bw;
    }
    if (placed.empty()) return drawing;
    drawing.last_row = placed.back().first;
    drawing.height = used;
    last_drawn_row = std::max(last_drawn_row, drawing.last_row);

    std::vector<cl_table_fill> borders;
    for (const auto& [r, row_top] : placed) {
        const double h = row_height(r, measure);
        double left = x + bw;
        for (int c = 1; c <= columns_; ++c) {
            cl_kit_cell& cl = cell(r, c);
            const double w = column_widths[static_cast<std::size_t>(c - 1)];
            cl.left = left;
            cl.top = row_top;
            cl.width = w;
            cl.height = h;
            if (cl.has_background) drawing.fills.push_back({left, row_top, w, h, cl.background});

            auto lines = lay_out_cell(cl, w - 2 * padding_x, measure);
            double content = 0;
            for (const auto& line : lines) content += line.ascent + line.descent;
            const int horizontal = cl.alignment % 3;
            const int vertical = (cl.alignment / 3) % 3;
            double y = row_top + padding_y;
            if (vertical == 1) y = row_top + (h - content) / 2;
            if (vertical == 2) y = row_top + h - padding_y - content;
            for (auto& line : lines) {
                double line_x = left + padding_x;
                if (horizontal == 1) line_x = left + (w - line.width) / 2;
                if (horizontal == 2) line_x = left + w - padding_x - line.width;
                const double baseline = y + line.ascent;
                for (auto& piece : line.pieces) {
                    piece.x += line_x;
                    piece.baseline = baseline;
                    drawing.texts.push_back(std::move(piece));
                }
                y += line.ascent + line.descent;
            }
            if (bw > 0 && c < columns_) borders.push_back({left + w, row_top, bw, h, border_colour});
            left += w + bw;
        }
        if (bw > 0) {
            borders.push_back({x, row_top - bw, table_width, bw, border_colour});  // above the row
            borders.push_back({x, row_top, bw, h, border_colour});                 // left edge
            borders.push_back({x + table_width - bw, row_top, bw, h, border_colour});
        }
    }
    if (bw > 0) borders.push_back({x, top + used - bw, table_width, bw, border_colour});  // below the last row
    drawing.fills.insert(drawing.fills.end(), borders.begin(), borders.end());
    return drawing;
}

}  // namespace quillpress
