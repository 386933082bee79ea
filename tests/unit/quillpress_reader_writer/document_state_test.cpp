// What an outside document keeps apart from its body, seen through what the recording kit is asked to
// draw: headers and footers on every page in their bands with the page's number, notes after the text
// with their marks in it, the results of fields, and the numbers of list paragraphs.
#include <gtest/gtest.h>

#include "quillpress/text_numbers.h"
#include "quillpress_test_support.h"
#include "writer_test_support.h"

namespace quillpress {
namespace {

using strings = std::vector<std::string>;
using test::drawn_text;
using test::rtf_document;
using test::writer_run;

// Three pages of body text.
const std::string three_pages = "\\pard\\fs20 One\\page Two\\page Three\\par";

// The texts drawn whose text is not the body's, as "page: text".
strings furniture_of(const writer_run& r) {
    // The comparison is by exact text, so a body has to be drawn as the whole texts "One", "Two"
    // and "Three" to be left out. Other body text passes as furniture: the embedded document test
    // counts on this and expects "4: Four" in its list. Entries keep the order of drawing, not of
    // pages.
    strings seen;
    for (const drawn_text& d : r.drawn())
        if (d.text != "One" && d.text != "Two" && d.text != "Three") seen.push_back(std::to_string(d.page) + ": " + d.text);
    return seen;
}

// The pointer returned points into the vector passed in, so callers first store r.drawn() in a
// local and keep it while they read the result. The first exact match in drawing order wins, and
// nullptr means that no such text was drawn.
const drawn_text* find_drawn(const std::vector<drawn_text>& drawn, const std::string& text) {
    for (const drawn_text& d : drawn)
        if (d.text == text) return &d;
    return nullptr;
}

// The body stays the same three pages and the furniture before it changes. Page 1 counts as a
// right page, so with facing pages the left form falls on page 2 alone. A form missing for the
// title page is not filled in from the general one, which is why that case starts at page 2.
TEST(DocumentFurniture, EachPageShowsTheFormItsSectionGivesIt) {
    struct case_ {
        const char* name;
        std::string furniture;
        strings seen;
    };
    // The structured binding takes the members in the order they are declared, so a member moved
    // in the struct has to be moved here and in each row as well.
    for (const auto& [name, furniture, seen] : std::vector<case_>{
             {"one form for every page", "{\\header\\fs20 H\\par}", {"1: H", "2: H", "3: H"}},
             {"the title page has its own", "\\titlepg{\\headerf\\fs20 F\\par}{\\header\\fs20 H\\par}",
              {"1: F", "2: H", "3: H"}},
             {"a title page without its own form shows none", "\\titlepg{\\header\\fs20 H\\par}", {"2: H", "3: H"}},
             {"left and right pages", "\\facingp{\\headerl\\fs20 L\\par}{\\headerr\\fs20 R\\par}",
              {"1: R", "2: L", "3: R"}},
             {"facing pages with one form", "\\facingp{\\header\\fs20 H\\par}", {"1: H", "2: H", "3: H"}},
             {"no facing pages: the right form", "{\\headerl\\fs20 L\\par}{\\headerr\\fs20 R\\par}",
              {"1: R", "2: R", "3: R"}},
             {"footers likewise", "\\titlepg{\\footerf\\fs20 F\\par}{\\footer\\fs20 B\\par}", {"1: F", "2: B", "3: B"}},
             {"page numbers", "{\\header\\fs20 Page \\chpgn\\par}", {"1: Page 1", "2: Page 2", "3: Page 3"}},
             {"numbering from a start of its own", "\\pgnstarts7{\\header\\fs20 p\\chpgn\\par}", {"1: p7", "2: p8", "3: p9"}},
             {"fields of the page and the page count",
              "{\\footer\\fs20 {\\field{\\*\\fldinst PAGE}{\\fldrslt 9}}/{\\field{\\*\\fldinst{ NUMPAGES \\\\* MERGEFORMAT}}"
              "{\\fldrslt 9}}\\par}",
              {"1: 1/3", "2: 2/3", "3: 3/3"}},
         }) {
        // The checks below are shared by the rows, so the trace is what tells which row failed.
        SCOPED_TRACE(name);
        // Each row gets a recording of its own. With a shared one the calls of earlier rows would
        // still be in the list that is compared.
        writer_run r;
        r.convert(rtf_document(furniture + three_pages));
        EXPECT_EQ(furniture_of(r), seen);
    }
}

// A new section brings its own forms and numbering from the first page it begins at the top of: one that
// begins part way down a page leaves that page the forms its text was laid out beside.
TEST(DocumentFurniture, ANewSectionBringsItsOwnFormsFromTheFirstPageItBeginsAtTheTopOf) {
    // \sectd clears the first section's properties before the new ones are set. The title page
    // form and the restart at 1 together show which page the new section takes as its first: that
    // page reads "Cover 1" and the one after it "Second 2".
    const std::string second = "\\sect\\sectd\\pgnrestart\\pgnstarts1\\titlepg{\\headerf\\fs20 Cover \\chpgn\\par}"
                               "{\\header\\fs20 Second \\chpgn\\par}";
    struct case_ {
        const char* name;
        std::string body;
        strings seen;
    };
    // In the first row the section mark follows "Two" on page 2, so page 2 keeps "First" and the
    // count of 1 begins on page 3. In the second row the mark comes straight after \page, so page
    // 2 is already "Cover 1". The mark adds no page itself: three \page words give four pages.
    for (const auto& [name, body, seen] : std::vector<case_>{
             {"part way down the second page", "One\\page Two" + second + "\\page Two\\page Three\\par",
              {"1: First", "2: First", "3: Cover 1", "4: Second 2"}},
             {"at the top of the second page", "One\\page" + second + "Two\\page Three\\par",
              {"1: First", "2: Cover 1", "3: Second 2"}},
         }) {
        SCOPED_TRACE(name);
        writer_run r;
        // The space after \fs20 ends the control word. Without it the body's first letters would
        // be read as part of the word.
        r.convert(rtf_document("\\sectd{\\header\\fs20 First\\par}\\pard\\fs20 " + body));
        EXPECT_EQ(furniture_of(r), seen);
    }
}

// The later sections define no header, yet the first section's form is expected on their pages, so
// forms carry over while the page number follows each section's own settings.
TEST(DocumentFurniture, ASectionAfterOneThatNumbersAnewCountsOnFromIt) {
    struct case_ {
        const char* name;
        std::string second_section;
        strings seen;
    };
    // Traced for the start at 5: page 1 is numbered 1, the second section restarts at 5 on page 2,
    // and the third, without \pgnrestart, goes on to 6 on page 3.
    for (const auto& [name, second_section, seen] : std::vector<case_>{
             {"the second section numbers anew, the third counts on", "\\pgnrestart",
              {"1: Page 1", "2: Page 1", "3: Page 2"}},
             {"from the second section's own start", "\\pgnrestart\\pgnstarts5", {"1: Page 1", "2: Page 5", "3: Page 6"}},
             {"no section numbers anew", "", {"1: Page 1", "2: Page 2", "3: Page 3"}},
         }) {
        SCOPED_TRACE(name);
        writer_run r;
        // Each \sect follows a \page, so each section begins at the top of a page and its
        // numbering applies from that page on. The space before "Two" ends the last control word,
        // also when second_section is empty.
        r.convert(rtf_document("\\sectd\\pgnrestart{\\header\\fs20 Page \\chpgn\\par}\\pard\\fs20 One\\page\\sect\\sectd" +
                               second_section + " Two\\page\\sect\\sectd Three\\par"));
        EXPECT_EQ(furniture_of(r), seen);
    }
}

TEST(DocumentFurniture, AnEmbeddedDocumentNumbersItsOwnPagesAndKeepsThemFromTheReportsForms) {
    // The folder is declared before the run, so it is destroyed after it and the letter's file is
    // there while the report is converted.
    test::temp_folder folder;
    const std::string letter = folder / "letter.rtf";
    test::write_file(letter, rtf_document("{\\header\\fs20 Letter \\chpgn/{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}"
                                          "\\pard\\fs20 Two\\page Three\\par"));
    writer_run r;
    r.convert(rtf_document("{\\header\\fs20 Report \\chpgn\\par}\\pard\\fs20 One\\page ZLN_rtf_file:" + letter +
                           "\\par\\page Four\\par"));
    // The order is part of the expectation. The letter's headers come before "Four", the report's
    // own after it, once the body has been drawn. The letter counts 2 pages of its own, while the
    // report counts them as its pages 2 and 3 and so numbers its last page 4. Pages 2 and 3 carry
    // no report header.
    EXPECT_EQ(furniture_of(r), (strings{"2: Letter 1/2", "3: Letter 2/2", "4: Four", "1: Report 1", "4: Report 4"}));
}

// Distances are given in twips, 20 to a point: \headery360 is 18 points. The page is 792 points
// high and the margins are 36 unless a row sets the report's footer. Where a header reaches too
// low, the text starts 6 points below its foot.
TEST(DocumentFurniture, HeadersAndFootersStandInTheirBandsOutOfTheTextAndTheReportsFooter) {
    struct case_ {
        const char* name;
        std::string furniture;
        bool report_footer;  // the report's own footer band, 18 points above a bottom margin of 36
        double top;  // of the header or footer box, from the page's top edge
        double body_top;  // of the body's first line
    };
    // Four lines of 12 points make 48. Set 18 points from the edge, the header ends at 66 and the
    // text begins at 72 instead of at the margin of 36.
    const std::string four_lines = "\\fs24 a\\par b\\par c\\par d\\par";
    // With the report's footer its band runs from 738 to 756. A line of 10 points ending 36 above
    // the page's foot would start at 746, inside the band, so it is expected below, at 756. Four
    // lines of 48 do not fit in the 36 points left there, so they go above the band and start at
    // 738 - 48 = 690.
    for (const auto& [name, furniture, report_footer, top, body_top] : std::vector<case_>{
             {"a header at its distance", "\\headery360{\\header\\fs20 H\\par}", false, 18, 36},
             {"reaching below the margin: the text starts below it", "\\headery720{\\header\\fs20 H\\par}", false, 36,
              36 + 10 + 6},
             {"too tall: the text moves down below it", "\\headery360{\\header" + four_lines + "}", false, 18, 18 + 48 + 6},
             {"a footer at its distance", "\\footery360{\\footer\\fs20 H\\par}", false, 792 - 18 - 10, 36},
             {"a footer at its distance above the margin", "\\footery720{\\footer\\fs40 H\\par}", false, 792 - 36 - 20, 36},
             {"below the report's footer band", "\\footery720{\\footer\\fs20 H\\par}", true, 792 - 36, 36},
             {"too tall: above the report's footer band", "{\\footer" + four_lines + "}", true, 792 - 54 - 48, 36},
         }) {
        SCOPED_TRACE(name);
        cl_conversion_settings s;
        // The bottom margin has to include the band: 36 points of margin proper and 18 of footer
        // make 54.
        if (report_footer) {
            s.has_footer = true;
            s.footer_height = 18;
            s.bottom_margin = 54;
        }
        writer_run r(s);
        r.convert(rtf_document(furniture + "\\pard\\fs20 One\\par"));
        // The vector is kept in a local because both pointers below point into it.
        const auto d = r.drawn();
        const drawn_text* body = find_drawn(d, "One");
        ASSERT_NE(body, nullptr);
        EXPECT_DOUBLE_EQ(body->y, body_top);
        // Four lines may be drawn as one text with line breaks or one by one. In both cases the
        // text found starts with the first line, so its y is the top of the whole form.
        const drawn_text* kept = find_drawn(d, "H");
        if (!kept) kept = find_drawn(d, "a\r\nb\r\nc\r\nd");
        if (!kept) kept = find_drawn(d, "a");
        ASSERT_NE(kept, nullptr);
        EXPECT_DOUBLE_EQ(kept->y, top);
        // Room for a document's forms is made while it is converted. The settings are read
        // afterwards to see that nothing of it stays behind for what the report draws next.
        EXPECT_DOUBLE_EQ(r.settings.bottom_margin, report_footer ? 54 : 36) << "the report's margins come back";
    }
}

// Eighty lines of 10 points need 800, more than a page holds, so the first page is filled down to
// its limit and the lowest line shows where that is.
TEST(DocumentFurniture, ATallFooterEndsTheTextAboveIt) {
    writer_run r;
    std::string body = "{\\footer\\fs24 a\\par b\\par c\\par d\\par}\\pard\\fs20 ";
    for (int i = 0; i < 80; ++i) body += "Line\\par ";
    r.convert(rtf_document(body));
    // The y of a drawn text is its top, so 10 points are added to get the line's foot.
    double lowest = 0;
    for (const drawn_text& d : r.drawn())
        if (d.text == "Line" && d.page == 1) lowest = std::max(lowest, d.y + 10);
    // The footer ends 36 points from the page's foot and is 48 high. With the gap of 6 the text
    // has to end at 702 or above.
    EXPECT_LE(lowest, 792 - 36 - 48 - 6);
}

// The letter's header takes the page down to 84, where "One" already stands at the top. The header
// cannot go on that page without covering it, so the letter is expected to begin on page 2.
TEST(DocumentFurniture, AnEmbeddedDocumentWithATallHeaderBelowOtherTextStartsOnANewPage) {
    test::temp_folder folder;
    const std::string letter = folder / "letter.rtf";
    test::write_file(letter, rtf_document("{\\header\\fs24 a\\par b\\par c\\par d\\par}\\pard\\fs20 Two\\par"));
    writer_run r;
    r.convert(rtf_document("\\pard\\fs20 One\\par ZLN_rtf_file:" + letter + "\\par"));
    const auto d = r.drawn();
    const drawn_text* one = find_drawn(d, "One");
    const drawn_text* two = find_drawn(d, "Two");
    // A fatal check, since both pointers are read below.
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->page, 1);
    EXPECT_EQ(two->page, 2);
    EXPECT_DOUBLE_EQ(two->y, 36 + 48 + 6 + 8) << "its first line's top below the header";
}

// A picture group of the PNG fixture (40 x 20 pixels) shown at the size given in twips.
std::string png_picture(int width, int height) { return test::picture_group("quadrants.png", "pngblip", width, height); }

// The pictures drawn, as "page: x y width height".
strings pictures_of(const writer_run& r) {
    strings seen;
    // Two counters are needed because drawing can go back to an earlier page: page is the one
    // drawn on now, pages is how many there are.
    int page = 1, pages = 1;
    for (const std::string& line : r.recording->calls) {
        const test::kit_call c = test::parse_kit_call(line);
        // A new page is added after the last one, whichever page is selected. With three pages and
        // page 1 selected, NewPage leads to page 4, not to page 2.
        if (c.operation == "NewPage") page = ++pages;
        else if (c.operation == "SelectPage") page = std::stoi(c.args[1]);
        else if (c.operation == "DrawImage")
            seen.push_back(std::to_string(page) + ": " + c.args[1] + " " + c.args[2] + " " + c.args[3] + " " + c.args[4]);
    }
    return seen;
}

// A header starts at its distance from the top edge whatever the margin (a printer cannot print at the
// edge), a footer ends at its distance from the bottom edge, and the text keeps below the header's foot
// and the top margin, above the footer's top and the bottom margin.
TEST(DocumentFurniture, HeadersAndFootersStandAtTheirDistancesAndTheTextClearOfThemAndTheMargins) {
    // The lines need 800 points, more than the page's height, so the first page is full and both
    // its highest and its lowest line are set by the limits under test.
    std::string lines;
    for (int i = 0; i < 80; ++i) lines += "Line\\par ";
    // The sixteen combinations cover both outcomes: the margin sets the limit, or the picture
    // does. For a header at 28 points with a picture 18 high, the foot is at 46: below a margin of
    // 36, which it overrules, but above one of 72, which then holds.
    for (const bool is_footer : {false, true})
        for (const double margin : {36.0, 72.0})
            for (const int distance : {560, 1440})  // twips: 28 and 72 points
                for (const int picture : {720, 360}) {  // twips: 36 and 18 points high
                    // A twip is a twentieth of a point, so 560 gives 28 and 720 gives 36. The
                    // checks below are in points.
                    const double d = distance / 20.0, h = picture / 20.0;
                    SCOPED_TRACE(std::string(is_footer ? "footer" : "header") + " at " + std::to_string(d) + ", margin " +
                                 std::to_string(margin) + ", picture " + std::to_string(h));
                    cl_conversion_settings s;
                    (is_footer ? s.bottom_margin : s.top_margin) = margin;
                    writer_run r(s);
                    const std::string form = is_footer ? "\\footery" + std::to_string(distance) + "{\\footer\\pard "
                                                       : "\\headery" + std::to_string(distance) + "{\\header\\pard ";
                    // The picture is twice as wide as it is high, like the fixture's 40 x 20
                    // pixels, so keeping its proportions cannot change the height that the checks
                    // rely on.
                    r.convert(rtf_document(form + png_picture(2 * picture, picture) + "\\par}\\pard\\fs20 " + lines));
                    const strings drawn_images = r.calls_of("DrawImage");
                    // An ASSERT would leave the whole test and drop the remaining combinations.
                    // This records the failure and goes on, and it keeps front() from being called
                    // on an empty list.
                    if (drawn_images.empty()) {
                        ADD_FAILURE() << "no picture drawn";
                        continue;
                    }
                    const test::kit_call image = test::parse_kit_call(drawn_images.front());
                    // Both start at the opposite end of the page, so the first line replaces them.
                    // If page 1 had no lines, the second bound of either branch would fail: 792 is
                    // too low for a header's text and 0 too high for a footer's.
                    double highest = 792, lowest = 0;  // of the first page's lines
                    for (const drawn_text& t : r.drawn()) {
                        if (t.page != 1) continue;
                        highest = std::min(highest, t.y);
                        lowest = std::max(lowest, t.y + 10);
                    }
                    // For a footer at 28 with a picture 36 high and a margin of 36, the picture's
                    // top is at 728 and the margin at 756. The lower number rules, so the last
                    // line has to end between 708 and 728.
                    if (is_footer) {
                        EXPECT_DOUBLE_EQ(image.number(2) + image.number(4), 792 - d) << "the picture's foot";
                        EXPECT_LE(lowest, std::min(792 - margin, 792 - d - h)) << "the text above it and the margin";
                        EXPECT_GE(lowest, std::min(792 - margin, 792 - d - h) - 20) << "and no higher than a line and a gap";
                    } else {
                        // For a header at 72 with a picture 36 high and a margin of 36, the foot
                        // is at 108, so the first line has to start between 108 and 114. The upper
                        // bound catches text that is pushed down further than needed.
                        EXPECT_DOUBLE_EQ(image.number(2), d) << "the picture's top";
                        EXPECT_GE(highest, std::max(margin, d + h)) << "the text below it and the margin";
                        EXPECT_LE(highest, std::max(margin, d + h + 6)) << "and no lower than a gap";
                    }
                }
}

TEST(DocumentFurniture, PicturesOfHeadersAndFootersAreDrawnOnEveryPageTheirFormShowsOn) {
    struct case_ {
        const char* name;
        std::string furniture;
        strings seen;
        // Where two forms alternate, as with left and right pages, three pages cost three loads:
        // the picture drawn last has been replaced by the other form's by the time it is wanted
        // again.
        std::size_t loads;  // of picture files: a picture drawn on the next page again is not loaded again
    };
    // Text 540 points wide from x 36; a header starts half an inch from the top edge (36), a footer 10
    // points high ends half an inch from the bottom edge (782).
    const std::string wide = png_picture(400, 200), narrow = png_picture(200, 200);
    // Sizes and places in points: 400 x 200 twips are 20 x 10. Centred, the picture starts at 36 +
    // (540 - 20) / 2 = 296, and at the right at 576 - 20 = 556. A footer's starts at 792 - 36 - 10
    // = 746. The last row asks for 1080 x 18, twice the width of the text area, and gets both
    // sides halved to 540 x 9.
    for (const auto& [name, furniture, seen, loads] : std::vector<case_>{
             {"a header's picture on every page", "{\\header\\pard " + wide + "\\par}",
              {"1: 36 36 20 10", "2: 36 36 20 10", "3: 36 36 20 10"}, 1},
             {"a footer's", "{\\footer\\pard " + wide + "\\par}", {"1: 36 746 20 10", "2: 36 746 20 10", "3: 36 746 20 10"}, 1},
             {"the title page's own form, centred", "\\titlepg{\\headerf\\pard\\qc " + wide + "\\par}{\\header\\pard " +
                  narrow + "\\par}",
              {"1: 296 36 20 10", "2: 36 36 10 10", "3: 36 36 10 10"}, 2},
             {"the title page's footer", "\\titlepg{\\footerf\\pard " + wide + "\\par}", {"1: 36 746 20 10"}, 1},
             {"left and right pages, the right one's at the right", "\\facingp{\\headerl\\pard " + narrow +
                  "\\par}{\\headerr\\pard\\qr " + wide + "\\par}",
              {"1: 556 36 20 10", "2: 36 36 10 10", "3: 556 36 20 10"}, 3},
             {"left and right footers", "\\facingp{\\footerl\\pard " + narrow + "\\par}{\\footerr\\pard " + wide + "\\par}",
              {"1: 36 746 20 10", "2: 36 746 10 10", "3: 36 746 20 10"}, 3},
             {"the preferred form of a picture, not its stand-in",
              "{\\header\\pard{\\*\\shppict" + wide + "}{\\nonshppict" + narrow + "}\\par}",
              {"1: 36 36 20 10", "2: 36 36 20 10", "3: 36 36 20 10"}, 1},
             {"narrowed to the text area", "{\\header\\pard " + png_picture(21600, 360) + "\\par}",
              {"1: 36 36 540 9", "2: 36 36 540 9", "3: 36 36 540 9"}, 1},
         }) {
        SCOPED_TRACE(name);
        writer_run r;
        r.convert(rtf_document(furniture + three_pages));
        EXPECT_EQ(pictures_of(r), seen);
        EXPECT_EQ(r.calls_of("AddImageFromFile").size(), loads);
        // The picture's bytes are written as hex digits in the document, so a group that is not
        // recognised would show up here as text.
        EXPECT_EQ(furniture_of(r), strings{}) << "a picture's data is no text";
    }
}

TEST(DocumentFurniture, APictureStandsBesideTheTextOfItsLineOrInItsTableCell) {
    struct case_ {
        const char* name;
        std::string header;
        // A negative value marks the centred row, where the places depend on the width of the text
        // and are checked by symmetry instead.
        double picture_x;
        double text_x;
        // The default serves the rows that name no text. The last row gives its own, which also
        // has to be found whole, as one drawn text, although it is wrapped.
        std::string text = "Name";
    };
    // Too wide for the room beside the picture as one line, but no word of it is.
    const std::string address = "Oak and Ash Garden Buildings, 12 Mill Lane, Nether Wallop, Stockbridge, Hampshire, "
                                "telephone 01264 781 234, orders taken every day but Sunday";
    // A picture of 400 twips is 20 points wide, so the text beside it starts at 36 + 20 = 56. The
    // tab stop and the cell edge at 1440 twips are 72 points in, at 108. In the last row 2000
    // twips are 100 points and the text starts at 136.
    for (const auto& [name, header, picture_x, text_x, text] : std::vector<case_>{
             {"text after the picture goes on beside it", "\\pard " + png_picture(400, 400) + "Name\\par", 36, 56},
             {"text at the tab stop after it", "\\pard\\tx1440 " + png_picture(400, 400) + "\\tab Name\\par", 36, 108},
             {"a centred line is centred whole", "\\pard\\qc " + png_picture(400, 400) + "Name\\par", -1, -1},
             {"a cell's picture between its edges", "\\trowd\\cellx1440\\cellx2880\\pard\\intbl Name\\cell " +
                  png_picture(400, 400) + "\\cell\\row", 108, 36},
             {"a text that fits beside it only wrapped is wrapped there",
              "\\pard " + png_picture(2000, 800) + address + "\\par", 36, 136, address},
         }) {
        SCOPED_TRACE(name);
        writer_run r;
        r.convert(rtf_document("{\\header\\fs20 " + header + "}\\pard\\fs20 One\\par"));
        const strings pictures = pictures_of(r);
        // Checked before front() is used below. The body is one page, so the header and its
        // picture are drawn once.
        ASSERT_EQ(pictures.size(), 1u);
        const test::kit_call image = test::parse_kit_call(r.calls_of("DrawImage").front());
        const auto d = r.drawn();
        const drawn_text* drawn = find_drawn(d, text);
        ASSERT_NE(drawn, nullptr);
        if (picture_x < 0) {  // centred: as much room on either side
            // A text's box is one point wider than the text itself, so that point is taken off to
            // get where the text ends. The text area's right edge is 36 + 540 = 576.
            const double text_end = drawn->x + drawn->width - 1;
            EXPECT_NEAR(image.number(1) - 36, 576 - text_end, 0.5);
            EXPECT_DOUBLE_EQ(drawn->x, image.number(1) + 20);
        } else {
            EXPECT_DOUBLE_EQ(image.number(1), picture_x);
            EXPECT_DOUBLE_EQ(drawn->x, text_x);
        }
        // The cell row is left out here, since its text stands at 36, before the picture at 108.
        // For the wrapped text the height is that of the box with its lines, so the last line's
        // foot meets the picture's.
        if (drawn->x > image.number(1)) {  // beside it, standing on the line's foot with it
            EXPECT_NEAR(drawn->y + drawn->height, image.number(2) + image.number(4), 0.01);
        }
    }
}

// A header's runs stand side by side on one baseline, the line aligned whole as its paragraph is; a line
// of one text is aligned in its box across the text area.
TEST(DocumentFurniture, AHeadersRunsStandSideBySideOnOneBaselineAlignedAsTheirParagraph) {
    writer_run r;
    // The change of font splits the first line into three runs, each drawn as a text of its own.
    // Their spaces stay with them, so the lookups below are for "Plain " and " after".
    r.convert(rtf_document("{\\header\\pard\\qc\\fs20 Plain {\\b\\fs40 Big} after\\par\\qr Right\\par}\\pard\\fs20 One\\par"));
    const auto d = r.drawn();
    const drawn_text *plain = find_drawn(d, "Plain "), *big = find_drawn(d, "Big"), *after = find_drawn(d, " after"),
                     *right = find_drawn(d, "Right");
    ASSERT_TRUE(plain && big && after && right);
    // As a box is one point wider than its text, the next run starts at the box's end less 1. With
    // the full width a gap would open at each change of font.
    EXPECT_NEAR(big->x, plain->x + plain->width - 1, 0.01) << "each run where the one before ends";
    EXPECT_NEAR(after->x, big->x + big->width - 1, 0.01);
    EXPECT_NEAR(plain->x - 36, 576 - (after->x + after->width - 1), 0.01) << "centred whole";
    // Tops and feet are compared because the baseline is not recorded. On a shared baseline the 10
    // point text begins below the top of the 20 point text and ends above its foot.
    EXPECT_GT(plain->y, big->y) << "the smaller text lower, on the baseline";
    EXPECT_LT(plain->y + plain->height, big->y + big->height);
    EXPECT_DOUBLE_EQ(after->y, plain->y);
    // The paragraph is right aligned, yet x is the left edge: a line of one text gets the full
    // width and is aligned inside its box.
    EXPECT_DOUBLE_EQ(right->x, 36) << "in its box across the text area";
    EXPECT_DOUBLE_EQ(right->width, 540);
}

// A picture fitted to one page's text area and carried to the next, whose header leaves less room, is
// fitted again there: it stays between that header and the bottom margin.
TEST(DocumentFurniture, APictureCarriedToAPageWithATallerHeaderIsFittedToItsRoom) {
    // The picture is 540 x 715 points. Page 1 has 720 points of room, so it fits there by size,
    // but not below "One". Page 2 has 756 - 90 = 666, less than 715, so the size fitted for page 1
    // would run past the bottom margin.
    writer_run r;
    // No header on the title page; on the others four lines of 12 points: the text starts 90 points down.
    r.convert(rtf_document("\\titlepg{\\header\\fs24 a\\par b\\par c\\par d\\par}\\pard\\fs20 One\\par " +
                           png_picture(10800, 14300) + "\\par"));
    const strings pictures = pictures_of(r);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].substr(0, 3), "2: ") << "no room left below the first line";
    const test::kit_call image = test::parse_kit_call(r.calls_of("DrawImage").front());
    EXPECT_NEAR(image.number(2), 90, 0.01) << "below the header";
    EXPECT_NEAR(image.number(2) + image.number(4), 792 - 36, 0.01) << "above the bottom margin";
    // The height shrinks from 715 to 666 and the width by the same factor, from 540 to about 503.
    EXPECT_NEAR(image.number(3), 540.0 * 666 / 715, 0.01) << "its proportions kept";
}

TEST(DocumentNotes, ANotesPictureFollowsTheNotesText) {
    writer_run r;
    r.convert(rtf_document("\\pard\\fs20 Text{\\chftn{\\footnote\\pard\\fs20 The note. " + png_picture(800, 400) +
                           " More.\\par}} end.\\par"));
    // The note holds no mark of its own, so the number is put before its text. The picture does
    // not split that text in two, and of the spaces on either side of it one is left.
    EXPECT_EQ(test::texts_of(r.drawn()), (strings{"Text1 end.", "1 The note. More."}));
    const auto d = r.drawn();
    const drawn_text* note = find_drawn(d, "1 The note. More.");
    ASSERT_NE(note, nullptr);
    const strings pictures = pictures_of(r);
    ASSERT_EQ(pictures.size(), 1u);
    const test::kit_call image = test::parse_kit_call(r.calls_of("DrawImage").front());
    EXPECT_EQ(image.number(1), 36);
    EXPECT_GE(image.number(2), note->y + 10) << "below the note's line of 10 points";
    EXPECT_EQ(image.number(3), 40);
    EXPECT_EQ(image.number(4), 20);
    // One copy of the calls is searched twice, so the two iterators belong to the same vector and
    // can be compared for order. If the note's text were not found, its iterator would be the end
    // and the check would fail.
    const auto calls = r.recording->calls;
    const auto drawn_note = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.find("The note") != std::string::npos; });
    const auto drawn_picture = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("DrawImage"); });
    EXPECT_LT(drawn_note, drawn_picture);
}

// The marks come in several shapes: inside the group that holds the note, in a group before it,
// and as a plain character typed by the writer. Footnotes and endnotes are counted apart, so the
// endnote between two footnotes is "i" and the next footnote is 2. Endnotes come after the
// footnotes, whatever their place in the text.
TEST(DocumentNotes, NotesFollowTheTextTheirMarksStandWhereTheyWere) {
    writer_run r;
    r.convert(rtf_document("\\pard\\fs24 A{\\super\\chftn{\\footnote\\pard\\fs20{\\super\\chftn} Foot one.}} b"
                           "{\\super\\chftn{\\footnote\\ftnalt\\pard\\fs20{\\super\\chftn} End one.}} c"
                           "{\\super\\chftn}{\\*\\footnote\\chftn\\pard\\fs20  Foot two.\\par} d"
                           "{\\super *}{\\footnote\\pard\\fs20 {\\super *} Own mark.} e\\par"));
    // The second note's mark stands before its text's smaller size: it keeps the size in force there.
    EXPECT_EQ(test::texts_of(r.drawn()),
              (strings{"A1 bi c2 d* e", "1 Foot one.", "2", " Foot two.", "* Own mark.", "i End one."}));
}

TEST(DocumentNotes, MarksAreNumberedAsTheDocumentSays) {
    struct case_ {
        const char* settings;
        // The marks are in the order of the text, which is also the order of the notes below it,
        // as the endnote comes last.
        strings marks;  // of two footnotes and an endnote
    };
    for (const auto& [settings, marks] : std::vector<case_>{
             {"", {"1", "2", "i"}},
             {"\\ftnnalc\\aftnnar", {"a", "b", "1"}},
             {"\\ftnnruc\\ftnstart4\\aftnnauc", {"IV", "V", "A"}},
             {"\\sftnnchi\\aftnstart3", {"*", "\xE2\x80\xA0", "iii"}},
         }) {
        SCOPED_TRACE(settings);
        writer_run r;
        // The settings are turned into a std::string first, because two character pointers cannot
        // be joined with +.
        r.convert(rtf_document(std::string(settings) + "\\pard\\fs20 x{\\chftn{\\footnote a}}y{\\chftn{\\footnote b}}"
                                                       "z{\\chftn{\\footnote\\ftnalt c}}\\par"));
        const auto texts = test::texts_of(r.drawn());
        // The body and three notes give four texts. The check is fatal because the texts are read
        // by index below.
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[0], "x" + marks[0] + "y" + marks[1] + "z" + marks[2]);
        EXPECT_EQ(texts[1], marks[0] + " a");
        EXPECT_EQ(texts[3], marks[2] + " c");
    }
}

TEST(RtfFields, AFieldShowsItsResultOrWhatItsWriterMeantNeverItsInstruction) {
    struct case_ {
        const char* name;
        std::string field;
        std::string shown;
    };
    // Two groups are left open here, so that each row can add its own \ffres before closing them.
    // Entries count from 0, so \ffres2 is "Large" and the default 1 is "Medium". The value 25
    // stands for no choice and falls back to the default, while 9 is past the three entries and
    // shows nothing.
    const std::string dropdown = "{\\*\\formfield{\\fftype2\\ffdefres1{\\*\\ffname D}{\\*\\ffl Small}{\\*\\ffl Medium}{\\*\\ffl Large}";
    for (const auto& [name, field, shown] : std::vector<case_>{
             {"the result", "{\\field{\\*\\fldinst HYPERLINK \"http://x.example/\"}{\\fldrslt link text}}", "[link text]"},
             {"an instruction without the star", "{\\field{\\fldinst REF b}{\\fldrslt shown}}", "[shown]"},
             {"a field in the instruction", "{\\field{\\*\\fldinst IF {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} = 1 \"x\"}{\\fldrslt x}}", "[x]"},
             {"the chosen entry of a list", "{\\field{\\*\\fldinst FORMDROPDOWN {" + dropdown + "\\ffres2}}}}{\\fldrslt }}", "[Large]"},
             {"the default entry", "{\\field{\\*\\fldinst FORMDROPDOWN {" + dropdown + "\\ffres25}}}}{\\fldrslt }}", "[Medium]"},
             {"an entry past the list", "{\\field{\\*\\fldinst FORMDROPDOWN {" + dropdown + "\\ffres9}}}}{\\fldrslt }}", "[]"},
             {"a text field's default text",
              "{\\field{\\*\\fldinst FORMTEXT {{\\*\\formfield{\\fftype0{\\*\\ffdeftext Jane}}}}}{\\fldrslt \\u8194  \\u8194  }}",
              "[\u2002\u2002Jane]"},
             {"a text field's own text",
              "{\\field{\\*\\fldinst FORMTEXT {{\\*\\formfield{\\fftype0{\\*\\ffdeftext Jane}}}}}{\\fldrslt Joe}}", "[Joe]"},
             {"a date without a result", "{\\field{\\*\\fldinst DATE \\\\@ \"d MMMM\"}}", "[03/04/2021]"},
             {"the date word", "\\chdate ", "[03/04/2021]"},
             {"a check box shows no text", "{\\field{\\*\\fldinst FORMCHECKBOX {{\\*\\formfield{\\fftype1}}}}{\\fldrslt }}", "[]"},
         }) {
        SCOPED_TRACE(name);
        cl_conversion_settings s;
        // A fixed date keeps the expected texts from depending on the day the test runs.
        s.date_text = "03/04/2021";
        writer_run r(s);
        // The brackets make an empty result visible as "[]" and show stray blanks or instruction
        // text at either end.
        r.convert(rtf_document("\\pard\\fs20 [" + field + "]\\par"));
        EXPECT_EQ(test::texts_of(r.drawn()), strings{shown});
    }
}

TEST(ListNumbers, ParagraphsWithoutListTextAreNumberedFromTheListTable) {
    // A level's text starts with its length, and \'00 and \'01 stand for the numbers of the first
    // and second level. So \'04\'00.\'01. is four characters and gives "I.B." when the second
    // level counts in letters from 2. \levelfollow1 puts a space after the number and
    // \levelfollow2 nothing, which is why the bullet touches its text.
    const std::string tables =
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc1\\levelfollow1{\\leveltext\\'02\\'00.;}}"
        "{\\listlevel\\levelnfc3\\levelfollow1\\levelstartat2{\\leveltext\\'04\\'00.\\'01.;}}\\listid7}"
        "{\\list{\\listlevel\\levelnfc23\\levelfollow2{\\leveltext\\'01\\u-3880 ?;}\\f3}\\listid8}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}"
        "{\\listoverride\\listid7{\\lfolevel\\listoverridestartat\\levelstartat4}\\ls3}}";
    // The bullet's code has a meaning only in the font that its level names, so \f3 has to be
    // known as a symbol font for it to become the arrowhead expected below.
    const std::string fonts = "{\\fonttbl{\\f0\\fswiss Arial;}{\\f3\\fnil\\fcharset2 Wingdings;}}";
    struct case_ {
        const char* name;
        std::string body;
        strings texts;
    };
    // Traced for the first row: "d" raises the first level to II and clears the second, so "e"
    // starts again at B instead of going on to D. \ls3 uses the same list as \ls1 but starts at 4,
    // hence "IV." after "I.". \ls9 is not in the override table and gives no number.
    for (const auto& [name, body, texts] : std::vector<case_>{
             {"levels count on, deeper ones start again",
              "\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par\\pard\\ls1\\ilvl1 c\\par\\pard\\ls1 d\\par\\pard\\ls1\\ilvl1 e\\par",
              {"I. a", "I.B. b", "I.C. c", "II. d", "II.B. e"}},
             {"a picture font's bullet", "\\pard\\ls2 a\\par", {"\xE2\x9E\xA2" "a"}},
             {"a list override starts anew", "\\pard\\ls1 a\\par\\pard\\ls3 b\\par", {"I. a", "IV. b"}},
             {"list text given is kept, and counted", "{\\listtext I.\\tab}\\pard\\ls1 a\\par\\pard\\ls1 b\\par",
              {"I.", "a", "II. b"}},
             {"no list, no number", "\\pard\\ls9 a\\par", {"a"}},
         }) {
        SCOPED_TRACE(name);
        writer_run r;
        // The font table and the list tables have to come before the body, whose \ls words refer
        // to them.
        r.convert("{\\rtf1\\ansi" + fonts + tables + "\\fs20 " + body + "}");
        EXPECT_EQ(test::texts_of(r.drawn()), texts);
    }
}

TEST(ListNumbers, CountedNumbersInEveryStyle) {
    struct case_ {
        int n;
        counting_style style;
        const char* text;
    };
    // Letters repeat after z, so 28 is "BB" and not "AB". Symbols repeat likewise: 6 is the second
    // symbol again, doubled. 11 takes "th" although it ends in 1. Roman numerals have no form for
    // 0 and 5000 is beyond their range here, so both fall back to plain digits.
    for (const auto& [n, style, text] : std::vector<case_>{
             {4, counting_style::arabic, "4"},
             {1994, counting_style::upper_roman, "MCMXCIV"},
             {49, counting_style::lower_roman, "xlix"},
             {28, counting_style::upper_letter, "BB"},
             {26, counting_style::lower_letter, "z"},
             {11, counting_style::ordinal, "11th"},
             {22, counting_style::ordinal, "22nd"},
             {7, counting_style::two_digits, "07"},
             {6, counting_style::symbols, "\xE2\x80\xA0\xE2\x80\xA0"},
             {0, counting_style::lower_roman, "0"},
             {5000, counting_style::upper_roman, "5000"},
         }) {
        EXPECT_EQ(counted_number_text(n, style), text) << n;
    }
}

}  // namespace
}  // namespace quillpress
