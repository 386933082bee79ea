/*
 * Covers the point type fpt and its float counterpart fpt32: writing points as text, reading them
 * back through a lenient and a strict reader, and basic vector arithmetic. Most checks go through
 * one helper that compares coordinate by coordinate.
 */
#include <gtest/gtest.h>

#include "zln/foundation/text/fpt.h"

namespace zln {
namespace {

// The label names the failing row, since the reported line is the same for all of them.
void expect_point(const fpt& expected, const fpt& actual, const std::string& label) {
    EXPECT_DOUBLE_EQ(expected.x, actual.x) << label;
    EXPECT_DOUBLE_EQ(expected.y, actual.y) << label;
    EXPECT_DOUBLE_EQ(expected.z, actual.z) << label;
}

TEST(fpt, writes_point_texts_with_tiny_values_as_zero) {
    EXPECT_EQ("(0, 2, 3)", (fpt{1e-8, 2, 3}).to_string());
    EXPECT_EQ("(1.5, -2.25, 1e+10)", (fpt{1.5, -2.25, 1e10}).to_string());
    EXPECT_EQ("(0.5, 0, 3)", (fpt32{0.5f, 1e-8f, 3}).to_string());
    EXPECT_EQ("(1.235, 0, -2)", (fpt32{1.23456f, 5e-5f, -2}).to_short_string());
}

TEST(fpt, reads_point_texts) {
    struct row {
        const char* text;
        fpt point;
    } rows[] = {
        {"V(1, 2, 3)", {1, 2, 3}},
        {"(4,5)", {4, 5, 0}},
        {",1,,2,3,9", {1, 2, 3}},
        {"", {0, 0, 0}},
        // Base64 of the three little-endian doubles, written by another program.
        {"B32AAAAAAAA8D8AAAAAAAAAQAAAAAAAAAhA", {1, 2, 3}},
        {"B32AAAAAAAA4L8AAAAgX6ACQgAAAAAAAApA", {-0.5, 1e10, 3.25}},
        {"B24AAAAAAAA+D8AAAAAAAAAQA==", {1.5, 2, 0}},
        {"B32AAAAAAAA8D8AAAAAAAAAQAAAAAAAAAhAAAAA", {1, 2, 3}},  // characters past the count are not read
    };
    for (const auto& r : rows) {
        // Starting from 7 reveals any coordinate the reader leaves untouched; values absent from
        // the text must become 0.
        fpt point{7, 7, 7};
        get_fpt_from_text(point, r.text);
        expect_point(r.point, point, r.text);
    }
}

// Reading stops at the first mismatch: in "(1 ,2,3)" the blank before the comma ends it after x.
TEST(fpt, scans_the_parenthesised_form_leaving_unread_values_zero) {
    struct row {
        const char* text;
        fpt point;
    } rows[] = {
        {"(1,2,3)", {1, 2, 3}},   {"( 1, 2.5, -3e2)", {1, 2.5, -300}}, {"(1 ,2,3)", {1, 0, 0}},
        {"1,2,3", {0, 0, 0}},     {"(1.5,x,3)", {1.5, 0, 0}},
    };
    for (const auto& r : rows) {
        fpt point{7, 7, 7};
        scan_fpt_text(point, r.text);
        expect_point(r.point, point, r.text);
    }
}

TEST(fpt, vector_operations) {
    // The length is 5, so scaling to 2 gives 3 * 2 / 5 = 1.2 and 4 * 2 / 5 = 1.6. A zero vector
    // has no direction and stays as it is.
    fpt v{3, 0, 4};
    v.make_unit(2);
    expect_point({1.2, 0, 1.6}, v, "make_unit");
    fpt zero;
    zero.make_unit(2);
    expect_point({0, 0, 0}, zero, "zero stays");
    fpt result;
    fpt_cross_product(result, {1, 2, 3}, {4, 5, 6});
    expect_point({-3, 6, -3}, result, "cross");
}

// Passing either test is enough for a coordinate: 0 and 0.005 differ by less than 0.01, while 1
// and 1.5 fail both.
TEST(fpt, points_equal_within_an_absolute_or_relative_tolerance) {
    struct row {
        fpt a, b;
        bool equal;
    } rows[] = {
        {{1000, 0, 0}, {1000.5, 0, 0}, true},   // 0.5 < 0.1 * 0.01 * 1000.5
        {{1, 0, 0}, {1.5, 0, 0}, false},
        {{0, 0, 0}, {0, 0.005, 0}, true},
        {{1000, 1, 0}, {1000.5, 1.5, 0}, false},  // one coordinate failing both tests is enough
        {{-1000, 0, 0}, {-1000.5, 0, 0}, true},
    };
    for (const auto& r : rows) EXPECT_EQ(r.equal, points_equal_tol(r.a, r.b, 0.01)) << r.a.to_string();
}

}  // namespace
}  // namespace zln
