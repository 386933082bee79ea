/*
 * Checks how wrap_text breaks text into lines, measuring one unit per character so that a width is
 * a number of characters. A table of cases runs through one parameterized test, and a separate
 * test wraps joined lines again.
 */
#include <gtest/gtest.h>

#include "quillpress/pdf_kit/text_wrap.h"

namespace quillpress {
namespace {

// One unit per character: widths are easy to reason about.
double char_count(std::string_view s) { return static_cast<double>(s.size()); }

struct wrap_case {
    // Ends up in the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* text;
    double width;
    // An empty list means no line at all, unlike a list holding one empty string.
    std::vector<std::string> lines;
};

class WrapText : public ::testing::TestWithParam<wrap_case> {};

TEST_P(WrapText, BreaksAsExpected) {
    const auto& c = GetParam();
    EXPECT_EQ(wrap_text(c.text, c.width, char_count), c.lines);
}

// A line may fill the width exactly: "one two" measures 7 and stays whole at 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapText,
    ::testing::Values(wrap_case{"empty", "", 10, {}},
                      wrap_case{"fits", "one two", 10, {"one two"}},
                      wrap_case{"exact_width", "one two", 7, {"one two"}},
                      wrap_case{"breaks_at_blank_dropping_it", "one two three", 8, {"one two", "three"}},
                      wrap_case{"many_blanks_at_break", "one    two", 5, {"one", "two"}},
                      wrap_case{"leading_blanks_of_paragraph_kept", "  ab cd", 5, {"  ab", "cd"}},
                      wrap_case{"long_word_broken", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
                      wrap_case{"long_word_after_short", "ab abcdefgh", 4, {"ab", "abcd", "efgh"}},
                      wrap_case{"crlf_lf_cr_breaks", "a\r\nb\nc\rd", 10, {"a", "b", "c", "d"}},
                      wrap_case{"empty_paragraphs_count", "a\n\nb\n", 10, {"a", "", "b", ""}},
                      wrap_case{"trailing_blanks_dropped_at_soft_break", "ab   ", 2, {"ab"}},
                      wrap_case{"zero_width_one_char_a_line", "ab", 0, {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WrapText, JoinedLinesRoundTripThroughHardBreaks) {
    // A rest of wrapped lines joined with CR LF wraps into the same lines again.
    const std::string text = "the quick brown fox jumps over the lazy dog and runs far away";
    auto lines = wrap_text(text, 12, char_count);
    // A single line would be joined without any CR LF, and the comparison below would prove
    // nothing about hard breaks.
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(wrap_text(join_lines(lines, "\r\n"), 12, char_count), lines);
}

}  // namespace
}  // namespace quillpress
