// The benchmark's yardstick: the least a program on libharu does to put the converter's text and tables on
// pages. It draws the same paragraphs (their runs of text flowing into lines, one line below the other) or the same
// table cells (shaded, bordered, aligned, the header row repeated on every page, a link over each web
// address) with the same TrueType fonts embedded, and a page footer, and saves the PDF compressed.
//
//   hpdf_ceiling text RUNS_FILE PDF REGULAR BOLD ITALIC
//       RUNS_FILE: one run a line, "R", "B" or "I" ("c" after it for navy text), a tab, the size, a tab,
//       the text; an empty line ends a paragraph, a line of a form feed alone also the page.
//   hpdf_ceiling table CSV_FILE PDF REGULAR BOLD
//       CSV_FILE: the header row and the body rows; plain fields, or quoted without quotes inside.
#include <hpdf.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double page_width = 612, page_height = 792, margin = 36, footer_height = 18;
constexpr double bottom = margin + footer_height;

void on_error(HPDF_STATUS error, HPDF_STATUS detail, void*) {
    std::fprintf(stderr, "libharu error %04X (%u)\n", static_cast<unsigned>(error), static_cast<unsigned>(detail));
}

// Loads a TrueType file embedded as libharu embeds it: the glyphs used, the other tables whole. The
// converter embeds the subset of what it draws (with subsets off, the whole face).
HPDF_Font load_font(HPDF_Doc pdf, const char* file) {
    const char* name = HPDF_LoadTTFontFromFile(pdf, file, HPDF_TRUE);
    return HPDF_GetFont(pdf, name, "WinAnsiEncoding");
}

double width_of(HPDF_Font font, double size, const char* text, std::size_t n) {
    return HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(text), static_cast<HPDF_UINT>(n)).width * size /
           1000.0;
}

double line_height(HPDF_Font font, double size) {
    return (HPDF_Font_GetAscent(font) - HPDF_Font_GetDescent(font)) * size / 1000.0;
}

struct document {
    HPDF_Doc pdf = HPDF_New(on_error, nullptr);
    std::vector<HPDF_Page> pages;
    HPDF_Font footer_font = nullptr;
    bool navy = false;  // the text colour of the current page

    // Pages in a tree of nodes of at most 1,000, as a document of any length needs.
    document() { HPDF_SetPagesConfiguration(pdf, 1000); }

    HPDF_Page new_page() {
        HPDF_Page p = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(p, page_width);
        HPDF_Page_SetHeight(p, page_height);
        pages.push_back(p);
        return p;
    }

    void footers_and_save(const char* path) {
        const std::string total = std::to_string(pages.size());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const std::string text = "Page " + std::to_string(i + 1) + " of " + total;
            const double w = width_of(footer_font, 8, text.data(), text.size());
            HPDF_Page p = pages[i];
            HPDF_Page_BeginText(p);
            HPDF_Page_SetRGBFill(p, 0, 0, 0);
            HPDF_Page_SetFontAndSize(p, footer_font, 8);
            HPDF_Page_TextOut(p, static_cast<HPDF_REAL>((page_width - w) / 2), static_cast<HPDF_REAL>(bottom - 8),
                              text.c_str());
            HPDF_Page_EndText(p);
        }
        HPDF_SaveToFile(pdf, path);
        HPDF_Free(pdf);
    }
};

// A piece of a paragraph between blanks (a blank starts a piece), in one font, measured once.
struct piece {
    int font;
    bool navy;
    std::string text;
    double width;
};

// Draws one paragraph's pieces as lines filling the width, each line's text in one font run after another.
void draw_paragraph(document& d, HPDF_Page& page, double& y, HPDF_Font fonts[3], double size,
                    const std::vector<piece>& pieces, double width) {
    double lh = 0, ascent = 0;
    for (HPDF_Font f : {fonts[0], fonts[1], fonts[2]}) lh = std::max(lh, line_height(f, size));
    for (const piece& p : pieces) ascent = std::max(ascent, HPDF_Font_GetAscent(fonts[p.font]) * size / 1000.0);
    std::size_t start = 0;
    while (start < pieces.size()) {
        double used = 0;
        std::size_t end = start;
        // A line breaks only at a blank: a piece that does not start with one stays with the word before.
        auto joins = [&](std::size_t i) { return pieces[i].text[0] != ' ' && pieces[i - 1].text.back() != ' '; };
        while (end < pieces.size() && (end == start || used + pieces[end].width <= width || joins(end)))
            used += pieces[end++].width;
        if (y - lh < bottom) {
            HPDF_Page_EndText(page);
            page = d.new_page();
            HPDF_Page_BeginText(page);
            d.navy = false;
            y = page_height - margin;
        }
        double x = margin;
        for (std::size_t i = start; i < end;) {
            std::string shown;
            const int font = pieces[i].font;
            const bool navy = pieces[i].navy;
            const double left = x;
            if (navy != d.navy) {
                HPDF_Page_SetRGBFill(page, 0, 0, navy ? 128 / 255.0f : 0);
                d.navy = navy;
            }
            for (; i < end && pieces[i].font == font && pieces[i].navy == navy; ++i) {
                shown += pieces[i].text;
                x += pieces[i].width;
            }
            HPDF_Page_SetFontAndSize(page, fonts[font], static_cast<HPDF_REAL>(size));
            HPDF_Page_SetTextMatrix(page, 1, 0, 0, 1, static_cast<HPDF_REAL>(left), static_cast<HPDF_REAL>(y - ascent));
            HPDF_Page_ShowText(page, shown.c_str());
        }
        y -= lh;
        start = end;
    }
}

int draw_text(const char* runs_file, const char* out, const char* regular, const char* bold, const char* italic) {
    document d;
    HPDF_SetCompressionMode(d.pdf, HPDF_COMP_ALL);
    HPDF_Font fonts[3] = {load_font(d.pdf, regular), load_font(d.pdf, bold), load_font(d.pdf, italic)};
    d.footer_font = fonts[0];
    const double width = page_width - 2 * margin;
    HPDF_Page page = d.new_page();
    HPDF_Page_BeginText(page);
    double y = page_height - margin;  // top of the next line, bottom-up
    std::ifstream in(runs_file);
    std::string line;
    std::vector<piece> pieces;
    double size = 10;
    while (std::getline(in, line)) {
        if (line == "\f") {
            draw_paragraph(d, page, y, fonts, size, pieces, width);
            pieces.clear();
            HPDF_Page_EndText(page);
            page = d.new_page();
            HPDF_Page_BeginText(page);
            d.navy = false;
            y = page_height - margin;
            continue;
        }
        const std::size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
        if (tab1 == std::string::npos || tab2 == std::string::npos) {  // an empty line ends a paragraph
            draw_paragraph(d, page, y, fonts, size, pieces, width);
            pieces.clear();
            continue;
        }
        const int font = line[0] == 'B' ? 1 : line[0] == 'I' ? 2 : 0;
        const bool navy = line[1] == 'c';
        size = std::stod(line.substr(tab1 + 1));
        const std::string text = line.substr(tab2 + 1);
        for (std::size_t i = 0; i < text.size();) {
            std::size_t next = text.find(' ', i + 1);
            if (next == std::string::npos) next = text.size();
            pieces.push_back({font, navy, text.substr(i, next - i), width_of(fonts[font], size, text.data() + i, next - i)});
            i = next;
        }
    }
    draw_paragraph(d, page, y, fonts, size, pieces, width);
    HPDF_Page_EndText(page);
    d.footers_and_save(out);
    return 0;
}

std::vector<std::string> csv_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) fields.push_back(std::move(field)), field.clear();
        else if (c != '\r') field += c;
    }
    fields.push_back(std::move(field));
    return fields;
}

int draw_table(const char* csv_file, const char* out, const char* regular, const char* bold) {
    document d;
    HPDF_SetCompressionMode(d.pdf, HPDF_COMP_ALL);
    HPDF_Font body_font = load_font(d.pdf, regular), header_font = load_font(d.pdf, bold);
    d.footer_font = body_font;
    std::ifstream in(csv_file);
    std::string line;
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line) && !line.empty()) rows.push_back(csv_fields(line));
    if (rows.empty()) return 1;
    const std::vector<std::string>& header = rows.front();
    const std::size_t columns = header.size();
    const double size = 10, bw = 0.1, pad_x = 2, pad_y = 1;
    const double requested[] = {90, 90, 0, 0, 200};
    std::vector<double> widths;
    std::vector<bool> right;
    double table_width = bw;
    for (std::size_t c = 0; c < columns; ++c) {
        const double m = width_of(header_font, size, header[c].data(), header[c].size()) + 5;
        widths.push_back(c < 5 && m <= requested[c] ? requested[c] : m);
        right.push_back(header[c] == "Qty" || header[c] == "Cost");
        table_width += widths.back() + bw;
    }
    const double x = (page_width - table_width) / 2;
    const double row_h = std::max(line_height(header_font, size), line_height(body_font, size)) + 2 * pad_y;
    const double ascent = HPDF_Font_GetAscent(body_font) * size / 1000.0;

    std::size_t next = 1;
    while (next < rows.size()) {
        HPDF_Page page = d.new_page();
        // The rows of this page: the header, then as many body rows as fit.
        std::vector<std::size_t> on_page{0};
        double top = page_height - margin - bw;
        while (next < rows.size() && top - static_cast<double>(on_page.size() + 1) * (row_h + bw) >= bottom)
            on_page.push_back(next++);
        auto row_top = [&](std::size_t i) { return top - static_cast<double>(i) * (row_h + bw); };
        for (double grey : {0.8, 0.9}) {
            HPDF_Page_SetRGBFill(page, static_cast<HPDF_REAL>(grey), static_cast<HPDF_REAL>(grey),
                                 static_cast<HPDF_REAL>(grey));
            for (std::size_t i = grey == 0.8 ? 0 : 1; i < (grey == 0.8 ? 1 : on_page.size()); ++i) {
                double left = x + bw;
                for (std::size_t c = 0; c < columns; ++c) {
                    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(left), static_cast<HPDF_REAL>(row_top(i) - row_h),
                                        static_cast<HPDF_REAL>(widths[c]), static_cast<HPDF_REAL>(row_h));
                    HPDF_Page_Fill(page);
                    left += widths[c] + bw;
                }
            }
        }
        HPDF_Page_SetRGBFill(page, 0.3f, 0.204f, 0);
        for (std::size_t i = 0; i < on_page.size(); ++i) {
            const double t = row_top(i);
            auto fill = [&](double l, double b, double w, double h) {
                HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(l), static_cast<HPDF_REAL>(b), static_cast<HPDF_REAL>(w),
                                    static_cast<HPDF_REAL>(h));
                HPDF_Page_Fill(page);
            };
            fill(x, t, table_width, bw);
            fill(x, t - row_h, bw, row_h);
            double left = x + bw;
            for (std::size_t c = 0; c < columns; ++c) {
                left += widths[c];
                fill(left, t - row_h, bw, row_h);
                left += bw;
            }
        }
        HPDF_Page_BeginText(page);
        HPDF_Page_SetRGBFill(page, 0, 0, 0);
        for (std::size_t i = 0; i < on_page.size(); ++i) {
            HPDF_Font font = i == 0 ? header_font : body_font;
            HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(size));
            double left = x + bw;
            for (std::size_t c = 0; c < columns && c < rows[on_page[i]].size(); ++c) {
                const std::string& text = rows[on_page[i]][c];
                const double w = width_of(font, size, text.data(), text.size());
                const double tx = right[c] ? left + widths[c] - pad_x - w : left + pad_x;
                HPDF_Page_SetTextMatrix(page, 1, 0, 0, 1, static_cast<HPDF_REAL>(tx),
                                        static_cast<HPDF_REAL>(row_top(i) - pad_y - ascent));
                HPDF_Page_ShowText(page, text.c_str());
                left += widths[c] + bw;
            }
        }
        HPDF_Page_EndText(page);
        for (std::size_t i = 1; i < on_page.size(); ++i) {
            double left = x + bw;
            for (std::size_t c = 0; c < columns && c < rows[on_page[i]].size(); ++c) {
                const std::string& text = rows[on_page[i]][c];
                if (text.rfind("http", 0) == 0) {
                    const HPDF_Rect r{static_cast<HPDF_REAL>(left), static_cast<HPDF_REAL>(row_top(i) - row_h),
                                      static_cast<HPDF_REAL>(left + widths[c]), static_cast<HPDF_REAL>(row_top(i))};
                    HPDF_LinkAnnot_SetBorderStyle(HPDF_Page_CreateURILinkAnnot(page, r, text.c_str()), 0, 0, 0);
                }
                left += widths[c] + bw;
            }
        }
    }
    d.footers_and_save(out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // As the converter does: no giving memory back to the system page stream by page stream at the save.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "text" && argc == 7) return draw_text(argv[2], argv[3], argv[4], argv[5], argv[6]);
    if (mode == "table" && argc == 6) return draw_table(argv[2], argv[3], argv[4], argv[5]);
    std::fprintf(stderr, "usage: hpdf_ceiling text RUNS PDF REGULAR BOLD ITALIC | table CSV PDF REGULAR BOLD\n");
    return 2;
}
