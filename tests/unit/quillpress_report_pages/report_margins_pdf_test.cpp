// The report's margins against its page, converted by the program: margins that leave the text no room
// end the run with a message naming them and the page, and the PDF of that name stays as it was; margins
// that leave any room keep every line of the text, however narrow the text area, unless a line of the text
// or of a table's row does not stand on the page at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pdf_tools.h"
#include "quillpress_test_support.h"
#include "report_content.h"

namespace quillpress {
namespace {

namespace fs = std::filesystem;
using strings = std::vector<std::string>;

constexpr int body_lines = 30;

std::string margins(int left, int right, int top, int bottom) {
    return "*@KEY:LEFT_MARGIN;" + std::to_string(left) + "\r\n*@KEY:RIGHT_MARGIN;" + std::to_string(right) +
           "\r\n*@KEY:TOP_MARGIN;" + std::to_string(top) + "\r\n*@KEY:BOTTOM_MARGIN;" + std::to_string(bottom) + "\r\n";
}

std::string landscape_a4(int left, int right, int top, int bottom) {
    return "*@KEY:PAGE_WIDTH;842\r\n*@KEY:PAGE_HEIGHT;595\r\n" + margins(left, right, top, bottom);
}

std::string no_room(const std::string& page, const std::string& what) {
    return "ZLN QUILLPRESS Error: The margins leave the report's text no room on a page of " + page + " points: " + what;
}

std::string too_wide(int left, int right, int width) {
    return "the left margin of " + std::to_string(left) + " points and the right margin of " + std::to_string(right) +
           " points reach the page's width of " + std::to_string(width) + " points";
}

std::string too_high(int top, int bottom, int height) {
    return "the top margin of " + std::to_string(top) + " points and the bottom margin of " + std::to_string(bottom) +
           " points reach the page's height of " + std::to_string(height) + " points";
}

class ReportMargins : public ReportContent {
protected:
    // Every word of the document's text, page after page.
    strings every_word() const {
        strings all;
        for (int page = 1; page <= pages(); ++page) {
            const strings on_page = words(page);
            all.insert(all.end(), on_page.begin(), on_page.end());
        }
        return all;
    }
    // The body of the given lines, one word each.
    strings write_body(int count) {
        std::string body = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
        strings lines;
        for (int line = 1; line <= count; ++line) {
            lines.push_back("Line" + std::to_string(line));
            body += lines.back() + "\\par ";
        }
        test::write_file(folder_ / "report.rtf", body + "}");
        return lines;
    }
    // The words that stand wholly or partly beyond the edges of their page, of the size given, with their
    // page.
    strings words_off_the_page(double width, double height) const {
        strings off;
        const auto boxes = testing::word_boxes_of_pages(pdf());
        for (std::size_t page = 0; page < boxes.size(); ++page) {
            constexpr double edge = 0.01;
            for (const auto& [word, box] : boxes[page])
                if (box.x_min < -edge || box.y_min < -edge || box.x_max > width + edge || box.y_max > height + edge)
                    off.push_back(std::to_string(page + 1) + " " + word);
        }
        return off;
    }
};

TEST_F(ReportMargins, MarginsThatLeaveTheTextNoRoomEndTheRunNamedAndAnyRoomKeepsEveryLine) {
    const strings lines = write_body(body_lines);
    // The page turned landscape part way: margins that fit the upright page leave the turned one no room.
    test::write_file(folder_ / "turned.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 "
                                             "Upright\\par %PAGE L\\par Turned\\par}");
    const std::string page = "842 by 595";
    struct case_ {
        const char* name;
        std::string records;
        std::string said;  // the whole error stream of a refused run; empty where the text has room
        const char* rtf = "report.rtf";
    };
    for (const case_& c : {
             case_{"a top margin of 20 inches", landscape_a4(36, 36, 1440, 36),
                   no_room(page, too_high(1440, 36, 595) + ".")},
             case_{"a top margin past the page", landscape_a4(36, 36, 600, 36), no_room(page, too_high(600, 36, 595) + ".")},
             case_{"left and right margins past the page", landscape_a4(500, 400, 36, 36),
                   no_room(page, too_wide(500, 400, 842) + ".")},
             case_{"top and bottom filling the page", landscape_a4(36, 36, 559, 36),
                   no_room(page, too_high(559, 36, 595) + ".")},
             case_{"left and right filling the page", landscape_a4(421, 421, 36, 36),
                   no_room(page, too_wide(421, 421, 842) + ".")},
             case_{"both pairs past the page", landscape_a4(500, 400, 600, 36),
                   no_room(page, too_wide(500, 400, 842) + "; " + too_high(600, 36, 595) + ".")},
             case_{"the report's footer filling the page", landscape_a4(36, 36, 541, 36) +
                                                               "*@KEY:FOOTER;Page %PAGE%\r\n*@KEY:FOOTER_HEIGHT;18\r\n",
                   no_room(page, "the top margin of 541 points, the bottom margin of 36 points and the footer of 18 points "
                                 "reach the page's height of 595 points.")},
             case_{"margins that fit the upright page but not the turned one", margins(36, 36, 320, 300),
                   no_room("792 by 612", too_high(320, 300, 612) + "."), "turned.rtf"},
             case_{"a line's room between top and bottom", landscape_a4(36, 36, 545, 36), ""},
             case_{"less than a line's room between top and bottom", landscape_a4(36, 36, 554, 36), ""},
             case_{"a word's room between left and right", landscape_a4(400, 400, 36, 36), ""},
             case_{"a letter's room between left and right", landscape_a4(420, 416, 36, 36), ""},
         }) {
        SCOPED_TRACE(c.name);
        const bool is_refused = !c.said.empty();
        test::write_file(pdf(), "an earlier report");
        const int status = convert(folder_ / c.rtf, c.records);
        if (is_refused) {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(err_, c.said + " The PDF file was not written: " + pdf() + "\n");
            EXPECT_EQ(test::read_file(pdf()), "an earlier report") << "the earlier PDF of that name kept";
            strings left;
            for (const auto& entry : fs::directory_iterator(folder_.path())) left.push_back(entry.path().filename());
            std::sort(left.begin(), left.end());
            EXPECT_EQ(left, (strings{"args.txt", "err.txt", "report.pdf", "report.rtf", "turned.rtf"}))
                << "no file of the run left";
            continue;
        }
        ASSERT_EQ(status, 0) << err_;
        EXPECT_EQ(err_, "");
        ASSERT_TRUE(passes_check());
        const std::string text = testing::run_tool("pdftotext -raw '" + pdf() + "' -").output;
        if (std::string(c.name).find("letter") != std::string::npos) {
            // One letter to a line: the letters of every line, in order.
            std::string letters, expected;
            for (char ch : text) if (ch > ' ') letters += ch;
            for (const std::string& line : lines) expected += line;
            EXPECT_EQ(letters, expected) << "every letter of the body, in order";
        } else {
            EXPECT_EQ(every_word(), lines) << "every line of the body, in order";
        }
    }
}

// A margin below 0 would put the text beyond the page's edge, or pay for a large margin beside it: it is
// taken as 0, which the run says once on its error stream, and every word of the body stays on the page.
TEST_F(ReportMargins, MarginsBelowZeroAreTakenAsZeroSaidOnceAndKeepEveryWordOnThePage) {
    const strings lines = write_body(body_lines);
    const std::string page = "842 by 595";
    const std::string footer = "*@KEY:FOOTER;Page %PAGE%\r\n";
    struct case_ {
        const char* name;
        std::string records;
        std::string taken;    // the lengths the note names
        std::string refused;  // what ends the run after the note; empty where the text has room
    };
    for (const case_& c : {
             case_{"left far below 0", landscape_a4(-1000, 36, 36, 36), "the left margin of -1000 points"},
             case_{"left a little below 0", landscape_a4(-20, 36, 36, 36), "the left margin of -20 points"},
             case_{"right below 0", landscape_a4(36, -200, 36, 36), "the right margin of -200 points"},
             case_{"top below 0", landscape_a4(36, 36, -200, 36), "the top margin of -200 points"},
             case_{"bottom below 0", landscape_a4(36, 36, 36, -200), "the bottom margin of -200 points"},
             case_{"all four below 0", landscape_a4(-300, -400, -300, -400),
                   "the left margin of -300 points, the right margin of -400 points, the top margin of -300 points, "
                   "the bottom margin of -400 points"},
             case_{"below 0 beside one that leaves room", landscape_a4(-300, 700, 36, 36), "the left margin of -300 points"},
             case_{"below 0 beside one that fills the page", landscape_a4(36, 36, -200, 700), "the top margin of -200 points",
                   no_room(page, too_high(0, 700, 595) + ".")},
             case_{"a footer height below 0", landscape_a4(36, 36, 36, 36) + footer + "*@KEY:FOOTER_HEIGHT;-300\r\n",
                   "the footer height of -300 points"},
         }) {
        SCOPED_TRACE(c.name);
        test::write_file(pdf(), "an earlier report");
        const int status = convert(folder_ / "report.rtf", c.records);
        const std::string note = "Lengths below 0 are taken as 0: " + c.taken + ".\n";
        if (!c.refused.empty()) {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(err_, note + c.refused + " The PDF file was not written: " + pdf() + "\n");
            EXPECT_EQ(test::read_file(pdf()), "an earlier report") << "the earlier PDF of that name kept";
            continue;
        }
        ASSERT_EQ(status, 0) << err_;
        EXPECT_EQ(err_, note) << "said once";
        ASSERT_TRUE(passes_check());
        strings body;
        for (const std::string& word : every_word())
            if (word.starts_with("Line")) body.push_back(word);  // not the footer's
        EXPECT_EQ(body, lines) << "every line of the body, in order";
        EXPECT_EQ(words_off_the_page(842, 595), strings{}) << "no word beyond the page's edges";
    }
}

// A page lower or narrower than a line of the report's text, or than a line of a row of its tables,
// would lose its words below or beside the page's edges: the run ends named, the PDF of that name kept; a
// page that holds a line, or a row, keeps every word. Each way a line comes on the page has a document of
// its own: a paragraph in a box, a line laid out run by run (a bold word amid plain text), an RTF table,
// a CSV table, and a character wider than the text area, alone on its line in a box or run by run.
TEST_F(ReportMargins, APageWithNoRoomForALineOrARowEndsTheRunNamedAndAPageThatHoldsOneKeepsEveryWord) {
    const std::string rtf_start = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fswiss DejaVu Sans;}}\\f0";
    const auto rtf_table = [&](int half_points) {
        std::string rows;
        for (const char* row : {"Pine\\cell Oak\\cell", "Ash\\cell Elm\\cell", "Fir\\cell Yew\\cell"})
            rows += "\\trowd\\cellx2880\\cellx5760\\pard\\intbl\\fs" + std::to_string(half_points) + " " + row + "\\row ";
        return rtf_start + rows + "\\pard}";
    };
    const auto csv_table = [&](int half_points) {
        const std::string size = "\\fs" + std::to_string(half_points) + " ";
        return rtf_start + size + "%TABLE HEADER%\\par " + size + "%TABLE BODY%\\par}";
    };
    test::write_file(folder_ / "table.csv", "Wood,Kind\r\nPine,Oak\r\nAsh,Elm\r\n");
    const std::string csv = "*@KEY:CSV;" + (folder_ / "table.csv") + "\r\n";
    const std::string wide_glyph = "A\\'89B";  // the per mille sign: 1.34 of its size wide in DejaVu Sans
    struct document {
        std::string rtf;
        strings words;
        std::string records;
    };
    const std::map<std::string, document> documents = {
        {"paragraph", {rtf_start + "\\fs20 Measure Wall\\par}", {"Measure", "Wall"}}},
        {"run by run", {rtf_start + "\\fs20 Mortar \\b Width\\b0  here\\par}", {"Mortar", "Width", "here"}}},
        {"RTF table", {rtf_table(20), {"Pine", "Oak", "Ash", "Elm", "Fir", "Yew"}}},
        {"RTF table at 200 points", {rtf_table(400), {"Pine", "Oak", "Ash", "Elm", "Fir", "Yew"}}},
        {"CSV table", {csv_table(20), {"Wood", "Kind", "Pine", "Oak", "Ash", "Elm"}, csv}},
        {"CSV table at 200 points", {csv_table(400), {"Wood", "Kind", "Pine", "Oak", "Ash", "Elm"}, csv}},
        {"wide glyph", {rtf_start + "\\f1\\fs400 " + wide_glyph + "\\par}", {"A\u2030B"}}},
        {"wide glyph at 12 points", {rtf_start + "\\f1\\fs24 " + wide_glyph + "\\par}", {"A\u2030B"}}},
        {"wide glyph run by run", {rtf_start + "\\f1\\fs400 A\\b \\'89\\b0 B\\par}", {"A\u2030B"}}},
    };
    const std::string no_margins = margins(0, 0, 0, 0);
    const auto page = [](const std::string& width, const std::string& height) {
        return "*@KEY:PAGE_WIDTH;" + width + "\r\n*@KEY:PAGE_HEIGHT;" + height + "\r\n";
    };
    const auto refused = [](const std::string& page, const std::string& what) {
        return "ZLN QUILLPRESS Error: The page of " + page + " points has no room for " + what;
    };
    const std::string line = "a line of the report's text: a line of ", row = "a row of the report's table: its lines, ";
    struct case_ {
        const char* name;
        const char* document;
        std::string records;
        std::string said;  // the whole error stream of a refused run; empty where every word is kept
    };
    for (const case_& c : {
             case_{"8 points high", "paragraph", page("842", "8") + no_margins,
                   refused("842 by 8", line + "11.16 points set 0 points below the page's top reaches past the "
                                              "page's height of 8 points.")},
             case_{"8 points wide", "paragraph", page("8", "595") + no_margins,
                   refused("8 by 595", line + "9.43 points set 0 points from the page's left edge reaches past the "
                                              "page's width of 8 points.")},
             case_{"3 by 3 points", "paragraph", page("3", "3") + no_margins,
                   refused("3 by 3", line + "11.16 points set 0 points below the page's top reaches past the page's "
                                            "height of 3 points; a line of 9.43 points set 0 points from the page's "
                                            "left edge reaches past the page's width of 3 points.")},
             case_{"a line's height below a top margin", "paragraph", page("842", "40") + margins(0, 0, 30, 0),
                   refused("842 by 40", line + "11.16 points set 30 points below the page's top reaches past the "
                                               "page's height of 40 points.")},
             case_{"one line, to a hundredth of a point", "paragraph", page("842", "11.16") + no_margins, ""},
             case_{"a line hanging into the bottom margin", "paragraph", page("842", "40") + margins(0, 0, 28, 6), ""},
             case_{"a letter hanging into the right margin", "paragraph", page("14", "595") + margins(0, 6, 0, 0), ""},
             case_{"8 points high", "run by run", page("842", "8") + no_margins,
                   refused("842 by 8", line + "11.16 points set 0 points below the page's top reaches past the "
                                              "page's height of 8 points.")},
             case_{"8 points wide", "run by run", page("8", "595") + no_margins,
                   refused("8 by 595", line + "8.33 points set 0 points from the page's left edge reaches past the "
                                              "page's width of 8 points.")},
             case_{"one line", "run by run", page("842", "11.16") + no_margins, ""},
             case_{"8 points high", "RTF table", page("842", "8") + no_margins,
                   refused("842 by 8", row + "11.16 points high, set 1 points below the page's top, reach past the "
                                             "page's height of 8 points.")},
             case_{"8 points wide", "RTF table", page("8", "595") + no_margins,
                   refused("8 by 595", row + "11.77 points wide, set 2 points from the page's left edge, reach past "
                                             "the page's width of 8 points.")},
             case_{"3 by 3 points", "RTF table", page("3", "3") + no_margins,
                   refused("3 by 3", row + "11.16 points high, set 1 points below the page's top, reach past the "
                                           "page's height of 3 points; its lines, 9.27 points wide, set 2 points from "
                                           "the page's left edge, reach past the page's width of 3 points.")},
             case_{"5 points of room", "RTF table", landscape_a4(0, 0, 590, 0),
                   refused("842 by 595", row + "11.16 points high, set 591 points below the page's top, reach past "
                                               "the page's height of 595 points.")},
             case_{"100 points high", "RTF table at 200 points", page("842", "100") + no_margins,
                   refused("842 by 100", row + "223.2 points high, set 1 points below the page's top, reach past the "
                                               "page's height of 100 points.")},
             case_{"one row", "RTF table", page("842", "13.16") + no_margins, ""},
             case_{"8 points high", "CSV table", page("842", "8") + no_margins,
                   refused("842 by 8", row + "11.16 points high, set 1.1 points below the page's top, reach past the "
                                             "page's height of 8 points.")},
             case_{"8 points wide", "CSV table", page("8", "595") + no_margins,
                   refused("8 by 595", row + "12.36 points wide, set 2.02 points from the page's left edge, reach "
                                             "past the page's width of 8 points.")},
             case_{"3 by 3 points", "CSV table", page("3", "3") + no_margins,
                   refused("3 by 3", row + "11.16 points high, set 1.1 points below the page's top, reach past the "
                                           "page's height of 3 points; its lines, 9.43 points wide, set 2.01 points "
                                           "from the page's left edge, reach past the page's width of 3 points.")},
             case_{"5 points of room", "CSV table", landscape_a4(0, 0, 590, 0),
                   refused("842 by 595", row + "11.16 points high, set 591.1 points below the page's top, reach "
                                               "past the page's height of 595 points.")},
             case_{"100 points high", "CSV table at 200 points", page("842", "100") + no_margins,
                   refused("842 by 100", row + "223.2 points high, set 1.1 points below the page's top, reach past "
                                               "the page's height of 100 points.")},
             case_{"one row", "CSV table", page("842", "13.36") + no_margins, ""},
             case_{"240 points wide", "wide glyph", page("240", "842") + no_margins,
                   refused("240 by 842", line + "268.2 points set 0 points from the page's left edge reaches past "
                                                "the page's width of 240 points.")},
             case_{"15 points wide", "wide glyph at 12 points", page("15", "842") + no_margins,
                   refused("15 by 842", line + "16.1 points set 0 points from the page's left edge reaches past the "
                                               "page's width of 15 points.")},
             case_{"240 points wide", "wide glyph run by run", page("240", "842") + no_margins,
                   refused("240 by 842", line + "287.8 points set 0 points from the page's left edge reaches past "
                                                "the page's width of 240 points.")},
             case_{"280 points wide", "wide glyph", page("280", "842") + no_margins, ""},
             case_{"300 points wide", "wide glyph run by run", page("300", "842") + no_margins, ""},
         }) {
        SCOPED_TRACE(std::string(c.document) + ": " + c.name);
        const document& d = documents.at(c.document);
        test::write_file(folder_ / "report.rtf", d.rtf);
        test::write_file(pdf(), "an earlier report");
        const int status = convert(folder_ / "report.rtf", c.records + d.records);
        if (!c.said.empty()) {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(err_, c.said + " The PDF file was not written: " + pdf() + "\n");
            EXPECT_EQ(test::read_file(pdf()), "an earlier report") << "the earlier PDF of that name kept";
            continue;
        }
        ASSERT_EQ(status, 0) << err_;
        EXPECT_EQ(err_, "");
        ASSERT_TRUE(passes_check());
        const auto size = testing::pdf_info(pdf())["Page size"];
        double width = 0, height = 0;
        ASSERT_EQ(std::sscanf(size.c_str(), "%lf x %lf", &width, &height), 2) << size;
        EXPECT_EQ(words_off_the_page(width, height), strings{}) << "no word beyond the page's edges";
        std::string letters, expected;
        for (const std::string& word : every_word()) letters += word;
        for (const std::string& word : d.words) expected += word;
        EXPECT_EQ(letters, expected) << "every letter of the text, in order";
    }
}

// The argument file's footer stands in its band above the bottom margin, its first line hanging into
// the margin where the band is lower than a line; what would pass the page's foot is cut, said once on
// the error stream, and the body keeps every word on the page.
TEST_F(ReportMargins, AFooterTallerThanItsRoomOnThePageIsCutAndSaidOnce) {
    test::write_file(folder_ / "report.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 %FOOTER%\\par "
                                             "Measure\\par %PAGE\\par Wall\\par}");
    const std::string letter = "*@KEY:PAGE_WIDTH;612\r\n*@KEY:PAGE_HEIGHT;792\r\n";
    const std::string footer = "*@KEY:FOOTER;Page %PAGE%\r\n*@KEY:FOOTER_HEIGHT;5\r\n";
    struct case_ {
        const char* name;
        std::string records;
        strings words;    // every word, page after page
        std::string said;  // the whole error stream
    };
    for (const case_& c : {
             case_{"a band of 5 points at the page's foot", letter + footer + margins(36, 36, 36, 0),
                   {"Measure", "Wall"}, "The report's footer is cut: its text is taller than the footer height of 5 points\n"},
             case_{"a band of 5 points above a margin", letter + footer + margins(36, 36, 36, 36),
                   {"Measure", "Page", "1", "Wall", "Page", "2"}, ""},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(convert(folder_ / "report.rtf", c.records), 0) << err_;
        EXPECT_EQ(err_, c.said);
        EXPECT_EQ(words_off_the_page(612, 792), strings{}) << "no word beyond the page's edges";
        EXPECT_EQ(every_word(), c.words);
    }
}

// A page larger than a PDF can hold is named as such, not taken for a fault of the report; the PDF of
// that name stays as it was and the run leaves no file of its own.
TEST_F(ReportMargins, APageSizeNoPdfCanHoldEndsTheRunNamed) {
    const strings lines = write_body(3);
    struct case_ {
        const char* name;
        std::string records;
        std::string said;  // empty: the page is taken
    };
    for (const case_& c : {
             case_{"both sides of 1e300 points", "*@KEY:PAGE_WIDTH;1e300\r\n*@KEY:PAGE_HEIGHT;1e300\r\n",
                   "The page of 1e+300 by 1e+300 points is too large for a PDF, which holds at most 14400 points a side."},
             case_{"a height a point too large", "*@KEY:PAGE_WIDTH;612\r\n*@KEY:PAGE_HEIGHT;14401\r\n",
                   "The page of 612 by 14401 points is too large for a PDF, which holds at most 14400 points a side."},
             case_{"a width too small", "*@KEY:PAGE_WIDTH;2.5\r\n*@KEY:LEFT_MARGIN;0\r\n*@KEY:RIGHT_MARGIN;0\r\n",
                   "The page of 2.5 by 792 points is too small for a PDF, which holds at least 3 points a side."},
             case_{"the largest page a PDF holds", "*@KEY:PAGE_WIDTH;14400\r\n*@KEY:PAGE_HEIGHT;595\r\n", ""},
         }) {
        SCOPED_TRACE(c.name);
        test::write_file(pdf(), "an earlier report");
        const int status = convert(folder_ / "report.rtf", c.records);
        if (c.said.empty()) {
            ASSERT_EQ(status, 0) << err_;
            EXPECT_EQ(testing::pdf_info(pdf())["Page size"], "14400 x 595 pts");
            EXPECT_EQ(every_word(), lines);
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err_, "ZLN QUILLPRESS Error: " + c.said + " The PDF file was not written: " + pdf() + "\n");
        EXPECT_EQ(test::read_file(pdf()), "an earlier report") << "the earlier PDF of that name kept";
        strings left;
        for (const auto& entry : fs::directory_iterator(folder_.path())) left.push_back(entry.path().filename());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (strings{"args.txt", "err.txt", "report.pdf", "report.rtf"})) << "no file of the run left";
    }
}

}  // namespace
}  // namespace quillpress
