// CSV report tables: the field reader, the table read into rows, header and body fonts, column widths
// and alignment from the headers, and the kit table drawn over pages.
#include <gtest/gtest.h>

#include <algorithm>

#include "quillpress/tables/csv_fields.h"
#include "quillpress/tables/kit_tables.h"
#include "quillpress_test_support.h"
#include "writer_test_support.h"

namespace quillpress {
namespace {

using strings = std::vector<std::string>;
using test::kit_call;
using test::parse_kit_call;
using test::rtf_document;
using test::writer_run;

// Every line of the text as read_csv_field gives its fields, up to the first line that gives none.
std::vector<strings> csv_lines(std::string text) {
    // The text is taken by value because fmemopen wants a writable buffer, which must also outlive
    // the stream opened on it.
    std::FILE* file = ::fmemopen(text.data(), text.size(), "r");
    std::vector<strings> lines;
    std::string field;
    // The second argument is 0 for the first field of a line and 1 for the ones after it. A false
    // at 1 ends the line, while a false at 0 ends the whole table, so an empty line stops the loop
    // even when more text follows.
    while (read_csv_field(file, 0, field)) {
        strings line{field};
        while (read_csv_field(file, 1, field)) line.push_back(field);
        lines.push_back(line);
    }
    std::fclose(file);
    return lines;
}

struct csv_case {
    const char* name;
    std::string text;
    std::vector<strings> lines;
};

class ReadCsvField : public ::testing::TestWithParam<csv_case> {};

TEST_P(ReadCsvField, GivesTheFieldsOfEachLine) { EXPECT_EQ(csv_lines(GetParam().text), GetParam().lines); }

// Two rows are easy to misread. In "abc"d,e the d is consumed where the separator was due, so the
// comma after it closes an empty field and the line has three fields. A quote still open at the
// end of the text loses its own field but keeps the x read before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCsvField,
    ::testing::Values(
        csv_case{"trailing_comma_adds_no_field", "a,b,\n", {{"a", "b"}}},
        csv_case{"empty_field_between", "a,,b\n", {{"a", "", "b"}}},
        csv_case{"quoted_commas_stay", "\"x,y\",z\n", {{"x,y", "z"}}},
        csv_case{"doubled_quotes_give_one", "\"say \"\"hi\"\"\",b\n", {{"say \"hi\"", "b"}}},
        csv_case{"quoted_field_over_two_lines", "\"one\ntwo\",b\nc\n", {{"one\ntwo", "b"}, {"c"}}},
        csv_case{"character_after_closing_quote_is_dropped", "\"abc\"d,e\n", {{"abc", "", "e"}}},
        csv_case{"comma_after_closing_quote", "\"abc\",e\n", {{"abc", "e"}}},
        csv_case{"leading_comma_gives_an_empty_first_field", ",a,b\nc\n", {{"", "a", "b"}, {"c"}}},
        csv_case{"empty_line_ends_the_table", "h\n\nlater\n", {{"h"}}},
        csv_case{"crlf_lines_and_a_lone_quote", "a\"b,c\r\n\r\nd\r\n", {{"ab", "c"}}},
        csv_case{"quote_open_at_the_end_loses_its_field", "x,\"open\nstill open", {{"x"}}},
        csv_case{"no_line_end_at_the_end", "a,b", {{"a", "b"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadCsvFieldLength, AFieldIsKeptWholeHoweverLong) {
    std::string word;
    // The running alphabet makes a dropped or shifted stretch show up in the comparison, which one
    // repeated letter would hide. The quoted field is 20000 + 1 + 20000 = 40001 characters long.
    for (int i = 0; i < 20000; ++i) word += static_cast<char>('a' + i % 26);
    const auto lines = csv_lines(word + ",\"" + word + "\n" + word + "\",y\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (strings{word, word + "\n" + word, "y"}));
}

// The report fonts as the library writes them: index 6 the table header, 7 the body.
cl_conversion_settings table_settings(const std::string& csv) {
    // The font lists run in parallel, so all five need eight entries. Weight 700 makes the header
    // bold and the 1 in the italics list makes the body italic. Colours have red in the low byte:
    // the header is pure red, the body a dark blue.
    cl_conversion_settings s;
    s.csv_files = {csv};
    s.font_faces = {"Arial", "Arial", "Arial", "Arial", "Arial", "Arial", "Arial", "Times New Roman"};
    s.font_weights = {400, 400, 400, 400, 400, 400, 700, 400};
    s.font_italics = {0, 0, 0, 0, 0, 0, 0, 1};
    s.font_sizes = {12, 12, 12, 12, 12, 12, 10, 8};
    s.font_colors = {0, 0, 0, 0, 0, 0, 0x0000FF, 0x800000};
    return s;
}

// The paragraphs the writer replaces with the first CSV table. RTF gives font sizes in half
// points, so fs20 means 10 points.
const std::string markers = "\\f0\\fs20 %TABLE HEADER%\\par %TABLE BODY%\\par";

std::vector<kit_call> calls(const writer_run& r, const std::string& operation) {
    std::vector<kit_call> out;
    for (const auto& line : r.calls_of(operation)) out.push_back(parse_kit_call(line));
    return out;
}

// The cells the kit table was given, row by row.
std::vector<strings> cell_rows(const writer_run& r) {
    std::vector<strings> rows;
    for (const auto& call : calls(r, "SetTableCellContent")) {
        const auto row = static_cast<std::size_t>(std::stoi(call.args[2]));
        const auto column = static_cast<std::size_t>(std::stoi(call.args[3]));
        // Rows and columns are numbered from 1 in the kit's calls. The lists only ever grow, and a
        // cell skipped before a later one in its row reads as an empty string, so a test that must
        // tell missing cells from empty ones has to count the calls instead.
        if (rows.size() < row) rows.resize(row);
        if (rows[row - 1].size() < column) rows[row - 1].resize(column);
        rows[row - 1][column - 1] = call.args[4];
    }
    return rows;
}

class CsvTable : public ::testing::Test {
protected:
    // Each call overwrites the same table.csv, so a test can hold only one table at a time. The
    // folder belongs to the fixture, which googletest builds anew for each test.
    std::string csv(const std::string& text) {
        test::write_file(folder_ / "table.csv", text);
        return folder_ / "table.csv";
    }
    test::temp_folder folder_;
};

TEST_F(CsvTable, ColumnsTakeTheirWidthAndAlignmentFromTheHeader) {
    cl_conversion_settings s = table_settings(csv("Name, Qty ,Cost,Discount,Price,Notes\nChair ,4,10.00,5%,12.00,oak\n"));
    s.right_justified_columns = {"price"};
    // Positions count from zero: *@4 is Price, the fifth column, and *@5 is Notes. A width asked
    // for is only a minimum; Notes needs 5 * 5 + 5 = 30 for its header, so the 10 has no effect.
    s.column_widths = {{"Name", "120"}, {"*@4", "80"}, {"*@5", "10"}};
    writer_run r(s);
    r.convert(rtf_document(markers));

    // The header font is 10 points: 5 a character on the recording kit, plus 5.
    struct column {
        std::string header;
        int width;
        int right_aligned;
    };
    const std::vector<column> expected = {
        {"Name", 120, 0},     // the COLWIDTH by name is wider than the header
        {" Qty ", 30, 1},     // header blanks kept; "qty"
        {"    Cost", 45, 1},  // four blanks in front; "cost"
        {"Discount", 45, 1},  // contains "count"
        {"Price", 80, 1},     // RJUST; COLUMN_WIDTH by position
        {"Notes", 30, 0},     // the header is wider than its COLUMN_WIDTH
    };
    const auto& params = writer().column_params;
    // The entries are used from index 1, in step with the kit's column numbers, which leaves one
    // more entry than there are columns.
    ASSERT_EQ(params.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].header);
        EXPECT_EQ(params[i + 1].name, expected[i].header);
        EXPECT_EQ(params[i + 1].width, expected[i].width);
        EXPECT_EQ(params[i + 1].right_aligned, expected[i].right_aligned);
    }
    const auto widths = calls(r, "SetTableColumnWidth");
    ASSERT_EQ(widths.size(), 6u);
    EXPECT_EQ(widths[0].number(4), 120);
    const auto aligns = r.calls_of("SetTableCellAlignment");
    // The calls go column by column, the header cell in row 1 before the body cell in row 2. Name,
    // aligned left, gets 6 and 0; Qty, aligned right, gets 8 and 2.
    EXPECT_EQ(aligns[0], "SetTableCellAlignment(1, 1, 1, 1, 1, 1, 6)") << "header cells stand at the foot";
    EXPECT_EQ(aligns[1], "SetTableCellAlignment(1, 1, 2, 1, 2, 1, 0)");
    EXPECT_EQ(aligns[2], "SetTableCellAlignment(1, 1, 1, 2, 1, 2, 8)");
    EXPECT_EQ(aligns[3], "SetTableCellAlignment(1, 1, 2, 2, 2, 2, 2)");

    const auto contents = calls(r, "SetTableCellContent");
    // Two rows of six cells, given row by row, so index 6 is the first body cell.
    ASSERT_EQ(contents.size(), 12u);
    EXPECT_EQ(contents[1].args[4], " Qty ") << "header cells are not trimmed";
    EXPECT_EQ(contents[6].args[4], "Chair") << "body cells are";
}

TEST_F(CsvTable, FittedTablesMeasureHeadersBareAndScaleToTheTextWidth) {
    cl_conversion_settings s = table_settings(csv("Name,Notes\na,b\n"));
    s.fit_tables_to_width = true;
    s.column_widths = {{"Name", "100"}, {"Notes", "200"}};
    writer_run r(s);
    r.convert(rtf_document(markers));
    const auto widths = calls(r, "SetTableColumnWidth");
    ASSERT_EQ(widths.size(), 2u);
    // The text width is 612 - 36 - 36 = 540. The columns ask for 100 + 200 points, and three
    // borders of 0.1 make that 300.3. The factor is about 1.798, which gives columns of roughly
    // 179.8 and 359.6 points.
    const double scale = (540 - 0.1) / 300.3;
    EXPECT_DOUBLE_EQ(widths[0].number(4), 100 * scale);
    EXPECT_DOUBLE_EQ(widths[1].number(4), 200 * scale);

    cl_conversion_settings narrow = table_settings(csv("Name,Notes\na,b\n"));
    narrow.fit_tables_to_width = true;
    writer_run n(narrow);
    n.convert(rtf_document(markers));
    // The state keeps the measured width, not the scaled one handed to SetTableColumnWidth.
    // Without fitting the same header would measure 4 * 5 + 5 = 25.
    EXPECT_EQ(writer().column_params[1].width, 20) << "four characters of 5, nothing added";
}

TEST_F(CsvTable, FontsComeFromTheReportFontsOfTheTable) {
    writer_run r(table_settings(csv("A\nb\n")));
    r.convert(rtf_document(markers));
    const rtf_writer_state& w = writer();
    EXPECT_EQ(w.table_header_face, "Arial,Bold");
    const strings fonts = r.calls_of("AddTrueTypeSubsettedFont");
    // Fonts for other text may be added as well, so the bold face is searched for instead of being
    // expected at a fixed place.
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), "AddTrueTypeSubsettedFont(1, \"Arial [Bold]\", \"\", 0)"), fonts.end());
    EXPECT_EQ(w.table_body_face, "Times New Roman,Italic");
    EXPECT_EQ(w.table_header_size, 10);
    EXPECT_EQ(w.table_body_size, 8);
    EXPECT_EQ(w.table_header_colour, 0x0000FFu);
    // The kit takes colour parts from 0 to 1, so 0x0000FF, red in the low byte, arrives as 1, 0,
    // 0.
    EXPECT_EQ(r.calls_of("SetTableCellTextColor")[0], "SetTableCellTextColor(1, 1, 1, 1, 1, 1, 1, 0, 0)");

    // Without report fonts the formatting at the markers serves: Courier New, 9 points, red.
    cl_conversion_settings plain;
    // Uses the file the first run wrote; only the report fonts are left out of the settings.
    plain.csv_files = {folder_ / "table.csv"};
    writer_run p(plain);
    p.convert(rtf_document("\\f1\\fs18\\cf1\\b %TABLE HEADER%\\par\\b0 %TABLE BODY%\\par"));
    // Here bold is not part of the face name, as it was in "Arial,Bold". It is kept as a style bit
    // and reaches the cell as markup.
    EXPECT_EQ(writer().table_header_face, "Courier New");
    EXPECT_EQ(writer().table_header_style, rtf_style_bit::bold);
    EXPECT_EQ(writer().table_body_size, 9);
    EXPECT_EQ(writer().table_body_colour, 0x0000FFu);
    EXPECT_EQ(calls(p, "SetTableCellContent")[0].args[4], "<b>A</b>");
}

TEST_F(CsvTable, AShortLastRowIsDrawnWithItsMissingCellsEmpty) {
    writer_run r(table_settings(csv("Item,Qty,Cost\nChair,4,10.00\nTotal,4\n")));
    r.convert(rtf_document(markers));
    EXPECT_EQ(r.calls_of("CreateTable"), strings{"CreateTable(1, 3, 3)"});
    const auto contents = calls(r, "SetTableCellContent");
    // 3 + 3 + 2 = 8 calls: no content is set for the cell in row 3, column 3, although the table
    // was created with it.
    ASSERT_EQ(contents.size(), 8u);
    EXPECT_EQ(contents.back().args[2] + "," + contents.back().args[3], "3,2");
    // The table is centred on the page. Its columns are 25, 20 and 45 points wide (Cost is
    // measured with its four leading blanks), and four borders of 0.1 make 90.4, so the left edge
    // is (612 - 90.4) / 2 = 260.8.
    EXPECT_EQ(r.calls_of("DrawTableRows"), strings{"DrawTableRows(1, 1, 260.8, 36, 720, 1, 0)"});
}

TEST_F(CsvTable, EveryRowIsDrawnInOrderEmptyFirstCellsKeptAndEmptyLinesPassedOver) {
    writer_run r(table_settings(csv("A,B\n,second\n\"x\ny\",z\n\n,fourth\r\n\r\nfifth,5\n,,\n")));
    r.convert(rtf_document(markers));
    // The line break inside the quoted cell becomes a br tag. The last line, ",,", still makes a
    // row of two empty cells, since a trailing comma adds no field. Lines with nothing on them
    // make no row, although read_csv_field gives no field for them.
    EXPECT_EQ(cell_rows(r), (std::vector<strings>{{"A", "B"}, {"", "second"}, {"x<br/>y", "z"}, {"", "fourth"},
                                                  {"fifth", "5"}, {"", ""}}));
    EXPECT_EQ(r.calls_of("CreateTable"), strings{"CreateTable(1, 6, 2)"});
}

TEST_F(CsvTable, AMarkedTableIsUtf8AndAnUnmarkedOneWindows1252) {
    struct case_ {
        const char* name;
        std::string file;
        std::string first_cell;
    };
    for (const auto& [name, file, first_cell] : std::vector<case_>{
             {"byte-order mark", "\xEF\xBB\xBFName,Price\n\xD0\x9A\xD0\xB8\xD1\x80,5 \xE2\x82\xAC\n", "\xD0\x9A\xD0\xB8\xD1\x80"},
             {"no mark", "Name,Price\nCaf\xE9,5 \x80\n", "Caf\xC3\xA9"},
         }) {
        SCOPED_TRACE(name);
        writer_run r(table_settings(csv(file)));
        r.convert(rtf_document(markers));
        // Both files must arrive as UTF-8. In Windows-1252 the byte E9 is an accented e and 80 is
        // the euro sign, so the second column ends up the same in both cases.
        EXPECT_EQ(cell_rows(r), (std::vector<strings>{{"Name", "Price"}, {first_cell, "5 \xE2\x82\xAC"}}))
            << "the mark is no part of the first cell";
    }
}

TEST_F(CsvTable, LinkTargetsAreTakenFromTheCellTextNotItsMarkup) {
    writer_run r(table_settings(csv("Name,Link\nChair,see http://x.example/chair now\nDesk,HTTPS://x.example/desk\n")));
    // The kit knows where the first link cell is, not yet the second.
    for (double v : {100.0, 200.0, 50.0, 12.0, 0.0, 0.0, 0.0, 0.0}) r.recording->answer("GetTableCellDblProperty", v);
    // The bold set at the body marker wraps each body cell in markup. A target cut from that
    // marked-up text could carry the closing tag with it.
    r.convert(rtf_document("\\fs20 %TABLE HEADER%\\par\\b %TABLE BODY%\\par"));
    const auto contents = calls(r, "SetTableCellContent");
    EXPECT_EQ(contents[3].args[4], "<b>see http://x.example/chair now</b>");
    // The target ends at the blank after "chair". The first four answers, 100, 200, 50 and 12,
    // become the link's rectangle; the four zeros stand for a second cell the kit has not placed
    // yet.
    EXPECT_EQ(r.calls_of("AddLinkToWeb"), strings{"AddLinkToWeb(1, 100, 200, 50, 12, \"http://x.example/chair\", 0)"});
    ASSERT_EQ(writer().hyperlink_cells.size(), 2u);
    EXPECT_EQ(writer().hyperlink_cells[1].target, "HTTPS://x.example/desk") << "not placed: kept for later";
}

TEST_F(CsvTable, ATableGoesOnOverPagesWithItsHeaderAndARowNoPageHoldsGoesOnOverThePagesAfter) {
    writer_run r(table_settings(csv("H\n1\n2\n3\n4\n5\n")));
    // The header row is 11.8 high: a row that 708 points below it cannot hold is broken over pages.
    r.recording->answer("GetTableRowHeight", 11.8);
    // Page 1 holds the header and rows 1, 2; page 2 row 3 and the start of row 4; page 3 more of row 4;
    // page 4 its end and row 5.
    for (double h : {100.0, 12.0, 700.0, 12.0, 708.0, 12.0, 20.0}) r.recording->answer("DrawTableRows", h);
    // Table row 1 is the header, so the body text "1" is row 2. Each page starts at the row after
    // the one reported here. The second 4 means that row 5 was not finished on page 3, so page 4
    // must ask for row 5 again and not move on to row 6.
    for (double last : {3.0, 4.0, 4.0, 6.0}) r.recording->answer("GetTableLastDrawnRow", last);
    r.convert(rtf_document(markers));
    EXPECT_EQ(r.calls_of("SetTableRowBreakHeight"), strings(4, "SetTableRowBreakHeight(1, 1, 708)")) << "each page's";
    // The last two arguments are the first and last row, with 0 leaving the end open. Page 1 draws
    // everything from row 1. Later pages draw the header alone at 36 and then go on at 36 + 12 =
    // 48, with 720 - 12 = 708 points of height left.
    EXPECT_EQ(r.calls_of("DrawTableRows"),
              (strings{"DrawTableRows(1, 1, 300.9, 36, 720, 1, 0)", "DrawTableRows(1, 1, 300.9, 36, 720, 1, 1)",
                       "DrawTableRows(1, 1, 300.9, 48, 708, 4, 0)", "DrawTableRows(1, 1, 300.9, 36, 720, 1, 1)",
                       "DrawTableRows(1, 1, 300.9, 48, 708, 5, 0)", "DrawTableRows(1, 1, 300.9, 36, 720, 1, 1)",
                       "DrawTableRows(1, 1, 300.9, 48, 708, 5, 0)"}));
    EXPECT_EQ(r.calls_of("NewPage").size(), 3u);
    // Measured from the foot of the page: 792 - 36 = 756 is the top of the text area. Below it
    // come the header of 12, the last rows of 20 and 1.15 times the 8-point body size, which
    // leaves 714.8.
    EXPECT_DOUBLE_EQ(writer().para_top, 756 - 12 - 20 - 1.15 * 8);
}

TEST_F(CsvTable, ATableWithNoRoomLeftStartsOnTheNextPageWithItsHeaderOnce) {
    writer_run r(table_settings(csv("H\n1\n2\n")));
    // A last drawn row of 0 means that nothing fitted on the first page. The next page must then
    // start again from row 1 in one call; drawing the header separately first, as on a continued
    // page, would show it twice.
    for (double last : {0.0, 3.0}) r.recording->answer("GetTableLastDrawnRow", last);
    r.convert(rtf_document(markers));
    EXPECT_EQ(r.calls_of("DrawTableRows"),
              (strings{"DrawTableRows(1, 1, 300.9, 36, 720, 1, 0)", "DrawTableRows(1, 1, 300.9, 36, 720, 1, 0)"}));
    EXPECT_EQ(r.calls_of("NewPage").size(), 1u);
}

TEST_F(CsvTable, AMissingFileIsReportedAndATableBeyondTheListIsNothing) {
    test::conversion_boxes boxes;
    cl_conversion_settings s = table_settings(folder_ / "missing.csv");
    writer_run r(s);
    r.convert(rtf_document("\\fs20 %TABLE BODY%\\par %TABLE BODY2%\\par after\\par"));
    // One message only: the missing first file is reported, while BODY2 asks for a second file the
    // list does not have and is passed over silently.
    EXPECT_EQ(boxes.shown, strings{"RichText Error: " + (folder_ / "missing.csv") + " - Error opening CSV file"});
    EXPECT_TRUE(r.calls_of("CreateTable").empty());
    // Neither marker is left behind as text, and the conversion goes on to the paragraph after the
    // table that failed.
    EXPECT_EQ(test::texts_of(r.drawn()), strings{"after"});
}

}  // namespace
}  // namespace quillpress
