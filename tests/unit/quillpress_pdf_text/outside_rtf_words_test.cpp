// Words of a user's RTF that sit outside the body's paragraphs (headers and footers, field results,
// notes, list numbers, a nested row's properties), converted by the program and read back with
// pdftotext: every word of each fixture's visible text, in reading order; and where the headers and
// footers stand beside the report's own footer.
#include <gtest/gtest.h>

#include <sstream>

#include "pdf_tools.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

using strings = std::vector<std::string>;
using testing::run_tool;

strings split_words(const std::string& text) {
    strings out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

class OutsideRtfWords : public ::testing::Test {
protected:
    // Converts the RTF file with the program, with the report's footer when one is given; answers the
    // exit status.
    int convert(const std::string& rtf, const std::string& footer = "") {
        std::string args = "*@KEY:RTF;" + rtf + "\r\n*@KEY:PDF;" + pdf() + "\r\n*@KEY:LAUNCH_PDF;0\r\n";
        if (!footer.empty()) args += "*@KEY:FOOTER;" + footer + "\r\n*@KEY:FOOTER_HEIGHT;18\r\n";
        test::write_file(folder_ / "args.txt", args + "\r\n");
        return testing::run_converter(folder_ / "args.txt", folder_ / "err.txt", err_);
    }
    std::string pdf() const { return folder_ / "report.pdf"; }
    strings words() const { return split_words(run_tool("pdftotext -layout '" + pdf() + "' -").output); }
    // The top and bottom of the word's first box on the page.
    std::pair<double, double> rows_of(int page, const std::string& word) const {
        const auto boxes = testing::word_boxes(pdf(), page);
        const auto it = boxes.find(word);
        if (it == boxes.end()) return {-1, -1};
        return {it->second.y_min, it->second.y_max};
    }

    test::temp_folder folder_;
    std::string err_;
};

TEST_F(OutsideRtfWords, EveryWordOfEachKindIsShownInReadingOrder) {
    struct case_ {
        const char* fixture;
        std::string text;
    };
    for (const auto& [fixture, text] : std::vector<case_>{
             // On every page its own header and footer, the first page's own, numbers counted.
             {"headers_every_page.rtf",
              "Northwind Letterhead Harbour Road 12 First page body. Registered in Springfield "
              "Northwind Statement Page 2 Second page body. Sheet 2 of 3 "
              "Northwind Statement Page 3 Third page body. Sheet 3 of 3"},
             // Right and left pages: a header that is a table of a date and a link, footers of fields.
             {"header_table_fields.rtf",
              "Issued 04.03.2021 www.example.com Body of page one. Seite 1 von 3 "
              "Even page heading Body of page two. Page 2 of 3 "
              "Issued 04.03.2021 www.example.com Body of page three. Seite 3 von 3"},
             // Results as written, the chosen entry of a list, a text field's default; no instruction.
             {"field_results.rtf",
              "See Error! Reference source not found. above. Fruit Pear chosen. Size Large by default. "
              "Name Jane Doe signed. Ordered 4 March 2021 here. Visit example site today."},
             // Marks where the notes stand, the notes after the text: footnotes, then endnotes.
             {"notes.rtf",
              "Body with a note1 and more words. An endnote followsi now. Another writer2 wrote this. Own mark* done. "
              "1 First footnote text. 2 Ignorable footnote text. * Starred note. i Endnote text here."},
             // Numbers made from the list table where no list text is written; a list's own dot kept.
             {"list_numbers.rtf",
              "Shopping: 1. Apples a) Green (i) Sour b) Red 2. Pears \u2022 Bulleted 5. Fifth \u00B7 Dotted Done."},
             {"nested_row_text.rtf", "Contact form Person Surname Miller Phone 555 0199 End of form."},
         }) {
        SCOPED_TRACE(fixture);
        ASSERT_EQ(convert(test::outside_fixture(fixture)), 0) << err_;
        EXPECT_EQ(err_, "");
        EXPECT_EQ(words(), split_words(text));
    }
}

TEST_F(OutsideRtfWords, AnEmbeddedDocumentsHeadersAndFootersLeaveTheReportsFooterInItsPlace) {
    test::write_file(folder_ / "main.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\f0\\fs24 "
                                           "Report title\\par ZLN_rtf_file:" + test::outside_fixture("headers_every_page.rtf") +
                                           "\\par Report end\\par\\pard\\qc %FOOTER\\par}");
    ASSERT_EQ(convert(folder_ / "main.rtf", "Quantities %PAGE%"), 0) << err_;
    EXPECT_EQ(err_, "");
    // The letter's first header reaches below the report's top margin, above which the report's title
    // stands: the letter starts on a page of its own.
    EXPECT_EQ(testing::pdf_info(pdf())["Pages"], "4");
    EXPECT_EQ(split_words(testing::page_text(pdf(), 1)).front(), "Report");
    // Letter pages, 36-point margins: the report's footer fills the 18 points above the bottom margin.
    for (const auto& [page, header, body, footer] : std::vector<std::tuple<int, std::string, std::string, std::string>>{
             {2, "Letterhead", "First", "Registered"},
             {3, "Statement", "Second", "Sheet"},
             {4, "Statement", "Third", "Sheet"},
         }) {
        SCOPED_TRACE(page);
        const auto [header_top, header_bottom] = rows_of(page, header);
        const auto [body_top, body_bottom] = rows_of(page, body);
        const auto [report_top, report_bottom] = rows_of(page, "Quantities");
        const auto [footer_top, footer_bottom] = rows_of(page, footer);
        EXPECT_GE(header_top, 0);
        EXPECT_LT(header_bottom, body_top);
        EXPECT_GE(report_top, 792 - 54);
        EXPECT_LE(report_bottom, 792 - 36);
        EXPECT_GT(footer_top, report_bottom) << "the document's footer below the report's";
        EXPECT_LE(footer_bottom, 792);
    }
    EXPECT_EQ(split_words(testing::page_text(pdf(), 2)).front(), "Northwind");
}

}  // namespace
}  // namespace quillpress
