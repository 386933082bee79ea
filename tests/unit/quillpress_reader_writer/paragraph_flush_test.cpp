// The report markers: placeholders replaced at the flush, the title and caption fonts of the settings,
// page, table and footer markers at the start of a run, and the paragraph-end markers.
#include <gtest/gtest.h>

#include <regex>

#include "quillpress/writer/paragraph_flush.h"
#include "quillpress_test_support.h"
#include "writer_test_support.h"

namespace quillpress {
namespace {

using strings = std::vector<std::string>;
using test::rtf_document;
using test::writer_run;

// Gives each placeholder a text of its own, so a mix-up shows in the drawn text. The title holds a
// newline to show how line ends are passed on, and the date is fixed so that results do not depend
// on the day.
cl_conversion_settings report_texts() {
    cl_conversion_settings s;
    s.title_text = "Office\nfurniture";
    s.heading_text = "Heading";
    s.intro_text = "Intro";
    s.caption_text = "Caption";
    s.body_text = "Body";
    s.trailer_text = "Trailer";
    s.date_text = "01/02/2003";
    return s;
}

TEST(ParagraphFlush, PlaceholdersAreReplacedEveryTime) {
    writer_run r(report_texts());
    // The title stands twice in one run, so replacing only the first match would fail. Its "\n"
    // reaches the kit as "\r\n".
    r.convert(rtf_document("\\fs20 %TITLE% and %TITLE%\\par %HEADING%/%INTRO%/%CAPTION%/%BODY%/%TRAILER%/%DATE%\\par"));
    EXPECT_EQ(texts_of(r.drawn()), (strings{"Office\r\nfurniture and Office\r\nfurniture",
                                            "Heading/Intro/Caption/Body/Trailer/01/02/2003"}));

    writer_run today;
    // With no date set here, the conversion has to leave one in the settings. The drawn text is
    // compared with that same string, not with a second look at the clock, so midnight passing
    // during the test cannot matter.
    today.convert(rtf_document("\\fs20 %DATE%\\par"));
    EXPECT_TRUE(std::regex_match(today.settings.date_text, std::regex("[0-9]{2}/[0-9]{2}/[0-9]{4}")))
        << today.settings.date_text;
    EXPECT_EQ(texts_of(today.drawn()), strings{today.settings.date_text});
}

TEST(ParagraphFlush, TitleAndCaptionTakeTheirReportFonts) {
    cl_conversion_settings s = report_texts();
    s.title_text = "Title";
    // The four lists run in parallel: entry 0 is the title's font and entry 3 the caption's.
    // Colours keep red in the lowest byte, so 255 is drawn as "1 0 0" and 0x00FF00 as "0 1 0".
    s.font_faces = {"Arial", "Times New Roman", "Times New Roman", "Courier New"};
    s.font_weights = {400, 400, 400, 700};
    s.font_italics = {1, 0, 0, 0};
    s.font_sizes = {18, 14, 12, 11};
    s.font_colors = {255, 0, 0, 0x00FF00};
    writer_run r(s);
    // Face and size of a report font last for its own run: "after" is back to \f1 at 10 points
    // (\fs counts half points). Style lasts longer: the title's italic stays until \i0 clears it,
    // and the caption's bold carries on into the body text.
    r.convert(rtf_document("\\f1\\fs20 %TITLE%\\par after\\par\\i0 %CAPTION%\\par %BODY%\\par"));
    const auto d = r.drawn();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].font, "Arial [Italic]");
    EXPECT_EQ(d[0].size, 18);
    EXPECT_EQ(d[0].colour, "1 0 0");
    EXPECT_EQ(d[1].font, "Courier New [Italic]") << "the title's italic holds for the runs after it";
    EXPECT_EQ(d[1].size, 10);
    EXPECT_EQ(d[2].font, "Courier New [Bold]") << "weight 700 of the caption font";
    EXPECT_EQ(d[2].size, 11);
    EXPECT_EQ(d[2].colour, "0 1 0");
    EXPECT_EQ(d[3].font, "Courier New [Bold]") << "until a control word changes it";
}

TEST(ParagraphFlush, FewReportFontsLeaveACaptionTheFourthColourOfTheTable) {
    cl_conversion_settings s = report_texts();
    writer_run r(s);
    // The bare semicolon after \colortbl is entry 0, so blue is entry 3, the fourth. The default
    // settings hold too few report fonts to give the caption a colour, and the table is used with
    // the caption's own index.
    r.convert("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;\\red4\\green5\\blue6;"
              "\\red0\\green0\\blue255;}\\fs20 %CAPTION%\\par}");
    ASSERT_EQ(r.drawn().size(), 1u);
    EXPECT_EQ(r.drawn()[0].colour, "0 0 1");
}

TEST(ParagraphFlush, PageMarkersBreakThePageAndTurnItOnRequest) {
    writer_run r;
    // The marker's paragraph draws nothing and takes no line on the new page. The page index in
    // the settings counts from 0 while the kit's pages count from 1, so one break gives index 1
    // and page 2.
    r.convert(rtf_document("\\fs20 before\\par %PAGET%\\par after\\par"));
    EXPECT_EQ(texts_of(r.drawn()), (strings{"before", "after"}));
    EXPECT_EQ(r.drawn()[1].page, 2);
    EXPECT_EQ(r.drawn()[1].y, 36) << "at the top of the new page";
    EXPECT_EQ(r.settings.page_index, 1);

    struct turn {
        double width, height;
        const char* marker;
        double new_width, new_height;
    };
    // L asks for a page wider than high, P for one higher than wide. Each is tried on both shapes:
    // width and height change places only when the page does not already have the wanted shape.
    for (const auto& [width, height, marker, new_width, new_height] : std::vector<turn>{
             {612, 792, "%PAGEL%", 792, 612},
             {792, 612, "%PAGEL%", 792, 612},
             {792, 612, "%PAGEP%", 612, 792},
             {612, 792, "%PAGEP%", 612, 792},
         }) {
        SCOPED_TRACE(std::string(marker) + " on " + std::to_string(width));
        cl_conversion_settings s;
        s.page_width = width;
        s.page_height = height;
        writer_run t(s);
        t.convert(rtf_document(std::string("\\fs20 ") + marker + "\\par x\\par"));
        EXPECT_EQ(t.settings.page_width, new_width);
        EXPECT_EQ(t.settings.page_height, new_height);
        // A turned page is made in its new size; the pages before keep theirs.
        const strings dims = t.calls_of("SetPageDimensions");
        if (new_width != width) {
            EXPECT_EQ(dims, strings{"SetPageDimensions(1, " + std::to_string(int(new_width)) + ", " +
                                    std::to_string(int(new_height)) + ")"});
            // The kit sizes the page it is on, so the new page must exist before its dimensions
            // are set; the other way round the page before would be turned.
            EXPECT_LT(std::find(t.recording->calls.begin(), t.recording->calls.end(), "NewPage(1)") -
                          t.recording->calls.begin(),
                      std::find(t.recording->calls.begin(), t.recording->calls.end(), dims[0]) -
                          t.recording->calls.begin());
        } else {
            EXPECT_TRUE(dims.empty());
        }
        ASSERT_EQ(t.drawn().size(), 1u);
        // The text box must follow the new width: 72 is the two side margins of 36 points, so a
        // page turned to 792 gives a box 720 wide.
        EXPECT_EQ(t.drawn()[0].width, new_width - 72);
    }
}

TEST(ParagraphFlush, AlignmentMarkersKeepTheTextAfterThem) {
    struct case_ {
        const char* body;
        const char* text;
        int align;
    };
    // Text before the last marker is dropped. %R% and %UR% force right alignment (2). %UL% only
    // lifts that force: after %R% the paragraph falls back to its own left (0), but under \qr it
    // stays right.
    for (const auto& [body, text, align] : std::vector<case_>{
             {"\\fs20 dropped %R%kept\\par", "kept", 2},
             {"\\fs20 dropped %UR%kept\\par", "kept", 2},
             {"\\qr\\fs20 dropped %UL%kept\\par", "kept", 2},
             {"\\fs20 dropped %R%a %UL%kept\\par", "kept", 0},
         }) {
        SCOPED_TRACE(body);
        writer_run r;
        r.convert(rtf_document(body));
        ASSERT_EQ(r.drawn().size(), 1u);
        EXPECT_EQ(r.drawn()[0].text, text);
        EXPECT_EQ(r.drawn()[0].align, align);
        EXPECT_EQ(r.drawn()[0].x, 36);
        EXPECT_EQ(r.drawn()[0].width, 540);
        // The force ends with its paragraph; left set, it would push later paragraphs to the right
        // as well.
        EXPECT_FALSE(writer().force_right);
    }
}

TEST(ParagraphFlush, TableBodyDigitNamesTheCsvTable) {
    // Digits count tables from 1 and the index from 0, so 9 gives 8. A 0 or no digit at all means
    // the first table, never a negative index, and the closing percent sign may be missing.
    for (const auto& [marker, index] : std::vector<std::pair<const char*, int>>{
             {"%TABLE BODY1%", 0}, {"%TABLE BODY2%", 1}, {"%TABLE BODY9", 8}, {"%TABLE BODY0%", 0},
             {"%TABLE BODY%", 0}, {"%TABLE BODY", 0}}) {
        EXPECT_EQ(csv_table_index(marker), index) << marker;
    }
}

TEST(ParagraphFlush, TableAndFooterMarkersRecordTheirFormattingAndDrawNothing) {
    writer_run r;
    // Each marker keeps the formatting in force where it stands, for text to be drawn later. Sizes
    // are halved from \fs (28 gives 14, 16 gives 8). \plain clears the header's bold, so the
    // footer's style is italic alone.
    r.convert(rtf_document("\\f1\\fs28\\b %TABLE HEADER%\\par\\plain\\f0\\fs20\\cf1 %TABLE BODY%\\par"
                           "\\qc\\fs16\\i %FOOTER%\\par"));
    EXPECT_TRUE(r.drawn().empty());
    const rtf_writer_state& w = writer();
    EXPECT_EQ(w.table_header_char_state.font_number, 1);
    EXPECT_EQ(w.table_header_char_state.size, 14);
    EXPECT_EQ(w.table_header_char_state.style, rtf_style_bit::bold);
    EXPECT_EQ(w.table_body_char_state.colour_number, 1);
    EXPECT_EQ(w.footer_char_state.size, 8);
    EXPECT_EQ(w.footer_char_state.style, rtf_style_bit::italic);
    EXPECT_EQ(w.footer_justification, rtf_justify::centred);
}

TEST(ParagraphFlush, FormFeedAloneGivesANewPage) {
    writer_run r;
    // The marker's own paragraph must not take a line, or "two" would start below the top margin
    // of 36.
    r.convert(rtf_document("\\fs20 one\\par %FF%\\par two\\par"));
    EXPECT_EQ(texts_of(r.drawn()), (strings{"one", "two"}));
    EXPECT_EQ(r.drawn()[1].page, 2);
    EXPECT_EQ(r.drawn()[1].y, 36);
}

TEST(ParagraphFlush, ImageFitMarkers) {
    struct case_ {
        const char* marker;
        const char* mode;
        std::int32_t fill_to;
    };
    // The number after FILL_TO is read from the marker itself; one that cannot be read counts as
    // 0. The marker stands inside a word to show that the text on both sides closes up without a
    // gap.
    for (const auto& [marker, mode, fill_to] : std::vector<case_>{
             {"%EH%", "expand_height", 0}, {"%EW%", "expand_width", 0}, {"%FILL_TO 30%", "fill_to", 30},
             {"%FILL_TO x%", "fill_to", 0}}) {
        SCOPED_TRACE(marker);
        writer_run r;
        r.convert(rtf_document(std::string("\\fs20 a") + marker + "b\\par"));
        EXPECT_EQ(writer().fit_mode, mode);
        EXPECT_EQ(writer().fill_to, fill_to);
        EXPECT_EQ(texts_of(r.drawn()), strings{"ab"}) << "the marker is removed";
    }
}

TEST(ParagraphFlush, AnImageFileMarkerNamesThePictureWithSlashesKept) {
    const std::string png = test::fixture_path("alpha.png");
    std::string windows_form = png;
    std::replace(windows_form.begin(), windows_form.end(), '/', '\\');
    std::string rtf_path;  // each "\" written as the control symbol "\\"
    // RTF reads a single backslash as the start of a control word, so each one in the path has to
    // be doubled to arrive as a character.
    for (char c : windows_form) rtf_path += c == '\\' ? std::string("\\\\") : std::string(1, c);
    // The backslash form must lead to the same path with slashes as the plain one. The third path
    // names no file, which shows what is kept when the picture cannot be read.
    for (const auto& [path, readable] : std::vector<std::pair<std::string, bool>>{
             {png, true}, {rtf_path, true}, {"/no/such/logo.png", false}}) {
        SCOPED_TRACE(path);
        writer_run r;
        // %EH% sets expand_height first, and the image marker replaces that with fit_in_space only
        // when its file can be read. The width after the path must not end up in the stored path.
        r.convert(rtf_document("\\fs20 %EH%%IMAGE_RIGHT% " + path + " WIDTH: 144\\par next\\par"));
        EXPECT_EQ(writer().picture_path, readable ? png : path);
        EXPECT_EQ(writer().fit_mode, readable ? "fit_in_space" : "expand_height");
        EXPECT_EQ(texts_of(r.drawn()), strings{"next"}) << "the marker paragraph draws no text";
    }
}

TEST(ParagraphFlush, RunsWaitingForTheModelImageAreDrawnAtTheLatestWhenTheReportEnds) {
    writer_run r;
    // No model image ever comes, so the waiting runs have to be flushed at the end, in order and
    // still split where bold begins. Of the two blanks after \b one ends the control word and the
    // other is text, hence " two". The last run has no \par either.
    r.convert(rtf_document("\\fs20 %IMAGE%test\\par one\\b  two\\par\\b0 three"));
    EXPECT_EQ(texts_of(r.drawn()), (strings{"one", " two", "three"}));
    EXPECT_TRUE(writer().await_model_image);
}

TEST(ParagraphFlush, ARunWithoutAFontTableIsStillDrawn) {
    writer_run r;
    // With no font table there is no face to look up, and the run falls back to Times New Roman
    // instead of being dropped.
    r.convert("{\\rtf1\\ansi\\fs20 Hello\\par}");
    ASSERT_EQ(r.drawn().size(), 1u);
    EXPECT_EQ(r.drawn()[0].text, "Hello");
    EXPECT_EQ(r.drawn()[0].font, "Times New Roman");
}

}  // namespace
}  // namespace quillpress
