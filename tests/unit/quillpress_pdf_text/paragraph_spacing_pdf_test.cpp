// How far below a paragraph the next line stands, read from the word boxes of the PDF the program
// writes: as far as below the same paragraph ending in plain text, however its text ends (a closed bold
// group, bold switched off, a colour or size change at its end), in the report's own paragraphs and in
// an embedded document's; and the room an empty paragraph takes, as tall as its own font.
#include <gtest/gtest.h>

#include <map>

#include "pdf_tools.h"
#include "quillpress/text_edit.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

using testing::box_of;
using testing::word_box;

class ParagraphSpacingPdf : public ::testing::Test {
protected:
    // Converts the document's body with the program, the body straight in the report or, embedded, in a
    // file of its own between two paragraphs of the report; answers the word boxes of page 1.
    std::multimap<std::string, word_box> convert(const std::string& body, bool embedded) {
        const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                                 "{\\colortbl;\\red200\\green0\\blue0;}\\pard\\f0\\fs22 ";
        std::string report = head + body + "}";
        if (embedded) {
            test::write_file(folder_ / "body.rtf", report);
            report = head + "Before\\par ZLN_rtf_file:" + (folder_ / "body.rtf") + "\\par\\fs22 After\\par}";
        }
        test::write_file(folder_ / "report.rtf", report);
        test::write_file(folder_ / "args.txt", "*@KEY:RTF;" + (folder_ / "report.rtf") + "\r\n*@KEY:PDF;" +
                                                   (folder_ / "report.pdf") + "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
        std::string err;
        EXPECT_EQ(testing::run_converter(folder_ / "args.txt", folder_ / "err.txt", err), 0) << err;
        return testing::word_boxes(folder_ / "report.pdf", 1);
    }

    test::temp_folder folder_;
};

TEST_F(ParagraphSpacingPdf, TheNextLineStandsAsFarBelowAParagraphWhateverFormattingEndsIt) {
    // A paragraph of the heading's size (S, in half points) ending as the row has it, then "Next" at
    // 11 points. The row's empty paragraph in between, of that size in points, adds 1.15 times it.
    struct ending {
        const char* name;
        const char* rtf;  // S stands for the heading's size, O for another one
        int empty_paragraph;
    };
    const ending endings[] = {
        {"plain", "\\fsS Head\\par\\fs22 ", 0},
        {"closed bold group", "\\fsS{\\b Head}\\par\\fs22 ", 0},
        {"bold switched off", "\\fsS\\b Head\\b0\\par\\fs22 ", 0},
        {"colour change", "\\fsS Head\\cf1\\par\\cf0\\fs22 ", 0},
        {"size change", "\\fsS Head\\fsO\\par\\fs22 ", 0},
        {"bold word amid the text", "\\fsS Head {\\b bold} end\\par\\fs22 ", 0},
        {"formatting change starting the next paragraph", "\\fsS Head\\par\\fs22\\b\\cf1 ", 0},
        {"bold in an empty paragraph", "\\fsS Head\\par\\fs22\\b\\par\\b0 ", 11},
        {"size in an empty paragraph", "\\fsS Head\\par\\fs48\\par\\fs22 ", 24},
    };
    for (const bool embedded : {false, true}) {
        for (const int size : {11, 16}) {
            SCOPED_TRACE((embedded ? "embedded, " : "report, ") + std::to_string(size) + " pt");
            std::string body;
            for (std::size_t i = 0; i < std::size(endings); ++i) {
                std::string rtf = endings[i].rtf;
                replace_every(rtf, "Head", "Head" + std::to_string(i));
                replace_every(rtf, "\\fsS", "\\fs" + std::to_string(2 * size));
                replace_every(rtf, "\\fsO", size == 11 ? "\\fs40" : "\\fs22");
                body += "\\pard\\b0\\cf0 " + rtf + "Next" + std::to_string(i) + "\\par\n";
            }
            const auto boxes = convert(body, embedded);
            auto distance = [&](std::size_t i) {  // from the heading's line to the next line
                return box_of(boxes, "Next" + std::to_string(i)).y_max - box_of(boxes, "Head" + std::to_string(i)).y_max;
            };
            const double plain = distance(0);
            for (std::size_t i = 0; i < std::size(endings); ++i) {
                SCOPED_TRACE(endings[i].name);
                EXPECT_NEAR(distance(i), plain + 1.15 * endings[i].empty_paragraph, 0.02);
                EXPECT_GE(box_of(boxes, "Next" + std::to_string(i)).y_min, box_of(boxes, "Head" + std::to_string(i)).y_max - 0.01)
                    << "the next line clear of the heading's descenders";
            }
        }
    }
}

TEST_F(ParagraphSpacingPdf, TheRoomBelowAnEmbeddedTextIsThatOfItsLastLine) {
    // The report's paragraph after the embedded text stands where it would after plain text, also when
    // a larger size is set after the embedded text's last words.
    const double plain = box_of(convert("Last\\par", true), "After").y_max;
    EXPECT_NEAR(box_of(convert("Last\\fs48\\par", true), "After").y_max, plain, 0.02);
}

}  // namespace
}  // namespace quillpress
