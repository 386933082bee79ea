// What an outside document keeps apart from its body, seen through what the recording kit is asked to
// draw: notes after the text with their marks in it, the results of fields, and the numbers of list
// paragraphs.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "quillpress/text_numbers.h"
#include "quillpress/writer/list_numbers.h"
#include "quillpress_test_support.h"
#include "writer_test_support.h"

namespace quillpress {
namespace {

using strings = std::vector<std::string>;
using test::drawn_text;
using test::rtf_document;
using test::writer_run;

TEST(DocumentNotes, NotesFollowTheTextTheirMarksStandWhereTheyWere) {
    writer_run r;
    // The four notes cover a footnote inside the superscript group of its mark, an endnote
    // (\ftnalt), a starred footnote group standing after its mark, and a footnote with a literal
    // star in place of \chftn.
    r.convert(rtf_document("\\pard\\fs24 A{\\super\\chftn{\\footnote\\pard\\fs20{\\super\\chftn} Foot one.}} b"
                           "{\\super\\chftn{\\footnote\\ftnalt\\pard\\fs20{\\super\\chftn} End one.}} c"
                           "{\\super\\chftn}{\\*\\footnote\\chftn\\pard\\fs20  Foot two.\\par} d"
                           "{\\super *}{\\footnote\\pard\\fs20 {\\super *} Own mark.} e\\par"));
    // Footnotes come first and endnotes last, so "i End one." closes the list although its mark is
    // second in the text. The two kinds count apart: the footnote after the endnote is still 2.
    EXPECT_EQ(test::texts_of(r.drawn()), (strings{"A1 bi c2 d* e", "1 Foot one.", "2 Foot two.", "* Own mark.", "i End one."}));
}

TEST(DocumentNotes, MarksAreNumberedAsTheDocumentSays) {
    struct case_ {
        const char* settings;
        strings marks;  // of two footnotes and an endnote
    };
    // With no settings footnotes count 1, 2 and endnotes i. \ftnstart4 with upper roman gives IV
    // and V, \aftnstart3 gives iii in the default endnote style, and \sftnnchi gives the star and
    // then the dagger.
    for (const auto& [settings, marks] : std::vector<case_>{
             {"", {"1", "2", "i"}},
             {"\\ftnnalc\\aftnnar", {"a", "b", "1"}},
             {"\\ftnnruc\\ftnstart4\\aftnnauc", {"IV", "V", "A"}},
             {"\\sftnnchi\\aftnstart3", {"*", "\xE2\x80\xA0", "iii"}},
         }) {
        SCOPED_TRACE(settings);
        writer_run r;
        // These notes carry no \chftn of their own, yet each is expected to be drawn with its mark
        // and a space before the text, as in "1 a".
        r.convert(rtf_document(std::string(settings) + "\\pard\\fs20 x{\\chftn{\\footnote a}}y{\\chftn{\\footnote b}}"
                                                       "z{\\chftn{\\footnote\\ftnalt c}}\\par"));
        const auto texts = test::texts_of(r.drawn());
        // An assertion and not an expectation, because the lines below index up to texts[3].
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[0], "x" + marks[0] + "y" + marks[1] + "z" + marks[2]);
        EXPECT_EQ(texts[1], marks[0] + " a");
        EXPECT_EQ(texts[3], marks[2] + " c");
    }
}

TEST(RtfFields, AFieldShowsItsResultOrWhatItsWriterMeantNeverItsInstruction) {
    struct case_ {
        const char* name;
        std::string field;
        std::string shown;
    };
    // Two groups are left open here; each case adds its \ffres value and then closes them. Entries
    // count from 0, so \ffdefres1 makes Medium the default.
    const std::string dropdown = "{\\*\\formfield{\\fftype2\\ffdefres1{\\*\\ffname D}{\\*\\ffl Small}{\\*\\ffl Medium}{\\*\\ffl Large}";
    // \ffres2 picks Large, \ffres25 falls back to the default, and \ffres9 draws nothing. A text
    // field whose result is only two en spaces shows them followed by its default text, while a
    // real result such as "Joe" keeps the default out.
    for (const auto& [name, field, shown] : std::vector<case_>{
             {"the result", "{\\field{\\*\\fldinst HYPERLINK \"http://x.example/\"}{\\fldrslt link text}}", "[link text]"},
             {"an instruction without the star", "{\\field{\\fldinst REF b}{\\fldrslt shown}}", "[shown]"},
             {"a field in the instruction", "{\\field{\\*\\fldinst IF {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} = 1 \"x\"}{\\fldrslt x}}", "[x]"},
             {"the chosen entry of a list", "{\\field{\\*\\fldinst FORMDROPDOWN {" + dropdown + "\\ffres2}}}}{\\fldrslt }}", "[Large]"},
             {"the default entry", "{\\field{\\*\\fldinst FORMDROPDOWN {" + dropdown + "\\ffres25}}}}{\\fldrslt }}", "[Medium]"},
             {"an entry past the list", "{\\field{\\*\\fldinst FORMDROPDOWN {" + dropdown + "\\ffres9}}}}{\\fldrslt }}", "[]"},
             {"a text field's default text",
              "{\\field{\\*\\fldinst FORMTEXT {{\\*\\formfield{\\fftype0{\\*\\ffdeftext Jane}}}}}{\\fldrslt \\u8194  \\u8194  }}",
              "[\u2002\u2002Jane]"},
             {"a text field's own text",
              "{\\field{\\*\\fldinst FORMTEXT {{\\*\\formfield{\\fftype0{\\*\\ffdeftext Jane}}}}}{\\fldrslt Joe}}", "[Joe]"},
             {"a date without a result", "{\\field{\\*\\fldinst DATE \\\\@ \"d MMMM\"}}", "[03/04/2021]"},
             {"the date word", "\\chdate ", "[03/04/2021]"},
             {"a check box shows no text", "{\\field{\\*\\fldinst FORMCHECKBOX {{\\*\\formfield{\\fftype1}}}}{\\fldrslt }}", "[]"},
         }) {
        SCOPED_TRACE(name);
        cl_conversion_settings s;
        // A fixed text keeps the expectation independent of the day of the run. It is drawn as
        // given: the picture "d MMMM" in the DATE instruction does not reshape it.
        s.date_text = "03/04/2021";
        writer_run r(s);
        // The brackets make an empty result visible as "[]" and show that the text on both sides
        // of the field survives.
        r.convert(rtf_document("\\pard\\fs20 [" + field + "]\\par"));
        EXPECT_EQ(test::texts_of(r.drawn()), strings{shown});
    }
}

TEST(ListNumbers, ParagraphsWithoutListTextAreNumberedFromTheListTable) {
    // In \leveltext the first byte is the length and the bytes \'00 and \'01 stand for the numbers
    // of those levels, so the second level reads "I.B.": level 0 in roman, level 1 in letters
    // starting at 2. \ls1 and \ls3 share list 7, but \ls3 starts at 4.
    const std::string tables =
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc1\\levelfollow1{\\leveltext\\'02\\'00.;}}"
        "{\\listlevel\\levelnfc3\\levelfollow1\\levelstartat2{\\leveltext\\'04\\'00.\\'01.;}}\\listid7}"
        "{\\list{\\listlevel\\levelnfc23\\levelfollow2{\\leveltext\\'01\\u-3880 ?;}\\f3}\\listid8}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}"
        "{\\listoverride\\listid7{\\lfolevel\\listoverridestartat\\levelstartat4}\\ls3}}";
    const std::string fonts = "{\\fonttbl{\\f0\\fswiss Arial;}{\\f3\\fnil\\fcharset2 Wingdings;}}";
    struct case_ {
        const char* name;
        std::string body;
        strings texts;
    };
    // The second "d" paragraph moves level 0 on to II, so the level below starts again at B and
    // not at D. A paragraph with its own \listtext still counts, which is why the next one is II.
    // \ls9 has no override entry and gets no number.
    for (const auto& [name, body, texts] : std::vector<case_>{
             {"levels count on, deeper ones start again",
              "\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par\\pard\\ls1\\ilvl1 c\\par\\pard\\ls1 d\\par\\pard\\ls1\\ilvl1 e\\par",
              {"I. a", "I.B. b", "I.C. c", "II. d", "II.B. e"}},
             {"a picture font's bullet", "\\pard\\ls2 a\\par", {"\xE2\x9E\xA2" "a"}},
             {"a list override starts anew", "\\pard\\ls1 a\\par\\pard\\ls3 b\\par", {"I. a", "IV. b"}},
             {"list text given is kept, and counted", "{\\listtext I.\\tab}\\pard\\ls1 a\\par\\pard\\ls1 b\\par",
              {"I.", "a", "II. b"}},
             {"no list, no number", "\\pard\\ls9 a\\par", {"a"}},
         }) {
        SCOPED_TRACE(name);
        writer_run r;
        r.convert("{\\rtf1\\ansi" + fonts + tables + "\\fs20 " + body + "}");
        EXPECT_EQ(test::texts_of(r.drawn()), texts);
    }
}

TEST(ListNumbers, CountedNumbersInEveryStyle) {
    struct case_ {
        int n;
        counting_style style;
        const char* text;
    };
    // Letters repeat after z: 28 is 26 + 2, so B is written twice. Symbols run through four signs
    // in the same way: 6 is 4 + 2, the dagger doubled. 11 takes "th" despite its last digit, and
    // roman 0 and 5000 come out as plain digits.
    for (const auto& [n, style, text] : std::vector<case_>{
             {4, counting_style::arabic, "4"},
             {1994, counting_style::upper_roman, "MCMXCIV"},
             {49, counting_style::lower_roman, "xlix"},
             {28, counting_style::upper_letter, "BB"},
             {26, counting_style::lower_letter, "z"},
             {11, counting_style::ordinal, "11th"},
             {22, counting_style::ordinal, "22nd"},
             {7, counting_style::two_digits, "07"},
             {6, counting_style::symbols, "\xE2\x80\xA0\xE2\x80\xA0"},
             {0, counting_style::lower_roman, "0"},
             {5000, counting_style::upper_roman, "5000"},
         }) {
        EXPECT_EQ(counted_number_text(n, style), text) << n;
    }
}

}  // namespace
}  // namespace quillpress
