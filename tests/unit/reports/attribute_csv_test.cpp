/*
 * Fills the list with seven definitions and compares the csv file written from them byte for byte,
 * together with the global variable that holds its path.
 */
#include <gtest/gtest.h>

#include <string>

#include "extension/reports/attribute_stores.h"
#include "reports_fixture.h"
#include "zln/foundation/files/folders.h"

namespace zln {
namespace {

using attribute_csv_test = reports_test;

// An order of -1 means no place of its own: such columns follow the numbered ones, as "plain" does
// after orders 0 and 2.
cl_report_field column(const std::string& name, int order) {
    cl_report_field field(name);
    field.allow_report = true;
    field.report_order = order;
    return field;
}

TEST_F(attribute_csv_test, one_line_per_report_column_in_report_order) {
    auto count = column("$count", 0);
    count.stitle = "Count";
    count.sformat = "Numeric";
    count.alignment = "Right";
    auto comma = column("a,b", 2);
    comma.stitle = "Title \"q\"";
    comma.sformat = "Currency";
    comma.idecimals = 2;
    comma.imin_width = 10;
    comma.blank_if_zero = comma.do_substitutions = true;
    comma.alignment = "Right";
    comma.calculation = "x, y";
    auto listed = column("listed", -1);
    listed.list_in = "a,b";
    auto quiet = column("quiet", 1);
    quiet.suppress_from_report = true;
    cl_report_field view_only("view_only");
    view_only.allow_view = true;
    auto plain = column("plain", -1);
    plain.stitle = "Plain";
    plain.indent_by_level = plain.multi_line = plain.is_list = true;
    // Added out of report order on purpose, so the file shows sorting. Four must be missing from
    // it: the one with list_in, the suppressed one, the one allowed only for viewing and the one
    // with a blank name.
    for (const auto& f : {plain, view_only, listed, comma, quiet, count, column("   ", 0)}) list().report_fields.add(f);

    write_attribute_definitions_csv();

    std::string path = get_temporary_directory() + "ZLN_tplan_attdef.csv";
    EXPECT_EQ(path, global_variables().get_global_String("szln_tplan_attdef", 0, 0));
    // Names with a comma are quoted and inner quotes doubled; unset decimals appear as -1, and
    // alignment in small letters.
    EXPECT_EQ("Attribute,Label,Type,Decimal,MinWidth,Blank,Alignment,Substitutions,Calculation,Multi_Line,Is_List\r\n"
              "$count,Count,Numeric,-1,0,0,0,right,0,,0,0\r\n"
              "\"a,b\",\"Title \"\"q\"\"\",Currency,2,10,1,0,right,1,\"x, y\",0,0\r\n"
              "plain,Plain,Text,-1,0,0,1,left,0,,1,1\r\n",
              zln_test::read_bytes(path));
    EXPECT_EQ("Right", find("a,b")->alignment) << "the definition keeps its own word";
    EXPECT_TRUE(find("a,b")->is_right_aligned());
}

}  // namespace
}  // namespace zln
