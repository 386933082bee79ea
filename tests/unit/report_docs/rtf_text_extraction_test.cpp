// Listings of RTF pieces and the per-font character files made from them.
#include <filesystem>

#include "extension/report_docs/font_character_files.h"
#include "extension/report_docs/rtf_text_extraction.h"
#include "report_docs_fixture.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"

namespace zln {
namespace {

using zln_test::read_bytes;

// A listing starts with the font table, where blanks are dropped, so Times New Roman becomes
// TimesNewRoman. Text follows in runs, each on a new line headed by its font number, with its
// blanks kept. The word \viewkind4 ends the table: in the row without it, no /fonttbl appears and
// the later text still loses its blank.
TEST(rtf_text_listing_cases, listings_of_fonts_and_text) {
    struct {
        const char* name;
        const char* rtf;
        const char* listing;
    } cases[] = {
        {"font table and text",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Times New Roman;}}\\viewkind4\\pard\\f1 Good day\\par}",
         "fonttbl\n*@f0;Arial;\n*@f1;TimesNewRoman;\n/fonttbl\n\n*@f1;Good day"},
        {"hex escapes are Windows-1252 characters", "{\\rtf1{\\fonttbl{\\f0 A;}}\\viewkind4\\f0 caf\\'e9 \\'80la\\par}",
         "fonttbl\n*@f0;A;\n/fonttbl\n\n*@f0;caf\xC3\xA9 \xE2\x82\xACla"},
        {"text after a non-breaking space stays", "{\\rtf1{\\fonttbl{\\f0 A;}}\\viewkind4\\f0 a\\'a0b c}",
         "fonttbl\n*@f0;A;\n/fonttbl\n\n*@f0;a\xC2\xA0" "b c"},
        {"u words are characters, two halves one", "{\\rtf1\\viewkind4\\f0 \\u1050?\\u-10179?\\u-8704?}",
         "\n*@f0;\xD0\x9A\xF0\x9F\x98\x80"},
        {"text right after a u word's fallback character stays", "{\\rtf1\\viewkind4\\f0 \\u1050?ab c\\u858?~}",
         "\n*@f0;\xD0\x9A" "ab c\xCD\x9A~"},
        {"escapes below a blank give nothing, bad ones end like a word", "{\\rtf1\\viewkind4\\f0 a\\'0ab\\'zz c}",
         "\n*@f0;abc"},
        {"escaped braces and backslash are text outside the table",
         "{\\rtf1{\\fonttbl{\\f0 A\\{;}}\\viewkind4\\f0 x\\{y\\}\\\\z w}", "fonttbl\n*@f0;A;\n/fonttbl\n\n*@f0;x{y}\\z w"},
        {"font sizes and other words give nothing", "{\\rtf1\\viewkind4\\f2\\fs24\\b bold\\b0  \\f12 more}",
         "\n*@f2;bold \n*@f12;more"},
        {"text across a line break of the source", "{\\rtf1\\viewkind4\\f0 one\ntwo}", "\n*@f0;one\ntwo"},
        {"a table never ended keeps its flag", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 never listed}",
         "fonttbl\n*@f0;Arial;\n*@f0;neverlisted"},
        {"not RTF", "plain {text}", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(rtf_text_listing(c.rtf), c.listing) << c.name;
}

class rtf_text_files : public zln_test::report_docs_test {};

// The result is an empty string on success and on failure alike, so only the recorded errors tell
// the two apart.
TEST_F(rtf_text_files, listing_files_and_their_failures) {
    std::string rtf = tree.file("piece.rtf", "{\\rtf1\\viewkind4\\f0 one\r\ntwo}");
    std::string listing = tree.path("piece.txt");
    EXPECT_EQ(rtf2txt(rtf, listing), "");
    // Line ends in the file are CR LF, including the one that heads the first run.
    EXPECT_EQ(read_bytes(listing), "\r\n*@f0;one\r\ntwo");

    EXPECT_EQ(rtf2txt(tree.path("missing.rtf"), listing), "");
    EXPECT_EQ(capture.error_kind("Problem reading file: " + tree.path("missing.rtf")), 2);
    EXPECT_EQ(rtf2txt(rtf, tree.path("no_folder/piece.txt")), "");
    EXPECT_EQ(capture.error_kind("Problem sving file: " + tree.path("no_folder/piece.txt")), 2);
}

TEST(font_character_file_words, characters_and_face_file_words) {
    // UTF-8 in, UTF-8 out, in the order of the characters; a text that is not UTF-8 is Windows-1252.
    EXPECT_EQ(collect_font_characters("banana \x01\x1f\xC3\xBF\xD0\x9A\xC3\xA9"), " abn\xC3\xA9\xC3\xBF\xD0\x9A");
    // E9 would open a three-byte UTF-8 sequence, but only one byte follows. The whole text is
    // therefore read as Windows-1252, giving U+00E9 and U+20AC.
    EXPECT_EQ(collect_font_characters("b\xE9\x80"), "b\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(collect_font_characters("\t\r\n"), "");
    // Separators and commas become hyphens and blanks vanish, so no result here points into
    // another folder. A face of two dots leaves nothing.
    struct {
        const char* face;
        const char* word;
    } cases[] = {{"Times New Roman", "TimesNewRoman"}, {"../../etc/x", ".-.-etc-x"}, {"a,b\\c", "a-b-c"}, {"..", ""}};
    for (const auto& c : cases) EXPECT_EQ(font_file_word(c.face), c.word) << c.face;
}

class font_character_files : public zln_test::report_docs_test {
protected:
    // The folder ends with a slash because file names are appended to it directly. Two settings
    // name Arial, so their texts must meet in one file, and the empty caption must add no
    // characters.
    void SetUp() override {
        report_docs_test::SetUp();
        work = tree.folder("work") + "/";
        auto& g = global_variables();
        g.set_global_String("s3dpdf_font_face_0", "Times New Roman", 0);
        g.set_global_String("s3dpdf_font_face_3", "Arial", 0);
        g.set_global_String("s3dpdf_font_face_6", "Arial", 0);
        g.set_global_String("s3dpdf_font_face_7", "Courier New", 0);
        g.set_global_String("tplan_report_title", "Zt", 0);
        g.set_global_String("tplan_report_caption", "", 0);
    }
    std::string work;
};

// Texts are joined by face name and not by font number, because each RTF file numbers its own
// table. Font 7 is missing from the introduction's table, so its text is left out: no s, k, i or p
// turns up below.
TEST_F(font_character_files, each_face_collects_the_characters_of_every_text_in_it) {
    tree.file("work/tplan_report_body.rtf",
              "{\\rtf1{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Times New Roman;}}\\viewkind4\\f0 ab\\f1 cd caf\\'e9}");
    // The introduction numbers its fonts its own way; Arial is the same face as the body's.
    tree.file("work/tplan_report_intro.rtf",
              "{\\rtf1{\\fonttbl{\\f0\\fnil Courier New;}{\\f1\\fnil Arial;}}\\viewkind4\\f1 xy\\f0 q\\f7 skipped}");
    // The header row is counted for Arial and the data rows for Courier New, as the characters
    // expected below show.
    tree.file("work/ZLN_tplan_report_attrs.csv", "\xEF\xBB\xBFName,Count\r\nDoor,2\r\nWall,3\r\n");
    write_font_character_files(work);
    // UTF-8 with its byte-order mark; the table's own mark is no character.
    EXPECT_EQ(read_bytes(work + "Arial_chars.txt"), "\xEF\xBB\xBF,CNabemnotuxy");
    // The body gives "cd café" and the report title gives Z and t. Each character appears once, in
    // code order.
    EXPECT_EQ(read_bytes(work + "TimesNewRoman_chars.txt"), "\xEF\xBB\xBF Zacdft\xC3\xA9");
    EXPECT_EQ(read_bytes(work + "CourierNew_chars.txt"), "\xEF\xBB\xBF,23DWaloqr");
    // The plain text of a face is not written by default, while the listing made from each RTF
    // file stays in the folder.
    EXPECT_FALSE(std::filesystem::exists(work + "Arial_text.txt"));
    EXPECT_TRUE(std::filesystem::exists(work + "tplan_report_body.txt"));
}

TEST_F(font_character_files, face_names_become_plain_file_names_and_text_files_appear_on_request) {
    tree.file("work/tplan_report_body.rtf", "{\\rtf1{\\fonttbl{\\f0\\fnil ../../evil;}}\\viewkind4\\f0 \\'01}");
    // The presence of this file in the temporary directory turns on the text files. The helper
    // takes paths relative to the tree, hence the conversion.
    tree.file(std::filesystem::path(with_trailing_separator(get_temporary_directory()) + "ZLN_SHOW_ALL_FONT_TEXT")
                  .lexically_relative(tree.root)
                  .string());
    write_font_character_files(work);
    EXPECT_EQ(read_bytes(work + ".-.-evil_chars.txt"), "\xEF\xBB\xBF");  // only a character below 32
    EXPECT_TRUE(std::filesystem::exists(work + "TimesNewRoman_text.txt"));
    // The title is the only text in this face, and it is written without the byte-order mark that
    // the character files carry.
    EXPECT_EQ(read_bytes(work + "TimesNewRoman_text.txt"), "Zt");
    EXPECT_FALSE(std::filesystem::exists(tree.path("evil_chars.txt")));
}

}  // namespace
}  // namespace zln
