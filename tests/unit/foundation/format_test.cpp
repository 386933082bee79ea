/*
 * Pins down the printf-like format function: the text it produces, the calls it refuses with
 * format_error, and results of several thousand characters. Arguments are checked against their
 * conversions instead of being reinterpreted.
 */
#include "zln/foundation/text/format.h"

#include <gtest/gtest.h>

#include <string>

namespace zln {
namespace {

TEST(FormatTest, FormatsLikePrintfInTheCLocale) {
    // Every call runs while the table is being built, so an exception in one row ends the test
    // before any comparison. In "%*d" the 5 is consumed as the width, giving three blanks before
    // 12.
    struct {
        std::string expected;
        std::string actual;
    } cases[] = {
        {"a 42 b", format("a %d b", 42)},
        {"-7|  3.14|x", format("%i|%6.2f|%s", -7, 3.14159, "x")},
        {"ffffffff", format("%x", -1)},
        {"0X1F", format("%#X", 31)},
        {"4294967295", format("%u", 4294967295u)},
        {"A%", format("%c%%", 'A')},
        {"   12", format("%*d", 5, 12)},
        {"abc  |", format("%-5s|", std::string("abc"))},
        {"2.5 0.1 1e-07", format("%g %g %g", 2.5, 0.1, 1e-7)},
        {"123456789", format("%lld", 123456789LL)},
        {"7", format("%I64d", 7LL)},
        {"(null)", format("%s", static_cast<const char*>(nullptr))},
        {"no conversions", format("no conversions")},
        {"extra arguments are ignored", format("extra arguments are ignored", 1, 2)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, c.actual);
}

// Too few arguments are an error although surplus ones are ignored. An integer is not converted
// for "%f".
TEST(FormatTest, RefusesBadFormatsAndMismatchedArguments) {
    EXPECT_THROW(format("%s", 5), format_error);
    EXPECT_THROW(format("%d", "text"), format_error);
    EXPECT_THROW(format("%f", 3), format_error);
    EXPECT_THROW(format("%d %d", 1), format_error);
    EXPECT_THROW(format("%n", 1), format_error);
    EXPECT_THROW(format("%q"), format_error);
    EXPECT_THROW(format("trailing %"), format_error);
    EXPECT_THROW(format("%*d", "wide", 1), format_error);
    EXPECT_THROW(format("%999999d", 1), format_error);
}

TEST(FormatTest, LongResultsAreNotTruncated) {
    std::string big(5000, 'x');
    EXPECT_EQ(big + "!", format("%s!", big));
}

}  // namespace
}  // namespace zln
