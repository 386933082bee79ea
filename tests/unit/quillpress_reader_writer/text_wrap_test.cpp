#include <gtest/gtest.h>

#include <random>

#include "quillpress/pdf_kit/text_wrap.h"
#include "quillpress/pdf_kit/utf8_text.h"

namespace quillpress {
namespace {

// One unit per character (not byte): widths are easy to reason about.
double char_count(std::string_view s) { return static_cast<double>(character_count(s)); }

struct wrap_case {
    const char* name;
    const char* text;
    double width;
    std::vector<std::string> lines;
};

class WrapText : public ::testing::TestWithParam<wrap_case> {};

TEST_P(WrapText, BreaksAsExpected) {
    const auto& c = GetParam();
    EXPECT_EQ(wrap_text(c.text, c.width, char_count), c.lines);
}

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
                      wrap_case{"zero_width_one_char_a_line", "ab", 0, {"a", "b"}},
                      // Characters, not bytes: a word is broken between whole UTF-8 sequences.
                      wrap_case{"long_word_broken_between_characters", "\xC5\x81\xC3\xB3" "d\xC5\xBA", 2,
                                {"\xC5\x81\xC3\xB3", "d\xC5\xBA"}},
                      // Between CJK characters a line may break without a blank.
                      wrap_case{"cjk_breaks_between_characters", "\xE5\x90\x88\xE6\x9D\xBF\xE3\x81\xB2\xE3\x82\x89", 3,
                                {"\xE5\x90\x88\xE6\x9D\xBF\xE3\x81\xB2", "\xE3\x82\x89"}},
                      wrap_case{"latin_word_beside_cjk_stays_whole", "ab\xE5\x90\x88" "cd", 3, {"ab\xE5\x90\x88", "cd"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The wrapping gives the width of its widest line as the line measures whole: no more than the width,
// but where a character alone is wider.
TEST_P(WrapText, GivesTheWidthOfItsWidestLine) {
    const auto& c = GetParam();
    double widest = -1;
    double measured = 0;
    for (std::string_view line : wrap_text_views(c.text, c.width, char_count, &widest))
        measured = std::max(measured, char_count(line));
    EXPECT_DOUBLE_EQ(widest, measured);
}

// Line after line, the first line of what is left gives the same lines as wrapping the whole, and
// their widths. (A text ending in a line end wraps into a last empty line that no text follows.)
TEST_P(WrapText, FirstLineAfterFirstLineGivesTheSameLines) {
    const auto& c = GetParam();
    const std::string_view text = c.text;
    std::vector<std::string> expected = c.lines;
    if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) expected.pop_back();
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        const cl_wrapped_line line = first_wrapped_line(text, from, c.width, char_count);
        lines.emplace_back(text.substr(from, line.end - from));
        EXPECT_EQ(line.width, char_count(lines.back()));
        EXPECT_GE(line.width_to_next, line.width);
        ASSERT_GT(line.next, from) << "every line moves on";
        from = line.next;
    }
    EXPECT_EQ(lines, expected);
}

TEST(WrapText, AFirstLineCostsItsLineHoweverLongTheTextAfterIt) {
    std::string words;
    while (words.size() < (1u << 20)) words += "word ";
    const std::string word(1u << 20, 'x');
    std::size_t measured = 0;
    const text_measure counting = [&measured](std::string_view s) {
        measured += s.size();
        return char_count(s);
    };
    struct case_ {
        const std::string& text;
        std::size_t from, end, next;
    };
    for (const auto& c : {case_{words, 0, 79, 80}, case_{words, words.size() / 2, words.size() / 2 + 79,
                                                          words.size() / 2 + 80},
                          case_{word, 0, 80, 80}, case_{word, 12345, 12425, 12425}}) {
        measured = 0;
        const cl_wrapped_line line = first_wrapped_line(c.text, c.from, 80, counting);
        EXPECT_EQ(line.end, c.end);
        EXPECT_EQ(line.next, c.next);
        EXPECT_EQ(line.width, 80 - (c.next - c.end));
        EXPECT_LT(measured, 1000u) << "bytes measured for one line";
    }
    // Blanks at the end of a text that otherwise fits are not part of the line, but count to its next.
    const cl_wrapped_line tail = first_wrapped_line("ab   ", 0, 4, char_count);
    EXPECT_EQ(tail.end, 2u);
    EXPECT_EQ(tail.next, 5u);
    EXPECT_EQ(tail.width_to_next, 5);
}

TEST(WrapText, JoinedLinesRoundTripThroughHardBreaks) {
    // A rest of wrapped lines joined with CR LF wraps into the same lines again.
    const std::string text = "the quick brown fox jumps over the lazy dog and runs far away";
    auto lines = wrap_text(text, 12, char_count);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(wrap_text(join_lines(lines, "\r\n"), 12, char_count), lines);
}

// The rule stated plainly: each line measured whole, one more word at a time; a word too wide alone
// broken after as many characters as fit, at least one.
std::vector<std::string> measured_whole(std::string_view text, double width, const text_measure& measure) {
    std::vector<std::string> lines;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        std::size_t end = text.find_first_of("\r\n", start);
        const std::string_view para = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::size_t pos = 0;
        if (para.empty()) lines.emplace_back();
        for (bool first = true; pos < para.size(); first = false) {
            if (!first) {
                while (pos < para.size() && blank(para[pos])) ++pos;
                if (pos == para.size()) break;
            }
            std::size_t best = std::string_view::npos, first_end = std::string_view::npos, i = pos;
            while (i < para.size()) {
                while (i < para.size() && blank(para[i])) ++i;
                if (i == para.size()) break;
                while (i < para.size() && !blank(para[i])) ++i;
                if (first_end == std::string_view::npos) first_end = i;
                if (measure(para.substr(pos, i - pos)) > width + 1e-6) break;
                best = i;
            }
            if (first_end == std::string_view::npos) {
                lines.emplace_back(para.substr(pos));
                break;
            }
            if (best == std::string_view::npos) {
                best = pos + 1;
                while (best < first_end && measure(para.substr(pos, best + 1 - pos)) <= width + 1e-6) ++best;
            }
            lines.emplace_back(para.substr(pos, best - pos));
            pos = best;
        }
        if (end == std::string_view::npos) break;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

TEST(WrapText, BreaksWhereLinesMeasuredWholeWouldBreak) {
    // Uneven character widths, so that widths added word by word round differently from a whole line.
    const text_measure uneven = [](std::string_view s) {
        double w = 0;
        for (char c : s) w += 0.3 + (static_cast<unsigned char>(c) % 7) * 0.173;
        return w * 1.1;
    };
    std::mt19937 random(25);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz      \t\n";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        if (round % 10 == 0) text += std::string(300, 'w');  // a word far wider than a line
        const double width = 1 + static_cast<double>(random() % 4000) / 100.0;
        SCOPED_TRACE(text + " at " + std::to_string(width));
        ASSERT_EQ(wrap_text(text, width, uneven), measured_whole(text, width, uneven));
    }
}

TEST(WrapText, AWordOfAMillionCharactersIsBrokenIntoFullLines) {
    const std::string word(1 << 20, 'x');
    const auto lines = wrap_text(word, 100, char_count);
    ASSERT_EQ(lines.size(), (word.size() + 99) / 100);
    EXPECT_EQ(lines.front().size(), 100u);
    EXPECT_EQ(lines.back().size(), word.size() % 100);
}

}  // namespace
}  // namespace quillpress
