// A report RTF of the library's shape converted to a PDF by the program, read back with the standard
// PDF tools: texts page by page, long text carried over pages, footers with page numbers, one font per
// name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "pdf_tools.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

namespace fs = std::filesystem;
using testing::lines_of;
using testing::page_text;
using testing::run_tool;

// The fonts of the report as the library writes them: face, italic, weight, size, colour.
struct report_font {
    const char* face;
    int italic, weight, size, colour;
};
constexpr report_font report_fonts[9] = {
    {"Arial", 0, 700, 18, 0x800000}, {"Arial", 0, 700, 14, 0}, {"Times New Roman", 0, 400, 12, 0},
    {"Arial", 1, 400, 12, 0x000080}, {"Times New Roman", 0, 400, 12, 0}, {"Times New Roman", 1, 400, 10, 0},
    {"Arial", 0, 700, 10, 0},        {"Arial", 0, 400, 10, 0},           {"Times New Roman", 0, 400, 10, 0},
};

std::string line_name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "Line %02d", i);
    return name;
}

class ReportPdf : public ::testing::Test {
protected:
    // Converts the skeleton report with the program; the body is 30 lines. Answers the PDF's path.
    std::string convert(double page_height) {
        fs::copy_file(test::fixture_path("report_skeleton.rtf"), folder_ / "ZLN_tplan_temp.rtf");
        std::string body;
        for (int i = 1; i <= 30; ++i) body += line_name(i) + (i < 30 ? "\r\n" : "");
        std::string args = "*@KEY:CREATOR;Office (using ZLN Tarnplan QJ19qjd)\r\n*@KEY:AUTHOR;A. Writer\r\n"
                           "*@KEY:TITLE;Office furniture\r\n*@KEY:HEADER;\r\n*@KEY:CAPTION;Ground floor\r\n"
                           "*@KEY:BODY;" + body + "\r\n*@KEY:TRAILER;The end\r\n"
                           "*@KEY:EMBED_FONTS;1\r\n*@KEY:EMBED_SUBSET;1\r\n";
        for (int n = 0; n < 9; ++n) {
            const report_font& f = report_fonts[n];
            const std::string i = std::to_string(n);
            args += "*@KEY:FONT-FACE_" + i + ";" + f.face + "\r\n*@KEY:FONT-ITAL_" + i + ";" + std::to_string(f.italic) +
                    "\r\n*@KEY:FONT-WEIGHT_" + i + ";" + std::to_string(f.weight) + "\r\n*@KEY:FONT-SIZE_" + i + ";" +
                    std::to_string(f.size) + "\r\n*@KEY:FONT-COLOR_" + i + ";" + std::to_string(f.colour) + "\r\n";
        }
        args += "*@KEY:PAGE_WIDTH;612\r\n*@KEY:PAGE_HEIGHT;" + std::to_string(int(page_height)) +
                "\r\n*@KEY:LEFT_MARGIN;36\r\n*@KEY:RIGHT_MARGIN;36\r\n*@KEY:TOP_MARGIN;36\r\n*@KEY:BOTTOM_MARGIN;36\r\n"
                "*@KEY:FOOTER;Page %PAGE% of %PAGET%\r\n*@KEY:FOOTER_HEIGHT;18\r\n*@KEY:APP;Tarnplan\r\n"
                "*@KEY:RTF;" + (folder_ / "ZLN_tplan_temp.rtf") + "\r\n*@KEY:PDF;" + (folder_ / "report.pdf") +
                "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n";
        test::write_file(folder_ / "ZLN_tplan_args.txt", args);
        const std::string command = "env QUILLPRESS_OPENER= " + std::string(ZLN_BINARY_DIR) + "/bin/quillpress '" +
                                    (folder_ / "ZLN_tplan_args.txt") + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return folder_ / "report.pdf";
    }

    test::temp_folder folder_;
};

// The non-empty lines of a page's text.
std::vector<std::string> text_lines(const std::string& pdf, int page) {
    std::vector<std::string> lines;
    for (const auto& line : lines_of(page_text(pdf, page)))
        if (!line.empty() && line != "\f") lines.push_back(line);
    return lines;
}

TEST_F(ReportPdf, LongTextGoesOnOverPagesUnderItsFooters) {
    // A page 300 high: the body starts with room for ten of its lines, and a page holds fifteen.
    const std::string pdf = convert(300);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(testing::pdf_info(pdf)["Pages"], "3");
    EXPECT_EQ(run_tool("qpdf --check '" + pdf + "' >/dev/null; echo $?").output, "0\n");

    std::vector<std::string> page1 = text_lines(pdf, 1), page2 = text_lines(pdf, 2), page3 = text_lines(pdf, 3);
    std::vector<std::string> expected1 = {"Office furniture", "Ground floor"};
    for (int i = 1; i <= 10; ++i) expected1.push_back(line_name(i));
    expected1.push_back("Page 1 of 3");
    std::vector<std::string> expected2;
    for (int i = 11; i <= 25; ++i) expected2.push_back(line_name(i));
    expected2.push_back("Page 2 of 3");
    std::vector<std::string> expected3;
    for (int i = 26; i <= 30; ++i) expected3.push_back(line_name(i));
    expected3.push_back("The end");
    expected3.push_back("Page 3 of 3");
    EXPECT_EQ(page1, expected1);
    EXPECT_EQ(page2, expected2);
    EXPECT_EQ(page3, expected3);

    // The footer stands in its band above the bottom margin, centred as at its marker.
    const auto boxes = testing::word_boxes(pdf, 2);
    const auto of = boxes.find("of");
    ASSERT_NE(of, boxes.end());
    EXPECT_GT(of->second.y_min, 300 - 36 - 18 - 1);
    EXPECT_LT(of->second.y_max, 300 - 36 + 1);
    EXPECT_NEAR((of->second.x_min + of->second.x_max) / 2, 306, 40);
}

TEST_F(ReportPdf, EachFontNameIsOneFontOfTheDocument) {
    const std::string pdf = convert(792);
    const std::string fonts = run_tool("pdffonts '" + pdf + "'").output;
    std::multiset<std::string> names;
    for (const auto& line : lines_of(fonts)) {
        if (line.empty() || line.starts_with("name") || line.starts_with("---")) continue;
        std::string name = line.substr(0, line.find(' '));
        name = name.substr(name.find('+') + 1);  // without a subset tag
        names.insert(name.substr(0, name.find(',')));  // and the style the PDF library adds
    }
    // Title (Arial bold from its report font), caption (Arial italic), body and trailer (Times, Times
    // italic), footer (Arial).
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"LiberationSans-Bold", "LiberationSans-Italic", "LiberationSerif",
                                     "LiberationSerif-Italic", "LiberationSans"}))
        << fonts;
    for (const auto& name : names) EXPECT_EQ(names.count(name), 1u) << name << "\n" << fonts;
}

}  // namespace
}  // namespace quillpress
