// RTF as other programs write it, seen through what the recording kit is asked to draw: the default
// size, formatting restored at group ends, destinations that never print, characters of their own
// words, tabs, page breaks, font tables without family words and paragraphs of several runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "quillpress_test_support.h"
#include "writer_test_support.h"

namespace quillpress {
namespace {

using strings = std::vector<std::string>;
using test::rtf_document;
using test::writer_run;

using test::run_seen;
using test::runs_of;

// Each control word swallows the one blank that ends it, so "a\emdash b" gives no blank before the
// b. Of the control symbols, \~ becomes U+00A0, \_ a plain hyphen, and \- leaves nothing, which is
// why j and k touch. The em and en spaces both come out as one blank.
TEST(OutsideRtf, CharacterWordsGiveTheirCharacters) {
    writer_run r;
    r.convert(rtf_document("a\\emdash b\\endash c\\bullet d\\lquote e\\rquote f\\ldblquote g\\rdblquote "
                           "h\\~i\\_j\\-k\\emspace l\\enspace m\\par"));
    EXPECT_EQ(texts_of(r.drawn()), strings{"a\u2014b\u2013c\u2022d\u2018e\u2019f\u201Cg\u201Dh\u00A0i-jk l m"});
}

TEST(OutsideRtf, PageStartsANewPageAndLineBreaksTheLine) {
    writer_run r;
    // Three ways to part text: \page ends the paragraph and the page, \line stays inside the
    // paragraph as a newline in the same text, and \sect ends only the paragraph.
    r.convert(rtf_document("one\\page two\\line three\\sect four\\par"));
    const auto d = r.drawn();
    ASSERT_EQ(texts_of(d), (strings{"one", "two\nthree", "four"}));
    EXPECT_EQ(d[0].page, 1);
    EXPECT_EQ(d[1].page, 2);
    EXPECT_EQ(d[2].page, 2);
    EXPECT_LT(d[2].y - d[1].y, 72) << "sect ends the paragraph without a page";
}

TEST(OutsideRtf, TabsGoToTheTabStopsOrEveryHalfInch) {
    struct case_ {
        const char* name;
        std::string body;
        double second_x;  // left edge of the text after the tab, from the left margin
    };
    // Stops are given in twips, twenty to a point: \tx2880 is 144 points and \tx720 is 36. In the
    // last case sixteen letters, each half the text size wide, run past the only stop (96 points
    // at size 12), so the tab has to fall back on the half-inch grid. The -1 stands for that case,
    // as the exact place depends on the text's width.
    for (const auto& [name, body, second_x] : std::vector<case_>{
             {"default stops", "a\\tab b\\par", 36},
             {"own stop", "\\pard\\tx2880 a\\tab b\\par", 144},
             {"past the last stop", "\\pard\\tx720 abcdefghijklmnop\\tab b\\par", -1},
         }) {
        SCOPED_TRACE(name);
        writer_run r;
        r.convert(rtf_document(body));
        const auto d = r.drawn();
        ASSERT_EQ(d.size(), 2u);
        EXPECT_EQ(d[0].operation, "DrawText");
        const double x = d[1].x - r.settings.left_margin;
        if (second_x >= 0) {
            EXPECT_NEAR(x, second_x, 0.01);
        } else {
            // A remainder near zero puts the text on a multiple of 36 points; the check below
            // rules out the stop already passed.
            EXPECT_NEAR(std::fmod(x, 36), 0, 0.01) << x;
            EXPECT_GT(x, 36);
        }
        EXPECT_EQ(d[0].y, d[1].y);
    }
}

TEST(OutsideRtf, RunsOfAParagraphStandSideBySideAndWrapTogether) {
    writer_run r;
    std::string body = "{\\b B}";
    // The blank leads each word, so the plain run starts with the gap after the bold letter. Forty
    // words are more than two lines' worth at size 12, which forces the run to wrap.
    for (int i = 0; i < 40; ++i) body += " word";
    r.convert(rtf_document(body + "\\par next\\par"));
    const auto d = r.drawn();
    ASSERT_GE(d.size(), 4u);
    EXPECT_EQ(d[0].text, "B");
    EXPECT_EQ(d[0].font, "Arial [Bold]");
    EXPECT_EQ(d[1].y, d[0].y) << "the plain text goes on beside the bold letter";
    EXPECT_GT(d[1].x, d[0].x);
    EXPECT_GT(d[2].y, d[1].y) << "and wraps onto a second line";
    EXPECT_EQ(d[2].x, r.settings.left_margin);
    std::string all;
    // Joins the pieces between the bold letter and the closing "next". Neither of those holds a w,
    // so counting that letter finds a word lost or drawn twice at a line break.
    for (std::size_t i = 1; i + 1 < d.size(); ++i) all += d[i].text + (i + 2 < d.size() ? " " : "");
    EXPECT_EQ(std::count(all.begin(), all.end(), 'w'), 40) << all;
    EXPECT_EQ(d.back().text, "next");
}

TEST(OutsideRtf, JustifiedLinesOfSeveralRunsReachTheRightMarginButTheLastLine) {
    struct case_ {
        const char* alignment;
        bool justified;
    };
    for (const auto& [alignment, justified] : std::vector<case_>{{"\\ql", false}, {"\\qj", true}}) {
        SCOPED_TRACE(alignment);
        writer_run r;
        std::string body = std::string("\\pard") + alignment + " {\\b B}";
        // At size 12 a line of 540 points holds 90 characters: B and 17 words take 516 points, the
        // next 18 words 534, and five words are left for a third line. Unjustified lines thus end
        // clearly short of the margin.
        for (int i = 0; i < 40; ++i) body += " word";
        r.convert(rtf_document(body + "\\par"));
        const auto d = r.drawn();
        // The left and right ends of each line, by its baseline.
        std::vector<std::pair<double, double>> lines;
        for (std::size_t i = 0; i < d.size(); ++i) {
            // The recording kit makes a character half the text size wide, so the right end
            // follows from the character count.
            const double right = d[i].x + 0.5 * d[i].size * static_cast<double>(d[i].text.size());
            // Pieces sharing a baseline belong to one line. The last piece's right end stands for
            // the line's, which relies on pieces being drawn from left to right.
            if (i == 0 || d[i].y != d[i - 1].y) lines.push_back({d[i].x, right});
            else lines.back().second = right;
        }
        // Three lines or more leave at least two before the last, so justification is checked on
        // more than the first line.
        ASSERT_GE(lines.size(), 3u);
        const double edge = r.settings.page_width - r.settings.right_margin;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].first, r.settings.left_margin) << i;
            if (justified && i + 1 < lines.size()) EXPECT_NEAR(lines[i].second, edge, 0.01) << i;
            else EXPECT_LT(lines[i].second, edge - 1) << i;
        }
    }
}

TEST(OutsideRtf, FontTableEntriesWithoutFamilyWordsKeepTheirNames) {
    writer_run r;
    // The name is what is left of an entry up to its semicolon, with or without control words
    // before it. No \fs is given, so the runs also show the default size of 12.
    r.convert("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset0 Courier New;}{\\f2\\froman Times;}}"
              "\\f0 a\\f1 b\\f2 c\\par}");
    EXPECT_EQ(runs_of(r), (std::vector<run_seen>{{"a", "Arial", 12}, {"b", "Courier New", 12}, {"c", "Times", 12}}));
}

TEST(OutsideRtf, AParagraphIsDrawnWholeHoweverLong) {
    writer_run r;
    // More characters than a 16-bit length can count (65535), so a length kept that short would
    // cut the text.
    const std::string text(70000, 'x');
    r.convert(rtf_document(text + "\\par"));
    ASSERT_FALSE(r.drawn().empty());
    EXPECT_EQ(r.drawn()[0].text, text) << "the kit gets the whole text to wrap";
}

TEST(OutsideRtf, InputCutOffInsideGroupsIsDrawnAndToldOnce) {
    ::testing::internal::CaptureStderr();
    writer_run r;
    // Still open at the end are the document, the bold group, \object and \objdata; the font
    // table's groups were closed. The bold run has no \par, so only the end of the input can flush
    // it, and the object's hex digits must not be drawn.
    r.convert("{\\rtf1{\\fonttbl{\\f0 Arial;}}kept text\\par {\\b bold \\'e9\\'e8{\\object{\\*\\objdata 01050000");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(texts_of(r.drawn()), (strings{"kept text", "bold \xC3\xA9\xC3\xA8"}));
    EXPECT_EQ(err, "The RTF input ended inside 4 open groups\n");
}

TEST(OutsideRtf, BytesWithTheHighBitSetAreCharactersOfTheDocumentsCodePage) {
    ::testing::internal::CaptureStderr();
    writer_run r;
    // The bytes stand raw in the input, not as \' escapes. 0xE9 becomes U+00E9, which is C3 A9 in
    // the UTF-8 handed to the kit, and nothing is reported for it.
    r.convert(rtf_document("caf\xE9 na\xEFve \xFC\\par"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(texts_of(r.drawn()), strings{"caf\xC3\xA9 na\xC3\xAFve \xC3\xBC"});
}

}  // namespace
}  // namespace quillpress
