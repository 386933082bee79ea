/*
 * Checks the functions that turn neutral number texts and doubles into grouped, rounded and signed
 * texts. The locale-driven functions take no locale argument, so the tests install one with
 * scoped_locale before each call. get_number_format and get_currency_format instead get their
 * whole layout from a format struct and report refusal as an empty optional. Almost every test is
 * a table of inputs and exact outputs, and the currency fixture also replaces an application hook
 * to choose the sign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "locale_fixture.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/number_formatting.h"

namespace zln {
namespace {

using test::comma_decimal_locale;
using test::point_decimal_locale;
using test::scoped_locale;

// The text is edited in place: it comes in with '.' as decimal point and leaves with the locale's
// separators, so "-1234.5" becomes "-1.234,5" under the comma locale. In a feet and inches text
// each number is handled by itself and the marks stay, but a missing blank after the foot mark is
// added, as in "1234'6\"" to "1,234' 6\"". Texts without a digit, such as a lone minus or inch
// mark, pass through unchanged.
TEST(insert_thousands_separators, groups_plain_and_feet_and_inches_texts) {
    struct row {
        locale_record locale;
        const char* in;
        const char* out;
    } rows[] = {
        {point_decimal_locale(), "1234567", "1,234,567"},
        {point_decimal_locale(), "-1234.5", "-1,234.5"},
        {point_decimal_locale(), "123", "123"},
        {point_decimal_locale(), "12345\"", "12,345\""},
        {point_decimal_locale(), "-1234' 5\"", "-1,234' 5\""},
        {point_decimal_locale(), "12.5' 3\"", "12.5' 3\""},
        {point_decimal_locale(), "1234'6\"", "1,234' 6\""},
        {comma_decimal_locale(), "-1234.5", "-1.234,5"},
        {comma_decimal_locale(), "1234567.25", "1.234.567,25"},
        {comma_decimal_locale(), "12.5' 3.25\"", "12,5' 3,25\""},
        {point_decimal_locale(), "", ""},
        {point_decimal_locale(), "-", "-"},
        {point_decimal_locale(), "\"", "\""},
    };
    for (const auto& r : rows) {
        // Must stand before the call and live through the comparison; its scope is one iteration,
        // so no row sees the locale of the row before.
        scoped_locale locale(r.locale);
        std::string text = r.in;
        insert_thousands_separators(text);
        EXPECT_EQ(r.out, text) << r.in;
    }
}

// A digit count of -1 keeps the fraction as long as the text has it, even the ten digits of
// "1.0123456789"; other counts round or pad. Halves round away from zero, so "-1234.5" with 0
// digits gives 1235 behind the minus. A value that rounds to zero loses its sign, as "-0.001" does
// with 2 digits, and a text that is no number, "12abc", comes back as it was.
TEST(format_number_for_locale, formats_neutral_numbers_in_the_users_form) {
    locale_record no_leading_zero = point_decimal_locale();
    // With this flag off the zero before the decimal point is dropped, so "0.5" is written ".5".
    no_leading_zero.leading_zero = 0;
    locale_record parentheses = point_decimal_locale();
    // Order 0 puts negative numbers in parentheses instead of giving them a minus.
    parentheses.negative_number_order = 0;
    struct row {
        locale_record locale;
        const char* text;
        int digits;
        const char* out;
    } rows[] = {
        {point_decimal_locale(), "1234.5678", -1, "1,234.5678"},
        // The neutral text's fraction is counted after its '.', also where the locale writes ','.
        {comma_decimal_locale(), "1234.5678", -1, "1.234,5678"},
        {point_decimal_locale(), "1234", -1, "1,234"},
        {point_decimal_locale(), "1234.5678", 2, "1,234.57"},
        {comma_decimal_locale(), "-1234.5", 0, "-1.235"},
        {point_decimal_locale(), "-0.001", 2, "0.00"},
        {no_leading_zero, "0.5", 1, ".5"},
        {parentheses, "-1234.5", 2, "(1,234.50)"},
        {point_decimal_locale(), "12abc", 2, "12abc"},
        {point_decimal_locale(), "1.0123456789", -1, "1.0123456789"},
    };
    for (const auto& r : rows) {
        scoped_locale locale(r.locale);
        EXPECT_EQ(r.out, format_number_for_locale(r.text, r.digits)) << r.text << " " << r.digits;
    }
}

class format_currency_test : public ::testing::Test {
protected:
    // The hook set by set_sign belongs to state shared by the whole process, so without this reset
    // the sign of one test would reach the next.
    void TearDown() override { reset_application_hooks(); }
    void set_sign(const char* sign) {
        // The lambda keeps its own std::string, so it does not depend on the caller's pointer, and
        // it answers for one global name only; other names get an empty text.
        get_application_hooks().string_global = [s = std::string(sign)](const std::string& name) {
            return name == "tplan_currency_sign" ? s : std::string();
        };
    }
};

// Blanks around the sign are trimmed and '@' stands for a blank that must stay: "  CHF  " gives
// "CHF0.13", while "EUR@" gives "EUR 1,234.50". The locale still decides the position, so "Fr.@"
// under the comma locale follows the number, with the layout's blank before it and its own blank
// behind it.
TEST_F(format_currency_test, uses_the_product_sign_in_the_locales_layout) {
    struct row {
        locale_record locale;
        const char* sign;
        double value;
        const char* out;
    } rows[] = {
        {point_decimal_locale(), "", 1234.5, "$1,234.50"},
        {point_decimal_locale(), "", -1234.5, "($1,234.50)"},
        {point_decimal_locale(), "EUR@", 1234.5, "EUR 1,234.50"},
        {point_decimal_locale(), "  CHF  ", 0.125, "CHF0.13"},
        {comma_decimal_locale(), "", 1234.5, "1.234,50 \x80"},
        {comma_decimal_locale(), "", -1234.5, "-1.234,50 \x80"},
        {comma_decimal_locale(), "Fr.@", 1234.5, "1.234,50 Fr. "},
    };
    for (const auto& r : rows) {
        scoped_locale locale(r.locale);
        set_sign(r.sign);
        EXPECT_EQ(r.out, format_currency(r.value)) << r.sign << " " << r.value;
    }
}

TEST_F(format_currency_test, a_value_that_cannot_be_shown_gives_an_empty_text) {
    scoped_locale locale(point_decimal_locale());
    EXPECT_EQ("", format_currency(std::nan("")));
    EXPECT_EQ("", format_currency(INFINITY));
    // 1e120 has 121 digits before the point, so it passes the limit even before separators are
    // added; the result is no text at all rather than a cut one.
    EXPECT_EQ("", format_currency(1e120));  // longer than 99 characters
}

// A closing 0 in the grouping text means that the last group size repeats, and it is dropped from
// the number: "3;2;0" gives 32, a group of three and then groups of two. Without it a 0 is
// appended instead: "3" gives 30, which separates one group of three and leaves the rest together,
// as in "1234,567".
TEST(init_currency_format, reads_the_grouping_text_as_windows_grouping_number) {
    struct row {
        const char* text;
        unsigned grouping;
        const char* formatted;
    } rows[] = {
        {"3;0", 3, "$1,234,567.00"},
        {"3", 30, "$1234,567.00"},
        {"3;2;0", 32, "$12,34,567.00"},
        {"0", 0, "$1234567.00"},
    };
    for (const auto& r : rows) {
        locale_record record = point_decimal_locale();
        record.currency_grouping = r.text;
        scoped_locale locale(record);
        currency_fmt format;
        init_currency_format(format);
        EXPECT_EQ(r.grouping, format.grouping) << r.text;
        // Fixing the symbol leaves the grouping as the only thing that differs between the rows.
        format.currency_symbol = "$";
        EXPECT_EQ(r.formatted, get_currency_format("1234567", format).value_or("failed")) << r.text;
    }
}

// A carry may cross the decimal point and even open a new group: "9.995" becomes "10.00" and
// "999.5" becomes "1,000". Leading zeros go and a bare closing point is accepted, so "007." with
// one digit gives "7.0". Negative orders 0, 2, 3 and 4 stand for parentheses, minus and blank in
// front, minus behind, and blank and minus behind.
TEST(get_number_format, rounds_groups_and_places_the_sign_as_windows_does) {
    struct row {
        const char* value;
        unsigned digits;
        unsigned grouping;
        unsigned negative_order;
        const char* out;
    } rows[] = {
        {"9.995", 2, 3, 1, "10.00"},
        {"999.5", 0, 3, 1, "1,000"},
        {"123456789", 0, 32, 1, "12,34,56,789"},
        {"123456789", 0, 30, 1, "123456,789"},
        {"123456789", 0, 0, 1, "123456789"},
        {"-1.5", 1, 3, 0, "(1.5)"},
        {"-1.5", 1, 3, 2, "- 1.5"},
        {"-1.5", 1, 3, 3, "1.5-"},
        {"-1.5", 1, 3, 4, "1.5 -"},
        {"007.", 1, 3, 1, "7.0"},
    };
    for (const auto& r : rows) {
        number_fmt format;
        format.num_digits = r.digits;
        format.grouping = r.grouping;
        format.negative_order = r.negative_order;
        // value_or turns a refusal into the text "failed", which shows up as a mismatch instead of
        // reading an empty optional.
        EXPECT_EQ(r.out, get_number_format(r.value, format).value_or("failed")) << r.value;
    }
}

// A value needs at least one digit, at most one point, and a minus only in front; exponents, plus
// signs and blanks are refused.
TEST(get_number_format, refuses_what_windows_refuses) {
    number_fmt format;
    for (const char* bad : {"", "-", ".", "1e5", "+1", " 1", "1.2.3", "1-"})
        EXPECT_FALSE(get_number_format(bad, format)) << bad;
    format.negative_order = 5;
    EXPECT_FALSE(get_number_format("1", format));
    // Back to a valid order first, so that the next refusal can only come from the digit count.
    format.negative_order = 1;
    format.num_digits = 10;
    EXPECT_FALSE(get_number_format("1", format));
}

// The value's sign picks which order applies, so the negative rows can leave the positive order at
// 0. Negative orders go up to 15, parentheses with the symbol behind a blank, and 16 is refused.
TEST(get_currency_format, places_symbol_blank_and_sign_by_the_orders) {
    struct row {
        const char* value;
        unsigned positive_order;
        unsigned negative_order;
        const char* out;
    } rows[] = {
        {"1.5", 0, 0, "$1.50"},   {"1.5", 1, 0, "1.50$"},    {"1.5", 2, 0, "$ 1.50"},  {"1.5", 3, 0, "1.50 $"},
        {"-1.5", 0, 0, "($1.50)"}, {"-1.5", 0, 1, "-$1.50"}, {"-1.5", 0, 5, "-1.50$"}, {"-1.5", 0, 12, "$ -1.50"},
        {"-1.5", 0, 15, "(1.50 $)"},
    };
    for (const auto& r : rows) {
        currency_fmt format;
        format.currency_symbol = "$";
        format.positive_order = r.positive_order;
        format.negative_order = r.negative_order;
        EXPECT_EQ(r.out, get_currency_format(r.value, format).value_or("failed")) << r.value;
    }
    currency_fmt bad;
    bad.negative_order = 16;
    EXPECT_FALSE(get_currency_format("1", bad));
}

TEST(read_process_locale, reads_the_environments_locale_without_changing_the_process) {
    const char* saved = std::getenv("LC_ALL");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    std::string saved_value = saved ? saved : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    locale_record record = read_process_locale();
    if (saved) setenv("LC_ALL", saved_value.c_str(), 1);
    else unsetenv("LC_ALL");
    EXPECT_EQ(".", record.decimal_separator);
    EXPECT_EQ("", record.thousands_separator);
    // "0" is the grouping text for no groups at all, the same form that init_currency_format
    // reads.
    EXPECT_EQ("0", record.grouping);
    EXPECT_EQ(".", record.currency_decimal_separator);
    // The C locale gives no currency digit count, so this 2 is the reader's fallback.
    EXPECT_EQ(2, record.currency_digits);
    EXPECT_EQ("%H:%M:%S", record.time_format);
    EXPECT_EQ("1.5", format("%.1f", 1.5));
}

}  // namespace
}  // namespace zln
