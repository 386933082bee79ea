// Words of a user's RTF that sit outside the body's paragraphs (field results, notes, list numbers, a
// nested row's properties), converted by the program and read back with pdftotext: every word of each
// fixture's visible text, in reading order.
#include <gtest/gtest.h>

#include <sstream>

#include "pdf_tools.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

using strings = std::vector<std::string>;
using testing::run_tool;

std::string outside(const std::string& name) { return test::fixture_path("outside/" + name); }

strings split_words(const std::string& text) {
    strings out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

class OutsideRtfWords : public ::testing::Test {
protected:
    // Converts the RTF file with the program; answers the exit status.
    int convert(const std::string& rtf) {
        const std::string args = "*@KEY:RTF;" + rtf + "\r\n*@KEY:PDF;" + pdf() + "\r\n*@KEY:LAUNCH_PDF;0\r\n";
        test::write_file(folder_ / "args.txt", args + "\r\n");
        return testing::run_converter(folder_ / "args.txt", folder_ / "err.txt", err_);
    }
    std::string pdf() const { return folder_ / "report.pdf"; }
    strings words() const { return split_words(run_tool("pdftotext -layout '" + pdf() + "' -").output); }

    test::temp_folder folder_;
    std::string err_;
};

TEST_F(OutsideRtfWords, EveryWordOfEachKindIsShownInReadingOrder) {
    struct case_ {
        const char* fixture;
        std::string text;
    };
    for (const auto& [fixture, text] : std::vector<case_>{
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
        ASSERT_EQ(convert(outside(fixture)), 0) << err_;
        EXPECT_EQ(err_, "");
        EXPECT_EQ(words(), split_words(text));
    }
}

}  // namespace
}  // namespace quillpress
