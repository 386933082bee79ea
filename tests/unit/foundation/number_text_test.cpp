/*
 * Checks the reading of numbers from text in two families: one follows the installed locale's
 * separators, the other keeps to C rules whatever locale is installed. Small helpers for near-zero
 * tests, string copies and the numeric locale are covered as well.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"

#include "locale_fixture.h"
#include "zln/foundation/text/number_text.h"

namespace zln {
namespace {

using test::comma_decimal_locale;
using test::point_decimal_locale;
using test::scoped_locale;

// Thousands separators are removed before the conversion, which stops at the first character that
// does not fit: "12,5abc" gives 12.5. The integer reader drops the fraction, and a text without a
// number gives 0.
TEST(number_text, reads_numbers_typed_in_the_users_form) {
    struct row {
        locale_record locale;
        const char* text;
        double as_double;
        int as_int;
    } rows[] = {
        {comma_decimal_locale(), "1.234,5", 1234.5, 1234},
        {comma_decimal_locale(), " 1.234 ", 1234, 1234},
        {comma_decimal_locale(), "12,5abc", 12.5, 12},
        {point_decimal_locale(), "1,234.5", 1234.5, 1234},
        {point_decimal_locale(), "-2,000", -2000, -2000},
        {point_decimal_locale(), "abc", 0, 0},
    };
    for (const auto& r : rows) {
        scoped_locale locale(r.locale);
        EXPECT_DOUBLE_EQ(r.as_double, string_to_double_locale(r.text)) << r.text;
        EXPECT_EQ(r.as_int, string_to_int_locale(r.text)) << r.text;
    }
}

// The blank inside "12 345" must stay, since no separator is there to match it; only the outer
// blanks are trimmed.
TEST(number_text, an_empty_thousands_separator_removes_nothing) {
    locale_record none = point_decimal_locale();
    none.thousands_separator = "";
    scoped_locale locale(none);
    std::string text = "  12 345  ";
    remove_thousands_separators(text);
    EXPECT_EQ("12 345", text);
}

TEST(number_text, c_conversions_ignore_the_locale_and_saturate_like_windows) {
    scoped_locale locale(comma_decimal_locale());
    EXPECT_DOUBLE_EQ(1.5, string_to_double("1.5"));
    // The comma ends the number even though the installed locale uses it as decimal separator.
    EXPECT_DOUBLE_EQ(1, string_to_double("1,5"));
    EXPECT_EQ(42, string_to_int("  42x"));
    EXPECT_EQ(INT_MAX, string_to_int("99999999999"));
    EXPECT_EQ(INT_MIN, string_to_int("-99999999999"));
    const char* end = nullptr;
    EXPECT_DOUBLE_EQ(2.25, strtod_c("2.25)", &end));
    EXPECT_STREQ(")", end);
}

TEST(number_text, near_zero_is_at_most_1e_7) {
    EXPECT_TRUE(is_near_zero(1e-7));
    EXPECT_TRUE(is_near_zero(-1e-7));
    EXPECT_FALSE(is_near_zero(1.1e-7));
}

TEST(number_text, copy_c_string_copies_the_terminator) {
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(buffer, copy_c_string(buffer, "abc"));
    // The literal fills all 8 bytes with its own terminator, so this also proves that nothing
    // behind the copied terminator was touched.
    EXPECT_EQ(0, std::memcmp(buffer, "abc\0xxx", 8));
}

TEST(number_text, numeric_locale_c_keeps_number_texts_neutral) {
    set_numeric_locale_c();
    EXPECT_EQ("1.5", format("%.1f", 1.5));
    EXPECT_DOUBLE_EQ(1.5, std::strtod("1.5", nullptr));
}

}  // namespace
}  // namespace zln
