// Any bytes as table cell contents (report texts from CSV files): the markup is read, every cell is
// wrapped and laid out, and rows are drawn over pages until the table is done.
#include <cstddef>
#include <cstdint>
#include <string>

#include "quillpress/pdf_kit/kit_table.h"

namespace {

class byte_measure : public quillpress::cl_table_measure {
public:
    double text_width(int font_id, double size, std::string_view text) override {
        double width = 0;
        for (unsigned char c : text) width += (c % 7 + 1) * size / 10 * (font_id == 2 ? 1.2 : 1.0);
        return width;
    }
    double ascent(int, double size) override { return 0.8 * size; }
    double descent(int, double size) override { return 0.2 * size; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int columns = data[0] % 4 + 1;
    const double width = data[1] % 200;
    const double size_of_text = data[2] % 30;
    quillpress::cl_kit_table table(4, columns, size_of_text);
    table.column_widths.assign(static_cast<std::size_t>(columns), width);
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= columns; ++c) {
            table.set_content(r, c, text.substr(static_cast<std::size_t>(r * c) % (text.size() + 1)), {1, 2, 1, 2});
            table.set_alignment(r, c, r, c, (r + c) % 9);
        }
    byte_measure measure;
    for (int pages = 0; table.last_drawn_row < table.rows() && pages < 8; ++pages)
        table.draw_rows(0, 0, 400, table.last_drawn_row + 1, 0, measure);
    return 0;
}
