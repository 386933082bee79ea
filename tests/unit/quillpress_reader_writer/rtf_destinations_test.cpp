/*
 * Runs the RTF reader over small documents with a recording writer installed, then checks what
 * reached the writer and what the font, colour and style tables hold. Tables are read away from
 * the writer, which sees the braces around them at most; later lookups go by number, and -1 asks
 * for the entry defined last. Replaying a style sends its saved words through the same callbacks
 * as reading does, so both end in one shared list that has to be emptied before each use. Packed
 * colours are kept for the process and are cleared separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillpress/reader/rtf_destinations.h"
#include "quillpress/reader/rtf_reader.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

using test::rtf_input;

// A writer as the converter's: text and group tokens noted, control words noted, the style word
// answered by replaying that style and the paragraph reset by replaying style 0.
std::vector<std::string> written;
// In a text token the major value is the character itself, so each character becomes an entry of
// its own.
void write_text() { written.push_back(std::string(1, static_cast<char>(rtf_current_token().major))); }
void write_group() { written.push_back(rtf_current_token().major == rtf_group::begin ? "{" : "}"); }
// Expanding a style calls this function again for the saved words and changes the current token,
// so the word is noted before any replay starts.
void write_control() {
    const rtf_token& t = rtf_current_token();
    written.push_back(t.text);
    if (rtf_token_has(rtf_major::paragraph_attr, rtf_minor::paragraph_attr_s)) expand_rtf_style(t.parameter);
    if (rtf_token_has(rtf_major::paragraph_attr, rtf_minor::paragraph_attr_pard)) expand_rtf_style(0);
}

// Reads the whole text with the writer installed; answers what reached the writer.
std::vector<std::string> read_document(const std::string& rtf) {
    rtf_input input(rtf);
    // The list is shared by all tests and the callbacks append to it, so leftovers of an earlier
    // reading must go first.
    written.clear();
    set_rtf_class_callback(rtf_class::text, write_text);
    set_rtf_class_callback(rtf_class::group, write_group);
    set_rtf_class_callback(rtf_class::control, write_control);
    read_rtf_stream();
    return written;
}

// Replays from the tables that the last read_document left, through the callbacks it installed;
// nothing is read here.
std::vector<std::string> expansion_of(int style) {
    written.clear();
    expand_rtf_style(style);
    return written;
}

using strings = std::vector<std::string>;

TEST(RtfFontTable, ReadsBothLayoutsAndFindsTheLastDefinedFirst) {
    // The first layout gives each font a group of its own, the second lists the fonts directly in
    // the table's group.
    for (const char* rtf : {"{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss Arial;}}x",
                            "{\\fonttbl\\f0\\froman Times;\\f1\\fswiss Arial;}x"}) {
        SCOPED_TRACE(rtf);
        EXPECT_EQ(read_document(rtf), (strings{"{", "}", "x"})) << "the writer sees the table's end and what follows";
        const rtf_font* last = find_rtf_font(-1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->name, "Arial");
        EXPECT_EQ(last->number, 1);
        EXPECT_EQ(last->family, 2);
        ASSERT_NE(find_rtf_font(0), nullptr);
        EXPECT_EQ(find_rtf_font(0)->name, "Times");
        EXPECT_EQ(find_rtf_font(0)->family, 1);
        EXPECT_EQ(find_rtf_font(7), nullptr);
    }
}

TEST(RtfFontTable, PassesOverUnknownWordsAndInnerGroupsOfAnEntry) {
    // The inner groups hold digits and another name, which must not run into the entry's own name.
    EXPECT_EQ(read_document("{\\fonttbl{\\f2\\fnil\\fcharset0 Symbol;}"
                            "{\\f3\\froman\\fcharset0\\fprq2{\\*\\panose 02020603}Times New Roman{\\*\\falt T};}}x"),
              (strings{"{", "}", "x"}));
    ASSERT_NE(find_rtf_font(2), nullptr);
    EXPECT_EQ(find_rtf_font(2)->name, "Symbol");
    ASSERT_NE(find_rtf_font(3), nullptr);
    EXPECT_EQ(find_rtf_font(3)->name, "Times New Roman");
}

TEST(RtfFontTable, MalformedTablesEndWithTheirGroupOrTheInput) {
    struct malformed {
        const char* rtf;
        strings writer;
    };
    // A font without a name, or without its closing semicolon, does not disturb what follows the
    // table. Where the input stops inside the table, the writer has seen the opening brace and
    // nothing more.
    for (const auto& [rtf, writer] : {malformed{"{\\fonttbl{\\f0}{\\f1\\froman A;}}x", {"{", "}", "x"}},
                                      malformed{"{\\fonttbl{\\f0\\froman A}}x", {"{", "}", "x"}},
                                      malformed{"{\\fonttbl{\\f0\\froman A", {"{"}},
                                      malformed{"{\\fonttbl\\f0\\froman A}x", {"{", "}", "x"}}}) {
        SCOPED_TRACE(rtf);
        EXPECT_EQ(read_document(rtf), writer);
    }
}

TEST(RtfFontTable, NamesAreCutAtTheBufferSize) {
    read_document("{\\fonttbl{\\f0\\froman " + std::string(1500, 'n') + ";}}");
    ASSERT_NE(find_rtf_font(0), nullptr);
    EXPECT_EQ(find_rtf_font(0)->name.size(), rtf_max_text);
}

TEST(RtfColorTable, NumbersEntriesAndPacksOnlyTheFirstTableOfTheProcess) {
    clear_packed_rtf_colors();
    EXPECT_EQ(read_document("{\\colortbl;\\red255\\green0\\blue0;}"), (strings{"{", "}"}));
    // The entry before the first semicolon names no components: they stay at -1 and the entry is
    // packed as white.
    const rtf_color* c0 = find_rtf_color(0);
    ASSERT_NE(c0, nullptr);
    EXPECT_EQ((std::vector<int>{c0->red, c0->green, c0->blue}), (std::vector<int>{-1, -1, -1}));
    const rtf_color* c1 = find_rtf_color(1);
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ((std::vector<int>{c1->red, c1->green, c1->blue}), (std::vector<int>{255, 0, 0}));
    // Packed colours have blue in the high byte and red in the low one, so pure red is 0x0000FF.
    EXPECT_EQ(packed_rtf_colors(), (std::vector<std::uint32_t>{0xFFFFFF, 0x0000FF}));

    // A later table (an embedded document) shadows numbers in the lists but packs only new numbers.
    read_document("{\\colortbl;\\red0\\green255\\blue0;\\red0\\green0\\blue255;}");
    EXPECT_EQ(find_rtf_color(1)->green, 255);
    // Numbers 0 and 1 were packed already, so number 1 stays red here although the lookup now
    // finds green. Number 2 is new and is appended as blue.
    EXPECT_EQ(packed_rtf_colors(), (std::vector<std::uint32_t>{0xFFFFFF, 0x0000FF, 0xFF0000}));
    clear_packed_rtf_colors();
}

TEST(RtfTables, ANumberFindsItsLatestEntryAndOneTheLatestTableLacksAnEarlierTables) {
    clear_packed_rtf_colors();
    // The later tables as an embedded document brings them.
    read_document("{\\fonttbl{\\f1\\froman A;}{\\f2\\fswiss B;}{\\f1\\fmodern C;}}"
                  "{\\colortbl;\\red1;\\red2;\\red3;}{\\stylesheet{\\s4\\b X;}{\\s5\\i Y;}{\\s4\\ul Z;}}"
                  "{\\colortbl;\\red9;}{\\stylesheet{\\s5\\qc W;}}");
    // The lookups answer "none" for a missing entry, so that found and missing entries can be
    // compared as text in one table.
    auto font = [](int n) { return find_rtf_font(n) ? find_rtf_font(n)->name : "none"; };
    auto red = [](int n) { return find_rtf_color(n) ? std::to_string(find_rtf_color(n)->red) : "none"; };
    auto style = [](int n) { return find_rtf_style(n) ? find_rtf_style(n)->name : "none"; };
    struct lookup {
        const char* what;
        std::string found, expected;
    };
    for (const auto& [what, found, expected] : std::vector<lookup>{
             {"font 1, defined again", font(1), "C"},
             {"font 2", font(2), "B"},
             {"the font defined last", font(-1), "C"},
             {"font 3, never defined", font(3), "none"},
             {"colour 1 of the later table", red(1), "9"},
             {"colour 3, past the later table", red(3), "3"},
             {"the colour defined last", red(-1), "9"},
             {"colour 4, past both", red(4), "none"},
             {"style 4, defined again", style(4), "Z"},
             {"style 5 of the later sheet", style(5), "W"},
             {"style 6, never defined", style(6), "none"},
         }) {
        EXPECT_EQ(found, expected) << what;
    }
    clear_packed_rtf_colors();
}

TEST(RtfColorTable, UnknownWordsStayInTheirEntryAndALastEntryWithoutSemicolonEndsTheTable) {
    clear_packed_rtf_colors();
    EXPECT_EQ(read_document("{\\colortbl;\\ctextone\\ctint255\\red1\\green2\\blue3;\\red4\\green5\\blue6}x"),
              (strings{"{", "}", "x"}));
    // The two unknown words leave entry 1 as 1, 2, 3, and the unfinished last entry still counts
    // as 4, 5, 6.
    EXPECT_EQ(packed_rtf_colors(), (std::vector<std::uint32_t>{0xFFFFFF, 0x030201, 0x060504}));
    clear_packed_rtf_colors();
}

TEST(RtfStylesheet, ReadsEntriesAndReplaysABasedOnStyleFirst) {
    EXPECT_EQ(read_document("{\\stylesheet{\\s0\\ql Normal;}{\\s1\\sbasedon0\\snext0\\b\\fs28 Heading;}}x"),
              (strings{"{", "}", "x"}));
    const rtf_style* heading = find_rtf_style(1);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->name, "Heading");
    EXPECT_EQ(heading->based_on, 0);
    EXPECT_EQ(heading->next_style, 0);
    EXPECT_EQ(find_rtf_style(0)->based_on, rtf_no_style);
    EXPECT_EQ(find_rtf_style(0)->next_style, 0);

    // Each style's words after the style word naming the style it is based on, the furthest first.
    EXPECT_EQ(expansion_of(1), (strings{"\\s222", "\\ql", "\\s0", "\\b", "\\fs28"}));
    EXPECT_EQ(rtf_current_token().text, "\\fs28") << "the last replayed token stays current";
    EXPECT_EQ(expansion_of(-1), strings{});
    EXPECT_EQ(expansion_of(9), strings{});
}

TEST(RtfStylesheet, AStyleBasedOnItselfOrInACycleIsReplayedOnce) {
    read_document("{\\stylesheet{\\s1\\sbasedon1\\b Loop;}{\\s2\\sbasedon3\\i A;}{\\s3\\sbasedon2\\ul B;}}");
    EXPECT_EQ(expansion_of(1), (strings{"\\s1", "\\b"}));
    // Style 3 comes first as the base of style 2. Its own base is style 2 again, which is already
    // being replayed, so the chain stops there.
    EXPECT_EQ(expansion_of(2), (strings{"\\s2", "\\ul", "\\s3", "\\i"}));
    EXPECT_EQ(expansion_of(2), (strings{"\\s2", "\\ul", "\\s3", "\\i"})) << "the marks are cleared afterwards";
}

TEST(RtfStylesheet, AStyleReplaysWhatItsChainHoldsOnce) {
    // A paragraph reset saved in a style resets the paragraph; it does not replay style 0 once more.
    read_document("{\\stylesheet{\\s0\\b Normal;}{\\s1\\pard\\i A;}}");
    // The writer answers \pard by asking for style 0, whose \b would then show up here. A request
    // made during a replay adds nothing.
    EXPECT_EQ(expansion_of(1), (strings{"\\s222", "\\pard", "\\i"}));

    // Two chains of 31 styles, each based on the next and holding 20 resets; style 0 heads one of them.
    std::string sheet = "{\\stylesheet";
    for (int n = 0; n < 62; ++n) {
        // Styles 30 and 61 have no base, which ends the two chains 0 to 30 and 31 to 61.
        sheet += "{\\s" + std::to_string(n) + (n % 31 == 30 ? "" : "\\sbasedon" + std::to_string(n + 1));
        for (int reset = 0; reset < 20; ++reset) sheet += "\\pard";
        sheet += " S;}";
    }
    read_document(sheet + "}");
    for (int head : {0, 31}) {
        const strings replayed = expansion_of(head);
        // A style gives its style word and 20 resets, 21 entries, so a chain of 31 gives 651.
        // Replaying style 0 at each reset would give far more.
        EXPECT_EQ(replayed.size(), 31u * 21) << "style " << head << ": each style word and reset once";
        EXPECT_EQ(replayed.front(), "\\s222");
        EXPECT_EQ(replayed[21], "\\s" + std::to_string(head + 30)) << "the furthest style comes first";
    }
}

TEST(RtfStylesheet, ADeepChainOfStylesIsCut) {
    std::string sheet = "{\\stylesheet";
    for (int n = 1; n <= 5000; ++n) sheet += "{\\s" + std::to_string(n) + "\\sbasedon" + std::to_string(n - 1) + " S;}";
    read_document(sheet + "}");
    strings replayed = expansion_of(5000);
    // A whole replay would give at least one style word for each of the 5000 styles. The bounds
    // leave the exact depth of the cut open.
    EXPECT_GT(replayed.size(), 10u);
    EXPECT_LT(replayed.size(), 5000u);
}

TEST(RtfStylesheet, PassesOverWordsItDoesNotKnowAndStylesOfOtherKinds) {
    read_document("{\\stylesheet{\\ql\\widctlpar\\wrapdefault Normal;}"
                  "{\\*\\cs10\\additive\\b Default Paragraph Font;}"
                  "{\\s2\\widctlpar\\sbasedon0\\i\\sqformat Quote;}}");
    const rtf_style* normal = find_rtf_style(0);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->name, "Normal") << "the character style is not taken for style 0";
    // An entry without \s is taken as style 0, but its next style stays at -1; with \s0 written
    // out, as in the earlier sheet, it is 0.
    EXPECT_EQ(normal->next_style, -1);
    const rtf_style* quote = find_rtf_style(2);
    ASSERT_NE(quote, nullptr);
    EXPECT_EQ(quote->name, "Quote");
    EXPECT_EQ(quote->based_on, 0);
    // The style's number and base go into fields and unknown words are dropped, so \i is the one
    // word left to replay.
    ASSERT_EQ(quote->tokens.size(), 1u);
    EXPECT_EQ(quote->tokens[0].text, "\\i");
}

TEST(RtfDestinations, InformationGroupIsSkippedAndOtherDestinationsReachTheWriter) {
    EXPECT_EQ(read_document("{\\info{\\title T}{\\author A}}{\\header H}"),
              (strings{"{", "}", "{", "\\header", "H", "}"}));
}

TEST(RtfDestinations, ResetFreesTheTables) {
    read_document("{\\fonttbl{\\f0\\froman A;}}{\\stylesheet{\\s0 N;}}{\\colortbl;}");
    init_rtf_reader();
    EXPECT_EQ(find_rtf_font(-1), nullptr);
    EXPECT_EQ(find_rtf_style(0), nullptr);
    EXPECT_EQ(find_rtf_color(-1), nullptr);
    // The packed colours are not part of the tables checked above, so they are cleared by a call
    // of their own.
    clear_packed_rtf_colors();
}

}  // namespace
}  // namespace quillpress
