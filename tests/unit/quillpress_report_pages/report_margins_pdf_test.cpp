// The report's margins against its page, converted by the program: margins that leave the text no room
// end the run with a message naming them and the page, and the PDF of that name stays as it was; margins
// that leave any room keep every line of the text, however narrow the text area.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
};

TEST_F(ReportMargins, MarginsThatLeaveTheTextNoRoomEndTheRunNamedAndAnyRoomKeepsEveryLine) {
    std::string body = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    strings lines;
    for (int line = 1; line <= body_lines; ++line) {
        lines.push_back("Line" + std::to_string(line));
        body += lines.back() + "\\par ";
    }
    test::write_file(folder_ / "report.rtf", body + "}");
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

}  // namespace
}  // namespace quillpress
