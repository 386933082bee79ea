/*
 * Checks conversion, formatting and parsing of lengths whose meaning depends on a current unit.
 * Formatting takes inches and parsing returns them, so inches are the common measure between the
 * tests. Parsing also depends on the user's locale, which is switched for each row.
 */
#include <gtest/gtest.h>

#include "locale_fixture.h"
#include "zln/foundation/text/length_unit.h"

namespace zln {
namespace {

using test::comma_decimal_locale;
using test::point_decimal_locale;
using test::scoped_locale;

// Each call builds a separate object, so the tests never alter the shared unit returned by
// get_length_unit.
cl_length_unit unit_of(int code) {
    cl_length_unit unit;
    unit.unit = code;
    return unit;
}

TEST(length_unit, converts_between_units_through_feet) {
    // A source of unit_database is read in the current unit: with centimetres current, 2.54
    // becomes 1 inch. A source of unit_database_inches is inches even when millimetres are
    // current, so 1 becomes 25.4.
    struct row {
        int current, from, to;
        double value, result;
    } rows[] = {
        {unit_inches, unit_inches, unit_millimetres, 1, 25.4},
        {unit_inches, unit_millimetres, unit_inches, 304.8, 12},
        {unit_inches, unit_database, unit_database, 7, 7},
        {unit_centimetres, unit_database, unit_inches, 2.54, 1},
        {unit_inches, unit_metres, unit_centimetres, 1, 100},
        {unit_inches, unit_feet, unit_inches, 2, 24},
        {unit_millimetres, unit_database_inches, unit_millimetres, 1, 25.4},
        // A target of 100 or 101 means inches, whatever the current unit.
        {unit_millimetres, unit_inches, unit_database, 5, 5},
        {unit_inches, unit_inches, 7, 24, 2},  // an unknown target gets feet
    };
    for (const auto& r : rows)
        EXPECT_NEAR(r.result, unit_of(r.current).convert_length(r.from, r.to, r.value), 1e-12)
            << r.from << " -> " << r.to;
}

// Rounding has to carry into the feet: 23.999995 inches is written as 2', not as 1' 12".
TEST(length_unit, formats_lengths_in_the_current_unit) {
    struct row {
        int current;
        double inches;
        const char* text;
    } rows[] = {
        {unit_inches, 30, "2' 6\""},       {unit_inches, 24, "2'"},          {unit_inches, 23.999995, "2'"},
        {unit_inches, 5, "5\""},           {unit_inches, -30, "-2' 6\""},    {unit_inches, 18.25, "1' 6.25\""},
        {unit_feet, 30, "2.5'"},           {unit_millimetres, 1, "25.4mm"},  {unit_centimetres, 1, "2.54cm"},
        {unit_metres, 1000 / 25.4, "1m"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.text, unit_of(r.current).format_length(r.inches)) << r.inches;
}

TEST(length_unit, parses_feet_inches_and_metric_texts) {
    // bare_unit applies only to numbers without a mark, so 6" stays 6 although feet are given,
    // while a bare 12 in feet is 144. A leading minus covers both parts: -5'6 is -(60 + 6) = -66.
    struct row {
        locale_record locale;
        int current;
        const char* text;
        int bare_unit;
        double inches;
    } rows[] = {
        {point_decimal_locale(), unit_inches, "5'6", unit_inches, 66},
        {point_decimal_locale(), unit_inches, "5-6", unit_inches, 66},
        {point_decimal_locale(), unit_inches, "5' 6\"", unit_inches, 66},
        {point_decimal_locale(), unit_inches, "-5'6", unit_inches, -66},
        {point_decimal_locale(), unit_inches, "-5-6", unit_inches, -66},
        {point_decimal_locale(), unit_inches, "2'", unit_inches, 24},
        {point_decimal_locale(), unit_inches, "6\"", unit_feet, 6},
        {point_decimal_locale(), unit_inches, "30cm", unit_inches, 300 / 25.4},
        {point_decimal_locale(), unit_inches, "1,000mm", unit_inches, 1000 / 25.4},
        {point_decimal_locale(), unit_inches, "2m", unit_inches, 2000 / 25.4},
        {point_decimal_locale(), unit_millimetres, "12", unit_database_inches, 12 / 25.4},
        {point_decimal_locale(), unit_inches, "12", unit_database_inches, 12},
        {point_decimal_locale(), unit_inches, "12", unit_feet, 144},
        {point_decimal_locale(), unit_centimetres, "12", unit_database, 12 / 2.54},
        {point_decimal_locale(), unit_inches, "m", unit_inches, 0},
        {comma_decimal_locale(), unit_inches, "1,5m", unit_inches, 1500 / 25.4},
        {comma_decimal_locale(), unit_inches, "1.000mm", unit_inches, 1000 / 25.4},
        {comma_decimal_locale(), unit_inches, "5'6,5", unit_inches, 66.5},
    };
    for (const auto& r : rows) {
        // The locale must be in place before parsing, as it decides what a comma means: "1,000mm"
        // is 1000 with a decimal point, "1,5m" is 1.5 metres with a decimal comma. The old locale
        // returns after each row.
        scoped_locale locale(r.locale);
        EXPECT_NEAR(r.inches, unit_of(r.current).parse_length(r.text, r.bare_unit), 1e-9) << r.text;
    }
}

TEST(length_unit, metric_units_are_metres_millimetres_and_centimetres) {
    for (int code : {unit_metres, unit_millimetres, unit_centimetres}) EXPECT_TRUE(is_metric_length_unit(unit_of(code)));
    for (int code : {unit_feet, unit_inches, unit_database}) EXPECT_FALSE(is_metric_length_unit(unit_of(code)));
    // The shared unit is expected to be inches, so a test that changes it has to put it back.
    EXPECT_EQ(unit_inches, get_length_unit().unit);
}

// Inches carry their mark only when no feet precede them: 18 gives 1'6 but 6 gives 6". Fractions
// get two decimals, and 11.99995 rounds up to a full foot.
TEST(length_unit, formats_feet_and_inches_without_marks_after_feet) {
    struct row {
        double inches;
        const char* text;
    } rows[] = {
        {0.00005, "0"}, {12, "1'"},       {18, "1'6"},     {18.5, "1'6.50"}, {6, "6\""},
        {-6, "-6\""},   {-18, "-1'6"},    {0.5, "0.50\""}, {11.99995, "1'"}, {5.99999, "6\""},
    };
    for (const auto& r : rows) EXPECT_EQ(r.text, format_feet_inches(r.inches)) << r.inches;
}

}  // namespace
}  // namespace zln
