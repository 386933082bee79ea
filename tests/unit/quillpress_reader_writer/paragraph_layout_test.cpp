// Laying out paragraphs on the recording kit (a character is half the text size wide, a line the text
// size high): text boxes run by run carried over pages, empty paragraphs, page checks, and the line
// layout of embedded RTF with runs side by side.
#include <gtest/gtest.h>

#include "quillpress/conversion_failure.h"
#include "quillpress/writer/paragraph_layout.h"
#include "quillpress_test_support.h"
#include "writer_test_support.h"

namespace quillpress {
namespace {

using strings = std::vector<std::string>;
using test::writer_page;

TEST(ParagraphLayout, TheRunsOfAParagraphStandSideBySideOnItsLine) {
    writer_page p;
    writer().chunks = {writer_page::run("normal"), writer_page::run("bold", 10, rtf_style_bit::bold)};
    draw_paragraph();
    const auto d = p.drawn();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].operation, "DrawText");
    EXPECT_EQ(d[0].font, "Arial");
    EXPECT_EQ(d[1].font, "Arial [Bold]");
    EXPECT_EQ(d[0].x, 36);
    EXPECT_DOUBLE_EQ(d[1].x, 36 + p.kit.GetTextWidth(1, "normal")) << "measured in the first run's font";
    EXPECT_EQ(d[0].y, d[1].y);
    EXPECT_EQ(d[0].y, 36 + 8) << "the line's top at the paragraph's, as in a text box";
    EXPECT_DOUBLE_EQ(writer().para_top, 756 - 1.15 * 10) << "the next paragraph where a text box's would start";
    EXPECT_TRUE(writer().chunks.empty());
}

TEST(ParagraphLayout, AnEmptyParagraphTakesALineExceptAtTheTopOfThePage) {
    writer_page p;
    rtf_writer_state& w = writer();
    w.char_state.size = 20;
    w.chunks = {writer_page::run("")};
    draw_paragraph();
    EXPECT_EQ(w.para_top, 756);
    w.para_top = w.cursor_y = 700;
    w.char_state.size = 20;
    w.chunks = {writer_page::run("")};
    draw_paragraph();
    EXPECT_DOUBLE_EQ(w.para_top, 700 - 1.15 * 20);
    EXPECT_DOUBLE_EQ(w.cursor_y, w.para_top);
    EXPECT_TRUE(p.drawn().empty());
}

// Thirty words of 100 characters: one line each in a box 540 wide at size 10.
std::string thirty_lines() {
    std::string text;
    for (int i = 1; i <= 30; ++i) {
        char word[16];  // room for any int, so the compiler sees no truncation
        std::snprintf(word, sizeof word, "w%02d", i);
        text += (i > 1 ? " " : "") + std::string(word) + std::string(97, 'x');
    }
    return text;
}

TEST(ParagraphLayout, TextThatDoesNotFitGoesOnAsManyPagesAsItNeeds) {
    cl_conversion_settings s;
    s.page_height = 36 + 150 + 36;  // fifteen lines a page
    writer_page p(s);
    rtf_writer_state& w = writer();
    w.para_top = w.cursor_y = 36 + 100;  // room for ten
    w.chunks = {writer_page::run(thirty_lines())};
    draw_paragraph();
    const auto d = p.drawn();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].page, 1);
    EXPECT_EQ(d[0].text.substr(0, 3), "w01");
    EXPECT_EQ(d[1].page, 2);
    EXPECT_EQ(d[1].text.substr(0, 3), "w11") << "the ten lines drawn are cut off";
    EXPECT_EQ(d[1].y, 36);
    EXPECT_EQ(d[1].height, 150);
    EXPECT_EQ(d[2].page, 3);
    EXPECT_EQ(d[2].text.substr(0, 3), "w26");
    EXPECT_EQ(std::count(d[2].text.begin(), d[2].text.end(), '\n'), 4) << "five lines left";
    EXPECT_DOUBLE_EQ(w.para_top, 186 - 1.15 * 50) << "below the five lines on the last page";
    EXPECT_EQ(p.settings.page_index, 0) << "a text box's pages do not count";
}

TEST(ParagraphLayout, EachPageOfALongBoxIsHandedOnlyTheLinesItCanHold) {
    cl_conversion_settings s;
    s.page_height = 36 + 50 + 36;  // five lines a page
    writer_page p(s);
    rtf_writer_state& w = writer();
    w.para_top = w.cursor_y = 36 + 50;
    w.chunks = {writer_page::run(thirty_lines())};
    draw_paragraph();
    const auto d = p.drawn();
    ASSERT_EQ(d.size(), 6u);
    for (std::size_t i = 0; i < d.size(); ++i) {
        char first[8];
        std::snprintf(first, sizeof first, "w%02zu", 5 * i + 1);
        EXPECT_EQ(d[i].text.substr(0, 3), first);
        if (i > 0) {
            EXPECT_LE(std::count(d[i].text.begin(), d[i].text.end(), '\n'), 7) << "a page's lines, not the rest";
        }
    }
    // The whole text is wrapped once, not again for every page.
    EXPECT_EQ(p.recording->calls_of("GetWrappedText").size(), 1u);
}

// A line taller than the page below its top margin would lose its words below the page's foot: the
// conversion ends, named, at the first page it is set on, and no more pages are made for it.
TEST(ParagraphLayout, ALineTallerThanAnyPageEndsTheConversionNamed) {
    writer_page p;
    writer().chunks = {writer_page::run("H", 1000)};
    try {
        draw_paragraph();
        ADD_FAILURE() << "the line was drawn";
    } catch (const cl_conversion_failure& failure) {
        EXPECT_NE(std::string(failure.what()).find("has no room for a line of the report's text: a line of 1000 points"),
                  std::string::npos)
            << failure.what();
    }
    EXPECT_EQ(p.recording->calls_of("NewPage").size(), 1u) << "the page check, and no more";
}

TEST(ParagraphLayout, AFirstLineThatDoesNotFitStartsANewPageFirst) {
    writer_page p;
    writer().para_top = writer().cursor_y = 50;
    writer().chunks = {writer_page::run("tall", 20)};
    draw_paragraph();
    ASSERT_EQ(p.drawn().size(), 1u);
    EXPECT_EQ(p.drawn()[0].page, 2);
    EXPECT_EQ(p.drawn()[0].y, 36);
    EXPECT_EQ(p.settings.page_index, 1);
}

TEST(ParagraphLayout, ABoxReachesFromItsLeftEdgeToTheRightMargin) {
    struct case_ {
        std::int32_t justification;
        double x;
        int align;
        double width;
    };
    for (const auto& [justification, x, align, width] : std::vector<case_>{
             {rtf_justify::right, 100, 2, 476},
             {rtf_justify::centred, 36, 1, 540},
             {rtf_justify::left, 136, 0, 440},  // beside an image: not past the right margin
             {rtf_justify::left, 600, 0, 540},  // no room at all: from the left margin
         }) {
        SCOPED_TRACE(x);
        writer_page p;
        writer().chunks = {writer_page::run("text", 10, 0, justification)};
        draw_text_box(0, x, 700);
        ASSERT_EQ(p.drawn().size(), 1u);
        EXPECT_EQ(p.drawn()[0].align, align);
        EXPECT_EQ(p.drawn()[0].width, width);
        EXPECT_EQ(p.drawn()[0].y, 92);
    }
}

TEST(ParagraphLayout, BackgroundOnEveryNewPageLoadedOnce) {
    cl_conversion_settings s;
    s.background_path = test::fixture_path("alpha.png");
    writer_page p(s);
    start_new_page();
    EXPECT_EQ(p.recording->calls, (strings{"NewPage(1)", "SetOrigin(1, 1)",
                                           "AddImageFromFile(1, \"" + s.background_path + "\", 0)",
                                           "DrawImage(1, 0, 0, 612, 792)"}));
    p.recording->calls.clear();
    start_new_page();
    EXPECT_EQ(p.recording->calls, (strings{"NewPage(1)", "SetOrigin(1, 1)", "SelectImage(1, 1)", "DrawImage(1, 0, 0, 612, 792)"}))
        << "selected again after whatever the page before drew";

    p.recording->calls.clear();
    p.settings.background_tiled = true;
    start_new_page();
    EXPECT_EQ(p.recording->calls, (strings{"NewPage(1)", "SetOrigin(1, 1)"}));
}

TEST(ParagraphLayout, ABackgroundThatCannotBeReadIsNamedOnceAndLeftOut) {
    cl_conversion_settings s;
    s.background_path = "/no/such.png";
    writer_page missing(s);
    ::testing::internal::CaptureStderr();
    for (int page = 0; page < 3; ++page) start_new_page();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "The page background /no/such.png cannot be read: left out\n");
    EXPECT_TRUE(missing.recording->calls_of("DrawImage").empty());

    s.background_path = test::fixture_path("alpha.png");
    writer_page refused(s);
    refused.recording->answer("AddImageFromFile", 0);  // a file the kit cannot decode
    ::testing::internal::CaptureStderr();
    for (int page = 0; page < 3; ++page) start_new_page();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "The page background " + s.background_path + " cannot be read: left out\n");
    EXPECT_EQ(refused.recording->calls_of("AddImageFromFile").size(), 1u) << "not tried again on every page";
    EXPECT_TRUE(refused.recording->calls_of("DrawImage").empty());
}

// The line layout of embedded RTF paragraphs.
class LineLayout : public ::testing::Test {
protected:
    void draw(std::vector<cl_paragraph_chunk> runs) {
        writer().in_embedded_rtf = true;
        writer().chunks = std::move(runs);
        draw_paragraph();
    }
    writer_page page_;
};

TEST_F(LineLayout, RunsOfALineStandSideBySide) {
    cl_paragraph_chunk picture;
    picture.image = true;
    draw({writer_page::run("Hello "), writer_page::run("world", 10, rtf_style_bit::bold), picture,
          writer_page::run("below")});
    const auto d = page_.drawn();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].operation, "DrawText");
    // A paragraph with a picture starts its lines below the image row, here as high as its text; a
    // line's baseline is its ascent below its top, and the next line starts at its foot.
    EXPECT_EQ(d[0].x, 36);
    EXPECT_EQ(d[0].y, 36 + 10 + 8);
    EXPECT_EQ(d[1].font, "Arial [Bold]");
    EXPECT_EQ(d[1].x, 36 + 30);
    EXPECT_EQ(d[1].y, d[0].y);
    EXPECT_EQ(d[2].x, 36) << "an image in the runs starts a line of its own";
    EXPECT_EQ(d[2].y, d[0].y + 10);
    EXPECT_EQ(writer().para_top, 792 - (d[2].y + 2)) << "single-spaced: the next paragraph at the line's foot";
}

TEST_F(LineLayout, AWordThatDoesNotFitTheRestOfALineStartsTheNext) {
    draw({writer_page::run(std::string(100, 'x') + " "), writer_page::run("longword"), writer_page::run("!")});
    EXPECT_EQ(texts_of(page_.drawn()), (strings{std::string(100, 'x') + " ", "longword", "!"}));
    EXPECT_EQ(page_.drawn()[1].x, 36);
    EXPECT_EQ(page_.drawn()[1].y, 36 + 10 + 8);
    EXPECT_EQ(page_.drawn()[2].x, 36 + 40);
}

TEST_F(LineLayout, ARunBrokenAtABlankGoesOnOnTheNextLine) {
    const std::string words = std::string(60, 'a') + " " + std::string(60, 'b');
    draw({writer_page::run("lead "), writer_page::run(words)});
    EXPECT_EQ(texts_of(page_.drawn()), (strings{"lead ", std::string(60, 'a'), std::string(60, 'b')}));
    // A word wider than a whole line is broken inside, on a line of its own.
    page_.recording->calls.clear();
    draw({writer_page::run(std::string(120, 'c'))});
    EXPECT_EQ(texts_of(page_.drawn()), (strings{std::string(108, 'c'), std::string(12, 'c')}));
}

TEST_F(LineLayout, ALongRunIsMeasuredALineAtATime) {
    std::string words;
    for (int i = 0; i < 2000; ++i) words += "word ";  // a hundred lines
    draw({writer_page::run("lead "), writer_page::run(words), writer_page::run("end", 10, rtf_style_bit::italic)});
    const strings drawn = texts_of(page_.drawn());
    ASSERT_GT(drawn.size(), 90u);
    EXPECT_EQ(drawn.front(), "lead ");
    EXPECT_EQ(drawn.back(), "end");
    std::size_t drawn_words = 0;
    for (std::size_t i = 1; i + 1 < drawn.size(); ++i) {
        EXPECT_LE(drawn[i].size(), 108u) << "a line of the run";
        for (std::size_t at = drawn[i].find("word"); at != std::string::npos; at = drawn[i].find("word", at + 1))
            ++drawn_words;
    }
    EXPECT_EQ(drawn_words, 2000u);
    // Each call measures or wraps a line's text at most: none is handed the rest of the run.
    for (const char* operation : {"GetTextWidth", "GetWrappedText"})
        for (const std::string& call : page_.recording->calls_of(operation)) EXPECT_LT(call.size(), 200u) << call;
    EXPECT_LE(page_.recording->calls_of("GetFirstWrappedLine").size(), drawn.size() + 2) << "once a line and run";
}

TEST_F(LineLayout, BulletedTextWrapsUnderTheTextNotTheBullet) {
    cl_paragraph_chunk bullet = writer_page::run("\xB7\t");
    bullet.bullet = true;
    bullet.font_face = "Symbol";
    std::string text;
    for (int i = 0; i < 30; ++i) text += "word ";
    draw({bullet, writer_page::run(text)});
    const auto d = page_.drawn();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].text, "\xB7\t    ");
    EXPECT_EQ(d[0].font, "Symbol");
    EXPECT_EQ(d[0].size, 12);
    EXPECT_EQ(d[1].x, 36 + 36) << "beside the bullet";
    EXPECT_EQ(d[2].x, 36 + 36) << "under the text";
    EXPECT_GT(d[2].y, d[1].y);
}

TEST_F(LineLayout, AlignedLinesAndANewPageBelowTheBottomMargin) {
    draw({writer_page::run("abc", 10, 0, rtf_justify::centred)});
    draw({writer_page::run("abc", 10, 0, rtf_justify::right)});
    writer().para_top = writer().cursor_y = 50;
    draw({writer_page::run(std::string(120, 'c'))});
    const auto d = page_.drawn();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].x, 306) << "the kit centres on x";
    EXPECT_EQ(d[0].align, 1);
    EXPECT_EQ(d[1].x, 576);
    EXPECT_EQ(d[1].align, 2);
    EXPECT_EQ(d[2].page, 1);
    EXPECT_EQ(d[2].y, 792 - 50 + 8) << "its foot above the bottom margin; the next line's would be below it";
    EXPECT_EQ(d[3].page, 2);
    EXPECT_EQ(d[3].y, 36 + 8) << "a line after a page break has its top at the top margin";
    EXPECT_EQ(page_.settings.page_index, 1);
}

}  // namespace
}  // namespace quillpress
