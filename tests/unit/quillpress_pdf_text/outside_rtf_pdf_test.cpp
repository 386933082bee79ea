// RTF files as other programs write them, converted by the program and read back with the standard PDF
// tools: their words on the pages in order, their layout looked at as rendered pages, their fonts, and
// the input the converter refuses or reads only in part.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "pdf_tools.h"
#include "png_reference.h"
#include "quillpress_test_support.h"
#include "timing.h"

namespace quillpress {
namespace {

namespace fs = std::filesystem;
using strings = std::vector<std::string>;
using testing::run_tool;


class OutsideRtfPdf : public ::testing::Test {
protected:
    // Converts the RTF file with the program; answers the exit status, standard error goes to err_.
    int convert(const std::string& rtf) {
        test::write_file(folder_ / "args.txt", "*@KEY:RTF;" + rtf + "\r\n*@KEY:PDF;" + pdf() + "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
        return testing::run_converter(folder_ / "args.txt", folder_ / "err.txt", err_);
    }
    std::string pdf() const { return folder_ / "report.pdf"; }
    // Every word of the document, page after page, line after line as the page shows them.
    strings words() const {
        strings out;
        std::istringstream text(run_tool("pdftotext -layout '" + pdf() + "' -").output);
        for (std::string w; text >> w;) out.push_back(w);
        return out;
    }
    // The first page rendered at 50 pixels to the inch, compared with its reviewed picture.
    ::testing::AssertionResult looks_like(const std::string& reference) const {
        const std::string png = folder_ / "page";
        run_tool("pdftoppm -r 50 -png -singlefile -f 1 -l 1 '" + pdf() + "' '" + png + "'");
        HBITMAP page = zln::gfx::load_png_bitmap(png + ".png");
        if (!page) return ::testing::AssertionFailure() << "no rendered page";
        auto result = zln::test::matches_reference(page, "tests/unit/quillpress/references/" + reference);
        ::DeleteObject(page);
        return result;
    }

    test::temp_folder folder_;
    std::string err_;
};

// True when every word of expected stands in found, in the same order.
bool in_order(const strings& expected, const strings& found, std::string& missing) {
    std::size_t at = 0;
    for (const std::string& w : expected) {
        while (at < found.size() && found[at] != w) ++at;
        if (at == found.size()) {
            missing = w;
            return false;
        }
        ++at;
    }
    return true;
}

TEST_F(OutsideRtfPdf, EachFixtureShowsItsTextAndNothingElse) {
    struct case_ {
        const char* fixture;
        strings words;
    };
    for (const auto& [fixture, expected] : std::vector<case_>{
             {"no_size.rtf", {"Text", "with", "no", "size", "given.", "Large", "text", "after", "plain."}},
             {"bold_group.rtf", {"bold", "plain"}},
             {"table_3x3.rtf", {"Before", "the", "table", "Part", "Count", "Note", "Door", "2", "first", "line", "second",
                                "line", "Window", "14", "glass", "After", "the", "table"}},
             {"destinations.rtf", {"Start", "of", "text.", "Shape", "fallback", "Before", "link", "text", "after.",
                                   "Object", "result", "End", "of", "text."}},
             {"font_table.rtf", {"Sans", "face", "Serif", "face", "Mono", "face"}},
             {"tabs_dashes.rtf", {"Part", "Count", "Note", "Door", "2", "hinged\u2014left", "Window", "14",
                                  "1990\u20132020", "\u201Cdouble\u201D", "\u2018single\u2019", "\u2022", "dot"}},
             {"picture_pixels.rtf", {"Before", "the", "picture", "After", "the", "picture"}},
         }) {
        SCOPED_TRACE(fixture);
        ASSERT_EQ(convert(test::outside_fixture(fixture)), 0) << err_;
        EXPECT_EQ(err_, "");
        EXPECT_EQ(words(), expected);
    }
}

TEST_F(OutsideRtfPdf, TablesRunsAndTabsAreLaidOutAsWritten) {
    for (const auto& [fixture, reference] : std::vector<std::pair<std::string, std::string>>{
             {"table_3x3.rtf", "outside_table.png"},
             {"bold_word.rtf", "outside_bold_word.png"},
             {"tabs_dashes.rtf", "outside_tabs.png"},
         }) {
        SCOPED_TRACE(fixture);
        ASSERT_EQ(convert(test::outside_fixture(fixture)), 0) << err_;
        EXPECT_TRUE(looks_like(reference));
    }
}

TEST_F(OutsideRtfPdf, NoWordIsLostOrGluedToItsNeighbour) {
    struct case_ {
        const char* fixture;
        strings words;
    };
    for (const auto& [fixture, expected] : std::vector<case_>{
             // Nested tables inside a cell, a row defined only after its cells.
             {"nested_table_form.rtf",
              {"Анкета", "участника", "Фамилия", "Имя", "Отчество", "Дата", "Подпись", "Адрес", "Город", "Улица",
               "Конец", "формы"}},
             // Blanks of their own between runs, and two cells of a row.
             {"glued_words.rtf", {"Two", "words", "bold", "bold", "side", "by", "side,", "then", "on", "off", "and",
                                  "italic", "words.", "date", "comment", "End", "of", "the", "words."}},
             // The first page's own header and no footer, as the title page asks; the running forms on
             // the second page, its number in the footer.
             {"headers_footers.rtf", {"First", "page", "heading", "Body", "text", "of", "the", "first", "page.",
                                      "Running", "heading", "Body", "text", "of", "the", "second", "page.", "Page", "2",
                                      "of", "the", "report"}},
         }) {
        SCOPED_TRACE(fixture);
        ASSERT_EQ(convert(test::outside_fixture(fixture)), 0) << err_;
        EXPECT_EQ(err_, "");
        EXPECT_EQ(words(), expected);
    }
}

TEST_F(OutsideRtfPdf, AMacJapaneseDocumentReadsAsTheSameTextInUtf8) {
    ASSERT_EQ(convert(test::outside_fixture("mac_japanese.rtf")), 0) << err_;
    strings lines;
    for (const auto& line : testing::lines_of(testing::page_text(pdf(), 1)))
        if (!line.empty() && line != "\f") lines.push_back(line);
    EXPECT_EQ(lines, testing::lines_of(test::read_file(test::outside_fixture("mac_japanese.txt"))));
}

TEST_F(OutsideRtfPdf, AnEmbeddedFileWithoutAFontWordIsDrawn) {
    test::write_file(folder_ / "main.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\f0\\fs24 Before\\par "
                                           "ZLN_rtf_file:" + test::outside_fixture("embedded_no_font.rtf") + "\\par After\\par}");
    ASSERT_EQ(convert(folder_ / "main.rtf"), 0) << err_;
    EXPECT_EQ(words(), (strings{"Before", "Words", "of", "the", "embedded", "file,", "written", "before", "any", "font",
                                "word.", "After"}));
}

TEST_F(OutsideRtfPdf, ACellTallerThanAPageGoesOnOverThePages) {
    // One outer cell holding a nested table of 90 rows, as forms are built.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs24 Form\\par"
                      "\\trowd\\trgaph108\\cellx9000\n";
    strings expected{"Form"};
    for (int i = 1; i <= 90; ++i) {
        const std::string n = std::to_string(i);
        rtf += "\\pard\\intbl\\itap2\\fs20 Field" + n + "\\nestcell Value" + n + "\\nestcell{\\*\\nesttableprops\\trowd"
               "\\cellx3000\\cellx6000\\nestrow}{\\nonesttables\\par}\n";
        expected.insert(expected.end(), {"Field" + n, "Value" + n});
    }
    rtf += "\\pard\\intbl\\itap1\\cell\\trowd\\trgaph108\\cellx9000\\row\\pard After\\par}";
    expected.push_back("After");
    test::write_file(folder_ / "form.rtf", rtf);
    ASSERT_EQ(convert(folder_ / "form.rtf"), 0) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_EQ(words(), expected);
    EXPECT_EQ(testing::pdf_info(pdf())["Pages"], "2");
}

TEST_F(OutsideRtfPdf, APageWordStartsANewPage) {
    ASSERT_EQ(convert(test::outside_fixture("page_break.rtf")), 0) << err_;
    EXPECT_EQ(testing::pdf_info(pdf())["Pages"], "2");
    EXPECT_EQ(testing::page_text(pdf(), 2).substr(0, 11), "Second page");
}

TEST_F(OutsideRtfPdf, APictureSizedOnlyInPixelsIsDrawnAtItsScale) {
    ASSERT_EQ(convert(test::outside_fixture("picture_pixels.rtf")), 0) << err_;
    // 4 by 3 pixels at 96 to the inch, five times: 15 by 11.25 points, so 19.2 pixels to the inch.
    strings images;
    for (const auto& line : testing::lines_of(run_tool("pdfimages -list '" + pdf() + "'").output)) {
        std::istringstream fields(line);
        strings f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.size() > 13 && f[2] == "image") images.push_back(f[3] + " " + f[4] + " " + f[12] + " " + f[13]);
    }
    EXPECT_EQ(images, strings{"4 3 19 19"});
}

TEST_F(OutsideRtfPdf, FacesThatAreNotInstalledKeepTheirKindAndStyle) {
    ASSERT_EQ(convert(test::outside_fixture("faces.rtf")), 0) << err_;
    const std::string fonts = run_tool("pdffonts '" + pdf() + "'").output;
    for (const char* font : {"Carlito-Bold", "Caladea-Italic", "LiberationSans-Bold", "LiberationSerif-Italic",
                             "LiberationMono"}) {
        EXPECT_NE(fonts.find(font), std::string::npos) << font << " in\n" << fonts;
    }
}

TEST_F(OutsideRtfPdf, DocumentsOfAnotherWriterKeepEveryWordInOrder) {
    ASSERT_EQ(convert(test::outside_fixture("pandoc_shed.rtf")), 0) << err_;
    strings expected;
    std::istringstream text(test::read_file(test::outside_fixture("pandoc_shed.txt")));
    for (std::string w; text >> w;)
        if (w.find_first_not_of("-") != std::string::npos) expected.push_back(w);  // list marks and rules
    std::string missing;
    EXPECT_TRUE(in_order(expected, words(), missing)) << "missing or out of order: " << missing;
}

TEST_F(OutsideRtfPdf, BadInputIsRefusedOrReadAsFarAsItGoes) {
    EXPECT_EQ(convert(test::outside_fixture("not_rtf.txt")), 1);
    EXPECT_EQ(err_, "ZLN QUILLPRESS Error: Error opening RTF file - " + test::outside_fixture("not_rtf.txt") +
                        "\nThe file is no RTF document: it does not begin with {\\rtf\n");
    EXPECT_FALSE(fs::exists(pdf()));

    ASSERT_EQ(convert(test::outside_fixture("cut_off.rtf")), 0) << err_;
    EXPECT_EQ(err_, "The RTF input ended inside 4 open groups\n");
    EXPECT_EQ(words(), (strings{"Text", "before", "the", "cut", "bold", "text"})) << "no picture data as text";

    test::write_file(folder_ / "accents.rtf", "{\\rtf1 caf\xE9 na\xEFve \xFC\\par}");
    ASSERT_EQ(convert(folder_ / "accents.rtf"), 0) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_EQ(words(), (strings{"caf\xC3\xA9", "na\xC3\xAFve", "\xC3\xBC"}));
}

TEST_F(OutsideRtfPdf, AnOutputThatCannotBeWrittenSaysWhy) {
    test::write_file(folder_ / "file", "");
    struct case_ {
        std::string pdf;
        std::string cause;
    };
    for (const auto& [output, cause] : std::vector<case_>{
             {folder_ / "missing/report.pdf", "The folder does not exist."},
             {folder_ / "file/report.pdf", "A part of the path is not a folder."},
         }) {
        SCOPED_TRACE(output);
        test::write_file(folder_ / "args.txt", "*@KEY:RTF;" + test::outside_fixture("bold_group.rtf") + "\r\n*@KEY:PDF;" + output +
                                                   "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
        test::write_file(folder_ / "answers.txt", "cancel\n");
        const std::string command = "env QUILLPRESS_OPENER= QUILLPRESS_ANSWERS='" + (folder_ / "answers.txt") + "' " +
                                    std::string(ZLN_BINARY_DIR) + "/bin/quillpress '" + (folder_ / "args.txt") +
                                    "' 2>'" + (folder_ / "err.txt") + "'";
        EXPECT_NE(std::system(command.c_str()), 0);
        EXPECT_EQ(test::read_file(folder_ / "err.txt"),
                  "QUILLPRESS Error: Cannot write to file: " + output + "\n\n" + cause + "\n");
    }
}

// True when the process holds a file of the folder that has no name there: a PDF reserved unnamed.
bool holds_unnamed_file_in(pid_t process, const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (target.rfind((folder / "#").string(), 0) == 0) return true;
    }
    return false;
}

TEST_F(OutsideRtfPdf, AKilledRunLeavesNoFileInTheOutputFolder) {
    // A report long enough that the run is at work for a while after it reserved its output.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
    for (int n = 0; n < 100000; ++n) rtf += "Line " + std::to_string(n) + " of a report still at work when it is killed\\par\n";
    test::write_file(folder_ / "report.rtf", rtf + "}");
    test::write_file(folder_ / "args.txt", "*@KEY:RTF;" + (folder_ / "report.rtf") + "\r\n*@KEY:PDF;" + pdf() +
                                               "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
    const auto listing = [this] {
        strings names;
        for (const auto& e : fs::directory_iterator(folder_.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string program = std::string(ZLN_BINARY_DIR) + "/bin/quillpress";
        const std::string args = folder_ / "args.txt";
        ::execl(program.c_str(), program.c_str(), args.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The run is stopped now and then and looked at while it stands still; once its output is reserved
    // (unnamed, or named beside the PDF) it is killed where it stands, however busy the machine.
    bool reserved = false, ended = false;
    zln_test::wait_until([&] {
        ::kill(child, SIGSTOP);
        int status = 0;
        ended = ::waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status);
        reserved = !ended && (holds_unnamed_file_in(child, folder_.path()) || listing().size() > 2);
        if (!ended && !reserved) ::kill(child, SIGCONT);
        return ended || reserved;
    });
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    EXPECT_TRUE(reserved) << "killed before it reserved its output, or it ended first";
    EXPECT_EQ(listing(), (strings{"args.txt", "report.rtf"}));
}

}  // namespace
}  // namespace quillpress
