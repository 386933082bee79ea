// The writer's control words: formatting that runs carry, run boundaries, paragraph ends, ignorable
// destinations, bullet text and tab stops, seen through what the recording kit is asked to draw.
#include <gtest/gtest.h>

#include "writer_test_support.h"

namespace quillpress {
namespace {

using strings = std::vector<std::string>;
using test::rtf_document;
using test::writer_run;

using test::run_seen;
using test::runs_of;

TEST(WriterDispatch, RunsEndAtEveryFormattingChangeAndCarryTheFormattingInForce) {
    struct case_ {
        const char* name;
        std::string body;
        std::vector<run_seen> runs;
    };
    for (const auto& [name, body, runs] : std::vector<case_>{
             // A leading blank goes from a run that would start the paragraph; between runs it stays.
             {"leading blank", "\\f0\\fs24  a\\b  b\\b0  c\\par",
              {{"a", "Arial", 12}, {" b", "Arial [Bold]", 12}, {" c", "Arial", 12}}},
             // Formatting set in a group ends with it.
             {"bold after group", "\\fs20 {\\b x}\\ul0 y\\par", {{"x", "Arial [Bold]", 10}, {"y", "Arial", 10}}},
             {"b10 is off", "\\fs20\\b x\\b10 y\\b1 z\\par",
              {{"x", "Arial [Bold]", 10}, {"y", "Arial", 10}, {"z", "Arial [Bold]", 10}}},
             {"italic bold", "\\fs20\\i\\b x\\par", {{"x", "Arial [BoldItalic]", 10}}},
             {"font change", "\\fs20 x\\f1 y\\par", {{"x", "Arial", 10}, {"y", "Courier New", 10}}},
             // Half-points to points, dropping the fraction: 21 gives 10.
             {"odd size", "\\fs21 x\\par", {{"x", "Arial", 10}}},
             // A font the table lacks: the document's default font, else the table's first font.
             {"missing font", "\\fs20\\f7 x\\par", {{"x", "Arial", 10}}},
             {"default font", "\\fs20\\deff1\\f7 x\\par", {{"x", "Courier New", 10}}},
             // The middle dot goes from text outside bullet text, unless the font is Symbol.
             {"middle dot", "\\fs20 a\\'b7b\\f2 c\\'b7d\\par", {{"ab", "Arial", 10}, {"c\xC2\xB7" "d", "Symbol", 10}}},
             // RTF as other programs write it: the default size, formatting that ends with its group.
             {"no size given", "text\\par", {{"text", "Arial", 12}}},
             {"plain returns to 12 points", "\\fs40\\b big\\plain  small\\par", {{"big", "Arial [Bold]", 20}, {" small", "Arial", 12}}},
             {"bold ends with its group", "{\\b bold} plain\\par", {{"bold", "Arial [Bold]", 12}, {" plain", "Arial", 12}}},
             {"nested groups", "{\\i a{\\b b}c}d\\par",
              {{"a", "Arial [Italic]", 12}, {"b", "Arial [BoldItalic]", 12}, {"c", "Arial [Italic]", 12}, {"d", "Arial", 12}}},
             {"font and size come back", "\\fs20 {\\f1\\fs30 x\\par}y\\par", {{"x", "Courier New", 15}, {"y", "Arial", 10}}},
             {"one bold word amid the text", "one {\\b bold} word\\par",
              {{"one ", "Arial", 12}, {"bold", "Arial [Bold]", 12}, {" word", "Arial", 12}}},
             {"a blank between runs stays", "one\\b  two\\par", {{"one", "Arial", 12}, {" two", "Arial [Bold]", 12}}},
         }) {
        SCOPED_TRACE(name);
        writer_run r;
        r.convert(rtf_document(body));
        EXPECT_EQ(runs_of(r), runs);
    }
}

TEST(WriterDispatch, SizeAndSwitchRulesOfTheCharacterWords) {
    struct case_ {
        std::string words;
        std::int32_t size;
        std::uint32_t style;
    };
    for (const auto& [words, size, style] : std::vector<case_>{
             {"\\fs0", 1, 0}, {"\\fs1", 1, 0}, {"\\fs3", 1, 0}, {"\\fs25", 12, 0}, {"\\fs-8", 1, 0},
             {"\\b", 12, rtf_style_bit::bold}, {"\\b1", 12, rtf_style_bit::bold}, {"\\b\\b10", 12, 0},
             {"\\ul\\ulw\\strike", 12, rtf_style_bit::underline | rtf_style_bit::word_underline | rtf_style_bit::strike},
             {"\\ul\\ulw\\ulnone", 12, 0},
             // plain: every attribute back to its start, font 12 and RTF's default size of 12 points.
             {"\\f1\\fs30\\b\\i\\cf1\\plain", 12, 0},
         }) {
        SCOPED_TRACE(words);
        writer_run r;
        // Read up to the document's closing brace, which would return the formatting to its start.
        std::string document = rtf_document(words);
        document.pop_back();
        ::testing::internal::CaptureStderr();
        r.convert(document);
        ::testing::internal::GetCapturedStderr();
        const rtf_character_state& c = writer().char_state;
        EXPECT_EQ(c.size, size);
        EXPECT_EQ(c.style, style);
        if (words.ends_with("plain")) {
            EXPECT_EQ(c.font_number, 12);
            EXPECT_EQ(c.colour_number, 0);
        }
    }
}

TEST(WriterDispatch, ParagraphEndsDrawEachParagraphBelowTheOneBefore) {
    writer_run r;
    r.convert(rtf_document("\\fs20 one\\par two\\sect three\\par four\\\nfive\\par"));
    EXPECT_EQ(texts_of(r.drawn()), (strings{"one", "two", "three", "four", "five"}));
    EXPECT_TRUE(r.calls_of("NewPage").empty());
    const auto d = r.drawn();
    EXPECT_LT(d[0].y, d[1].y) << "each paragraph below the one before";
    for (const auto& text : d) {
        EXPECT_EQ(text.font, "Arial") << "the document's font, not the table's last";
        EXPECT_EQ(text.colour, "0 0 0") << "the automatic colour, not the table's last";
    }
}

TEST(WriterDispatch, DestinationsThatHoldNoTextNeverPrint) {
    for (const auto& [body, texts] : std::vector<std::pair<std::string, strings>>{
             // An ignorable group is passed over to its own end, whatever it holds.
             {"\\fs20 {\\*dropped\\chftn}kept\\par", {"kept"}},
             {"\\fs20 {\\*\\generator Riched20 10.0.19041;}Hello\\par", {"Hello"}},
             {"\\fs20 before {\\*\\bkmkstart mark}after\\par", {"before after"}},
             // Destinations that hold no text to print, with or without the ignorable mark, groups and all.
             {"{\\*\\unknown a{\\b b}c}Hello\\par", {"Hello"}},
             {"{\\*{\\x y}z}Hello\\par", {"Hello"}},
             {"{\\listtable{\\list{\\listlevel{\\leveltext x;}}}}Hello\\par", {"Hello"}},
             {"{\\info{\\title T}{\\author A}}Hello\\par", {"Hello"}},
             {"{\\shp{\\*\\shpinst{\\sp{\\sn a}{\\sv b}}}{\\shprslt shown}}\\par", {"shown"}},
             {"{\\sp{\\sn fillColor}{\\sv 255}}Hello\\par", {"Hello"}},
             {"{\\object{\\objdata 0105}{\\result shown}}\\par", {"shown"}},
             {"{\\pn{\\pntxta .}{\\pntxtb (}}Hello\\par", {"Hello"}},
             // The text before a field stays; the field's instruction does not print, its result does.
             {"Before {\\field{\\*\\fldinst {\\b HYPERLINK \"x\"}}{\\fldrslt link}} after\\par", {"Before link after"}},
             {"Before {\\field{\\fldinst PAGE}{\\fldrslt 3}}\\par", {"Before 3"}},
             // Text converted from HTML: the RTF text stays, the HTML tags go.
             {"\\fromhtml1 {\\*\\htmltag64 <p>}\\htmlrtf {\\htmlrtf0 kept}\\par", {"kept"}},
         }) {
        SCOPED_TRACE(body);
        writer_run r;
        r.convert(rtf_document(body));
        EXPECT_EQ(texts_of(r.drawn()), texts);
    }
}

TEST(WriterDispatch, BulletTextIsItsOwnRunAndTheFontComesBack) {
    writer_run r;
    r.convert(rtf_document("\\f0\\fs20\\cf1 {\\pntext\\f2\\fs30\\cf0\\'b7\\tab}item\\par"));
    const auto d = r.drawn();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].text, "\xC2\xB7\t    ") << "the bullet's gap before the text beside it";
    EXPECT_EQ(d[0].font, "Symbol");
    EXPECT_EQ(d[1].text, "item");
    EXPECT_EQ(d[1].font, "Arial");
    EXPECT_EQ(d[1].size, 10) << "the size set inside the bullet text does not stay";
    EXPECT_EQ(d[1].colour, "1 0 0");
    EXPECT_FALSE(writer().in_bullet_text);
}

TEST(WriterDispatch, TabStopsOfAParagraph) {
    std::string words = "\\tqr\\tx1440\\tldot";
    for (int i = 2; i <= 21; ++i) words += "\\tx" + std::to_string(i * 1440);
    ::testing::internal::CaptureStderr();
    writer_run r;
    r.convert(rtf_document("\\tx100\\pard" + words));
    const std::string err = ::testing::internal::GetCapturedStderr();
    const rtf_paragraph_state& p = writer().para_state;
    EXPECT_EQ(p.tab_count, 20) << "pard cleared the stop before it; the 21st is dropped";
    EXPECT_EQ(p.tab_positions[0], 1.0);
    EXPECT_EQ(p.tab_positions[19], 20.0);
    EXPECT_EQ(p.tab_kinds[0], 19);
    EXPECT_EQ(p.tab_kinds[1], -1);
    EXPECT_EQ(p.tab_leader, 37);
    EXPECT_EQ(err, "maximum tabstop count (20) exceeded\n");
}

TEST(WriterDispatch, PardReturnsToStyleZeroAndLeftJustification) {
    writer_run r;
    r.convert(rtf_document("\\qc\\li720\\s1 x\\par\\pard",
                           "{\\stylesheet{\\s0\\qr\\sb240 Normal;}{\\s1\\fs40 Big;}}"));
    const rtf_paragraph_state& p = writer().para_state;
    EXPECT_EQ(p.justification, rtf_justify::left);
    EXPECT_EQ(p.left_indent, 0);
    EXPECT_EQ(p.space_before, 240.0 / 1440) << "style 0 replayed";
    ASSERT_EQ(r.drawn().size(), 1u);
    EXPECT_EQ(r.drawn()[0].size, 20) << "style 1 replayed by \\s1";
}

TEST(WriterDispatch, AStyleTakesItsChainsFormattingEachStyleReplacingTheTabStopsOfTheOneItIsBasedOn) {
    writer_run r;
    r.convert(rtf_document("\\pard\\s2 x\\par",
                           "{\\stylesheet{\\s0\\tx720\\li360\\qc Normal;}{\\s1\\sbasedon0\\tx1440\\tx2160 Indented;}"
                           "{\\s2\\sbasedon1\\fs40 Big;}}"));
    const rtf_paragraph_state& p = writer().para_state;
    ASSERT_EQ(p.tab_count, 2);
    EXPECT_EQ(p.tab_positions[0], 1.0);
    EXPECT_EQ(p.tab_positions[1], 1.5);
    EXPECT_EQ(p.left_indent, 0.25);
    EXPECT_EQ(p.justification, rtf_justify::centred);
    ASSERT_EQ(r.drawn().size(), 1u);
    EXPECT_EQ(r.drawn()[0].size, 20);
}

}  // namespace
}  // namespace quillpress
