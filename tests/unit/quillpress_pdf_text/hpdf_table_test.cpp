// A kit table through the libharu kit, continued over pages as the converter continues it.
#include <gtest/gtest.h>

#include <map>

#include "pdf_tools.h"
#include "quillpress/pdf_kit/hpdf_kit.h"

namespace quillpress {
namespace {

using namespace quillpress::testing;

// A table of 31 rows is filled, styled and drawn in pieces: from a position low on the first page
// down to the margin, then on each new page the header again and the rows still to come. The kit's
// last drawn row carries the progress from one draw to the next and decides when the loop ends.
// The saved PDF is then read back twice, as text for the order of the rows and as word boxes for
// the cell geometry. A second test covers the answers of failing calls.
TEST(HpdfTable, RowsContinueOnNewPagesUnderARepeatedHeader) {
    auto kit = make_hpdf_kit();
    const int id = kit->CreateLibrary();
    kit->SetOrigin(id, 1);
    const double page_height = 792, top_margin = 36, bottom_margin = 36;
    const int rows = 31, columns = 3;

    const int font = kit->AddTrueTypeFont(id, "Times New Roman", 1);
    const int bold = kit->AddTrueTypeFont(id, "Times New Roman [Bold]", 1);
    const int t = kit->CreateTable(id, rows, columns);
    ASSERT_GT(t, 0);
    kit->SetTableBorderColor(id, t, 0, 0.3, 0.204, 0);
    kit->SetTableBorderWidth(id, t, 0, 0.1);
    // Cell ranges run from first row and column to last row and column, counted from 1. Row 1 is
    // the header, rows 2 to 31 the body.
    kit->SetTableCellBackgroundColor(id, t, 1, 1, 1, columns, 0.8, 0.8, 0.8);
    kit->SetTableCellBackgroundColor(id, t, 2, 1, rows, columns, 0.9, 0.9, 0.9);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            if (r == 1) {
                // Fonts are chosen before the content is set, since SetTableCellContent takes no
                // font of its own.
                kit->SelectFont(id, bold);
                kit->SetHTMLBoldFont(id, "Default", bold);
                kit->SetTableCellContent(id, t, r, c, "<b>Head" + std::to_string(c) + "</b>");
            } else {
                kit->SelectFont(id, font);
                kit->SetHTMLNormalFont(id, "Default", font);
                kit->SetTableCellContent(id, t, r, c, "R" + std::to_string(r) + "C" + std::to_string(c));
            }
        }
    }
    for (int c = 1; c <= columns; ++c) {
        kit->SetTableColumnWidth(id, t, c, c, 120);
        kit->SetTableCellAlignment(id, t, 1, c, 1, c, c == 3 ? 8 : 6);
        kit->SetTableCellAlignment(id, t, 2, c, rows, c, c == 3 ? 2 : 0);
    }
    kit->SetTableCellTextSize(id, t, 1, 1, 1, columns, 14);
    kit->SetTableCellTextSize(id, t, 2, 1, rows, columns, 12);

    // Where each body row was drawn: page, and the geometry of its first cell right after drawing.
    struct placed {
        int page;
        double left, top, width, height;
    };
    std::map<int, placed> placed_rows;
    int page = 1;
    // Draws a range of rows, notes where the new ones landed and answers the height used. Only
    // rows past the earlier last drawn row are noted: if that was row 10, redrawing the header
    // runs the loop from 11 to 10, so nothing is recorded and row 1 keeps its first place.
    auto draw = [&](double y, double height, int first, int last) {
        const int before = kit->GetTableLastDrawnRow(id, t);
        const double drawn = kit->DrawTableRows(id, t, 150, y, height, first, last);
        for (int r = std::max(first, before + 1); r <= kit->GetTableLastDrawnRow(id, t); ++r)
            placed_rows[r] = {page, kit->GetTableCellDblProperty(id, t, r, 1, cell_left),
                              kit->GetTableCellDblProperty(id, t, r, 1, cell_top),
                              kit->GetTableCellDblProperty(id, t, r, 1, cell_width),
                              kit->GetTableCellDblProperty(id, t, r, 1, cell_height)};
        return drawn;
    };

    double para_top = 300;  // writer position, upwards from the page bottom
    // The kit measures from the top, so 300 from the bottom becomes y 492, with 300 - 36 = 264
    // points left above the margin. A last row of 0 sets no end: rows are drawn while they fit.
    para_top -= draw(page_height - para_top, para_top - bottom_margin, 1, 0);
    EXPECT_GT(kit->GetTableLastDrawnRow(id, t), 1);
    // More than the header but less than the whole table must fit, or the loop below would not be
    // put to work.
    EXPECT_LT(kit->GetTableLastDrawnRow(id, t), rows);
    while (kit->GetTableLastDrawnRow(id, t) < rows) {
        // Ends the test instead of adding pages forever if the last drawn row stops advancing.
        ASSERT_LT(page, 10);
        page = kit->NewPage(id);
        // Drawing row 1 again must not move the last drawn row back, because the next call starts
        // at the row after it.
        const double h1 = draw(top_margin, page_height - top_margin - bottom_margin, 1, 1);
        ASSERT_GT(h1, 0);
        // The body starts right under the header and gets what is left of the page's 720 usable
        // points.
        const double h2 = draw(top_margin + h1, page_height - top_margin - bottom_margin - h1,
                               kit->GetTableLastDrawnRow(id, t) + 1, 0);
        ASSERT_GT(h2, 0);
    }
    ASSERT_GE(page, 2);
    const std::string pdf = temp_path("table.pdf");
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    ASSERT_EQ(run_tool("qpdf --check '" + pdf + "'").status, 0);

    // Every page starts with the header; the body rows follow once each, in order.
    int expected_row = 2;
    for (int p = 1; p <= page; ++p) {
        // pdftotext ends a page with a form feed. Lines holding nothing but blanks and form feeds
        // are dropped, so that the first one kept is the header.
        std::vector<std::string> lines;
        for (const auto& line : lines_of(run_tool("pdftotext -layout -f " + std::to_string(p) + " -l " +
                                                  std::to_string(p) + " '" + pdf + "' -")
                                             .output))
            if (line.find_first_not_of(" \f") != std::string::npos) lines.push_back(line);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.front().find("Head1"), std::string::npos) << "page " << p;
        EXPECT_NE(lines.front().find("Head3"), std::string::npos) << "page " << p;
        for (std::size_t i = 1; i < lines.size(); ++i, ++expected_row)
            EXPECT_NE(lines[i].find("R" + std::to_string(expected_row) + "C1"), std::string::npos) << lines[i];
    }
    // After row 31 the counter stands at 32; a smaller number means rows are missing at the end.
    EXPECT_EQ(expected_row, rows + 1);

    // The geometry answered for each body cell holds the words drawn there.
    for (const auto& [row, where] : placed_rows) {
        // The header cells hold Head words, so there is no R1C1 to look up.
        if (row == 1) continue;
        const auto boxes = word_boxes(pdf, where.page);
        const auto found = boxes.find("R" + std::to_string(row) + "C1");
        ASSERT_NE(found, boxes.end()) << row;
        const auto& b = found->second;
        EXPECT_DOUBLE_EQ(where.width, 120);
        EXPECT_GE(b.x_min, where.left);
        EXPECT_LE(b.x_max, where.left + where.width);
        // Half a point of slack above and below; left and right the word must lie fully inside the
        // cell.
        EXPECT_GE(b.y_min, where.top - 0.5);
        EXPECT_LE(b.y_max, where.top + where.height + 0.5);
    }
}

TEST(HpdfTable, BadTableCallsAnswerFailure) {
    auto kit = make_hpdf_kit();
    const int id = kit->CreateLibrary();
    EXPECT_EQ(kit->CreateTable(id, 0, 3), -1);
    // 10,000,000,000 cells do not fit in 32 bits: a wrapped product would be 1,410,065,408 and
    // look like a valid count.
    EXPECT_EQ(kit->CreateTable(id, 100000, 100000), -1);
    const int t = kit->CreateTable(id, 2, 2);
    EXPECT_EQ(kit->SetTableCellContent(id, t, 3, 1, "x"), 0);
    // Only one table was created, so t + 1 names none.
    EXPECT_EQ(kit->SetTableCellContent(id, t + 1, 1, 1, "x"), 0);
    EXPECT_EQ(kit->SetTableBorderWidth(id, t, 2, 1), 0);
    EXPECT_EQ(kit->SetTableCellAlignment(id, t, 1, 1, 2, 2, 9), 0);
    EXPECT_EQ(kit->GetTableCellDblProperty(id, t, 1, 1, cell_width), 0);  // not drawn yet
    // Row 3 lies past the table's two rows: no height is used, and the last drawn row stays at 0.
    EXPECT_EQ(kit->DrawTableRows(id, t, 0, 0, 500, 3, 0), 0);
    EXPECT_EQ(kit->GetTableLastDrawnRow(id, t), 0);
}

}  // namespace
}  // namespace quillpress
