// Reports of several sections, and headers and footers of very different heights, converted by the
// program and read back with the standard PDF tools: every page shows whole the header and footer its
// text was laid out beside, and nothing of them stands over the body's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pdf_tools.h"
#include "quillpress_test_support.h"
#include "report_content.h"

namespace quillpress {
namespace {

using strings = std::vector<std::string>;
using page_words = std::multimap<std::string, testing::word_box>;

constexpr double page_width = 612, page_height = 792;
constexpr int body_lines = 60;  // of each section: about a page

const std::string document_start = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";

// Words that each stand for one line: "H2L3" is the third line of the second section's header.
std::string line_word(char kind, std::size_t section, int line) {
    return kind + std::to_string(section) + "L" + std::to_string(line);
}

std::string paragraphs(char kind, std::size_t section, int lines) {
    std::string text;
    for (int line = 1; line <= lines; ++line) text += line_word(kind, section, line) + "\\par ";
    return text;
}

strings sorted(strings words) {
    std::sort(words.begin(), words.end());
    return words;
}

// The extent of a set of boxes, top-left origin.
struct extent {
    double top = page_height, foot = 0;
    void take(const testing::word_box& b) {
        top = std::min(top, b.y_min);
        foot = std::max(foot, b.y_max);
    }
};

// What every page must show: the words of the header and footer given, each word on the page, nothing
// of the header or footer over the body's text, the body starting within the gap given below the header
// and ending above the footer (filling the page down to it where it must). A word's kind ('H' header,
// 'F' footer, else body) comes from what it is, not from the texts expected, so that a header that is
// not the one expected is still seen over the text. Answers the body's words, in the order of their tops.
strings check_page(const page_words& words, const std::function<char(const std::string&)>& kind_of,
                   const strings& header, const strings& footer, double gap_above, bool fills_down) {
    strings header_seen, footer_seen, body;
    std::vector<testing::word_box> furniture, body_boxes;
    std::multimap<double, std::string> body_by_top;
    extent head, foot, text;
    for (const auto& [word, box] : words) {
        EXPECT_TRUE(box.x_min >= 0 && box.y_min >= 0 && box.x_max <= page_width && box.y_max <= page_height)
            << word << " off the page";
        const char kind = kind_of(word);
        const bool is_header = kind == 'H', is_footer = kind == 'F';
        (is_header ? header_seen : is_footer ? footer_seen : body).push_back(word);
        (is_header ? head : is_footer ? foot : text).take(box);
        (is_header || is_footer ? furniture : body_boxes).push_back(box);
        if (!is_header && !is_footer) body_by_top.emplace(box.y_min, word);
    }
    EXPECT_EQ(sorted(header_seen), sorted(header)) << "the header whole";
    EXPECT_EQ(sorted(footer_seen), sorted(footer)) << "the footer whole";
    for (const testing::word_box& f : furniture)
        for (const testing::word_box& b : body_boxes)
            EXPECT_FALSE(overlap(f, b)) << "over the body's text at " << b.x_min << " " << b.y_min;
    EXPECT_FALSE(body.empty());
    EXPECT_LT(head.foot, text.top) << "the header above the body";
    EXPECT_LT(text.foot, foot.top) << "the footer below it";
    EXPECT_LT(text.top - std::max(head.foot, 36.0), gap_above) << "the body starts just below the header";
    if (fills_down) {
        EXPECT_LT(std::min(foot.top, page_height - 36) - text.foot, 22) << "and fills the page down to the footer";
    }
    strings in_order;
    for (const auto& [top, word] : body_by_top) in_order.push_back(word);
    return in_order;
}

// Sections joined one after another: a page shows the header and footer of the section in force at its
// top, the one its text was laid out beside, whole; a section that begins part way down a page brings its
// header, its footer and their distances from the next page on. The break words that ask for a page do
// not make one: the sections flow on as they come.
TEST_F(ReportContent, EveryPageOfASectionedReportShowsTheHeaderAndFooterItsTextWasLaidOutBeside) {
    struct section {
        int header_lines, footer_lines;
        std::string words;  // the section's own distances
    };
    struct case_ {
        const char* name;
        std::vector<section> sections;
        std::string said;  // on the error stream
    };
    auto moved = [](const char* what, const char* edge, const char* distance) {
        return std::string("The ") + what + "'s distance from the " + edge + " edge of the page (" + distance +
               " points) would put it over the body's text: it stands 36 points from that edge instead\n";
    };
    std::vector<case_> cases;
    for (const char* break_word : {"", "\\sbknone", "\\sbkpage"}) {
        for (case_ c : {
                 case_{"one-line texts, then a two-line header", {{1, 1, ""}, {2, 1, ""}}, ""},
                 case_{"a five-line header between one-line ones", {{1, 1, ""}, {5, 1, ""}, {1, 1, ""}}, ""},
                 case_{"a one-line header between five-line ones", {{5, 1, ""}, {1, 1, ""}, {5, 1, ""}}, ""},
                 case_{"a five-line header and a six-line footer after one-line ones", {{1, 1, ""}, {5, 6, ""}}, ""},
             }) {
            for (std::size_t n = 1; n < c.sections.size(); ++n) c.sections[n].words = break_word;
            cases.push_back(c);
        }
    }
    cases.push_back({"each section's own distances",
                     {{1, 1, "\\headery720\\footery720"},
                      {5, 1, "\\headery0\\footery-5"},
                      {1, 1, "\\headery14000\\footery15000"}},
                     moved("header", "top", "700") + moved("footer", "bottom", "750")});
    cases.push_back({"distances brought back, then the default ones",
                     {{5, 6, "\\headery14000\\footery15000"}, {1, 1, ""}, {5, 1, "\\headery1440\\footery1440"}},
                     moved("header", "top", "700") + moved("footer", "bottom", "750")});
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name + (c.sections.back().words.empty() ? "" : " " + c.sections.back().words));
        std::string rtf = document_start;
        strings body_expected;
        for (std::size_t n = 1; n <= c.sections.size(); ++n) {
            const section& s = c.sections[n - 1];
            rtf += std::string(n > 1 ? "\\sect" : "") + "\\sectd" + s.words + " {\\header\\pard " +
                   paragraphs('H', n, s.header_lines) + "}{\\footer\\pard " + paragraphs('F', n, s.footer_lines) +
                   "}\\pard " + paragraphs('S', n, body_lines);
            for (int line = 1; line <= body_lines; ++line) body_expected.push_back(line_word('S', n, line));
        }
        test::write_file(folder_ / "sections.rtf", rtf + "}");
        ASSERT_EQ(convert(folder_ / "sections.rtf", ""), 0) << err_;
        EXPECT_EQ(err_, c.said) << "each distance brought back named once, nothing cut";
        const auto pages = testing::word_boxes_of_pages(pdf());
        ASSERT_EQ(static_cast<int>(pages.size()), this->pages());
        strings body_seen;
        for (std::size_t page = 1; page <= pages.size(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            // The section in force at the page's top: that of its first line of text.
            const auto first = std::min_element(pages[page - 1].begin(), pages[page - 1].end(), [](const auto& a, const auto& b) {
                return (a.first[0] == 'S' ? a.second.y_min : page_height) < (b.first[0] == 'S' ? b.second.y_min : page_height);
            });
            ASSERT_TRUE(first != pages[page - 1].end() && first->first[0] == 'S');
            const std::size_t n = std::stoul(first->first.substr(1));
            ASSERT_TRUE(n >= 1 && n <= c.sections.size());
            strings header, footer;
            for (int line = 1; line <= c.sections[n - 1].header_lines; ++line) header.push_back(line_word('H', n, line));
            for (int line = 1; line <= c.sections[n - 1].footer_lines; ++line) footer.push_back(line_word('F', n, line));
            const auto kind_of = [](const std::string& word) { return word[0]; };
            const strings body = check_page(pages[page - 1], kind_of, header, footer, 10, page < pages.size());
            body_seen.insert(body_seen.end(), body.begin(), body.end());
        }
        EXPECT_EQ(body_seen, body_expected) << "every line of the body, in order";
    }
}

// A header or footer taller than the room half the text area leaves beside a short one is cut and named;
// the short one stays whole on every page, whichever of the two is tall, in paragraphs or in a table.
TEST_F(ReportContent, AShortHeaderOrFooterStaysWholeBesideATallOneThatIsCut) {
    const std::string page_field = "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
    const std::string count_field = "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}";
    const std::string quote = "\\pard Quote Q-7, Page " + page_field + " of " + count_field + "\\par ";
    const std::string quote_row = "\\trowd\\cellx4500\\cellx9000\\pard\\intbl Quote Q-7,\\cell Page " + page_field +
                                  " of " + count_field + "\\cell\\row\\pard ";
    auto tall = [](int lines) {
        std::string text = "\\pard ";
        for (int line = 1; line <= lines; ++line) text += "Tall" + std::to_string(line) + "\\par ";
        return text;
    };
    auto letterhead = [](int lines) {
        std::string text = "\\trowd\\cellx2000\\cellx9000\\pard\\intbl LOGO\\cell ";
        for (int line = 1; line <= lines; ++line) text += (line > 1 ? "\\par " : "") + ("Tall" + std::to_string(line));
        return text + "\\cell\\row\\pard ";
    };
    struct case_ {
        const char* name;
        std::string header, footer;
        bool is_header_tall;
        int tall_lines;
        strings tall_also;  // words of the tall one that are not its lines
    };
    std::string body = "\\pard ";
    for (int line = 1; line <= 80; ++line) body += "Body" + std::to_string(line) + "\\par ";
    for (const case_& c : {
             case_{"a 31-line header beside a one-line footer", tall(31), quote, true, 31, {}},
             case_{"a 40-line header beside a one-line footer", tall(40), quote, true, 40, {}},
             case_{"a 31-line footer beside a one-line header", quote, tall(31), false, 31, {}},
             case_{"a 40-line footer beside a one-line header", quote, tall(40), false, 40, {}},
             case_{"a letterhead table beside a footer row of two cells", letterhead(40), quote_row, true, 40, {"LOGO"}},
         }) {
        SCOPED_TRACE(c.name);
        test::write_file(folder_ / "tall.rtf",
                         document_start + "{\\header" + c.header + "}{\\footer" + c.footer + "}" + body + "}");
        ASSERT_EQ(convert(folder_ / "tall.rtf", ""), 0) << err_;
        EXPECT_EQ(err_, std::string("The ") + (c.is_header_tall ? "header" : "footer") +
                            " is cut: its text is taller than the room the page leaves it beside the body's text\n")
            << "the tall one named, once";
        const auto pages = testing::word_boxes_of_pages(pdf());
        ASSERT_GE(pages.size(), 2u);
        int body_seen = 0;
        std::optional<int> tall_kept;
        for (std::size_t page = 1; page <= pages.size(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            const strings short_words{"Quote", "Q-7,", "Page", std::to_string(page), "of", std::to_string(pages.size())};
            strings tall_words = c.tall_also;
            int kept = 0;
            for (const auto& [word, box] : pages[page - 1]) {
                if (word.starts_with("Tall")) {
                    tall_words.push_back(word);
                    ++kept;
                }
                body_seen += word.starts_with("Body");
            }
            EXPECT_GT(kept, 0);
            EXPECT_LT(kept, c.tall_lines) << "the tall one cut";
            if (!tall_kept) tall_kept = kept;
            EXPECT_EQ(kept, *tall_kept) << "to the same room on every page";
            for (int line = 1; line <= kept; ++line)
                EXPECT_EQ(pages[page - 1].count("Tall" + std::to_string(line)), 1u) << "its first lines kept";
            const strings& header = c.is_header_tall ? tall_words : short_words;
            const strings& footer = c.is_header_tall ? short_words : tall_words;
            // A header cut at its room leaves less than a line of it and the gap to the body.
            const auto kind_of = [&](const std::string& word) {
                return word.starts_with("Body") ? 'B' : std::find(header.begin(), header.end(), word) != header.end() ? 'H' : 'F';
            };
            check_page(pages[page - 1], kind_of, header, footer, 24, false);
            // The body keeps half the text area of 792 - 2 * 36 points.
            extent head, foot;
            for (const auto& [word, box] : pages[page - 1]) {
                if (std::find(header.begin(), header.end(), word) != header.end()) head.take(box);
                if (std::find(footer.begin(), footer.end(), word) != footer.end()) foot.take(box);
            }
            EXPECT_GE(foot.top - head.foot, 360) << "the body keeps half the text area";
        }
        EXPECT_EQ(body_seen, 80) << "the body whole";
    }
}

// A header or footer that many sections give alike, cut or brought back on their pages, is named once
// in the conversion, with the sections it concerns, whatever the number of pages it was cut on.
TEST_F(ReportContent, WhatManySectionsHeadersMeetIsNamedOnceWithTheSections) {
    const std::string cut = "The header is cut: its text is taller than the room the page leaves it beside the body's text";
    const std::string moved = "The header's distance from the top edge of the page (700 points) would put it over the "
                              "body's text: it stands 36 points from that edge instead";
    auto letterhead = [](int lines) {
        std::string text = "{\\header\\pard ";
        for (int line = 1; line <= lines; ++line) text += "Letterhead line " + std::to_string(line) + "\\par ";
        return text + "}";
    };
    struct case_ {
        const char* name;
        std::vector<int> header_lines;  // of each section
        std::string distances;          // each section's own
        int lines;                      // of each section's body
        std::string said;               // the whole error stream; a line's start where it ends in "..."
    };
    for (const case_& c : {
             case_{"seventeen sections, each with the same 40-line letterhead", std::vector<int>(17, 40), "", body_lines,
                   cut + " (sections 1 to 17)\n"},
             case_{"a tall letterhead in some sections only", {40, 1, 40, 1, 40, 40, 40}, "", body_lines,
                   cut + " (sections 1, 3 and 5 to 7)\n"},
             case_{"twenty sections whose header stands 700 points down", std::vector<int>(20, 1), "\\headery14000",
                   body_lines, moved + " (sections 1 to 20)\n"},
             case_{"sixty sections whose header stands 700 points down, three a page", std::vector<int>(60, 1),
                   "\\headery14000", body_lines / 3, moved + " (sections 1, ..."},
         }) {
        SCOPED_TRACE(c.name);
        std::string rtf = document_start;
        for (std::size_t n = 1; n <= c.header_lines.size(); ++n)
            rtf += std::string(n > 1 ? "\\sect" : "") + "\\sectd" + c.distances + " " +
                   letterhead(c.header_lines[n - 1]) + "\\pard " + paragraphs('S', n, c.lines);
        test::write_file(folder_ / "letterheads.rtf", rtf + "}");
        ASSERT_EQ(convert(folder_ / "letterheads.rtf", ""), 0) << err_;
        if (c.said.ends_with("...")) {
            EXPECT_EQ(err_.rfind(c.said.substr(0, c.said.size() - 3), 0), 0u) << err_;
            EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << "once: " << err_;
        } else {
            EXPECT_EQ(err_, c.said);
        }
        // Each section is in force at the top of a page of its own, so each has its header drawn there.
        if (c.lines == body_lines) {
            std::set<std::size_t> at_tops;
            for (const page_words& words : testing::word_boxes_of_pages(pdf())) {
                const auto first = std::min_element(words.begin(), words.end(), [](const auto& a, const auto& b) {
                    return (a.first[0] == 'S' ? a.second.y_min : page_height) < (b.first[0] == 'S' ? b.second.y_min : page_height);
                });
                ASSERT_TRUE(first != words.end() && first->first[0] == 'S');
                at_tops.insert(std::stoul(first->first.substr(1)));
            }
            EXPECT_EQ(at_tops.size(), c.header_lines.size());
        }
    }
}

}  // namespace
}  // namespace quillpress
