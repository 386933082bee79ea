// Reports with CSV tables, pictures, the model image and embedded RTF files converted by the program,
// read back with the standard PDF tools and looked at as rendered pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <cstdlib>
#include <map>
#include <set>

#include "pdf_tools.h"
#include "quillpress_test_support.h"
#include "report_content.h"

namespace quillpress {
namespace {

namespace fs = std::filesystem;
using strings = std::vector<std::string>;
using testing::lines_of;
using testing::run_tool;

// The report fonts the library writes; 6 and 7 are the table header and body.
std::string report_font_records() {
    const char* faces[9] = {"Arial", "Arial", "Times New Roman", "Arial", "Times New Roman",
                            "Times New Roman", "Arial", "Arial", "Times New Roman"};
    const int weights[9] = {700, 700, 400, 400, 400, 400, 700, 400, 400};
    const int sizes[9] = {18, 14, 12, 12, 12, 10, 10, 10, 10};
    std::string records;
    for (int n = 0; n < 9; ++n) {
        const std::string i = std::to_string(n);
        records += "*@KEY:FONT-FACE_" + i + ";" + faces[n] + "\r\n*@KEY:FONT-ITAL_" + i + ";0\r\n*@KEY:FONT-WEIGHT_" + i +
                   ";" + std::to_string(weights[n]) + "\r\n*@KEY:FONT-SIZE_" + i + ";" + std::to_string(sizes[n]) +
                   "\r\n*@KEY:FONT-COLOR_" + i + ";0\r\n";
    }
    return records;
}

std::string item(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "Item%02d", i);
    return name;
}

TEST_F(ReportContent, ACsvTableGoesOverPagesWithItsHeaderAlignedColumnsAndLinks) {
    std::string csv = "Name,Qty,Cost,Link\r\n";
    for (int i = 1; i <= 30; ++i) {
        char cost[16];
        std::snprintf(cost, sizeof cost, "%.2f", i * 1.5);
        csv += item(i) + "," + std::to_string(i) + "," + cost + ",see http://example.com/" + item(i) + " now\r\n";
    }
    csv += "Total,465,,\r\n";
    test::write_file(folder_ / "table.csv", csv);
    fs::copy_file(test::fixture_path("report_skeleton.rtf"), folder_ / "report.rtf");
    ASSERT_EQ(convert(folder_ / "report.rtf", "*@KEY:TITLE;Furniture\r\n*@KEY:BODY;Body after the table\r\n"
                                              "*@KEY:CSV;" + (folder_ / "table.csv") + "\r\n*@KEY:PAGE_HEIGHT;400\r\n"
                                              "*@KEY:COLUMN_WIDTH;0;100\r\n*@KEY:COLUMN_WIDTH;3;250\r\n" +
                                              report_font_records()),
              0)
        << err_;
    ASSERT_TRUE(passes_check());
    const int n = pages();
    ASSERT_GE(n, 2);

    std::multiset<std::string> items;
    const auto page_links = links();
    for (int page = 1; page <= n; ++page) {
        SCOPED_TRACE(page);
        const strings w = words(page);
        std::set<std::string> page_items;
        for (const auto& word : w)
            if (word.starts_with("Item")) page_items.insert(word), items.insert(word);
        if (page_items.empty()) continue;
        EXPECT_EQ(std::count(w.begin(), w.end(), "Name"), 1) << "the header row on every page of the table";
        // Each link lies on the page of its cell.
        std::set<std::string> expected_links;
        for (const auto& name : page_items) expected_links.insert("http://example.com/" + name);
        EXPECT_EQ(page_links.count(page) ? page_links.at(page) : std::set<std::string>{}, expected_links);

        // Qty and Cost are right-aligned: their numbers end at one x, whatever their length.
        const auto boxes = testing::word_boxes(pdf(), page);
        std::set<long> qty_ends, cost_ends;
        for (const auto& [word, box] : boxes) {
            if (word.find_first_not_of("0123456789") == std::string::npos) qty_ends.insert(std::lround(box.x_max));
            if (word.find('.') != std::string::npos && word.find_first_not_of("0123456789.") == std::string::npos)
                cost_ends.insert(std::lround(box.x_max));
        }
        EXPECT_EQ(qty_ends.size(), 1u);
        EXPECT_EQ(cost_ends.size(), 1u);
    }
    EXPECT_EQ(items.size(), 30u);
    EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), 30u) << "each row once";
    const auto last = testing::word_boxes(pdf(), n);
    const auto total = last.find("Total"), sum = last.find("465"), body = last.find("Body");
    ASSERT_NE(total, last.end()) << "the totals row with its empty cells";
    ASSERT_NE(sum, last.end());
    EXPECT_NEAR(total->second.y_max, sum->second.y_max, 0.5);
    ASSERT_NE(body, last.end()) << "the body follows the table";
    EXPECT_GT(body->second.y_min, total->second.y_max);
}

// Every word of the table's cells stays whole on its line: narrow headers over long words, and a table
// of more columns than the page is wide.
TEST_F(ReportContent, ATableColumnKeepsItsWidestWordWholeAndTheTableFitsTheTextWidth) {
    fs::copy_file(test::fixture_path("report_skeleton.rtf"), folder_ / "report.rtf");
    struct table_case {
        const char* name;
        std::string csv;
        std::string records;
    };
    std::string narrow = "Part,Cost\r\n", wide;
    const strings parts = {"Window", "Fascia Board", "Floor Joist", "Roof Panel"};
    const strings costs = {"185.00", "64.50", "1250.75", "7.25"};
    for (int i = 0; i < 20; ++i) narrow += parts[i % 4] + "," + costs[i % 4] + "\r\n";
    // Headers asking for more than the page, cells whose words all fit.
    for (int c = 0; c < 6; ++c) wide += std::string(c ? "," : "") + "Description of the part in column " + std::to_string(c);
    for (int i = 0; i < 6; ++i) {
        wide += "\r\n";
        for (int c = 0; c < 6; ++c) wide += std::string(c ? "," : "") + "Weatherboard " + std::to_string(100000 + i);
    }
    wide += "\r\n";
    for (const auto& [name, csv, records] : std::vector<table_case>{
             {"narrow headers on a wide page", narrow, "*@KEY:PAGE_WIDTH;1008\r\n*@KEY:PAGE_HEIGHT;612\r\n"},
             {"narrow headers, fitted to the page", narrow, "*@KEY:FIT_TABLES_TO_WIDTH;1\r\n"},
             {"wider than the page", wide, ""},
         }) {
        SCOPED_TRACE(name);
        test::write_file(folder_ / "table.csv", csv);
        ASSERT_EQ(convert(folder_ / "report.rtf", "*@KEY:CSV;" + (folder_ / "table.csv") + "\r\n" + report_font_records() + records), 0)
            << err_;
        std::multiset<std::string> expected, drawn;
        for (const auto& line : lines_of(csv)) {
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, ',');) {
                std::istringstream in(cell);
                for (std::string w; in >> w;) expected.insert(w);
            }
        }
        const double page_width = records.find("1008") != std::string::npos ? 1008 : 612;
        for (int page = 1; page <= pages(); ++page) {
            for (const auto& [word, box] : testing::word_boxes(pdf(), page)) {
                if (!expected.count(word)) continue;
                drawn.insert(word);
                EXPECT_GE(box.x_min, 36 - 0.5) << word << " inside the left margin";
                EXPECT_LE(box.x_max, page_width - 36 + 0.5) << word << " inside the right margin";
            }
        }
        EXPECT_EQ(drawn, expected) << "every word drawn whole, none cut in two";
    }
}

struct placed_word {
    std::string text;
    testing::word_box box;
};

// The words of every page (from 0) as pdftotext places them, in its reading order.
std::vector<std::vector<placed_word>> page_words(const std::string& pdf) {
    std::vector<std::vector<placed_word>> pages;
    const std::string out = run_tool("pdftotext -bbox '" + pdf + "' -").output;
    auto number = [&](std::size_t from, const std::string& key) {
        return std::stod(out.substr(out.find(key, from) + key.size()));
    };
    for (std::size_t at = out.find('<'); at != std::string::npos; at = out.find('<', at + 1)) {
        if (out.compare(at, 6, "<page ") == 0) pages.emplace_back();
        if (out.compare(at, 6, "<word ") != 0 || pages.empty()) continue;
        const auto open_end = out.find('>', at);
        pages.back().push_back({out.substr(open_end + 1, out.find("</word>", open_end) - open_end - 1),
                                {number(at, "xMin=\""), number(at, "yMin=\""), number(at, "xMax=\""),
                                 number(at, "yMax=\"")}});
    }
    return pages;
}

// Words of a cell: "w0000oak w0001beam ...", each numbered, so that order shows.
std::string numbered_words(int count) {
    const char* kinds[] = {"oak", "beam", "joist", "panel", "fascia", "rafter", "sill"};
    std::string text;
    for (int i = 0; i < count; ++i) {
        char word[24];
        std::snprintf(word, sizeof word, "%sw%04d%s", i ? " " : "", i, kinds[i % 7]);
        text += word;
    }
    return text;
}

// Cells far taller than a page: CSV cells of 150 and 2,000 words and one of a single 20,000-letter word
// in a column of the default width, and RTF cells of 400 and 1,500 words in a column an inch wide. The
// row starts where it comes and goes on over the pages after, its cell's lines in order, framed (and a
// CSV row shaded, under its table's header) on every page; nothing is left out.
TEST_F(ReportContent, ARowTallerThanAPageGoesOnOverThePagesAfterWithNothingLeftOut) {
    struct long_cell_case {
        const char* name;
        bool csv;
        std::string cell;
        int least_pages;
    };
    std::string long_word;
    for (int i = 0; i < 20000; ++i) long_word += static_cast<char>('a' + (i * 7 + i / 26) % 26);
    fs::copy_file(test::fixture_path("report_skeleton.rtf"), folder_ / "report.rtf");
    for (const auto& c : std::vector<long_cell_case>{{"150 words", true, numbered_words(150), 3},
                                                     {"2,000 words", true, numbered_words(2000), 30},
                                                     {"a 20,000-letter word", true, long_word, 4},
                                                     {"400 words, one inch", false, numbered_words(400), 7},
                                                     {"1,500 words, one inch", false, numbered_words(1500), 24}}) {
        SCOPED_TRACE(c.name);
        std::string after;  // the words that follow the long cell in its column
        if (c.csv) {
            test::write_file(folder_ / "table.csv",
                             "Name,Description,Qty\nchair,\"" + c.cell + "\",3\ntable,short one,4\n");
            ASSERT_EQ(convert(folder_ / "report.rtf", "*@KEY:CSV;" + (folder_ / "table.csv") + "\r\n"), 0);
            after = "short one";
        } else {
            const std::string frame = "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs";
            test::write_file(folder_ / "long.rtf",
                             "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20 Before the table\\par"
                             "\\trowd\\trgaph108" + frame + "\\cellx1440" + frame + "\\cellx4320\n\\pard\\intbl " +
                                 c.cell + "\\cell Beside\\cell\\row\\pard After the table\\par}");
            ASSERT_EQ(convert(folder_ / "long.rtf", ""), 0);
        }
        EXPECT_EQ(err_, "") << "no row left out";
        const auto pages = page_words(pdf());
        ASSERT_GE(static_cast<int>(pages.size()), c.least_pages);

        const std::string joiner = c.cell == long_word ? "" : " ";
        // The long cell's column, page by page: the CSV table's Description column below its header, or
        // the RTF row's first inch.
        std::string column;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p + 1);
            double left = 36, right = 108, below = 0;
            if (c.csv) {
                std::map<std::string, testing::word_box> header;
                for (const auto& w : pages[p])
                    if (w.text == "Name" || w.text == "Description" || w.text == "Qty") header.emplace(w.text, w.box);
                ASSERT_EQ(header.size(), 3u) << "the header row above every page's part of the table";
                left = header["Description"].x_min - 1;
                right = header["Qty"].x_min;
                below = header["Description"].y_max;
            }
            int on_page = 0;
            for (const auto& w : pages[p]) {
                if (w.box.x_min < left || w.box.x_max > right || w.box.y_min < below) continue;
                column += w.text + joiner;
                ++on_page;
            }
            if (p > 0 && p + 1 < pages.size()) {
                EXPECT_GE(on_page, 40) << "the middle pages filled";
            }
        }
        // The paragraphs around the RTF row stand in its first inch too: before it and after it.
        std::string expected = c.csv ? c.cell + joiner + "short" + joiner + "one" + joiner
                                     : "Before the table " + c.cell + " After the table ";
        EXPECT_TRUE(column == expected) << "every word once, in order: " << column.size() << " characters of "
                                        << expected.size();

        // A middle page, looked at: the CSV row's shading down its empty Name cell, the RTF cell's frame
        // down its left side and closed below the page's last line.
        const int middle = static_cast<int>(pages.size()) / 2;
        const testing::grey_page page(pdf(), middle + 1);
        double top = 1e9, bottom = 0, name_x = 0;
        for (const auto& w : pages[static_cast<std::size_t>(middle)]) {
            if (w.text == "Name") name_x = w.box.x_min, top = w.box.y_max + 3;
            if (w.box.x_max <= 108 || c.csv) bottom = std::max(bottom, w.box.y_max);
            if (!c.csv && w.box.x_max <= 108) top = std::min(top, w.box.y_min);
        }
        ASSERT_LT(top, bottom);
        for (int y = static_cast<int>(top); y < static_cast<int>(bottom) - 3; ++y) {
            if (c.csv) {
                ASSERT_NEAR(page.at(static_cast<int>(name_x) + 2, y), 230, 10) << "shaded at " << y;
            } else {
                ASSERT_LT(std::min(page.at(35, y), page.at(36, y)), 128) << "framed at " << y;
            }
        }
        if (!c.csv) {
            int darkest = 255;
            for (int y = static_cast<int>(bottom); y < static_cast<int>(bottom) + 6; ++y)
                darkest = std::min(darkest, page.at(70, y));
            EXPECT_LT(darkest, 128) << "the frame closed below the page's part";
        }
    }
}

// Margins that leave a page less room than a line: the paragraphs are drawn a line at the top of each
// page, and so are the rows of a table, CSV or RTF, every word of them printed and nothing named as left out.
TEST_F(ReportContent, TableRowsOnPagesWithLessRoomThanALineArePrintedAsParagraphsAre) {
    const std::string margins = "*@KEY:TOP_MARGIN;390\r\n*@KEY:BOTTOM_MARGIN;396\r\n";  // 6 points
    test::write_file(folder_ / "table.csv", "Name,Qty\nchair,3\ntable,4\n");
    test::write_file(folder_ / "report.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 Before the table"
                                             "\\par %TABLE BODY0\\par After the table\\par}");
    test::write_file(folder_ / "row.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 Before the row\\par"
                                          "\\trowd\\cellx1440\\cellx2880\\pard\\intbl chair\\cell two words\\cell\\row"
                                          "\\pard After the row\\par}");
    struct margins_case {
        const char* rtf;
        std::string records;
        strings printed;
    };
    for (const auto& [rtf, records, printed] : {
             margins_case{"report.rtf", "*@KEY:CSV;" + (folder_ / "table.csv") + "\r\n",
                          {"Before", "the", "table", "Name", "Qty", "chair", "3", "table", "4", "After", "the", "table"}},
             margins_case{"row.rtf", "", {"Before", "the", "row", "chair", "two", "words", "After", "the", "row"}},
         }) {
        SCOPED_TRACE(rtf);
        ASSERT_EQ(convert(folder_ / rtf, records + margins), 0) << err_;
        EXPECT_EQ(err_, "") << "nothing is left out";
        ASSERT_TRUE(passes_check());
        strings all;
        for (int page = 1; page <= pages(); ++page) {
            const strings on_page = words(page);
            all.insert(all.end(), on_page.begin(), on_page.end());
        }
        EXPECT_EQ(all, printed) << "every word once, in order";
    }
}

// The first pixel of the colour at or below row from, scanning rows top down.
std::pair<int, int> find_colour(const testing::colour_page& page, const std::string& colour, int from = 0) {
    for (int y = from; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.at(x, y) == colour) return {x, y};
    return {-1, -1};
}

TEST_F(ReportContent, PicturesOfTheRtfAreDrawnAsTheyLook) {
    ASSERT_EQ(convert(test::fixture_path("pictures.rtf"), ""), 0) << err_;
    ASSERT_TRUE(passes_check());
    EXPECT_EQ(images(), (strings{"1 40 20", "1 40 20", "1 64 48"}));
    EXPECT_EQ(words(1), (strings{"Before", "the", "metafile", "After", "the", "metafile", "After", "the", "PNG", "After",
                                 "the", "JPEG"}));

    // The metafile's bitmap (120 x 60 points) and the PNG (60 x 30): red, green over blue, black.
    const testing::colour_page page(pdf(), 1);
    const auto [x1, y1] = find_colour(page, "255 0 0");
    ASSERT_GE(x1, 0);
    EXPECT_EQ(page.at(x1 + 30, y1 + 15), "255 0 0");
    EXPECT_EQ(page.at(x1 + 90, y1 + 15), "0 192 0");
    EXPECT_EQ(page.at(x1 + 30, y1 + 45), "0 0 255");
    EXPECT_EQ(page.at(x1 + 90, y1 + 45), "0 0 0");
    EXPECT_EQ(page.at(x1 + 30, y1 + 62), "255 255 255") << "60 points high";
    const auto [x2, y2] = find_colour(page, "255 0 0", y1 + 61);
    ASSERT_GE(x2, 0);
    EXPECT_EQ(page.at(x2 + 45, y2 + 7), "0 192 0");
    EXPECT_EQ(page.at(x2 + 15, y2 + 22), "0 0 255");
    EXPECT_EQ(page.at(x2 + 62, y2 + 7), "255 255 255") << "60 points wide";
    const auto [x3, y3] = find_colour(page, "255 255 0", y2 + 31);
    ASSERT_GE(y3, 0) << "the photograph's yellow top";
    EXPECT_EQ(page.at(x3 + 10, y3 + 68), "0 128 0") << "and its green foot";
}

// A picture taller than the text area (500 x 750 points on a letter page whose text area is 540 x 720)
// wherever it stands: made smaller to 480 x 720, its proportions kept, whole on its page inside the
// margins, and no text drawn over it.
TEST_F(ReportContent, APictureLargerThanTheTextAreaIsMadeSmallerToFitIt) {
    const std::string picture = test::picture_group("quadrants.png", "pngblip", 10000, 15000);
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    struct placing {
        const char* where;
        std::string rtf;
        bool has_text_after = true;
    };
    for (const auto& [where, rtf, has_text_after] : {
             placing{"body", head + "Before the picture\\par " + picture + "\\par After the picture\\par}"},
             placing{"note", head + "The text{\\chftn{\\footnote\\pard\\fs20 The note. " + picture + "}}\\par}", false},
         }) {
        SCOPED_TRACE(where);
        test::write_file(folder_ / "picture.rtf", rtf);
        ASSERT_EQ(convert(folder_ / "picture.rtf", ""), 0) << err_;
        ASSERT_TRUE(passes_check());
        const strings shown = images();
        ASSERT_EQ(shown.size(), 1u);
        const int page = std::stoi(shown[0]);
        const testing::colour_page rendered(pdf(), page);
        const auto [x, y] = find_colour(rendered, "255 0 0");
        if (x < 0) {
            ADD_FAILURE() << "the picture's top left quarter is not on its page";
            continue;
        }
        EXPECT_NEAR(x, 36, 1) << "at the left margin";
        EXPECT_GE(y, 35) << "below the top margin";
        EXPECT_LE(y + 720, 757) << "above the bottom margin";
        EXPECT_EQ(rendered.at(x + 120, y + 180), "255 0 0");
        EXPECT_EQ(rendered.at(x + 360, y + 180), "0 192 0");
        EXPECT_EQ(rendered.at(x + 120, y + 540), "0 0 255");
        EXPECT_EQ(rendered.at(x + 470, y + 710), "0 0 0") << "480 x 720 points";
        EXPECT_EQ(rendered.at(x + 484, y + 360), "255 255 255") << "no wider";
        if (!has_text_after) continue;
        EXPECT_EQ(rendered.at(x + 240, y + 724), "255 255 255") << "no taller";
        for (const auto& [word, box] : testing::word_boxes(pdf(), page))
            EXPECT_TRUE(box.y_max <= y || box.y_min >= y + 720 || box.x_min >= x + 480) << word << " over the picture";
    }
}

// Nothing printed covers text: a header's or footer's picture of 720 points is made smaller to the room
// it may take beside the body's text, and a table cell's picture stands in its cell, the row as tall as it
// needs, made smaller to the cell's width and to a page's room.
TEST_F(ReportContent, NoTextIsDrawnUnderAPicture) {
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\fswiss Arial;}}\\f0\\fs20 ";
    std::string body;
    for (int line = 1; line <= 70; ++line) body += "Body line " + std::to_string(line) + "\\par ";
    auto picture = [](int width, int height) { return test::picture_group("quadrants.png", "pngblip", width, height); };
    const std::string table_end = "\\cell\\row\\pard After the table\\par Next paragraph\\par ";
    struct case_ {
        const char* name;
        std::string rtf;
        double tallest;  // of the pictures drawn, in points, at least
    };
    for (const auto& [name, rtf, tallest] : {
             case_{"a header's picture of 720 points", head + "{\\header\\pard " + picture(10800, 14400) + "\\par}\\pard " + body + "}", 200},
             case_{"a footer's picture of 720 points", head + "{\\footer\\pard " + picture(10800, 14400) + "\\par}\\pard " + body + "}", 200},
             case_{"a cell's picture as wide as the text area", head + "Before the table\\par\\trowd\\cellx10800\\pard\\intbl Caption " +
                                                                   picture(10800, 3600) + " Credit" + table_end + body + "}", 170},
             case_{"a cell's picture beside a cell of text", head + "\\trowd\\cellx3000\\cellx10800\\pard\\intbl Name\\cell " +
                                                                 picture(10800, 3600) + table_end + body + "}", 110},
             case_{"a cell's picture taller than the page", head + "Before the table\\par\\trowd\\cellx10800\\pard\\intbl " +
                                                                 picture(10000, 20000) + table_end + body + "}", 700},
         }) {
        SCOPED_TRACE(name);
        test::write_file(folder_ / "cover.rtf", rtf);
        ASSERT_EQ(convert(folder_ / "cover.rtf", ""), 0) << err_;
        ASSERT_TRUE(passes_check());
        double drawn = 0;
        std::size_t word_count = 0;
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(page);
            const auto words = testing::word_boxes(pdf(), page);
            word_count += words.size();
            for (const testing::word_box& p : testing::image_boxes(pdf(), page)) {
                drawn = std::max(drawn, p.y_max - p.y_min);
                EXPECT_GE(p.y_min, 0) << "on the page";
                EXPECT_LE(p.y_max, 792);
                EXPECT_GE(p.x_min, 35.9);
                EXPECT_LE(p.x_max, 576.1) << "between the margins";
                for (const auto& [word, box] : words)
                    EXPECT_FALSE(overlap(box, p))
                        << word << " under the picture at " << p.x_min << " " << p.y_min << " " << p.x_max << " " << p.y_max;
            }
        }
        EXPECT_GE(drawn, tallest) << "the picture is drawn";
        EXPECT_GE(word_count, 60u) << "the text is there";
    }
}

// A table cell's text read from the RTF is drawn as written, however much of it looks like the cell
// markup the converter writes for its runs, in the cell's own format; a CSV report's cells keep their
// tags (its line breaks, its users' formats), their other characters drawn as written.
TEST_F(ReportContent, ACellsOwnTextIsDrawnAsTypedAndOnlyTheReportsTagsAreRead) {
    const strings typed = {"Use <b> for bold",  "line one<br>line two", "x <font size=\"30\">big</font> y",
                           "</b> stray close",  "a<b and b>c",          "5 < 6 and 7 > 3",
                           "R&D &lt;b&gt; &amp;"};
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}\\f0\\fs20 ";
    for (const std::string& text : typed) rtf += "\\trowd\\cellx8000\\pard\\intbl\\f1\\fs24\\i " + text + "\\cell\\row ";
    test::write_file(folder_ / "cells.rtf", rtf + "}");
    ASSERT_EQ(convert(folder_ / "cells.rtf", ""), 0) << err_;
    strings lines = lines_of(testing::page_text(pdf(), 1));
    std::erase_if(lines, [](const std::string& line) { return line.find_first_not_of(" \f") == std::string::npos; });
    EXPECT_EQ(lines, typed);
    for (const std::string& run : text_runs(pdf(), 1))
        EXPECT_TRUE(run.starts_with("LiberationSerif-Italic,Italic 12 0,0,0 ")) << run << ": in the cell's format";

    test::write_file(folder_ / "table.csv", "Name,Note\r\none<br/>two,<b>Bold</b> R&D &lt;b&gt;\r\n");
    fs::copy_file(test::fixture_path("report_skeleton.rtf"), folder_ / "report.rtf");
    ASSERT_EQ(convert(folder_ / "report.rtf", "*@KEY:CSV;" + (folder_ / "table.csv") + "\r\n" + report_font_records()), 0)
        << err_;
    const auto boxes = testing::word_boxes(pdf(), 1);
    EXPECT_GE(testing::box_of(boxes, "two").y_min, testing::box_of(boxes, "one").y_max - 0.01) << "two lines";
    const strings page_words = words(1);
    for (const char* word : {"Bold", "R&D", "&lt;b&gt;"})
        EXPECT_EQ(std::count(page_words.begin(), page_words.end(), word), 1) << word;
    const strings formatted = words_with_formatting(text_runs(pdf(), 1));
    EXPECT_EQ(std::count(formatted.begin(), formatted.end(), "Bold LiberationSans-Bold,Bold 10 0,0,0"), 1) << "the user's format";
    EXPECT_EQ(std::count(formatted.begin(), formatted.end(), "R&D LiberationSans 10 0,0,0"), 1);
}

// A cell of a hundred thousand "<br>" typed is that text over the pages it needs, no page without it.
TEST_F(ReportContent, ACellOfTypedLineBreakTagsIsItsTextNotPagesOfEmptyLines) {
    std::string typed;
    for (int i = 0; i < 100000; ++i) typed += "<br>";
    test::write_file(folder_ / "cell.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 "
                                           "\\trowd\\cellx9000\\pard\\intbl " + typed + "\\cell\\row\\pard After\\par}");
    ASSERT_EQ(convert(folder_ / "cell.rtf", ""), 0) << err_;
    std::string text = run_tool("pdftotext '" + pdf() + "' -").output;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), pages());
    std::istringstream each_page(text);
    for (std::string page; std::getline(each_page, page, '\f');)
        EXPECT_NE(page.find("<br>"), std::string::npos) << "a page with the cell's text";
    std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    EXPECT_EQ(text, typed + "After");
}

TEST_F(ReportContent, AHeadersLogoIsOnEveryPageAndANotesPictureFollowsTheNotesText) {
    // The logo 72 x 36 points in a header 72 points from the top, above a text area 144 points from it;
    // the photograph 96 x 72 in the note.
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\headery1440{\\header\\pard " +
                            test::picture_group("quadrants.png", "pngblip", 1440, 720) + "\\tab Chairs Ltd\\par}"
                            "\\pard\\f0\\fs20 One\\page Two\\page Three{\\chftn{\\footnote\\pard\\fs20 The note. " +
                            test::picture_group("photo.jpg", "jpegblip", 1920, 1440) + "}}\\par}";
    test::write_file(folder_ / "letter.rtf", rtf);
    ASSERT_EQ(convert(folder_ / "letter.rtf", "*@KEY:TOP_MARGIN;144\r\n"), 0) << err_;
    ASSERT_TRUE(passes_check());
    EXPECT_EQ(images(), (strings{"1 40 20", "2 40 20", "3 64 48", "3 40 20"}));
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const testing::colour_page rendered(pdf(), page);
        const auto [x, y] = find_colour(rendered, "255 0 0");
        EXPECT_NEAR(x, 36, 1);
        EXPECT_NEAR(y, 72, 1) << "the logo's top";
        EXPECT_EQ(rendered.at(x + 54, y + 27), "0 0 0") << "its black quarter";
        const auto boxes = testing::word_boxes(pdf(), page);
        ASSERT_EQ(boxes.count("Chairs"), 1u);
        EXPECT_NEAR(boxes.find("Chairs")->second.y_max, y + 36, 2) << "the header's text stands on the logo's foot";
    }
    const auto boxes = testing::word_boxes(pdf(), 3);
    ASSERT_EQ(boxes.count("note."), 1u);
    const testing::colour_page rendered(pdf(), 3);
    const auto [x, y] = find_colour(rendered, "255 255 0", 144);
    EXPECT_NEAR(x, 36, 1);
    EXPECT_GE(y, boxes.find("note.")->second.y_max) << "the photograph's yellow top, below the note's text";
    EXPECT_EQ(rendered.at(x + 10, y + 68), "0 128 0") << "and its green foot";
}

TEST_F(ReportContent, TheModelImageTakesThePlaceOfThePictureWithItsThreeDArea) {
    ASSERT_EQ(convert(test::fixture_path("model_image.rtf"), "*@KEY:SKP_IMAGE;" + test::fixture_path("quadrants.png") +
                                                                "\r\n*@KEY:U3D;" + test::fixture_path("model.u3d") + "\r\n"),
              0)
        << err_;
    ASSERT_TRUE(passes_check());
    EXPECT_EQ(images(), strings{"1 40 20"}) << "the model image only, not the picture it replaces";
    const std::string json = run_tool("qpdf --json '" + pdf() + "'").output;
    EXPECT_NE(json.find("\"/Subtype\": \"/3D\""), std::string::npos);
    // The 3-D area covers the image: the picture's 360 x 216 points, centred between the margins.
    const testing::colour_page page(pdf(), 1);
    const auto [x, y] = find_colour(page, "255 0 0");
    EXPECT_NEAR(x, 126, 1);
    EXPECT_EQ(page.at(126 + 270, y + 54), "0 192 0");
    EXPECT_EQ(page.at(126 + 270, y + 162), "0 0 0");
    EXPECT_EQ(words(1), (strings{"After", "the", "model", "image"}));
}

TEST_F(ReportContent, AnEmbeddedRtfFileIsConvertedInPlace) {
    std::string report = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20 Report text\\par "
                         "ZLN_rtf_file:" + test::fixture_path("embedded.rtf") + "\\par After the embedded file\\par}";
    test::write_file(folder_ / "report.rtf", report);
    ASSERT_EQ(convert(folder_ / "report.rtf", ""), 0) << err_;
    ASSERT_TRUE(passes_check());
    EXPECT_EQ(images(), strings{"1 40 20"});
    const strings w = words(1);
    const std::string text = std::accumulate(w.begin(), w.end(), std::string(), [](std::string a, const std::string& b) {
        return a + b + " ";
    });
    EXPECT_EQ(text, "Report text Embedded text in bold and blue. Embedded end After the embedded file ");
}

TEST_F(ReportContent, AWordTableIsDrawnRowByRowBetweenItsParagraphs) {
    ASSERT_EQ(convert(test::fixture_path("word_table.rtf"), ""), 0) << err_;
    const auto boxes = testing::word_boxes(pdf(), 1);
    auto at = [&](const std::string& word) {
        const auto it = boxes.find(word);
        EXPECT_NE(it, boxes.end()) << word;
        return it == boxes.end() ? testing::word_box{} : it->second;
    };
    // Cells side by side from their right edges (2892, 5892 and 8892 twips, the row 108 twips left
    // of the margin), each row below the one before, the table between the paragraphs around it.
    EXPECT_NEAR(at("Qty").x_min - at("Name").x_min, 150, 1);
    EXPECT_NEAR(at("Cost").x_min - at("Qty").x_min, 150, 1);
    EXPECT_EQ(at("Name").y_min, at("Cost").y_min);
    EXPECT_EQ(at("Chair").y_min, at("10.00").y_min);
    EXPECT_GT(at("Name").y_min, at("Before").y_min);
    EXPECT_GT(at("Chair").y_min, at("Name").y_min);
    EXPECT_GT(at("After").y_min, at("Chair").y_min);
    EXPECT_GT(at("paragraph").y_min, at("After").y_min);
}

}  // namespace
}  // namespace quillpress
