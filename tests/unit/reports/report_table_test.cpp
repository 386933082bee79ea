/*
 * Checks how a report table is filled: column types, cell texts, rows and columns. start_report
 * comes first and empties the table; columns are then added one by one, and each row is started,
 * given its cells and closed by add_report_row. The tests read the stored result through
 * report_table_test_access.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extension/tarn_plan_common.h"
#include "tests/test_lib/report_table_access.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "trace_capture.h"

namespace zln {
namespace {

using texts = std::vector<std::string>;

// These codes differ from those of attribute_type_code: Numeric is 3 here and 1 there, Currency 2
// and 3. An unknown word becomes "other", not text. The numbers are checked as well as the names,
// so reordering the enum fails here.
TEST(ReportTableTest, ColumnTypeWordsHaveTheirOwnCoding) {
    struct {
        const char* word;
        report_column_type type;
        int code;
    } cases[] = {
        {"Text", report_column_type::text, 0},         {"Currency", report_column_type::currency, 2},
        {"Numeric", report_column_type::numeric, 3},   {"Database", report_column_type::database, 4},
        {"Boolean", report_column_type::boolean, 5},   {"numeric", report_column_type::other, 1},
        {"", report_column_type::other, 1},            {"Number", report_column_type::other, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.type, report_column_type_for_word(c.word)) << c.word;
        EXPECT_EQ(c.code, static_cast<int>(report_column_type_for_word(c.word))) << c.word;
    }
}

// Outer whitespace goes first, then one mark from each end, and nothing after that. So three marks
// leave the middle one, and a blank that stood behind a leading mark stays.
TEST(ReportTableTest, CellTextsLoseBlanksAndOneMarkAtEachEnd) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"&nbsp;", ""},
        {"&nbsp;&nbsp;", ""},
        {"&nbsp;&nbsp;&nbsp;", "&nbsp;"},
        {"  &nbsp;12&nbsp;\t", "12"},
        {"&nbsp; 12", " 12"},          // not trimmed again
        {"&nbsp; 12 &nbsp;", " 12 "},
        {"&NBSP;12", "&NBSP;12"},      // exact case only
        {" a b ", "a b"},
        {"&nbsp", "&nbsp"},
        {"", ""},
    };
    for (const auto& [value, cell] : cases) EXPECT_EQ(cell, report_cell_text(value)) << value;
}

struct fed_report {
    std::vector<cl_zlreports_field> fields;
    std::vector<texts> rows;
};

// Copies the contents, so a result stays valid after the next start_report empties the table.
fed_report table_of(const cl_tarn_plan_common& common) {
    fed_report out;
    out.fields = report_table_test_access::fields(common.zlreports);
    for (const auto& row : report_table_test_access::rows(common.zlreports)) out.rows.push_back(row.values);
    return out;
}

// Padding takes place when the row is closed, so a row must be complete before add_report_row.
void feed_row(cl_tarn_plan_common& common, const texts& cells, bool start = true) {
    if (start) common.start_report_row();
    for (const auto& cell : cells) common.add_attribute_field_to_report_row(cell);
    common.add_report_row();
}

// The count given to start_report is a minimum: with 3, one cell gains two empty ones and five
// cells stay five. Zero or a negative count pads nothing. That the loop finds only "x" also shows
// that each start drops the earlier rows.
TEST(ReportTableTest, RowsArePaddedToTheColumnCountAndLongerRowsKeptWhole) {
    cl_tarn_plan_common common;
    common.start_report(3);
    feed_row(common, {"a"});
    feed_row(common, {"1", "2", "3", "4", "5"});
    EXPECT_EQ((std::vector<texts>{{"a", "", ""}, {"1", "2", "3", "4", "5"}}), table_of(common).rows);

    for (int count : {0, -2}) {
        common.start_report(count);
        feed_row(common, {"x"});
        EXPECT_EQ((std::vector<texts>{{"x"}}), table_of(common).rows) << count;
    }
}

// The count alone creates no columns; each needs its own call. A second "width" is kept beside the
// first, so a name doesn't identify a column. Type words are converted strictly here too, which
// makes "numeric" an "other" column.
TEST(ReportTableTest, ColumnsKeepEveryArgumentAndRepeatedNames) {
    zln_test::trace_capture traces;
    cl_tarn_plan_common common;
    common.start_report(2);
    EXPECT_TRUE(table_of(common).fields.empty()) << "no column of its own";
    common.add_attribute_field("width", "Width XXX", "Numeric", 2, 40, "q", "right");
    common.add_attribute_field("width", "", "numeric", -1, 0, "", "");
    const auto fields = table_of(common).fields;
    ASSERT_EQ(2u, fields.size());
    const auto& f = fields[0];
    EXPECT_EQ(texts({"width", "Width XXX", "q", "right"}), texts({f.name, f.title, f.extra, f.justification}));
    EXPECT_EQ(report_column_type::numeric, f.type_code);
    EXPECT_EQ(2, f.decimals);
    EXPECT_EQ(40, f.min_width);
    EXPECT_EQ(report_column_type::other, fields[1].type_code);
    EXPECT_TRUE(traces.has_line("STITLE: Width XXX"));

    common.start_report(1);
    EXPECT_TRUE(table_of(common).fields.empty()) << "a new report empties the columns";
}

TEST(ReportTableTest, AStartMakesTheQuantityColumnReadyAndDropsIt) {
    zln_test::trace_capture traces;
    cl_tarn_plan_common common;
    // The label has to be set before start_report, which uses it at once. The trace is the only
    // sign of the quantity column, as the table itself stays empty.
    global_variables().set_global_String("szlreports_quantity_field_label", "Qty XXX", 0);
    common.start_report(2);
    EXPECT_TRUE(table_of(common).fields.empty());
    EXPECT_TRUE(traces.has_line("STITLE: Qty XXX")) << "its title is traced as a column's";
}

}  // namespace
}  // namespace zln
