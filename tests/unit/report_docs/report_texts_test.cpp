// Report fonts in globals, the report text files, plain texts made into RTF documents, and the
// substitution tokens of a text.
#include <filesystem>

#include "report_docs_fixture.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/report_dialogs/report_font_globals.h"
#include "zln/report_docs/report_texts.h"
#include "zln/report_docs/rtf_text.h"
#include "platform/win/common_controls/rich_text.h"

namespace zln {
namespace {

using zln_test::read_bytes;

class report_texts : public zln_test::report_docs_test {
protected:
    static void set_text(const char* name, const std::string& value) { global_variables().set_global_String(name, value, 0); }
    static std::string text(const char* name) { return global_variables().get_global_String(name, 0, 0); }
    std::string temp_file(const std::string& name) { return with_trailing_separator(get_temporary_directory()) + name; }
};

TEST_F(report_texts, rtf_text_escapes_group_and_control_characters_and_high_bytes) {
    EXPECT_EQ(escape_rtf_text("plain text 100%"), "plain text 100%");
    EXPECT_EQ(escape_rtf_text("a\\b{c}"), "a\\\\b\\{c\\}");
    // UTF-8 in: Windows-1252 characters as \'hh, others as \uN? (signed, two halves beyond the basic plane).
    EXPECT_EQ(escape_rtf_text("caf\xC3\xA9 \xC2\xA0\xE2\x82\xAC"), "caf\\'e9 \\'a0\\'80");
    // The literal is split before the "d" because a hexadecimal escape takes in every hex digit
    // after it: "\xB3d" would be read as one character.
    EXPECT_EQ(escape_rtf_text("\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x80\x93 \xD0\x9A"), "\\u321?\\'f3d\\u378? \\'96 \\u1050?");
    EXPECT_EQ(escape_rtf_text("\xE5\x90\x88\xEF\xBC\xA1\xF0\x9F\x98\x80"), "\\u21512?\\u-223?\\u-10179?\\u-8704?");
    // Bytes that are not UTF-8 stay the Windows-1252 bytes they were.
    EXPECT_EQ(escape_rtf_text("caf\xE9 \x80"), "caf\\'e9 \\'80");
    // Text that is already RTF keeps its braces, backslashes and escapes. Just the UTF-8 sequence
    // is rewritten, and a lone byte such as E9 passes through unchanged.
    EXPECT_EQ(escape_raw_rtf_text("{\\rtf1 caf\\'e9 \xC5\x81\xE9}"), "{\\rtf1 caf\\'e9 \\u321?\xE9}");
}

TEST_F(report_texts, font_globals_are_written_and_read_back_under_the_numbered_names) {
    // The colour has a bit pattern in its top byte on purpose, so that the check below can show it
    // being dropped.
    set_globals_from_font_params(3, "Arial", 14, 700, 0x12345678, 1);
    // Face, numbers and colour have different beginnings in their names: none, "i" and "ct" with
    // the common stem. The number of the font stands in the middle of the name.
    for (const char* name : {"tplan_font_3_face", "itplan_font_3_height", "itplan_font_3_weight", "ctplan_font_3_color",
                             "itplan_font_3_ital"})
        EXPECT_TRUE(global_variables().lookup(name)) << name;
    report_font_values font = get_report_font_globals(3);
    EXPECT_EQ(font.face, "Arial");
    EXPECT_EQ(font.height, 14);
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(font.color, 0x345678u);  // low 24 bits
    EXPECT_EQ(font.italic, 1);
}

TEST_F(report_texts, an_empty_face_is_refused_and_the_font_keeps_its_globals) {
    set_globals_from_font_params(2, "Arial", 14, 700, 0xFF, 0);
    // The refusal comes before anything is stored: the height passed here is 20, and the font must
    // still have 14 afterwards. A font can therefore not end up half changed.
    set_globals_from_font_params(2, "", 20, 400, 0, 1);
    EXPECT_EQ(capture.error_kind("Cannot set font face to nil"), 2);
    report_font_values font = get_report_font_globals(2);
    EXPECT_EQ(font.face, "Arial");
    EXPECT_EQ(font.height, 14);
}

TEST_F(report_texts, ensuring_a_font_creates_its_globals_and_changes_no_existing_one) {
    // One global exists beforehand with a value of its own; the others have to be created around
    // it while the 9 stays.
    global_variables().set_global_int("itplan_font_5_height", 9, 0);
    ensure_report_font_globals(5);
    EXPECT_TRUE(global_variables().lookup("tplan_font_5_face"));
    EXPECT_TRUE(global_variables().lookup("ctplan_font_5_color"));
    EXPECT_EQ(get_report_font_globals(5).height, 9);
}

TEST_F(report_texts, text_files_hold_the_rtf_texts_and_no_plain_one) {
    // A file left by an earlier text is planted where the body's file would go. The new body is
    // plain and gets no file, so the old one has to be deleted or it would pass for the current
    // text.
    tree.file(std::filesystem::path(temp_file("tplan_report_body.rtf")).lexically_relative(tree.root).string(), "old");
    set_text("tplan_report_intro", "{\\rtf1 intro}");
    set_text("tplan_report_body", "Plain body");
    write_report_text_files();
    EXPECT_EQ(read_bytes(temp_file("tplan_report_intro.rtf")), "{\\rtf1 intro}");
    EXPECT_FALSE(std::filesystem::exists(temp_file("tplan_report_body.rtf")));

    // Not RTF when anything comes before it; a closing brace followed by text is written whole.
    set_text("tplan_report_intro", " {\\rtf1 intro}");
    set_text("tplan_report_body", "{\\rtf1 body} and more");
    write_report_text_files();
    EXPECT_FALSE(std::filesystem::exists(temp_file("tplan_report_intro.rtf")));
    EXPECT_EQ(read_bytes(temp_file("tplan_report_body.rtf")), "{\\rtf1 body} and more");
}

// The conversion uses fonts 1 and 2 for heading and introduction, 4 and 5 for body and trailer.
// They differ in face, size, weight, slant or colour, so a swapped font shows in the result.
class converted_texts : public report_texts {
protected:
    void SetUp() override {
        report_texts::SetUp();
        // Colours are COLORREF values with red in the lowest byte: 0x0000FF is red and 0x800000 is
        // a dark blue. The RTF colour table must therefore say \red255 for font 1.
        set_globals_from_font_params(1, "Arial", 16, 700, 0x0000FF, 0);
        set_globals_from_font_params(2, "Times New Roman", 12, 400, 0x00FF00, 1);
        set_globals_from_font_params(4, "Courier New", 10, 400, 0x000000, 0);
        set_globals_from_font_params(5, "Arial", 9, 400, 0x800000, 1);
    }
};

TEST_F(converted_texts, introduction_document_holds_heading_and_introduction_in_their_fonts) {
    set_text("tplan_report_heading", "Heading");
    set_text("tplan_report_intro", "Sample intro");
    convert_report_texts_to_rtf();
    // The sizes are in half points, so heights 16 and 12 become \fs32 and \fs24. Weight 700 gives
    // \b for the heading and the italic flag gives \i for the introduction. The colour table
    // begins with an empty entry, the automatic colour, so the two real colours are \cf1 and \cf2.
    // The closing codes go back to a third font at 9 points.
    EXPECT_EQ(text("tplan_report_intro"),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fprq2\\fcharset0 Arial;}"
              "{\\f1\\fnil\\fprq2\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset0 MS Shell Dlg;}}\n"
              "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green255\\blue0;}\n"
              "\\viewkind4\\uc1\\pard\\cf1\\ql\\b\\f0\\fs32 Heading\\par\\b0\\i0\n"
              "\\cf2\\ql\\i\\f1\\fs24\\par Sample intro\\cf0\\b0\\i0\\f2\\fs18\\par\n}");
    // The heading is copied into the introduction's document and its own global stays plain text,
    // so it can still be edited by itself.
    EXPECT_EQ(text("tplan_report_heading"), "Heading");
}

TEST_F(converted_texts, documents_read_back_by_an_independent_reader_with_every_word) {
    // Braces and a backslash are RTF syntax; unescaped they would open a group or start a control
    // word, and the reader would lose part of the heading.
    set_text("tplan_report_heading", "Head {1} \\ total");
    set_text("tplan_report_intro", "Sample introduction caf\xE9");
    set_text("tplan_report_body", "Body text");
    set_text("tplan_report_trailer", "Trailer text");
    convert_report_texts_to_rtf();
    // Text files are written just for texts that are RTF, so the conversion has to come first.
    write_report_text_files();
    auto intro = unrtf_text(temp_file("tplan_report_intro.rtf"));
    EXPECT_TRUE(intro.quiet);
    EXPECT_NE(intro.output.find("Head {1} \\ total"), std::string::npos) << intro.output;
    // The comparison stops before the accented letter, so it does not depend on how the reader
    // prints that character.
    EXPECT_NE(intro.output.find("Sample introduction caf"), std::string::npos) << intro.output;
    auto body = unrtf_text(temp_file("tplan_report_body.rtf"));
    EXPECT_TRUE(body.quiet);
    EXPECT_NE(body.output.find("Body text"), std::string::npos) << body.output;
    EXPECT_NE(body.output.find("Trailer text"), std::string::npos) << body.output;
}

TEST_F(converted_texts, sample_texts_give_a_centred_blue_heading_and_a_blue_trailer) {
    set_text("tplan_report_intro", "Sample INTRODUCTION\r\n");
    set_text("tplan_report_heading", "HEADING");
    set_text("tplan_report_body", "BODY\r\n");
    set_text("tplan_report_trailer", "Trailer");
    convert_report_texts_to_rtf();
    std::string intro = text("tplan_report_intro");
    // Blue is not what the fonts say: font 1 is red. For the sample texts the heading's colour is
    // replaced in the table, while the introduction keeps the green of font 2.
    EXPECT_NE(intro.find("{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green255\\blue0;}"), std::string::npos);
    // \qc centres the heading; with the other texts in these tests the same place holds \ql.
    EXPECT_NE(intro.find("\\pard\\cf1\\qc\\b\\f0"), std::string::npos);
    // The trailer becomes pure blue, 255, in place of the darker 128 of font 5, and the body keeps
    // the black of font 4.
    EXPECT_NE(text("tplan_report_body").find("{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"),
              std::string::npos);
}

TEST_F(converted_texts, only_texts_that_need_a_document_are_converted) {
    // Nothing to convert: no introduction document appears.
    for (const char* name : {"tplan_report_intro", "tplan_report_heading", "tplan_report_body", "tplan_report_trailer"})
        set_text(name, "");
    // Converting empty texts would give documents without content that still count as RTF, so they
    // have to stay empty strings.
    convert_report_texts_to_rtf();
    EXPECT_EQ(text("tplan_report_intro"), "");
    EXPECT_EQ(text("tplan_report_body"), "");

    // RTF already: left alone whatever the heading and trailer hold.
    set_text("tplan_report_intro", "{\\rtf1 mine}");
    set_text("tplan_report_heading", "New heading");
    set_text("tplan_report_body", "{\\rtf1 body}");
    set_text("tplan_report_trailer", "New trailer");
    convert_report_texts_to_rtf();
    // A user's own document is not rebuilt, so the new heading and trailer do not reach it through
    // this function.
    EXPECT_EQ(text("tplan_report_intro"), "{\\rtf1 mine}");
    EXPECT_EQ(text("tplan_report_body"), "{\\rtf1 body}");

    // A heading alone gives a document with an empty introduction; the trailer alone one with an empty body.
    set_text("tplan_report_intro", "");
    set_text("tplan_report_body", "");
    convert_report_texts_to_rtf();
    EXPECT_NE(text("tplan_report_intro").find(" New heading\\par"), std::string::npos);
    // The empty introduction still has its place after the heading, with the formatting codes
    // right behind the paragraph mark.
    EXPECT_NE(text("tplan_report_intro").find("\\par \\cf0"), std::string::npos);
    EXPECT_NE(text("tplan_report_body").find("\\par New trailer\\cf0"), std::string::npos);
}

// The paragraphs of a document as the text page's rich-text box reads them.
std::vector<std::string> paragraphs_of(const std::string& document) {
    std::vector<std::string> out;
    // The text comes back with "\r" between paragraphs. The documents end in \par, yet the tests
    // expect no empty entry after the last line, so the reader's text holds no break for that
    // final mark.
    const std::string text = win::read_rtf(document).utf8();
    std::size_t start = 0;
    for (std::size_t end = text.find('\r'); end != std::string::npos; end = text.find('\r', start)) {
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // What follows the last break is added even when it is empty, so an empty document gives one
    // empty paragraph and not an empty list. Tests rely on this for texts that end in an empty
    // line.
    out.push_back(text.substr(start));
    return out;
}

using paragraphs = std::vector<std::string>;

TEST_F(converted_texts, the_text_page_shows_the_documents_without_heading_and_trailer_and_puts_back_what_was_typed) {
    set_text("tplan_report_heading", "Caf\xC3\xA9 heading");
    set_text("tplan_report_intro", "Intro");
    set_text("tplan_report_body", "Body");
    set_text("tplan_report_trailer", "Trailer");
    convert_report_texts_to_rtf();
    const std::string intro = text("tplan_report_intro"), body = text("tplan_report_body");
    // The box shows the introduction alone; the heading typed in its own box comes back first, in the
    // heading font.
    EXPECT_EQ((paragraphs{"Caf\xC3\xA9 heading", "", "Intro"}), paragraphs_of(intro));
    // Taking the heading away removes the empty paragraph after it as well; otherwise each round
    // of showing and putting back would add another blank line.
    const std::string shown_intro = intro_without_heading(intro, "Caf\xC3\xA9 heading");
    EXPECT_EQ((paragraphs{"Intro"}), paragraphs_of(shown_intro));
    const std::string typed_intro = intro_with_heading(shown_intro, "New heading");
    EXPECT_EQ((paragraphs{"New heading", "", "Intro"}), paragraphs_of(typed_intro));
    // The first character belongs to the heading, which was typed without formatting and has to
    // get that of font 1: Arial, bold, and 32 half points for height 16.
    const win::char_format heading_format = win::read_rtf(typed_intro).format_at(0);
    EXPECT_EQ("Arial", heading_format.face);
    EXPECT_EQ(32, heading_format.half_points);
    EXPECT_TRUE(heading_format.bold);
    // The body: its trailer is its last paragraph that is not empty, parted from the body by an empty one.
    EXPECT_EQ((paragraphs{"Body", "", "Trailer"}), paragraphs_of(body));
    // The trailer is looked for from the end, and the empty paragraph that parts it from the body
    // goes with it.
    const std::string shown_body = body_without_trailer(body, "Trailer");
    EXPECT_EQ((paragraphs{"Body"}), paragraphs_of(shown_body));
    EXPECT_EQ((paragraphs{"Body", "", "New trailer"}), paragraphs_of(body_with_trailer(shown_body, "New trailer")));

    const std::string any_script = "\u0417\u0430\u0433\u043e\u043b\u043e\u0432\u043e\u043a \u03a9 \u4e2d\u6587 \U0001F600";
    // The documents are built while this table is filled, from the shown texts above, so each case
    // is independent of the others. The pairs that put a heading in and take it away again must
    // end where they began.
    const struct {
        const char* what;
        std::string document;
        paragraphs expected;
    } cases[] = {
        // A document whose first paragraph is not the heading shows whole and gets the heading before it.
        {"another first paragraph shown", intro_without_heading(intro, "Old heading"), paragraphs_of(intro)},
        {"another first paragraph put back", intro_with_heading(intro, "Old heading"),
         {"Old heading", "", "Caf\xC3\xA9 heading", "", "Intro"}},
        // A heading in any script goes in whole and is found again: no character becomes "?".
        {"heading of any script put back", intro_with_heading(shown_intro, any_script), {any_script, "", "Intro"}},
        {"heading of any script taken away", intro_without_heading(intro_with_heading(shown_intro, any_script), any_script),
         {"Intro"}},
        {"trailer of any script put back", body_with_trailer(shown_body, any_script), {"Body", "", any_script}},
        // An emptied heading or trailer leaves no paragraph for it.
        {"heading emptied", intro_with_heading(shown_intro, ""), {"Intro"}},
        {"trailer emptied", body_with_trailer(shown_body, ""), {"Body"}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, paragraphs_of(c.document)) << c.what;
    // A text that is no RTF is left as it is.
    EXPECT_EQ("Plain intro", intro_without_heading("Plain intro", "Plain intro"));
    // Without RTF there is no document to insert a paragraph into, so the heading is not added
    // either; the plain text comes back as it went in.
    EXPECT_EQ("Plain intro", intro_with_heading("Plain intro", "Head"));
}

// A plain introduction or body of several lines (as scripts, a style file or a saved model hold them)
// keeps its lines: each line end becomes a paragraph of the document, which the text page's box and
// the report read back apart; a line end that closes the text ends its last line and adds none.
TEST_F(converted_texts, each_line_end_of_a_plain_text_becomes_a_paragraph_of_its_document) {
    // CR LF counts as one line end, so "a\r\n\nb" has two breaks and an empty line between. In
    // "x\r\r\n" the CR makes a break and the closing CR LF ends the empty line after it, which
    // leaves "x" and "". A digit straight after \par would be read as its argument and one blank
    // as its delimiter, so the lines "2 walls" and "  indented" must come through whole. A
    // backslash before a line end and the typed text "\par" must stay text.
    const struct {
        const char* what;
        std::string text;
        paragraphs lines;
    } cases[] = {
        {"CR LF", "Notes\r\nSecond line\r\nThird line", {"Notes", "Second line", "Third line"}},
        {"LF", "one\ntwo", {"one", "two"}},
        {"CR", "one\rtwo", {"one", "two"}},
        {"each kind in one text", "a\r\n\nb\r\rc", {"a", "", "b", "", "c"}},
        {"an empty line between", "above\r\n\r\nbelow", {"above", "", "below"}},
        {"a line end at the end", "last\r\nline\r\n", {"last", "line"}},
        {"an empty line at the end", "last\r\n\r\n", {"last", ""}},
        {"a line end first", "\nafter", {"", "after"}},
        {"CR then CR LF at the end", "x\r\r\n", {"x", ""}},
        {"escapes beside the breaks", "back\\\r\n{open\n}\r\\par", {"back\\", "{open", "}", "\\par"}},
        {"a digit and blanks after a break", "total\r\n2 walls\r\n  indented", {"total", "2 walls", "  indented"}},
        {"any script", "caf\xC3\xA9\r\n\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80", {"caf\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80"}},
        {"one line", "one line", {"one line"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All four texts are set in every round, because the conversion replaces introduction and
        // body by RTF, which the next conversion would leave alone.
        set_text("tplan_report_heading", "Heading");
        set_text("tplan_report_trailer", "Trailer");
        set_text("tplan_report_intro", c.text);
        set_text("tplan_report_body", c.text);
        convert_report_texts_to_rtf();
        const std::string intro = text("tplan_report_intro"), body = text("tplan_report_body");
        // The expected documents mirror each other: heading, empty paragraph, then the lines; and
        // the lines, empty paragraph, then the trailer.
        paragraphs intro_document{"Heading", ""}, body_document = c.lines;
        intro_document.insert(intro_document.end(), c.lines.begin(), c.lines.end());
        body_document.insert(body_document.end(), {"", "Trailer"});
        EXPECT_EQ(intro_document, paragraphs_of(intro));
        EXPECT_EQ(body_document, paragraphs_of(body));
        // What the text page's boxes show.
        EXPECT_EQ(c.lines, paragraphs_of(intro_without_heading(intro, "Heading")));
        // Taking the trailer away must not take empty lines of the text itself: "last\r\n\r\n"
        // still ends in an empty paragraph.
        EXPECT_EQ(c.lines, paragraphs_of(body_without_trailer(body, "Trailer")));
        // Every line in the body font, the heading's and the trailer's kept.
        const win::rich_text read = win::read_rtf(body);
        // The trailer is one line, so the last break in the text stands right before it.
        const std::size_t trailer_start = read.text().rfind(u'\r');
        // The loop runs over the body and the empty paragraph after it. The breaks themselves are
        // left out of the check, so just visible characters need the body font.
        for (std::size_t at = 0; at < trailer_start; ++at)
            EXPECT_TRUE(read.text()[at] == u'\r' || read.format_at(at).face == "Courier New") << at;
        // One past the break is the first letter of the trailer, which has to be in font 5 and not
        // in the Courier New of the body.
        EXPECT_EQ("Arial", read.format_at(trailer_start + 1).face);
    }
}

// The sample texts, a text of one line and a document already made stay as they were, byte for byte.
TEST_F(converted_texts, sample_texts_and_documents_already_made_are_written_as_before) {
    // The opening of a document depends on its pair of fonts, so it is spelt out once for each
    // pair. The third font belongs to the closing codes and is the same in both.
    const std::string fonts_1_2 = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fprq2\\fcharset0 Arial;}"
                                  "{\\f1\\fnil\\fprq2\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset0 MS Shell Dlg;}}\n";
    const std::string fonts_4_5 = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fprq2\\fcharset0 Courier New;}"
                                  "{\\f1\\fnil\\fprq2\\fcharset0 Arial;}{\\f2\\fnil\\fcharset0 MS Shell Dlg;}}\n";
    // In the first case the line end after the sample stays in the document as raw bytes. RTF
    // readers skip raw line ends, so it adds no paragraph. The trailer there is empty and still
    // gets the blue colour and its place. In the last case the documents come out unchanged, raw
    // line ends included, and neither heading nor trailer is added.
    const struct {
        const char* what;
        std::string intro, heading, body, trailer;
        std::string intro_document, body_document;
    } cases[] = {
        {"the samples ending in a line end", "Sample INTRODUCTION\r\n", "HEADING", "BODY\r\n", "",
         fonts_1_2 + "{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green255\\blue0;}\n"
                     "\\viewkind4\\uc1\\pard\\cf1\\qc\\b\\f0\\fs32 HEADING\\par\\b0\\i0\n"
                     "\\cf2\\ql\\i\\f1\\fs24\\par Sample INTRODUCTION\r\n\\cf0\\b0\\i0\\f2\\fs18\\par\n}",
         fonts_4_5 + "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\n"
                     "\\viewkind4\\uc1\\pard\\cf1\\ql\\f0\\fs20 BODY\r\n\\par\\b0\\i0\n"
                     "\\cf2\\ql\\i\\f1\\fs18\\par \\cf0\\b0\\i0\\f2\\fs18\\par\n}"},
        {"the samples of one line", "Sample Introduction Text - %date%", "Sample Heading: %model% - %scene%",
         "Sample Body Text", "Sample Trailer",
         fonts_1_2 + "{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green255\\blue0;}\n"
                     "\\viewkind4\\uc1\\pard\\cf1\\qc\\b\\f0\\fs32 Sample Heading: %model% - %scene%\\par\\b0\\i0\n"
                     "\\cf2\\ql\\i\\f1\\fs24\\par Sample Introduction Text - %date%\\cf0\\b0\\i0\\f2\\fs18\\par\n}",
         fonts_4_5 + "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\n"
                     "\\viewkind4\\uc1\\pard\\cf1\\ql\\f0\\fs20 Sample Body Text\\par\\b0\\i0\n"
                     "\\cf2\\ql\\i\\f1\\fs18\\par Sample Trailer\\cf0\\b0\\i0\\f2\\fs18\\par\n}"},
        {"documents already made, a raw line end in them", "{\\rtf1 one\r\ntwo}", "Heading", "{\\rtf1 three\nfour}",
         "Trailer", "{\\rtf1 one\r\ntwo}", "{\\rtf1 three\nfour}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_text("tplan_report_intro", c.intro);
        set_text("tplan_report_heading", c.heading);
        set_text("tplan_report_body", c.body);
        set_text("tplan_report_trailer", c.trailer);
        convert_report_texts_to_rtf();
        EXPECT_EQ(c.intro_document, text("tplan_report_intro"));
        EXPECT_EQ(c.body_document, text("tplan_report_body"));
    }
}

TEST(collect_text_tokens_cases, tokens_are_collected_once_and_odd_candidates_skipped) {
    // Percent signs are taken in pairs from the left. In "50% of %x%" the first pair encloses " of
    // ", which has blanks and is skipped with both its signs, so just one sign is left after "x"
    // and nothing is found. "100%%" encloses nothing and gives an empty token, and an unclosed
    // "%open" gives none. The built-in names date, model and scene are left out, but the match is
    // exact, so "Date" is collected.
    struct {
        const char* text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"%date%: job %job_no% of %job_no% for %client-1%", {"job_no", "client-1"}},
        {"50% of %x%", {}},
        {"%model% %scene% %Date%", {"Date"}},
        {"%a b% %c%", {"c"}},
        {"100%% done", {""}},
        {"%open", {}},
    };
    for (const auto& c : cases) {
        // A fresh list for each case, since the function adds to what it is given and does not
        // clear it.
        std::vector<std::string> list;
        collect_text_tokens(list, c.text);
        EXPECT_EQ(list, c.tokens) << c.text;
    }
    // Entries already in the list count as found: "client-1" is not added again, "more" goes to
    // the end. Several texts can thus be collected into one list without duplicates.
    std::vector<std::string> list{"client-1"};
    collect_text_tokens(list, "%client-1% %more%");
    EXPECT_EQ(list, (std::vector<std::string>{"client-1", "more"}));
}

}  // namespace
}  // namespace zln
