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

namespace quillpress {
namespace {

namespace fs = std::filesystem;
using strings = std::vector<std::string>;
using testing::lines_of;
using testing::run_tool;

class ReportContent : public ::testing::Test {
protected:
    // Converts the report with the program; the records come after the RTF and PDF paths. Answers the
    // exit status; standard error goes to err_.
    int convert(const std::string& rtf, const std::string& records) {
        test::write_file(folder_ / "args.txt", "*@KEY:RTF;" + rtf + "\r\n*@KEY:PDF;" + pdf() +
                                                   "\r\n*@KEY:LAUNCH_PDF;0\r\n" + records + "\r\n");
        return testing::run_converter(folder_ / "args.txt", folder_ / "err.txt", err_);
    }
    std::string pdf() const { return folder_ / "report.pdf"; }
    int pages() const { return std::stoi(testing::pdf_info(pdf())["Pages"]); }
    // Every word of the page's text, in reading order.
    strings words(int page) const {
        strings out;
        std::istringstream text(testing::page_text(pdf(), page));
        for (std::string w; text >> w;) out.push_back(w);
        return out;
    }
    bool passes_check() const { return run_tool("qpdf --check '" + pdf() + "' >/dev/null; echo $?").output == "0\n"; }
    // The images of the document as "page width height", from pdfimages.
    strings images() const {
        strings out;
        for (const auto& line : lines_of(run_tool("pdfimages -list '" + pdf() + "'").output)) {
            std::istringstream fields(line);
            std::string page, num, type, width, height;
            if (fields >> page >> num >> type >> width >> height && type == "image")
                out.push_back(page + " " + width + " " + height);
        }
        return out;
    }
    // Web links of each page, by page number.
    std::map<int, std::set<std::string>> links() const {
        const std::string py =
            "import json,sys\n"
            "d=json.load(sys.stdin); o=d['qpdf'][1]\n"
            "for p in d['pages']:\n"
            "  v=o['obj:'+p['object']]['value']; a=v.get('/Annots',[])\n"
            "  a=o['obj:'+a]['value'] if isinstance(a,str) else a\n"
            "  for r in a:\n"
            "    act=o['obj:'+r]['value'].get('/A')\n"
            "    act=o['obj:'+act]['value'] if isinstance(act,str) else act\n"
            "    if act and '/URI' in act: print(p['pageposfrom1'], act['/URI'][2:])\n";
        test::write_file(folder_ / "links.py", py);
        std::map<int, std::set<std::string>> out;
        for (const auto& line : lines_of(run_tool("qpdf --json '" + pdf() + "' | python3 '" + (folder_ / "links.py") + "'").output)) {
            const auto blank = line.find(' ');
            out[std::stoi(line.substr(0, blank))].insert(line.substr(blank + 1));
        }
        return out;
    }

    test::temp_folder folder_;
    std::string err_;
};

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

// Margins that leave a page no room for text: the paragraphs are drawn a line at the top of each page,
// and so are the rows of a table, CSV or RTF, every word of them printed and nothing named as left out.
TEST_F(ReportContent, TableRowsOnPagesWithNoRoomForTextArePrintedAsParagraphsAre) {
    const std::string margins = "*@KEY:TOP_MARGIN;400\r\n*@KEY:BOTTOM_MARGIN;400\r\n";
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

// Whether two boxes share more than an edge.
bool overlap(const testing::word_box& a, const testing::word_box& b) {
    constexpr double edge = 0.01;
    return !(a.y_max <= b.y_min + edge || a.y_min >= b.y_max - edge || a.x_max <= b.x_min + edge || a.x_min >= b.x_max - edge);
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

// However much a header or footer holds, it never covers the body's text and stays on the page: half the
// text area stays for the body, a picture its text leaves no room is left out and named, and its text
// beyond its room is cut there and said so.
TEST_F(ReportContent, AHeaderOrFooterNeverCoversTheBodysText) {
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    std::string body = "\\pard ";
    for (int line = 1; line <= 70; ++line) body += "Body line " + std::to_string(line) + "\\par ";
    auto lines = [](const char* word, int count) {
        std::string text;
        for (int line = 1; line <= count; ++line) text += word + std::to_string(line) + "\\par ";
        return text;
    };
    const std::string tall = test::picture_group("quadrants.png", "pngblip", 10800, 14400);  // 540 x 720 points
    struct case_ {
        const char* name;
        std::string furniture;
        std::string said;  // on the error stream
    };
    for (const auto& [name, furniture, said] : {
             case_{"30 header lines and a tall picture", "{\\header\\pard " + lines("Head", 30) + tall + "\\par}", ""},
             case_{"40 header lines and a tall picture", "{\\header\\pard " + tall + "\\par " + lines("Head", 40) + "}",
                   "Picture 1 is left out: the header leaves it no room beside the body's text\n"
                   "The header is cut: its text is taller than the room the page leaves it beside the body's text\n"},
             // The text leaves the picture about 3.5 points of the header's room.
             case_{"a picture with less room than it can be made out in",
                   "{\\header\\pard\\fs400 Head\\par\\fs228 Head\\par" + tall + "\\par}",
                   "Picture 1 is left out: the header leaves it no room beside the body's text\n"},
             case_{"a header of text alone taller than half the text area", "{\\header\\pard " + lines("Head", 45) + "}",
                   "The header is cut: its text is taller than the room the page leaves it beside the body's text\n"},
             case_{"40 footer lines and a tall picture", "{\\footer\\pard " + lines("Foot", 40) + tall + "\\par}",
                   "Picture 1 is left out: the footer leaves it no room beside the body's text\n"
                   "The footer is cut: its text is taller than the room the page leaves it beside the body's text\n"},
         }) {
        SCOPED_TRACE(name);
        test::write_file(folder_ / "furniture.rtf", head + furniture + body + "}");
        ASSERT_EQ(convert(folder_ / "furniture.rtf", ""), 0) << err_;
        ASSERT_TRUE(passes_check());
        EXPECT_EQ(err_, said);
        for (const testing::word_box& p : testing::image_boxes(pdf(), 1))
            EXPECT_GE(p.y_max - p.y_min, 6) << "a picture too small to make out is left out";
        int body_lines = 0;
        for (int page = 1; page <= pages(); ++page) {
            SCOPED_TRACE(page);
            std::vector<testing::word_box> body_words, furniture_boxes = testing::image_boxes(pdf(), page);
            for (const auto& [word, box] : testing::word_boxes(pdf(), page)) {
                const bool is_furniture = word.starts_with("Head") || word.starts_with("Foot");
                (is_furniture ? furniture_boxes : body_words).push_back(box);
                body_lines += word == "Body";
            }
            for (const testing::word_box& f : furniture_boxes) {
                EXPECT_TRUE(f.x_min >= 0 && f.y_min >= 0 && f.x_max <= 612 && f.y_max <= 792)
                    << "off the page: " << f.x_min << " " << f.y_min << " " << f.x_max << " " << f.y_max;
                for (const testing::word_box& b : body_words)
                    EXPECT_FALSE(overlap(f, b)) << "over the body's text at " << b.x_min << " " << b.y_min;
            }
        }
        EXPECT_EQ(body_lines, 70) << "the body whole";
    }
}

// The runs of the text drawn on a page, in the order drawn, as "font size colour text": from the page's
// font resources and the text operators of its content.
strings text_runs(const std::string& pdf, int page) {
    std::istringstream rows(testing::on_qpdf_json(
        pdf, "=2 --json-stream-data=inline",
        "import json,sys,base64,re\n"
        "d=json.load(sys.stdin); o=d['qpdf'][1]; p=d['pages'][int(sys.argv[1])-1]\n"
        "def v(x): return o['obj:'+x]['value'] if isinstance(x,str) and x.endswith(' R') else x\n"
        "fonts=v(v(v(o['obj:'+p['object']]['value'])['/Resources'])['/Font'])\n"
        "base={k[1:]:v(f)['/BaseFont'][1:].split('+')[-1] for k,f in fonts.items()}\n"
        "tok=re.compile(r'\\((?:\\\\.|[^\\\\)])*\\)|/[^\\s/\\[\\]()<>]+|\\[|\\]|[^\\s/\\[\\]()<>]+')\n"
        "def text(t): return re.sub(r'\\\\(.)',r'\\1',t[1:-1])\n"
        "font=size=''; colour='0 0 0'; stack=[]\n"
        "for c in p['contents']:\n"
        "  s=base64.b64decode(o['obj:'+c]['stream']['data']).decode('latin-1')\n"
        "  for t in tok.findall(s):\n"
        "    if t=='Tf': font,size=base.get(stack[-2][1:],stack[-2]),stack[-1]; stack=[]\n"
        "    elif t=='rg': colour=' '.join(stack[-3:]); stack=[]\n"
        "    elif t in ('Tj','TJ',\"'\"):\n"
        "      print(font,size,colour.replace(' ',','),''.join(text(x) for x in stack if x.startswith('('))); stack=[]\n"
        "    elif re.fullmatch(r'[A-Za-z*\"]+',t) and t not in ('true','false'): stack=[]\n"
        "    else: stack.append(t)\n",
        std::to_string(page)));
    strings runs;
    for (std::string line; std::getline(rows, line);) runs.push_back(line);
    return runs;
}

// Each word of the runs with its run's font, size and colour, as "word font size colour".
strings words_with_formatting(const strings& runs) {
    strings out;
    for (const std::string& run : runs) {
        std::istringstream fields(run);
        std::string font, size, colour;
        fields >> font >> size >> colour;
        for (std::string word; fields >> word;) out.push_back(word + " " + font + " " + size + " " + colour);
    }
    return out;
}

// A header's, footer's or note's runs keep their own face, size, weight, slant and colour, a run that
// differs from the one before in one of them alone among them, and a group's formatting ends with the
// group: the same RTF is drawn in a header and in a footer, in a paragraph and in a table cell (its
// paragraphs the cell's lines), in a table cell of the body and in a note as in the body. A page
// number's field is drawn in the formatting in force where it stands, or where its result's text starts.
TEST_F(ReportContent, HeaderAndFooterRunsAreFormattedAsTheBodysAre) {
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                             "{\\colortbl;\\red192\\green0\\blue0;}";
    const std::string start = "\\pard\\plain\\f0\\fs20 ";
    struct case_ {
        const char* name;
        std::string rtf;
        strings words;  // each with its font, size and colour, as the body draws them
        const char* next_line = nullptr;  // a word that stands below the first word
        bool in_note = false;  // drawn in a note as well
    };
    // The text's second line below its first.
    const auto check_lines = [&](const case_& c) {
        if (!c.next_line) return;
        const auto boxes = testing::word_boxes(pdf(), 1);
        const std::string first = c.words.front().substr(0, c.words.front().find(' '));
        EXPECT_GE(testing::box_of(boxes, c.next_line).y_min, testing::box_of(boxes, first).y_max - 0.01);
    };
    const std::string plain = "LiberationSans 10 0,0,0", bold = "LiberationSans-Bold,Bold 10 0,0,0";
    auto field = [](const char* instruction, const char* result) {
        return std::string("{\\field{\\*\\fldinst ") + instruction + "}{\\fldrslt " + result + "}}";
    };
    const std::string page = field("PAGE", "1"), count = field("NUMPAGES", "1");
    for (const case_& c : {
             case_{"a closed bold group, then a plain paragraph", "{\\b Oak and Ash}\\par 12 Mill Lane\\par",
                   {"Oak " + bold, "and " + bold, "Ash " + bold, "12 " + plain, "Mill " + plain, "Lane " + plain},
                   "Mill"},
             case_{"a bold name, a line break and a smaller plain address",
                   "{\\b\\fs28 Oak & Ash}\\line{\\fs18 12 Mill Lane}\\par",
                   {"Oak LiberationSans-Bold,Bold 14 0,0,0", "& LiberationSans-Bold,Bold 14 0,0,0",
                    "Ash LiberationSans-Bold,Bold 14 0,0,0", "12 LiberationSans 9 0,0,0", "Mill LiberationSans 9 0,0,0",
                    "Lane LiberationSans 9 0,0,0"},
                   "Mill"},
             case_{"a bold word inside plain text", "Plain {\\b Bold} after\\par Second para\\par",
                   {"Plain " + plain, "Bold " + bold, "after " + plain, "Second " + plain, "para " + plain},
                   "Second"},
             case_{"an italic group in another face and colour", "Upright {\\i\\f1\\cf1 slanted red} upright\\par",
                   {"Upright " + plain, "slanted LiberationSerif-Italic,Italic 10 0.7529,0,0",
                    "red LiberationSerif-Italic,Italic 10 0.7529,0,0", "upright " + plain},
                   nullptr, true},
             case_{"a run in another colour alone", "Black {\\cf1 red} black\\par",
                   {"Black " + plain, "red LiberationSans 10 0.7529,0,0", "black " + plain}, nullptr, true},
             case_{"a run in another face alone", "Sans {\\f1 serif} sans\\par",
                   {"Sans " + plain, "serif LiberationSerif 10 0,0,0", "sans " + plain}, nullptr, true},
             case_{"a page number in a bold group, the count plain", "Page {\\b " + page + "} of " + count + "\\par",
                   {"Page " + plain, "1 " + bold, "of " + plain, "1 " + plain}},
             case_{"a page number and the count in bold groups",
                   "Page {\\b " + page + "} of {\\b " + count + "}\\par",
                   {"Page " + plain, "1 " + bold, "of " + plain, "1 " + bold}},
             case_{"a page number whose result is bold", "Page " + field("{\\b PAGE}", "{\\b 1}") + " of " + count + "\\par",
                   {"Page " + plain, "1 " + bold, "of " + plain, "1 " + plain}},
         }) {
        SCOPED_TRACE(c.name);
        const std::string& rtf = c.rtf;
        test::write_file(folder_ / "body.rtf", head + start + rtf + "}");
        ASSERT_EQ(convert(folder_ / "body.rtf", ""), 0) << err_;
        const strings in_body = words_with_formatting(text_runs(pdf(), 1));
        EXPECT_EQ(in_body, c.words) << "the body";
        check_lines(c);
        const std::string in_cell = "\\trowd\\cellx6000\\pard\\intbl\\plain\\f0\\fs20 " + rtf + "\\cell\\row\\pard ";
        test::write_file(folder_ / "cell.rtf", head + in_cell + start + "Text\\par}");
        ASSERT_EQ(convert(folder_ / "cell.rtf", ""), 0) << err_;
        strings drawn = words_with_formatting(text_runs(pdf(), 1));
        std::erase(drawn, "Text " + plain);
        EXPECT_EQ(drawn, in_body) << "a table cell of the body";
        check_lines(c);
        for (const char* form : {"header", "footer"}) {
            for (const std::string& text : {start + rtf, in_cell}) {
                SCOPED_TRACE(std::string(form) + (text == in_cell ? " table cell" : ""));
                test::write_file(folder_ / "furniture.rtf", head + "{\\" + form + text + "}" + start + "Text\\par}");
                ASSERT_EQ(convert(folder_ / "furniture.rtf", ""), 0) << err_;
                drawn = words_with_formatting(text_runs(pdf(), 1));
                std::erase(drawn, "Text " + plain);
                EXPECT_EQ(drawn, in_body);
                check_lines(c);
            }
        }
        if (!c.in_note) continue;
        SCOPED_TRACE("note");
        test::write_file(folder_ / "note.rtf", head + start + "Text{\\chftn}{\\footnote" + start + rtf + "}\\par}");
        ASSERT_EQ(convert(folder_ / "note.rtf", ""), 0) << err_;
        drawn = words_with_formatting(text_runs(pdf(), 1));
        const strings marks{"Text1 " + plain, "1 " + plain};  // in the text and before the note
        ASSERT_GE(drawn.size(), 2u);
        EXPECT_EQ(strings(drawn.begin(), drawn.begin() + 2), marks);
        EXPECT_EQ(strings(drawn.begin() + 2, drawn.end()), in_body);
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

// The header's and footer's distances are judged as a pair: where together they would leave the body
// less than half the text area, or one would stand off the page, the one that gains the body the most
// room is brought back to where the default distance puts it, the other too only where that is not
// enough, and each brought back is named once. Every page shows the header and footer whole, the body
// fills the room between them and has at least half the text area, and no word stands over another.
// The margins and texts above and below differ, so that the header's rule does not pass for the footer's.
TEST_F(ReportContent, AHeaderOrFooterDistancePastItsRoomBringsItBackAboveTheBodysText) {
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    const double page_height = 792;
    std::string body = "\\pard ";
    for (int line = 1; line <= 80; ++line) body += "Body line " + std::to_string(line) + "\\par ";
    // The first line of each header and the last of each footer are the same, to measure where they stand.
    auto furniture = [](int header_lines, int footer_lines) {
        std::string text = "{\\header\\pard Head of the page\\par ";
        for (int line = 2; line <= header_lines; ++line) text += "Head line " + std::to_string(line) + "\\par ";
        text += "}{\\footer\\pard ";
        for (int line = 2; line <= footer_lines; ++line) text += "Foot line " + std::to_string(line) + "\\par ";
        return text + "Foot of the page\\par}";
    };
    auto moved = [](const char* what, const char* edge, const char* distance) {
        return std::string("The ") + what + "'s distance from the " + edge + " edge of the page (" + distance +
               " points) would put it over the body's text: it stands 36 points from that edge instead\n";
    };
    struct case_ {
        const char* name;
        std::string distances;
        int header_lines, footer_lines;
        double header_at, footer_at;  // points from the top and bottom edge
        std::string said;
        double top_margin = 36, bottom_margin = 30;  // the report's
    };
    std::optional<double> head_offset, foot_offset;  // from where the default distances put them
    std::map<std::string, int> default_pages;  // by the texts and margins, at the default distances
    for (const auto& [name, distances, header_lines, footer_lines, header_at, footer_at, said, top_margin,
                      bottom_margin] : {
             case_{"the default distances", "", 1, 1, 36, 36, ""},
             case_{"a letterhead at the default distances", "", 5, 1, 36, 36, ""},
             case_{"a six-line footer at the default distances", "", 1, 6, 36, 36, ""},
             case_{"a header 35.5 points down", "\\headery710", 1, 1, 35.5, 36, ""},
             case_{"a header 700 points down", "\\headery14000", 1, 1, 36, 36, moved("header", "top", "700")},
             case_{"a header below the page", "\\headery20000", 1, 1, 36, 36, moved("header", "top", "1000")},
             case_{"the largest distance", "\\headery2147483647", 1, 1, 36, 36, moved("header", "top", "107374182")},
             case_{"a footer 1000 points up", "\\footery20000", 1, 1, 36, 36, moved("footer", "bottom", "1000")},
             case_{"a footer above the header", "\\headery720\\footery15000", 1, 1, 36, 36,
                   moved("footer", "bottom", "750")},
             case_{"a footer 1000 points up below a deep top margin", "\\footery20000", 1, 1, 36, 36,
                   moved("footer", "bottom", "1000"), 100},
             // Each of these fits beside the other at the default distance, the two together not.
             case_{"both 200 points in", "\\headery4000\\footery4000", 1, 1, 36, 200, moved("header", "top", "200")},
             case_{"250 and 150 points in", "\\headery5000\\footery3000", 1, 1, 36, 150, moved("header", "top", "250")},
             case_{"300 and 100 points in", "\\headery6000\\footery2000", 1, 1, 36, 100, moved("header", "top", "300")},
             case_{"375 and 72 points in", "\\headery7500\\footery1440", 1, 1, 36, 72, moved("header", "top", "375")},
             case_{"a letterhead and a footer 320 points up", "\\footery6400", 5, 1, 36, 36,
                   moved("footer", "bottom", "320")},
             case_{"a letterhead and a footer 360 points up", "\\footery7200", 5, 1, 36, 36,
                   moved("footer", "bottom", "360")},
             case_{"a letterhead and a footer 380 points up", "\\footery7600", 5, 1, 36, 36,
                   moved("footer", "bottom", "380")},
             case_{"a header 320 points down and a six-line footer", "\\headery6400", 1, 6, 36, 36,
                   moved("header", "top", "320")},
             case_{"a header 370 points down and a six-line footer", "\\headery7400", 1, 6, 36, 36,
                   moved("header", "top", "370")},
         }) {
        SCOPED_TRACE(name);
        test::write_file(folder_ / "distance.rtf", head + distances + furniture(header_lines, footer_lines) + body + "}");
        ASSERT_EQ(convert(folder_ / "distance.rtf", "*@KEY:TOP_MARGIN;" + std::to_string(top_margin) +
                                                        "\r\n*@KEY:BOTTOM_MARGIN;" + std::to_string(bottom_margin)),
                  0)
            << err_;
        const double half_area = (page_height - top_margin - bottom_margin) / 2;
        if (header_at == 36 && footer_at == 36) {
            const std::string kind = std::to_string(header_lines) + " " + std::to_string(footer_lines) + " " +
                                     std::to_string(top_margin);
            default_pages.try_emplace(kind, pages());
            EXPECT_EQ(pages(), default_pages[kind]) << "the pages of the default distances";
        }
        EXPECT_EQ(err_, said) << "the distance brought back named once, and nothing cut";
        int body_lines = 0;
        for (int page = 1; page <= pages(); ++page) {
            SCOPED_TRACE(page);
            const auto boxes = testing::word_boxes(pdf(), page);
            EXPECT_EQ(boxes.count("Head"), static_cast<std::size_t>(header_lines)) << "the header whole";
            EXPECT_EQ(boxes.count("Foot"), static_cast<std::size_t>(footer_lines)) << "the footer whole";
            double head_top = page_height, head_foot = 0, foot_top = page_height, foot_foot = 0;
            double body_top = page_height, body_foot = 0;
            for (auto a = boxes.begin(); a != boxes.end(); ++a) {
                const testing::word_box& box = a->second;
                EXPECT_TRUE(box.y_min >= 0 && box.y_max <= page_height) << a->first << " off the page";
                for (auto b = std::next(a); b != boxes.end(); ++b)
                    EXPECT_FALSE(overlap(box, b->second)) << a->first << " over " << b->first;
                double& top = a->first == "Head" ? head_top : a->first == "Foot" ? foot_top : body_top;
                double& foot = a->first == "Head" ? head_foot : a->first == "Foot" ? foot_foot : body_foot;
                if (a->first == "Head" || a->first == "Foot" || a->first == "Body") {
                    top = std::min(top, box.y_min);
                    foot = std::max(foot, box.y_max);
                }
                body_lines += a->first == "Body";
            }
            if (!head_offset) head_offset = head_top - header_at, foot_offset = page_height - foot_foot - footer_at;
            EXPECT_NEAR(head_top - header_at, *head_offset, 0.01) << "the header " << header_at << " points down";
            EXPECT_NEAR(page_height - foot_foot - footer_at, *foot_offset, 0.01)
                << "the footer " << footer_at << " points up";
            EXPECT_GE(foot_top - head_foot, half_area) << "the body keeps half the text area";
            EXPECT_LT(head_foot, body_top) << "the header above the body";
            EXPECT_LT(body_foot, foot_top) << "the footer below it";
            EXPECT_LT(body_top - std::max(head_foot, top_margin), 10) << "the body starts just below the header";
            if (page < pages()) {
                EXPECT_LT(foot_top - body_foot, 22) << "and fills the page down to the footer";
            }
        }
        EXPECT_EQ(body_lines, 80) << "the body whole";
    }
}

// Text after a header's picture as wide as the text area goes on the next line at the full width, as it
// does in the body, never into the margin beside the picture.
TEST_F(ReportContent, TextWithNoRoomBesideAHeadersPictureGoesOnBelowIt) {
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\header\\pard " +
                            test::picture_group("quadrants.png", "pngblip", 14400, 1440) +
                            "\\tab Oak & Ash Garden Buildings\\par}\\pard\\f0\\fs20 Body text\\par}";
    test::write_file(folder_ / "logo.rtf", rtf);
    ASSERT_EQ(convert(folder_ / "logo.rtf", ""), 0) << err_;
    const std::vector<testing::word_box> pictures = testing::image_boxes(pdf(), 1);
    ASSERT_EQ(pictures.size(), 1u);
    const testing::word_box logo = pictures[0];
    EXPECT_NEAR(logo.x_max - logo.x_min, 540, 0.5) << "drawn at the text area's width";
    const auto boxes = testing::word_boxes(pdf(), 1);
    strings header;  // in the order of the map: by word
    for (const auto& [word, box] : boxes) {
        if (word == "Body" || word == "text") {
            EXPECT_GE(box.y_min, logo.y_max) << word << " below the header";
            continue;
        }
        header.push_back(word);
        EXPECT_GE(box.x_min, 36) << word << " within the margins";
        EXPECT_LE(box.x_max, 576) << word;
        EXPECT_GE(box.y_min, logo.y_max - 0.01) << word << " on a line below the picture";
        EXPECT_LE(box.y_max, logo.y_max + 20) << word << " on one line";
    }
    EXPECT_EQ(header, (strings{"&amp;", "Ash", "Buildings", "Garden", "Oak"})) << "the header's text whole";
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
