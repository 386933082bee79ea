// Reports' headers and footers converted by the program and read back with the standard PDF tools: where
// they stand, what they leave the body, and each run and field in its own formatting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pdf_tools.h"
#include "quillpress_test_support.h"
#include "report_content.h"

namespace quillpress {
namespace {

using strings = std::vector<std::string>;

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
             case_{"both 700 points in", "\\headery14000\\footery14000", 1, 1, 36, 36,
                   moved("header", "top", "700") + moved("footer", "bottom", "700")},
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

}  // namespace
}  // namespace quillpress
