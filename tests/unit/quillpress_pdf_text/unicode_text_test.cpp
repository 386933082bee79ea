// Text in every language: the reader decodes "u" words, escaped and raw bytes in the code page of the
// document or of the font, the argument file and the character lists are read by their mark, and the
// kit draws UTF-8 with fallback faces so that the PDF's text reads back unchanged.
#include <gtest/gtest.h>

#include <cstdlib>

#include "pdf_tools.h"
#include "quillpress/argument_file.h"
#include "quillpress/pdf_kit/hpdf_kit.h"
#include "quillpress/reader/rtf_destinations.h"
#include "quillpress_test_support.h"
#include "writer_test_support.h"

namespace quillpress {
namespace {

using strings = std::vector<std::string>;
using test::writer_run;
using testing::lines_of;
using testing::page_text;
using testing::run_tool;

// Converts the RTF through a fresh writer and returns what was drawn as UTF-8 strings in drawing
// order. A change of font begins a new string, which is why the cases with several fonts expect a
// list: three runs in \f0, \f1, \f0 give three entries.
strings drawn_texts_of(const std::string& rtf) {
    writer_run r;
    r.convert(rtf);
    return test::texts_of(r.drawn());
}

// The header is joined straight onto \ansi, so it must be empty or begin with a backslash:
// "\\ansicpg1251" gives \rtf1\ansi\ansicpg1251, while a bare word would run into \ansi and make
// another control word. The fonts are whole groups with their own braces, and the body brings its
// own \par.
std::string document(const std::string& header, const std::string& fonts, const std::string& body) {
    return "{\\rtf1\\ansi" + header + "{\\fonttbl" + fonts + "}\n" + body + "}";
}

TEST(UnicodeReading, EveryWayRtfCarriesACharacterGivesThatCharacter) {
    const std::string arial = "{\\f0\\fswiss Arial;}";
    struct case_ {
        const char* name;
        std::string rtf;
        strings texts;
    };
    for (const auto& [name, rtf, texts] : std::vector<case_>{
             {"u with one fallback", document("", arial, "\\f0\\fs20 \\u321?\\u-4?d\\par"), {"\xC5\x81\xEF\xBF\xBC" "d"}},
             {"uc0 has no fallback", document("", arial, "\\f0\\fs20\\uc0\\u1050\\u1080 x\\par"), {"\xD0\x9A\xD0\xB8x"}},
             {"uc2 skips an escaped byte and a control word", document("", arial, "\\f0\\fs20\\uc2\\u21512\\'3f\\emdash z\\par"),
              {"\xE5\x90\x88z"}},
             {"fallback ends at a group brace", document("", arial, "\\f0\\fs20{\\uc3\\u26495?}y\\par"), {"\xE6\x9D\xBFy"}},
             {"uc holds in its group only", document("", arial, "\\f0\\fs20{\\uc0\\u945}\\u946?\\par"), {"\xCE\xB1\xCE\xB2"}},
             {"surrogate pair", document("", arial, "\\f0\\fs20\\u-10179?\\u-8704?!\\par"), {"\xF0\x9F\x98\x80!"}},
             {"lone high half", document("", arial, "\\f0\\fs20\\u-10179?x\\par"), {"\xEF\xBF\xBDx"}},
             {"escaped byte in Windows-1252", document("", arial, "\\f0\\fs20 caf\\'e9 \\'80\\par"), {"caf\xC3\xA9 \xE2\x82\xAC"}},
             {"raw bytes in the document's code page", document("\\ansicpg1251", arial, "\\f0\\fs20 \xCA\xE8\\'f0\\par"),
              {"\xD0\x9A\xD0\xB8\xD1\x80"}},
             {"pc is code page 437", document("", arial, "\\pc\\f0\\fs20 \\'82\\par"), {"\xC3\xA9"}},
             {"mac is Mac Roman", document("", arial, "\\mac\\f0\\fs20 \\'8e\\par"), {"\xC3\xA9"}},
             {"double-byte pairs escaped and raw", document("\\ansicpg932", arial, "\\f0\\fs20 \\'8d\\'87\x94\xC2\\'82\\'d0\\par"),
              {"\xE5\x90\x88\xE6\x9D\xBF\xE3\x81\xB2"}},
             {"Mac character sets of the font table",
              document("\\mac", "{\\f0\\fnil\\fcharset78 Osaka;}{\\f1\\fnil\\fcharset89 Geneva CY;}"
                                "{\\f2\\fnil\\fcharset86 Geneva;}{\\f3\\fnil\\fcharset88 Geneva CE;}{\\f4\\fnil\\fcharset85 Geneva;}"
                                "{\\f5\\fnil\\fcharset81 Apple LiGothic;}",
                       "\\f0\\fs20 \\'8d\\'87\x94\xC2 \\f1\\'8a\\'e8 \\f2\\'dd\\'8e \\f3\\'88 \\f4\\'e1 \\f5\\'a4\\'40\\par"),
              {"\xE5\x90\x88\xE6\x9D\xBF ", "\xD0\x9A\xD0\xB8 ", "\xC4\xB1\xC3\xA9 ", "\xC4\x85 ", "\xCE\xB1 ",
               "\xE4\xB8\x80"}},
             {"font character set wins over the document's",
              document("\\ansicpg1252", "{\\f0\\fswiss\\fcharset238 Arial;}{\\f1\\fswiss\\fcharset204 Arial;}",
                       "\\f0\\fs20 \\'b3\\f1\\'e8\\f0\\'b3\\par"),
              {"\xC5\x82", "\xD0\xB8", "\xC5\x82"}},
         }) {
        SCOPED_TRACE(name);
        // The whole list is compared, so a wrongly split or merged run fails as well as a wrong
        // character.
        EXPECT_EQ(drawn_texts_of(rtf), texts);
    }
}

// The header names no code page, so the result can come only from \fcharset128, which stands for
// code page 932: bytes 82 6C and 82 72 are the full-width letters U+FF2D and U+FF33.
TEST(UnicodeReading, AFontNameIsDecodedInItsCharacterSet) {
    writer_run r;
    r.convert(document("", "{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 Font;}", "\\f0\\fs20 x\\par"));
    // The lookup takes no writer, so it reads the font table that the conversion left behind and
    // must come after convert. It is an ASSERT because the next two lines dereference the result.
    ASSERT_NE(find_rtf_font(0), nullptr);
    EXPECT_EQ(find_rtf_font(0)->name, "\xEF\xBC\xAD\xEF\xBC\xB3 Font");
    EXPECT_EQ(find_rtf_font(0)->code_page, 932);
}

// Each case spells the same title in different bytes and must end as the same UTF-8. The record
// counts wherever it stands and in either letter case, so a title read before it is still taken as
// UTF-8. Without a mark, bytes E9, 96 and 80 are the Windows-1252 é, en dash and euro sign.
TEST(UnicodeArguments, TheEncodingRecordSaysUtf8AndAFileWithoutItIsWindows1252) {
    struct case_ {
        const char* name;
        std::string file;
    };
    for (const auto& [name, file] : std::vector<case_>{
             {"record", "*@KEY:ENCODING;UTF-8\r\n*@KEY:TITLE;Caf\xC3\xA9 Plan \xE2\x80\x93 5 \xE2\x82\xAC\r\n"},
             {"record after the text", "*@KEY:TITLE;Caf\xC3\xA9 Plan \xE2\x80\x93 5 \xE2\x82\xAC\r\n*@KEY:encoding;utf-8\r\n"},
             {"byte-order mark", "\xEF\xBB\xBF*@KEY:TITLE;Caf\xC3\xA9 Plan \xE2\x80\x93 5 \xE2\x82\xAC\r\n"},
             {"no mark", "*@KEY:TITLE;Caf\xE9 Plan \x96 5 \x80\r\n"},
         }) {
        SCOPED_TRACE(name);
        // Fresh settings for each case, so that a title left by the case before cannot satisfy the
        // comparison.
        cl_conversion_settings s;
        parse_argument_file(file, s);
        EXPECT_EQ(s.title_text, "Caf\xC3\xA9 Plan \xE2\x80\x93 5 \xE2\x82\xAC");
    }
}

TEST(UnicodeKit, CharactersTheFaceLacksComeFromFallbackFacesAndReadBack) {
    auto kit = make_hpdf_kit();
    const int id = kit->CreateLibrary();
    kit->SetOrigin(id, 1);
    // Arial is the name asked for, but the embedded face looked for below is LiberationSans, so
    // the test relies on the machine's fonts resolving one to the other.
    kit->SelectFont(id, kit->AddTrueTypeFont(id, "Arial", 1));
    kit->SetTextSize(id, 14);
    const std::string latin = "\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x80\x93 p\xC5\x82yta 5 \xE2\x82\xAC";
    // Liberation Sans has Cyrillic and Greek but not the diameter sign, which DejaVu Sans has.
    const std::string cyrillic = "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xBF\xD0\xB8\xD1\x87 \xCE\x95\xCE\xBB\xCE\xBB \xE2\x8C\x80 12";
    // Chinese, Latin and Korean in one string make the kit change faces within a line, and the
    // line must still read back as one.
    const std::string cjk = "\xE5\x90\x88\xE6\x9D\xBF 12 mm \xED\x95\x9C\xEA\xB5\xAD";
    kit->DrawText(id, 72, 100, latin);
    kit->DrawText(id, 72, 140, cyrillic);
    kit->DrawText(id, 72, 180, cjk);
    // Four characters of the string are Chinese or Korean. At size 14 a full-width one advances
    // about 14 units, 56 in all, so the margin of 40 passes when they are measured in the fallback
    // face and fails if they count as nothing.
    EXPECT_GT(kit->GetTextWidth(id, cjk), kit->GetTextWidth(id, "12 mm") + 4 * 10)
        << "characters from a fallback face are measured in it";
    const std::string pdf = testing::temp_path("unicode_kit.pdf");
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    strings lines;
    // Blank lines and the form feed that pdftotext puts after a page are layout, not drawn text.
    for (const auto& line : lines_of(page_text(pdf, 1)))
        if (!line.empty() && line != "\f") lines.push_back(line);
    EXPECT_EQ(lines, (strings{latin, cyrillic, cjk}));
    const std::string fonts = run_tool("pdffonts '" + pdf + "'").output;
    // The names are searched as substrings because an embedded subset carries a tag before its
    // face name.
    EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("WenQuanYiMicroHei"), std::string::npos) << fonts;
}

// Documents of other programs converted by the program; their text read back from the PDF.
class UnicodeDocuments : public ::testing::Test {
protected:
    // Each call writes to the same document.rtf, args.txt and document.pdf, so a returned path
    // must be read before the next call. The extra records follow the fixed ones and must each end
    // in \r\n themselves.
    std::string convert(const std::string& fixture, const std::string& records = "") {
        std::filesystem::copy_file(test::fixture_path(fixture), folder_ / "document.rtf",
                                   std::filesystem::copy_options::overwrite_existing);
        test::write_file(folder_ / "args.txt", "*@KEY:RTF;" + (folder_ / "document.rtf") + "\r\n*@KEY:PDF;" +
                                                   (folder_ / "document.pdf") + "\r\n*@KEY:LAUNCH_PDF;0\r\n" +
                                                   records + "\r\n");
        const std::string command = "env QUILLPRESS_OPENER= " + std::string(ZLN_BINARY_DIR) + "/bin/quillpress '" +
                                    (folder_ / "args.txt") + "'";
        // An EXPECT, since ASSERT cannot be used in a function that returns a value; a failed
        // conversion is reported and the path is returned all the same.
        EXPECT_EQ(std::system(command.c_str()), 0);
        return folder_ / "document.pdf";
    }
    // Reads page 1 alone, so a fixture's expected text has to fit on its first page.
    strings text_lines(const std::string& pdf) {
        strings lines;
        for (const auto& line : lines_of(page_text(pdf, 1)))
            if (!line.empty() && line != "\f") lines.push_back(line);
        return lines;
    }
    // GoogleTest builds a new fixture object for each test, so tests do not share this folder, but
    // the cases within one test do.
    test::temp_folder folder_;
};

TEST_F(UnicodeDocuments, EachDocumentReadsBackAsWritten) {
    struct case_ {
        const char* fixture;
        strings lines;
    };
    for (const auto& [fixture, lines] : std::vector<case_>{
             {"unicode_words.rtf",
              {"\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x80\x93 p\xC5\x82yta OSB", "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xBF\xD0\xB8\xD1\x87",
               "\xE5\x90\x88\xE6\x9D\xBF 12 mm", "Caf\xC3\xA9 Plan \xE2\x80\x93 5 \xE2\x82\xAC"}},
             {"cyrillic_1251.rtf", {"\xD0\x9A\xD0\xB8\xD1\x80\xD0\xBF\xD0\xB8\xD1\x87 \xD0\xB8 \xD0\xB1\xD0\xB5\xD1\x82\xD0\xBE\xD0\xBD"}},
             {"shift_jis_932.rtf", {"\xE5\x90\x88\xE6\x9D\xBF 12 mm \xE3\x81\xB2\xE3\x82\x89\xE3\x81\x8C\xE3\x81\xAA"}},
             {"central_european_fonts.rtf", {"\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x80\x93 p\xC5\x82yta OSB", "caf\xC3\xA9"}},
         }) {
        SCOPED_TRACE(fixture);
        EXPECT_EQ(text_lines(convert(fixture)), lines);
        std::filesystem::remove(folder_ / "document.rtf");
    }
}

// Documents of other programs in other scripts, converted alone: every face embedded as the subset of
// what the document draws, small, and copying out in every reader; with subsets off, whole.
TEST_F(UnicodeDocuments, DocumentsInOtherScriptsStaySmallAndCopyOut) {
    struct case_ {
        const char* fixture;
        std::string records;
        // What the embedding should be, not a setting passed on: it has to agree with the
        // EMBED_SUBSET record in the same case.
        bool subset;
        strings lines;
    };
    const std::string cyrillic =
        "\xD0\xA1\xD0\xBC\xD0\xB5\xD1\x82\xD0\xB0 \xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB8\xD1\x82\xD0\xB5"
        "\xD0\xBB\xD1\x8C\xD1\x81\xD1\x82\xD0\xB2\xD0\xB0 \xD0\xB4\xD0\xB5\xD1\x80\xD0\xB5\xD0\xB2\xD1\x8F"
        "\xD0\xBD\xD0\xBD\xD0\xBE\xD0\xB3\xD0\xBE \xD0\xB4\xD0\xBE\xD0\xBC\xD0\xB0 \xD0\xB8 \xD0\xB3\xD0\xB0"
        "\xD1\x80\xD0\xB0\xD0\xB6\xD0\xB0 \xD0\xBD\xD0\xB0 \xD1\x83\xD1\x87\xD0\xB0\xD1\x81\xD1\x82\xD0\xBA\xD0\xB5";
    const strings cjk{
        "\xE5\xBB\xBA\xE7\xAD\x91\xE7\x89\xA9\xE6\x9D\x90\xE6\x96\x99\xE6\xB8\x85\xE5\x8D\x95 \xE6\x9C\xA8"
        "\xE6\x9D\x90 12 mm \xE9\x92\xA2\xE6\x9D\x90 \xEA\xB1\xB4\xEC\xB6\x95 \xEC\x9E\x90\xEC\x9E\xAC \xE3\x83\xAC"
        "\xE3\x83\x9D\xE3\x83\xBC\xE3\x83\x88",
        "\xE5\x9C\xB0\xE6\x9D\xBF\xE5\x92\x8C\xE5\xA2\x99\xE5\xA3\x81\xE7\x9A\x84\xE9\x9D\xA2\xE7\xA7\xAF\xEF"
        "\xBC\x9A 125 m\xC2\xB2"};
    // The last case repeats the first document with subsets off, so the same text must come back
    // and the difference lies in the embedding.
    for (const auto& c : std::vector<case_>{{"outside/cyrillic_words.rtf", "", true, {cyrillic}},
                                            {"outside/cjk_words.rtf", "", true, cjk},
                                            {"outside/cyrillic_words.rtf", "*@KEY:EMBED_SUBSET;0\r\n", false, {cyrillic}}}) {
        SCOPED_TRACE(std::string(c.fixture) + (c.subset ? "" : ", subsets off"));
        const std::string pdf = convert(c.fixture, c.records);
        EXPECT_EQ(text_lines(pdf), c.lines);
        const auto fonts = testing::pdf_fonts(pdf);
        // These are lower bounds, so a further face does no harm; they also keep an empty list
        // from slipping through the loop below with nothing checked.
        EXPECT_GE(fonts.size(), c.subset ? 2u : 7u);
        for (const auto& font : fonts) {
            EXPECT_TRUE(font.embedded) << font.name;
            // The ToUnicode map turns glyph codes back into characters; without it a reader may
            // show the text correctly and still copy out nonsense.
            EXPECT_TRUE(font.to_unicode) << font.name;
            // With subsets off the report's faces are whole.
            EXPECT_EQ(font.subset, c.subset) << font.name;
        }
        EXPECT_EQ(testing::tool_errors("pdftotext '" + pdf + "' -"), "");
        // qpdf exits with a non-zero status for warnings as well as errors, so 0 asks for neither.
        EXPECT_EQ(run_tool("qpdf --check '" + pdf + "'").status, 0);
        // The bound of 61440 bytes holds for subsets alone: a whole Chinese face by itself takes
        // far more.
        if (c.subset) {
            EXPECT_LT(std::filesystem::file_size(pdf), 60u * 1024);
        }
    }
}

}  // namespace
}  // namespace quillpress
