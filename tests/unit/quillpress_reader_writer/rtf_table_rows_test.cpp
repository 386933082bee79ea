// RTF table rows of a report: row and cell boundaries, cell edges and borders collected into the
// writer's rows, the text of a cell kept out of the paragraphs, and Word-style tables read to their end.
#include <gtest/gtest.h>

#include "quillpress_test_support.h"
#include "writer_test_support.h"

namespace quillpress {
namespace {

using strings = std::vector<std::string>;
using test::rtf_document;
using test::writer_run;

// Border words come before the \cellx that closes their cell, so they are collected for the cell
// still being defined. The line break between \clbrdrl and its border words must not end that
// collecting.
TEST(RtfTableRows, RowWordsCollectCellsEdgesAndBorders) {
    writer_run r;
    r.convert(rtf_document("\\fs20\\trowd\\trleft-108\\trgaph108\\clbrdrt\\brdrs\\clbrdrb\\brdrdb\\cellx1440"
                           "\\clbrdrl\n\\brdrth\\brdrhair\\cellx2880\\trql\\trrh200 \\intbl A\\cell B\\cell\\row "));
    const rtf_writer_state& w = writer();
    const rtf_table_state& t = w.table_state;
    EXPECT_EQ(t.cell_count, 2);
    EXPECT_EQ(t.cell_right[0], 1.0);
    EXPECT_EQ(t.cell_right[1], 2.0);
    // RTF measures in twips, 1440 to the inch: -108 / 1440 = -0.075, just as \cellx1440 gives 1.0
    // above.
    EXPECT_EQ(t.row_left, -0.075);
    EXPECT_EQ(t.cell_gap, 0.075);
    // The slots run top, left, bottom, and -1 marks a side without a border. \clbrdrt\brdrs puts
    // 30 in slot 0 and \clbrdrb\brdrdb puts 33 in slot 2.
    EXPECT_EQ(t.cell_borders[0], (std::array<std::int32_t, 4>{30, -1, 33, -1}));
    EXPECT_EQ(t.cell_borders[1], (std::array<std::int32_t, 4>{-1, 35, -1, -1})) << "the last border word wins";
    EXPECT_EQ(t.row_open, 0);
    ASSERT_EQ(w.table_rows.size(), 1u);
    ASSERT_EQ(w.table_rows[0].cells.size(), 2u);
    EXPECT_EQ(w.table_rows[0].cells[0].text, "A");
    EXPECT_EQ(w.table_rows[0].cells[1].text, "B");
    EXPECT_TRUE(r.drawn().empty()) << "cell text is no paragraph";
    EXPECT_EQ(r.calls_of("SetTableCellContent"), (strings{"SetTableCellContent(1, 1, 1, 1, \"A\")",
                                                          "SetTableCellContent(1, 1, 1, 2, \"B\")"}));
}

TEST(RtfTableRows, ATabInACellPartsItsWords) {
    writer_run r;
    // Both tabs, the one inside the \listtext group and the one in the running text, come out as a
    // single blank in the cell.
    r.convert(rtf_document("\\fs20\\trowd\\cellx2880\\intbl{\\listtext 1.\\tab}Item\\tab two\\cell\\row "));
    EXPECT_EQ(r.calls_of("SetTableCellContent"), strings{"SetTableCellContent(1, 1, 1, 1, \"1. Item two\")"});
}

// The padding is in points, 20 twips each, so \trgaph180 becomes 180 / 20 = 9. Without \trgaph no
// padding call is expected at all.
TEST(RtfTableRows, TheHalfGapBetweenCellsKeepsTheTextOffTheCellSides) {
    struct case_ {
        const char* row;
        strings padding;
    };
    for (const auto& [row, padding] : std::vector<case_>{
             {"\\trowd\\trgaph180\\cellx1440", {"SetTableCellPadding(1, 1, 9)"}},
             {"\\trowd\\cellx1440", {}},  // the kit's own padding
         }) {
        SCOPED_TRACE(row);
        writer_run r;
        r.convert(rtf_document(std::string(row) + "\\intbl A\\cell\\row "));
        EXPECT_EQ(r.calls_of("SetTableCellPadding"), padding);
    }
}

// The end of the border words only shows once the next token, \b, has been read. If that token
// were dropped, the text would be drawn in the regular font.
TEST(RtfTableRows, TheTokenAfterTheBorderWordsActsAsRead) {
    writer_run r;
    r.convert(rtf_document("\\fs20\\trowd\\clbrdrt\\brdrs\\b\\cellx100\\pard bold\\par"));
    ASSERT_EQ(r.drawn().size(), 1u);
    EXPECT_EQ(r.drawn()[0].font, "Arial [Bold]");
}

// Two \cellx words define two cells, so the third \cell has nowhere to put "c". It stays pending
// and runs into the paragraph after the row, giving "ctail".
TEST(RtfTableRows, ACellBeyondTheDefinedCellsLeavesItsTextPending) {
    writer_run r;
    r.convert(rtf_document("\\fs20\\trowd\\cellx100\\cellx200\\intbl a\\cell b\\cell c\\cell\\row tail\\par"));
    EXPECT_EQ(test::texts_of(r.drawn()), strings{"ctail"});
    ASSERT_EQ(writer().table_rows.size(), 1u);
    EXPECT_EQ(writer().table_rows[0].cells.size(), 2u);
}

// Unlike the rows above there is no \intbl, and x and y are expected to be missing from the drawn
// paragraphs as well.
TEST(RtfTableRows, CellWordsWithoutARowOpenNothing) {
    writer_run r;
    r.convert(rtf_document("\\fs20\\trowd\\cellx100\\cellx200 x\\cell y\\cell\\row after\\par"));
    EXPECT_EQ(test::texts_of(r.drawn()), strings{"after"});
}

TEST(RtfTableRows, CellBordersForMoreThanTwentyCellsAreRefused) {
    writer_run r;
    std::string row = "\\trowd";
    // One edge more than the 20 cells that are kept, so the border words after the loop belong to
    // a cell past the limit.
    for (int i = 1; i <= 21; ++i) row += "\\cellx" + std::to_string(i * 100);
    ::testing::internal::CaptureStderr();
    r.convert(rtf_document("\\fs20" + row + "\\clbrdrt\\brdrs x\\par"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Borders specified for too many cells\n");
    EXPECT_EQ(writer().table_state.cell_count, 20);
    EXPECT_EQ(writer().para_state.border_kind, 30) << "the border word is read as a paragraph's";
}

TEST(RtfTableRows, AWordStyleTableIsReadToItsEndAndTheTextAfterItIsDrawn) {
    writer_run r;
    r.convert(test::read_file(test::fixture_path("word_table.rtf")));
    EXPECT_EQ(test::texts_of(r.drawn()), (strings{"Before the table", "After the table", "And the last paragraph"}));

    // The cells of a row stay one row although every cell repeats "pard" and "intbl".
    writer_run open;
    // The last group repeats the whole row definition just before \row, as Word does. That second
    // \trowd must not discard the three cells already collected or start another row.
    open.convert(rtf_document("\\fs20\\trowd\\cellx100\\cellx200\\cellx300\\pard\\intbl {a\\cell}\\pard\\intbl "
                              "{b\\cell}\\pard\\intbl {c\\cell}\\pard\\intbl{\\trowd\\cellx100\\cellx200\\cellx300\\row}"));
    // writer() gives the state left by the latest conversion, here the one made through open and
    // not the fixture's.
    ASSERT_EQ(writer().table_rows.size(), 1u);
    ASSERT_EQ(writer().table_rows[0].cells.size(), 3u);
    EXPECT_EQ(writer().table_rows[0].cells[2].text, "c");
}

}  // namespace
}  // namespace quillpress
