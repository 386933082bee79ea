/*
 * Checks the order in which definitions become report columns, and the range checks of the list
 * that holds them. get_sorted_report_field_indexes picks the definitions to place, replaces
 * negative orders by computed ones, sorts, and leaves indexes into the unsorted list in
 * sorted_field_indexes. The definitions never move, but their report_order can change, so the
 * helper returns both. The last test follows an index error from C++ into a Ruby exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extension/tarn_plan_common.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "trace_capture.h"

namespace zln {
namespace {

// Rows are reportable by default, unlike a newly built cl_report_field, so that most tests need
// only a name and an order.
struct order_row {
    std::string name;
    int order;
    bool report = true;
    bool suppressed = false;
};

struct sorted {
    int count;
    std::vector<int> indexes;
    std::vector<int> orders;  // of every definition, in list order, after the sort
};

// Each call builds its own cl_tarn_plan_common, so orders written back by one sort can't affect
// the next.
sorted sort(const std::vector<order_row>& list, bool keep_suppressed = false) {
    cl_tarn_plan_common common;
    for (const auto& d : list) {
        cl_report_field field(d.name);
        field.report_order = d.order;
        field.allow_report = d.report;
        field.suppress_from_report = d.suppressed;
        common.report_data.report_fields.add(field);
    }
    sorted result;
    result.count = common.get_sorted_report_field_indexes(keep_suppressed);
    for (int index : common.sorted_field_indexes) result.indexes.push_back(index);
    for (const auto& field : common.report_data) result.orders.push_back(field.report_order);
    return result;
}

// A -1 at position i among n placed definitions becomes n + i: b at position 1 of 3 gets 4, which
// puts it between 2 and 5. A -2 sorts behind a -1, as 6 against 4 in the third list. Zero is an
// ordinary order and stays.
TEST(ReportOrderTest, PlaceholdersAreResolvedByPositionAndWrittenBack) {
    auto r = sort({{"a", 5}, {"b", -1}, {"c", 2}});
    EXPECT_EQ(3, r.count);
    EXPECT_EQ((std::vector<int>{2, 1, 0}), r.indexes);
    EXPECT_EQ((std::vector<int>{5, 4, 2}), r.orders);

    r = sort({{"a", -1}, {"b", -1}, {"c", -1}});
    EXPECT_EQ((std::vector<int>{0, 1, 2}), r.indexes);
    EXPECT_EQ((std::vector<int>{3, 4, 5}), r.orders) << "the last of n gets 2n - 1";

    r = sort({{"a", -2}, {"b", -1}, {"c", 0}});
    EXPECT_EQ((std::vector<int>{2, 1, 0}), r.indexes);
    EXPECT_EQ((std::vector<int>{6, 4, 0}), r.orders);

    // Positions count only the placed definitions; the others keep their placeholders.
    r = sort({{"hidden", -1, false}, {"b", -1}, {"c", -1}});
    // Two definitions are placed, so n is 2 and b counts as position 0: 2 + 0 = 2, then 2 + 1 = 3
    // for c.
    EXPECT_EQ((std::vector<int>{1, 2}), r.indexes);
    EXPECT_EQ((std::vector<int>{-1, 2, 3}), r.orders);
}

TEST(ReportOrderTest, EqualOrdersKeepListOrder) {
    auto r = sort({{"a", 3}, {"b", 1}, {"c", 3}, {"d", 1}});
    EXPECT_EQ((std::vector<int>{1, 3, 0, 2}), r.indexes);
}

// Blank and empty names are left out even when reportable. "quiet" has order 0, so when suppressed
// fields are requested its index 4 comes before that of "kept".
TEST(ReportOrderTest, OnlyNamedReportColumnsArePlaced) {
    EXPECT_EQ(0, sort({}).count);
    EXPECT_EQ(0, sort({{"a", 1, false}, {"b", 2, false}}).count);

    const std::vector<order_row> list = {{"   ", 1}, {"", 2}, {"kept", 3}, {"off", 4, false}, {"quiet", 0, true, true}};
    auto r = sort(list);
    EXPECT_EQ((std::vector<int>{2}), r.indexes);
    r = sort(list, true);
    EXPECT_EQ((std::vector<int>{4, 2}), r.indexes) << "suppressed ones when the caller asks for them";
}

TEST(ReportOrderTest, AMarkedTitleIsTraced) {
    zln_test::trace_capture traces;
    cl_tarn_plan_common common;
    cl_report_field field("a");
    field.allow_report = true;
    field.stitle = "Size XXX";
    common.report_data.report_fields.add(field);
    common.get_sorted_report_field_indexes(false);
    EXPECT_TRUE(traces.has_line("STITLE: Size XXX"));
    EXPECT_TRUE(traces.has_line("after sort"));
}

// A Ruby method whose body indexes past the end of the definitions.
VALUE index_past_the_end(VALUE) {
    // The return is not reached: element_at(1) throws on a list of one. The frame has to catch
    // this and raise a Ruby error instead, because a C++ exception must not unwind through the
    // interpreter's C code.
    return ZLN_FRAMED("Tarnplan_calls::dll_call_index_test", {
        cl_report_data data;
        data.report_fields.add(cl_report_field("a"));
        data.report_fields.element_at(1);
        return Qtrue;
    });
}

TEST(ReportOrderTest, AnIndexOutOfRangeFailsTheRubyCall) {
    cl_report_data data;
    data.report_fields.add(cl_report_field("a"));
    EXPECT_THROW(data.report_fields.element_at(1), invalid_argument_error);
    EXPECT_THROW(data.report_fields.element_at(-1), invalid_argument_error);
    // Inserting accepts one index more than reading does: with one element, 1 appends and 2
    // throws.
    EXPECT_THROW(data.report_fields.insert_at(2, cl_report_field("b")), invalid_argument_error);
    data.report_fields.insert_at(1, cl_report_field("b"));
    EXPECT_EQ("b", data.report_fields.element_at(1).sname);

    zln_test::trace_capture traces;
    rb_define_global_function("zln_index_past_the_end", RUBY_METHOD_FUNC(index_past_the_end), 0);
    int state = 0;
    // The rescue turns the error into its message, so state stays 0. Ruby sees only the general
    // text; the place of failure goes to the trace, which names this file's path, so moving the
    // file changes the expected line.
    VALUE message = rb_eval_string_protect("begin; zln_index_past_the_end; rescue Exception => e; e.message; end", &state);
    ASSERT_EQ(0, state);
    EXPECT_EQ("Unknown error during Zelnor DLL CALL", std::string(StringValueCStr(message)));
    EXPECT_EQ(2, traces.error_kind("Unknown error during DLL CALL: tests/unit/reports/report_order_test.cpp"));
    EXPECT_EQ(2, traces.error_kind("(Tarnplan_calls::dll_call_index_test) called by:"));
}

}  // namespace
}  // namespace zln
