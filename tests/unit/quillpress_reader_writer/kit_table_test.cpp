// The table engine on a fixed measure: geometry, fitting, wrapping, styles and alignment.
#include <gtest/gtest.h>

#include "quillpress/pdf_kit/cell_markup.h"
#include "quillpress/pdf_kit/kit_table.h"

namespace quillpress {
namespace {

// Every character is half the size wide; font 2 (bold) is twice as wide. Ascent 0.8, descent 0.2.
class fixed_measure : public cl_table_measure {
public:
    double text_width(int font_id, double size, std::string_view text) override {
        return (font_id == 2 ? 1.0 : 0.5) * size * static_cast<double>(text.size());
    }
    double ascent(int, double size) override { return 0.8 * size; }
    double descent(int, double size) override { return 0.2 * size; }
};

cl_kit_table make_table(int rows, int columns) {
    cl_kit_table table(rows, columns, 10);
    table.border_width = 0.5;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            table.set_content(r, c, "r" + std::to_string(r) + "c" + std::to_string(c), {1, 2, 1, 2});
        }
    table.column_widths = {100, 50};
    return table;
}

TEST(KitTable, CellsSitBetweenBordersAndHeightsAddUp) {
    fixed_measure m;
    auto table = make_table(3, 2);
    const double row = 10 + 2 * cl_kit_table::padding_y;  // one line of size 10
    const auto drawing = table.draw_rows(10, 20, 1000, 1, 0, m);
    EXPECT_EQ(drawing.last_row, 3);
    EXPECT_DOUBLE_EQ(drawing.height, 0.5 + 3 * (row + 0.5));
    const auto a = table.place(2, 1);
    const auto b = table.place(2, 2);
    EXPECT_DOUBLE_EQ(a.left, 10.5);
    EXPECT_DOUBLE_EQ(b.left, 10.5 + 100 + 0.5);
    EXPECT_DOUBLE_EQ(a.top, 20 + 0.5 + row + 0.5);
    EXPECT_DOUBLE_EQ(b.width, 50);
    EXPECT_DOUBLE_EQ(a.height, row);
    // Every text lies inside its cell.
    for (const auto& t : drawing.texts) {
        const int r = t.text[1] - '0', c = t.text[3] - '0';
        const auto cell = table.place(r, c);
        EXPECT_GE(t.x, cell.left);
        EXPECT_LE(t.x + m.text_width(t.font_id, t.size, t.text), cell.left + cell.width);
        EXPECT_GT(t.baseline, cell.top);
        EXPECT_LT(t.baseline, cell.top + cell.height);
    }
}

TEST(KitTable, DrawsAsManyRowsAsFitAndRemembersTheFurthestRow) {
    fixed_measure m;
    auto table = make_table(10, 2);
    const double row = 12;
    // Room for three rows and their borders, not four.
    auto drawing = table.draw_rows(0, 0, 0.5 + 3 * (row + 0.5) + 1, 1, 0, m);
    EXPECT_EQ(drawing.last_row, 3);
    EXPECT_EQ(table.last_drawn_row, 3);
    // Repeating the header on the next page does not take the last drawn row back.
    drawing = table.draw_rows(0, 0, 500, 1, 1, m);
    EXPECT_EQ(drawing.last_row, 1);
    EXPECT_EQ(table.last_drawn_row, 3);
    drawing = table.draw_rows(0, 13, 500, table.last_drawn_row + 1, 0, m);
    EXPECT_EQ(drawing.first_row, 4);
    EXPECT_EQ(drawing.last_row, 10);
    EXPECT_EQ(table.last_drawn_row, 10);
    // Nothing fits, or nothing is asked: no row, no height.
    for (auto [first, height] : {std::pair{1, 5.0}, std::pair{11, 500.0}, std::pair{0, 500.0}}) {
        drawing = table.draw_rows(0, 0, height, first, 0, m);
        EXPECT_LT(drawing.last_row, drawing.first_row);
        EXPECT_EQ(drawing.height, 0);
        EXPECT_TRUE(drawing.texts.empty());
    }
}

// A drawing's box holds its lines where they stand, as wide as they are, so that a caller can tell
// whether they stand on the page: a character wider than its column reaches past its cell, and the box
// with it. Frames and shading are no lines; a drawing of nothing has no box.
TEST(KitTable, ADrawingsBoxHoldsItsLinesAsWideAsTheyAre) {
    fixed_measure m;
    auto table = make_table(2, 2);
    auto drawing = table.draw_rows(10, 20, 1000, 1, 0, m);
    // Each text 20 wide, 2 inside its column; lines 10 high, 1 below their row's top.
    const double second_column = 10 + 0.5 + 100 + 0.5;
    EXPECT_DOUBLE_EQ(drawing.box.left, 10.5 + 2);
    EXPECT_DOUBLE_EQ(drawing.box.top, 20 + 0.5 + 1);
    EXPECT_DOUBLE_EQ(drawing.box.left + drawing.box.width, second_column + 2 + 20);
    EXPECT_DOUBLE_EQ(drawing.box.top + drawing.box.height, 20 + 0.5 + 12 + 0.5 + 1 + 10);
    EXPECT_DOUBLE_EQ(table.last_drawn_box.width, drawing.box.width);
    table.column_widths = {100, 3};
    drawing = table.draw_rows(10, 20, 1000, 1, 1, m);
    EXPECT_DOUBLE_EQ(drawing.box.left + drawing.box.width, second_column + 2 + 5) << "one character a line, 5 wide";
    EXPECT_DOUBLE_EQ(drawing.box.height, 4 * 10) << "four lines";
    drawing = table.draw_rows(10, 20, 5, 2, 0, m);
    EXPECT_EQ(drawing.box.width, 0);
    EXPECT_EQ(table.last_drawn_box.height, 0);
}

TEST(KitTable, LongCellTextWrapsAndLineBreaksAndStylesApply) {
    fixed_measure m;
    auto table = make_table(1, 2);
    table.set_content(1, 1, "<b>Total</b> of all the walls<br/>second", {1, 2, 1, 2});
    const auto drawing = table.draw_rows(0, 0, 1000, 1, 1, m);
    // Column 1 holds 96 points of text: bold "Total" (50) and " of all" (35) fill the first line.
    std::vector<std::pair<int, std::string>> pieces;
    for (const auto& t : drawing.texts)
        if (t.x < 100) pieces.emplace_back(t.font_id, t.text);
    EXPECT_EQ(pieces, (std::vector<std::pair<int, std::string>>{
                          {2, "Total"}, {1, " of all"}, {1, "the walls"}, {1, "second"}}));
    EXPECT_DOUBLE_EQ(table.place(1, 2).height, 3 * 10 + 2 * cl_kit_table::padding_y);
}

TEST(KitTable, RunsOfAFontTagKeepTheirFontSizeAndColourAndALineIsAsTallAsItsTallestRun) {
    fixed_measure m;
    auto table = make_table(1, 2);
    // Column 1's 56 points hold "ab " (15), the 20-point "CD" (20) and a blank; "ef" in font 2 (20) goes
    // below, on a line 10 points tall under the first line's 20.
    table.set_content(1, 1, "ab <font size=\"20\" color=\"#FF0000\">CD</font> <font id=\"2\">ef gh</font>", {1, 2, 1, 2});
    table.column_widths = {60, 50};
    const auto drawing = table.draw_rows(0, 0, 1000, 1, 1, m);
    struct piece {
        std::string text;
        int font;
        double size, baseline, red;
        bool operator==(const piece&) const = default;
    };
    std::vector<piece> pieces;
    for (const auto& t : drawing.texts)
        if (t.x < 60) pieces.push_back({t.text, t.font_id, t.size, t.baseline, t.colour.red});
    const double top = 0.5 + cl_kit_table::padding_y;
    EXPECT_EQ(pieces, (std::vector<piece>{{"ab ", 1, 10, top + 16, 0},
                                          {"CD", 1, 20, top + 16, 1},
                                          {"ef gh", 2, 10, top + 20 + 8, 0}}));
    EXPECT_DOUBLE_EQ(table.place(1, 1).height, 20 + 10 + 2 * cl_kit_table::padding_y);
}

TEST(KitTable, AlignmentCodesPlaceTextInTheCell) {
    fixed_measure m;
    struct alignment_case {
        int code;
        double x;         // of a 2-character text (10 points) in a 100-point cell at 0.5
        double baseline;  // in a row made 3 lines high by column 2
        double padding = cl_kit_table::padding_x;
    };
    const double pad = cl_kit_table::padding_x, pad_y = cl_kit_table::padding_y;
    for (const auto& c : {alignment_case{0, 0.5 + pad, 0.5 + pad_y + 8},
                          alignment_case{2, 100.5 - pad - 10, 0.5 + pad_y + 8},
                          alignment_case{4, 0.5 + 45, 0.5 + 10 + pad_y + 8},
                          alignment_case{6, 0.5 + pad, 0.5 + 20 + pad_y + 8},
                          alignment_case{8, 100.5 - pad - 10, 0.5 + 20 + pad_y + 8},
                          alignment_case{0, 0.5 + 6, 0.5 + pad_y + 8, 6},
                          alignment_case{2, 100.5 - 6 - 10, 0.5 + pad_y + 8, 6}}) {
        auto table = make_table(1, 2);
        table.cell_padding_x = c.padding;
        table.set_content(1, 1, "ab", {1, 2, 1, 2});
        table.set_alignment(1, 1, 1, 1, c.code);
        table.set_content(1, 2, "a<br/>b<br/>c", {1, 2, 1, 2});
        const auto drawing = table.draw_rows(0, 0, 1000, 1, 0, m);
        ASSERT_EQ(drawing.texts.front().text, "ab");
        EXPECT_DOUBLE_EQ(drawing.texts.front().x, c.x) << c.code;
        EXPECT_DOUBLE_EQ(drawing.texts.front().baseline, c.baseline) << c.code;
    }
}

TEST(KitTable, BackgroundsComeBeforeBordersAndNoBorderMeansNone) {
    fixed_measure m;
    auto table = make_table(2, 2);
    table.set_background(1, 1, 1, 1, {0.8, 0.8, 0.8});
    auto drawing = table.draw_rows(0, 0, 1000, 1, 0, m);
    ASSERT_FALSE(drawing.fills.empty());
    EXPECT_DOUBLE_EQ(drawing.fills.front().colour.red, 0.8);
    EXPECT_DOUBLE_EQ(drawing.fills.front().width, 100);
    table.border_width = 0;
    drawing = table.draw_rows(0, 0, 1000, 1, 0, m);
    EXPECT_EQ(drawing.fills.size(), 1u);
    EXPECT_DOUBLE_EQ(table.place(2, 2).left, 100);
}

// Counts what the layout measures, so that a row's layout is seen to be made once.
class counting_measure : public fixed_measure {
public:
    double text_width(int font_id, double size, std::string_view text) override {
        ++widths;
        return fixed_measure::text_width(font_id, size, text);
    }
    int widths = 0;
};

// The numbered lines "l1<br/>l2..." of a cell.
std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += (i > 1 ? "<br/>l" : "l") + std::to_string(i);
    return text;
}

TEST(KitTable, ARowNoPageHoldsGoesOnOverDrawingsLineByLineFramedAndShaded) {
    counting_measure m;
    auto table = make_table(3, 2);
    table.set_content(2, 1, numbered_lines(25), {1, 2, 1, 2});  // 250 points of lines
    table.set_content(2, 2, numbered_lines(3), {1, 2, 1, 2});
    table.set_background(2, 1, 2, 2, {0.9, 0.9, 0.9});
    table.set_alignment(2, 2, 2, 2, 8);  // bottom: no meaning in a part, which starts at its top
    table.break_height = 100;
    const double row = 12, page = 100;

    // A first drawing with room for row 1 and three lines of row 2 (its padding and border as well).
    auto drawing = table.draw_rows(0, 0, 0.5 + row + 0.5 + 30 + 2 + 0.5 + 1, 1, 0, m);
    EXPECT_EQ(drawing.last_row, 1);
    EXPECT_TRUE(drawing.row_goes_on);
    EXPECT_EQ(table.last_drawn_row, 1) << "the row counts as drawn once it ends";
    std::vector<std::string> column_1, column_2;
    auto collect = [&](const cl_table_drawing& d) {
        for (const auto& t : d.texts) (t.x < 100 ? column_1 : column_2).push_back(t.text);
    };
    collect(drawing);
    EXPECT_EQ(column_2, (std::vector<std::string>{"r1c2", "l1", "l2", "l3"})) << "from the part's top";
    // The part is shaded and framed as the row: its background as high as the part, a border below it.
    ASSERT_GE(drawing.fills.size(), 2u);
    for (std::size_t i : {0u, 1u}) {
        EXPECT_DOUBLE_EQ(drawing.fills[i].top, 13);
        EXPECT_DOUBLE_EQ(drawing.fills[i].height, 32);
    }
    EXPECT_DOUBLE_EQ(drawing.fills.back().top, drawing.height - 0.5);
    EXPECT_DOUBLE_EQ(table.place(2, 1).height, 32);

    // Page after page: the header repeated (drawn whole, it breaks nothing), then the row goes on where
    // it stopped, from its kept layout: nothing is measured again.
    const int measured = m.widths;
    int parts = 1;
    while (table.last_drawn_row < 2) {
        ASSERT_LT(parts, 10);
        drawing = table.draw_rows(0, 0, page + row + 0.5, 1, 1, m);
        EXPECT_EQ(drawing.last_row, 1);
        drawing = table.draw_rows(0, row + 0.5, page, 2, 0, m);
        collect(drawing);
        EXPECT_LE(drawing.height, page + 1e-9);
        ++parts;
    }
    EXPECT_EQ(parts, 4) << "25 lines: 3, then 9, 9 and the last 4 with row 3 below them";
    counting_measure once;
    table.row_height(1, once);
    const int header_cost = once.widths;
    table.row_height(3, once);
    EXPECT_EQ(m.widths - measured, (parts - 1) * header_cost + once.widths - header_cost)
        << "the header rows and row 3: nothing of row 2 again";
    EXPECT_FALSE(drawing.row_goes_on);
    EXPECT_EQ(drawing.last_row, 3);
    std::vector<std::string> expected{"r1c1"};
    for (int i = 1; i <= 25; ++i) expected.push_back("l" + std::to_string(i));
    expected.push_back("r3c1");
    EXPECT_EQ(column_1, expected) << "every line once, in order";
}

TEST(KitTable, OnlyARowNoPageHoldsIsBrokenAndADrawingOfAPageHeightAlwaysEndsOne) {
    fixed_measure m;
    struct break_case {
        const char* name;
        int lines;
        double line_size, height;
        int last_row;
        bool goes_on;
        std::size_t texts;
    };
    for (const auto& c : std::vector<break_case>{
             // 5 lines fit a page of 100 whole: not broken where they do not fit, nothing drawn.
             {"a row a page holds waits whole", 5, 10, 40, 0, false, 0},
             {"a row a page holds, on a page", 5, 10, 100, 1, false, 5},
             // A line taller than the page: drawn in a drawing of the page's height, and the next.
             {"a line taller than the page", 2, 150, 100, 0, true, 1},
             {"a line taller than the room left", 2, 150, 99, 0, false, 0},
             {"no breaking asked", 20, 10, 100, 0, false, 0},
         }) {
        SCOPED_TRACE(c.name);
        cl_kit_table table(1, 1, c.line_size);
        table.border_width = 0.5;
        table.set_content(1, 1, numbered_lines(c.lines), {1, 2, 1, 2});
        if (std::string(c.name) != "no breaking asked") table.break_height = 100;
        const auto drawing = table.draw_rows(0, 0, c.height, 1, 0, m);
        EXPECT_EQ(drawing.last_row, c.last_row);
        EXPECT_EQ(drawing.row_goes_on, c.goes_on);
        EXPECT_EQ(drawing.texts.size(), c.texts);
    }
}

// A cell's picture stands on a line of its own where the markup has it, inside the row, which grows to
// hold it; it is made smaller to the cell's width and to the room a new page gives the rows, and a line
// break beside it ends its line rather than adding an empty one.
TEST(KitTable, ACellsPictureStandsOnItsOwnLineInsideTheRow) {
    fixed_measure m;
    struct case_ {
        const char* name;
        std::string content;
        std::size_t at;
        double width, height;   // as given
        double break_height;
        double drawn_width, drawn_height;
        std::vector<std::string> above, below;  // texts before and after it
    };
    // Column 100 wide, 96 inside its padding; lines of size 10 are 10 high.
    for (const auto& [name, content, at, width, height, break_height, drawn_width, drawn_height, above, below] :
         std::vector<case_>{
             {"between two texts", "Name<br/>Note", 4, 40, 20, 0, 40, 20, {"Name"}, {"Note"}},
             {"after the text", "Name", 4, 40, 20, 0, 40, 20, {"Name"}, {}},
             {"the line break after it ends its line", "Name<br/>", 4, 40, 20, 0, 40, 20, {"Name"}, {}},
             {"wider than the cell", "Name", 4, 192, 96, 0, 96, 48, {"Name"}, {}},
             {"taller than a new page's room", "", 0, 50, 400, 102, 12.5, 100, {}, {}},
         }) {
        SCOPED_TRACE(name);
        cl_kit_table table(1, 1, 10);
        table.border_width = 0;
        table.column_widths = {100};
        table.break_height = break_height;
        table.set_content(1, 1, content, {1, 2, 1, 2});
        ASSERT_TRUE(table.add_picture(1, 1, {at, 7, width, height, true}));
        const auto drawing = table.draw_rows(10, 20, 1000, 1, 0, m);
        ASSERT_EQ(drawing.pictures.size(), 1u);
        const cl_table_picture& p = drawing.pictures[0];
        EXPECT_EQ(p.image_id, 7);
        EXPECT_TRUE(p.framed);
        EXPECT_DOUBLE_EQ(p.x, 10 + cl_kit_table::padding_x);
        EXPECT_DOUBLE_EQ(p.width, drawn_width);
        EXPECT_DOUBLE_EQ(p.height, drawn_height);
        EXPECT_DOUBLE_EQ(p.top, 20 + cl_kit_table::padding_y + 10 * static_cast<double>(above.size()));
        std::vector<std::string> texts_above, texts_below;
        for (const auto& t : drawing.texts) {
            (t.baseline <= p.top ? texts_above : texts_below).push_back(t.text);
            if (t.baseline > p.top) {
                EXPECT_GE(t.baseline - 8, p.top + p.height) << "below the picture";
            }
        }
        EXPECT_EQ(texts_above, above);
        EXPECT_EQ(texts_below, below);
        EXPECT_DOUBLE_EQ(drawing.height, 10 * static_cast<double>(above.size() + below.size()) + drawn_height +
                                             2 * cl_kit_table::padding_y)
            << "the row holds the picture";
    }
    cl_kit_table table(1, 1, 10);
    EXPECT_FALSE(table.add_picture(1, 2, {0, 7, 10, 10, false})) << "no such cell";
    EXPECT_FALSE(table.add_picture(1, 1, {0, 7, 0, 10, false})) << "no size";
}

TEST(KitTable, RangesApplyInOrderAndACellNeverSetIsEmpty) {
    cl_kit_table table(3, 2, 10);
    EXPECT_TRUE(table.set_background(1, 1, 3, 2, {0.9, 0.9, 0.9}));
    EXPECT_TRUE(table.set_background(1, 1, 1, 2, {0.8, 0.8, 0.8}));
    EXPECT_TRUE(table.set_text_size(2, 2, 9, 9, 14)) << "clipped to the table";
    EXPECT_TRUE(table.set_text_size(3, 1, 3, 1, 6));
    EXPECT_FALSE(table.set_alignment(4, 1, 9, 2, 2)) << "no cell in the range";
    EXPECT_DOUBLE_EQ(table.style(1, 2).background.red, 0.8);
    EXPECT_DOUBLE_EQ(table.style(3, 1).background.red, 0.9);
    EXPECT_DOUBLE_EQ(table.style(2, 1).text_size, 10);
    EXPECT_DOUBLE_EQ(table.style(3, 2).text_size, 14);
    EXPECT_DOUBLE_EQ(table.style(3, 1).text_size, 6);
    EXPECT_EQ(table.style(3, 2).alignment, 0);
    EXPECT_EQ(table.cell(2, 1).content, "");
    EXPECT_DOUBLE_EQ(table.place(1, 1).height, 0) << "not drawn yet";
    fixed_measure m;
    const auto drawing = table.draw_rows(0, 0, 1000, 1, 0, m);
    EXPECT_EQ(drawing.last_row, 3);
    EXPECT_TRUE(drawing.texts.empty());
    EXPECT_DOUBLE_EQ(table.place(3, 2).height, 14 + 2 * cl_kit_table::padding_y) << "the tallest empty cell";
}

TEST(CellMarkup, TagsStyleTheTextAndOtherAnglesStayText) {
    struct markup_case {
        const char* markup;
        const char* text;
        std::vector<cell_style> styles;
    };
    using enum cell_style;
    for (const auto& c : {markup_case{"a<b>b</b>", "ab", {cell_plain, cell_bold}},
                          markup_case{"<B><I>x</I></B>y", "xy", {cell_bold_italic, cell_plain}},
                          markup_case{"1<br/>2<BR>3<br />4", "1\n2\n3\n4", std::vector<cell_style>(7, cell_plain)},
                          markup_case{"a < b <u>", "a < b <u>", std::vector<cell_style>(9, cell_plain)},
                          markup_case{"</b>x<i>", "x", {cell_plain}},
                          markup_case{"&lt;b>&AMP;lt; & &gt;", "<b>&lt; & &gt;", std::vector<cell_style>(14, cell_plain)}}) {
        const auto parsed = parse_cell_markup(c.markup);
        EXPECT_EQ(parsed.text, c.text) << c.markup;
        EXPECT_EQ(parsed.styles, c.styles) << c.markup;
    }
}

// A size is held to what the kit draws: a tiny one is drawn at the smallest, not unseen.
TEST(CellMarkup, AFontTagGivesItsTextAFontSizeAndColourAndMalformedOnesStayText) {
    struct font_case {
        const char* markup;
        const char* text;
        std::vector<std::uint32_t> font_at;  // none: no byte in a font tag
        std::vector<cl_cell_font> fonts;
    };
    for (const auto& c : {
             font_case{"a<font size=\"18\">B</font>c", "aBc", {0, 1, 0}, {{0, 18, false, 0}}},
             font_case{"<FONT id=\"3\" color=\"#C80010\">x<font size=\"9.5\">y</font>z</FONT>",
                       "xyz",
                       {1, 2, 1},
                       {{3, 0, true, 0xC80010}, {3, 9.5, true, 0xC80010}}},
             font_case{"<font size=\"0\">a", "<font size=\"0\">a", {}, {}},
             font_case{"<font face=\"Arial\">a", "<font face=\"Arial\">a", {}, {}},
             font_case{"<font color=\"red\">", "<font color=\"red\">", {}, {}},
             font_case{"<font id=\"2\"", "<font id=\"2\"", {}, {}},
             font_case{"</font>a<fonts>", "a<fonts>", {}, {}},
             font_case{"<font size=\"1e9\">a</font>", "a", {1}, {{0, 600, false, 0}}},
             font_case{"<font size=\"1e-300\">a</font>", "a", {1}, {{0, 1, false, 0}}},
             font_case{"<font size=\"0.5\">a</font>", "a", {1}, {{0, 1, false, 0}}},
         }) {
        SCOPED_TRACE(c.markup);
        const auto parsed = parse_cell_markup(c.markup);
        EXPECT_EQ(parsed.text, c.text);
        EXPECT_EQ(parsed.font_at, c.font_at.empty() ? std::vector<std::uint32_t>(parsed.text.size(), 0) : c.font_at);
        EXPECT_EQ(parsed.fonts, c.fonts);
        EXPECT_EQ(parsed.styles.size(), parsed.text.size());
    }
}

}  // namespace
}  // namespace quillpress
