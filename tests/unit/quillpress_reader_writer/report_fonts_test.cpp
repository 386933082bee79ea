// Fonts and footers: one registration per font name, embedding whole or as the subset of the report's
// characters, retries for refused fonts, the kit state of a run, and the footer on every page.
#include <gtest/gtest.h>

#include "quillpress_test_support.h"
#include "writer_test_support.h"

namespace quillpress {
namespace {

using strings = std::vector<std::string>;
using test::writer_page;

TEST(ReportFonts, OneRegistrationPerFontNameWhateverItsForm) {
    writer_page p;
    // The comma form and the bracket form lead to the same registration, so the next two lines get
    // this id back without another kit call.
    const int bold = register_truetype_font("Arial,Bold");
    EXPECT_EQ(register_truetype_font("Arial [Bold]"), bold);
    EXPECT_EQ(register_truetype_font(kit_font_name("Arial,Bold", rtf_style_bit::bold)), bold);
    // Style bits are merged with the style already in the name: Italic plus the bold bit is the
    // same font as Bold,Italic.
    const int bold_italic = register_truetype_font("Arial,Bold,Italic");
    EXPECT_EQ(register_truetype_font(kit_font_name("Arial,Italic", rtf_style_bit::bold)), bold_italic);
    // Five registrations reach the kit as two calls, one for bold and one for bold italic.
    EXPECT_EQ(p.recording->calls, (strings{"AddTrueTypeSubsettedFont(1, \"Arial [Bold]\", \"\", 0)",
                                           "AddTrueTypeSubsettedFont(1, \"Arial [BoldItalic]\", \"\", 0)"}));
    // The way back from the kit's bracket form to the comma form also merges the bits, with Bold
    // written before Italic.
    EXPECT_EQ(settings_font_name("Arial [Italic]", rtf_style_bit::bold), "Arial,Bold,Italic");
    EXPECT_EQ(kit_font_name("Times New Roman", 0), "Times New Roman");
}

TEST(ReportFonts, EmbeddingFollowsTheSettingsAndTheCharacterLists) {
    test::temp_folder folder;
    // The list's file name is the face without its spaces and styles, and its first line alone
    // gives the subset.
    test::write_file(folder / "TimesNewRoman_chars.txt", "abc\r\nnot read\r\n");
    // A list whose first line is empty gives a subset of one space, because an empty subset string
    // already means that there is no list.
    test::write_file(folder / "Arial_chars.txt", "\r\n");
    const std::string times = "Times New Roman,Bold,Italic";
    struct case_ {
        const char* name;
        bool embed, subset;
        std::string argument_folder, font;
        std::string call;
    };
    // Embedding decides first: without it the plain call is made with 0, whatever the subset
    // setting says. Embedding without subsets makes the same call with 1.
    for (const auto& c : std::vector<case_>{
             {"subset", true, true, folder.path(), times,
              "AddTrueTypeSubsettedFont(1, \"Times New Roman [BoldItalic]\", \"abc\", 0)"},
             {"empty list", true, true, folder.path(), "Arial", "AddTrueTypeSubsettedFont(1, \"Arial\", \" \", 0)"},
             // Without a list the subset is what the document draws.
             {"no list", true, true, folder.path(), "Courier New", "AddTrueTypeSubsettedFont(1, \"Courier New\", \"\", 0)"},
             {"no folder", true, true, "", times, "AddTrueTypeSubsettedFont(1, \"Times New Roman [BoldItalic]\", \"\", 0)"},
             {"no subsets", true, false, folder.path(), times, "AddTrueTypeFont(1, \"Times New Roman [BoldItalic]\", 1)"},
             {"not embedded", false, true, folder.path(), times, "AddTrueTypeFont(1, \"Times New Roman [BoldItalic]\", 0)"},
             {"a face is no path", true, true, folder.path(), "../TimesNewRoman",
              "AddTrueTypeSubsettedFont(1, \"../TimesNewRoman\", \"\", 0)"},
         }) {
        SCOPED_TRACE(c.name);
        cl_conversion_settings s;
        s.embed_fonts = c.embed;
        s.embed_subset = c.subset;
        s.argument_folder = c.argument_folder;
        // The page is made anew for each case, so a font that an earlier case registered is asked
        // for again and its call shows in the log.
        writer_page p(s);
        register_truetype_font(c.font);
        EXPECT_EQ(p.recording->calls, strings{c.call});
    }
}

TEST(ReportFonts, ARefusedFontIsAskedForAgain) {
    writer_page p;
    const std::string add = "AddTrueTypeSubsettedFont";
    // Six refusals use up the tries for the bold name; the seventh call, for the bare face, gets
    // the default answer.
    for (int i = 0; i < 6; ++i) p.recording->answer(add, -1);
    // Six tries with the style, then the face alone.
    EXPECT_EQ(select_font_from_settings("Nofont", rtf_style_bit::bold), 1);
    strings expected(6, add + "(1, \"Nofont [Bold]\", \"\", 0)");
    expected.push_back(add + "(1, \"Nofont\", \"\", 0)");
    EXPECT_EQ(p.recording->calls_of(add), expected);
    EXPECT_EQ(p.recording->calls_of("SelectFont").back(), "SelectFont(1, 1)");

    p.recording->calls.clear();
    // With eight refusals queued the selection gives up after the eighth call. A ninth would have
    // got a usable id from the defaults, so -1 also shows that none was made.
    for (int i = 0; i < 8; ++i) p.recording->answer(add, -1);
    EXPECT_EQ(select_font_from_settings("Other", 0), -1);
    EXPECT_EQ(p.recording->calls_of(add).size(), 8u);
}

TEST(ReportFonts, HtmlFontsOfARunAndOfABullet) {
    writer_page p;
    cl_paragraph_chunk run = writer_page::run("x", 14, rtf_style_bit::bold | rtf_style_bit::underline, rtf_justify::right);
    run.underline = true;
    // Red is the low byte of a colour, so this value reaches the kit as 1, 0, 0.
    run.colour = 0x0000FF;
    set_html_fonts(run);
    // Size, weight and alignment are set to values that a bullet must not take over: the expected
    // calls show 12, no bold form and left alignment.
    cl_paragraph_chunk bullet = writer_page::run("\xB7", 30, rtf_style_bit::bold, rtf_justify::centred);
    bullet.bullet = true;
    bullet.font_face = "Symbol";
    set_html_fonts(bullet);
    EXPECT_EQ(p.recording->calls,
              (strings{"AddTrueTypeSubsettedFont(1, \"Arial [Bold]\", \"\", 0)", "SelectFont(1, 1)", "SetTextColor(1, 1, 0, 0)",
                       "SetTextUnderline(1, 1)", "SetHTMLBoldFont(1, \"Default\", 1)", "SetTextAlign(1, 2)",
                       "SetTextSize(1, 14)",
                       // A bullet keeps its face as it is and is drawn left-aligned at 12.
                       "AddTrueTypeSubsettedFont(1, \"Symbol\", \"\", 0)", "SelectFont(1, 2)", "SetTextColor(1, 0, 0, 0)",
                       "SetTextUnderline(1, 0)", "SetTextAlign(1, 1)", "SetTextAlign(1, 0)", "SetTextSize(1, 12)"}));
}

TEST(Footers, PageNumberAndCountOnEveryPage) {
    cl_conversion_settings s;
    s.footer_text = "Page %PAGE% of %PAGET%";
    s.has_footer = true;
    s.bottom_margin = 54;
    test::writer_run r(s);
    // The marker's paragraph gives the footer its look: centred, bold, colour 1 and 16
    // half-points, which is size 8. The two %FF% markers make three pages.
    r.convert(test::rtf_document("\\qc\\f1\\fs16\\b\\cf1 %FOOTER%\\par\\pard\\plain\\f0\\fs20 one\\par %FF%\\par "
                                 "two\\par %FF%\\par three\\par"));
    r.recording->calls.clear();
    // The script lets page 1 be selected and refuses page 2; page 3 gets the default answer, so
    // two footers are drawn.
    r.recording->answer("SelectPage", 1);
    r.recording->answer("SelectPage", 0);  // a page that cannot be selected is passed over
    draw_footers(r.kit, 1, r.settings);
    const auto d = r.drawn();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].text, "Page 1 of 3");
    EXPECT_EQ(d[1].text, "Page 3 of 3");
    EXPECT_EQ(d[1].page, 3);
    EXPECT_EQ(d[0].x, 36);
    // The footer stands at the bottom margin, 54 above the lower edge of a page 792 high. Its
    // width is 612 less two margins of 36.
    EXPECT_EQ(d[0].y, 792 - 54);
    EXPECT_EQ(d[0].width, 540);
    EXPECT_EQ(d[0].height, 18);
    EXPECT_EQ(d[0].align, 1) << "centred at the footer marker";
    EXPECT_EQ(d[0].size, 8);
    EXPECT_EQ(d[0].colour, "1 0 0");
    EXPECT_EQ(d[0].font, "?") << "registered during the conversion: the cache answers";
    EXPECT_EQ(r.recording->calls_of("AddTrueTypeSubsettedFont"), strings{}) << "Courier New [Bold] was registered before";

    r.recording->calls.clear();
    // With the setting off not even a page is selected, so the log stays empty.
    r.settings.has_footer = false;
    draw_footers(r.kit, 1, r.settings);
    EXPECT_TRUE(r.recording->calls.empty());
}

TEST(Footers, ATurnedPageHasItsFooterInItsOwnSize) {
    cl_conversion_settings s;
    s.footer_text = "%PAGE%";
    s.has_footer = true;
    test::writer_run r(s);
    r.convert(test::rtf_document("\\fs16 %FOOTER%\\par\\fs20 portrait\\par %PAGEL%\\par landscape\\par"));
    r.recording->calls.clear();
    draw_footers(r.kit, 1, r.settings);
    const auto d = r.drawn();
    ASSERT_EQ(d.size(), 2u);
    // Upright, the page is 612 by 792: the footer is 540 wide at 756. Turned, width and height
    // change places, which gives 720 wide at 576.
    EXPECT_EQ(d[0].y, 792 - 36);
    EXPECT_EQ(d[0].width, 540);
    EXPECT_EQ(d[1].y, 612 - 36);
    EXPECT_EQ(d[1].width, 720);
}

}  // namespace
}  // namespace quillpress
