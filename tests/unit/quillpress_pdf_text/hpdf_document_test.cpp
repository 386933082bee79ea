// The libharu kit end to end: a document built through the kit, checked with the installed PDF tools.
#include <gtest/gtest.h>

#include <fstream>

#include "pdf_tools.h"
#include "quillpress_test_support.h"
#include "quillpress/pdf_kit/hpdf_kit.h"

namespace quillpress {
namespace {

using namespace quillpress::testing;

// Each test gets its own kit with one open document, because gtest builds a fresh fixture per
// test; pages, fonts and settings cannot carry over.
class HpdfKit : public ::testing::Test {
protected:
    void SetUp() override {
        kit = make_hpdf_kit();
        id = kit->CreateLibrary();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an id that
        // is not positive.
        ASSERT_GT(id, 0);
        kit->SetOrigin(id, 1);
    }
    std::unique_ptr<cl_pdf_kit> kit;
    int id = 0;
};

TEST_F(HpdfKit, ThreePageDocumentWithEveryDocumentFeature) {
    // Read before SetInformation replaces it below: the kit's own producer text is appended to the
    // caller's and compared again in the saved file.
    const std::string producer = kit->GetInformation(id, info_producer);
    EXPECT_NE(producer.find("quillpress PDF kit"), std::string::npos);

    EXPECT_EQ(kit->SetPageDimensions(id, 612, 792), 1);
    EXPECT_EQ(kit->CompressFonts(id, 1), 1);
    for (int option : {viewer_hide_toolbar, viewer_hide_menubar, viewer_hide_window_ui, viewer_fit_window})
        EXPECT_EQ(kit->SetViewerPreferences(id, option, 1), 1);
    // 3D annotations came into PDF with 1.6, the version asked for here and read back from the
    // saved file.
    EXPECT_EQ(kit->SetInformation(id, info_pdf_version, "1.6"), 1);
    EXPECT_EQ(kit->SetInformation(id, info_author, "Ann Author"), 1);
    EXPECT_EQ(kit->SetInformation(id, info_title, "Quantity report \xE2\x80\x93 east wing"), 1);
    EXPECT_EQ(kit->SetInformation(id, info_subject, "Subject"), 1);
    EXPECT_EQ(kit->SetInformation(id, info_keywords, "walls, doors"), 1);
    EXPECT_EQ(kit->SetInformation(id, info_creator, "Tarnplan, version: ML13R"), 1);
    EXPECT_EQ(kit->SetInformation(id, info_producer, "Zelnor Systems; " + producer), 1);
    EXPECT_EQ(kit->SetInformation(id, info_creation_date, "Monday, March 04, 2024"), 1);
    // A date of one space is accepted with 1, not refused.
    EXPECT_EQ(kit->SetInformation(id, info_modification_date, " "), 1);

    // The list "Page one" lacks letters that this font draws later, such as the D, r and w of
    // "Drawn", so the subset must also grow from the text drawn.
    const int subset = kit->AddTrueTypeSubsettedFont(id, "Arial [Bold]", "Page one", 0);
    const int plain = kit->AddTrueTypeFont(id, "Times New Roman", 0);
    ASSERT_GT(subset, 0);
    ASSERT_GT(plain, 0);

    EXPECT_EQ(kit->SelectFont(id, plain), 1);
    kit->SetTextSize(id, 14);
    kit->DrawText(id, 72, 100, "Start of page one");
    // NewPage answers the new page's number and makes it the current one. The font chosen on page
    // one stays selected, so the next DrawText needs no SelectFont.
    EXPECT_EQ(kit->NewPage(id), 2);
    kit->DrawText(id, 72, 100, "Page two text");
    EXPECT_EQ(kit->AddLinkToWeb(id, 72, 120, 200, 20, "https://example.com/report", 0), 1);
    EXPECT_EQ(kit->NewPage(id), 3);
    kit->DrawText(id, 72, 100, "Page three text");
    EXPECT_EQ(kit->AddU3DAnnotationFromFile(id, 72, 200, 300, 200, fixture_path("model.u3d"), 1), 1);
    EXPECT_EQ(kit->PageCount(id), 3);

    // Pages count from 1, so with three pages 4 is the first number refused.
    EXPECT_EQ(kit->SelectPage(id, 4), 0);
    EXPECT_EQ(kit->SelectPage(id, 1), 1);
    EXPECT_EQ(kit->SelectFont(id, subset), 1);
    // Goes back to page one after pages two and three exist; the checks below find this text on
    // page one and not on page two.
    kit->DrawText(id, 72, 300, "Drawn last on page one");
    EXPECT_EQ(kit->SetOpenActionDestination(id, 1, -1), 1);

    const std::string pdf = temp_path("three_pages.pdf");
    // Fatal on failure, since the checks that follow read this file with outside tools.
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);

    EXPECT_EQ(run_tool("qpdf --check '" + pdf + "'").status, 0);
    const std::string first = page_text(pdf, 1);
    EXPECT_NE(first.find("Start of page one"), std::string::npos);
    EXPECT_NE(first.find("Drawn last on page one"), std::string::npos);
    EXPECT_EQ(page_text(pdf, 2).find("Drawn last"), std::string::npos);
    EXPECT_NE(page_text(pdf, 3).find("Page three text"), std::string::npos);

    auto info = pdf_info(pdf);
    EXPECT_EQ(info["PDF version"], "1.6");
    EXPECT_EQ(info["Pages"], "3");
    EXPECT_EQ(info["Author"], "Ann Author");
    EXPECT_EQ(info["Title"], "Quantity report \xE2\x80\x93 east wing");  // UTF-8 en dash
    EXPECT_EQ(info["Producer"], "Zelnor Systems; " + producer);
    // Checks that a date is present, not that it is the one set above.
    EXPECT_FALSE(info["CreationDate"].empty());

    const std::string json = run_tool("qpdf --json '" + pdf + "'").output;
    // The strings follow qpdf's JSON: one space after the colon, PDF names with their slash, and
    // "u:" before a text string.
    for (const char* entry : {"\"/HideToolbar\": true", "\"/HideMenubar\": true", "\"/HideWindowUI\": true",
                              "\"/FitWindow\": true", "\"/OpenAction\"", "\"/URI\": \"u:https://example.com/report\"",
                              "\"/Subtype\": \"/3D\"", "\"/Subtype\": \"/U3D\""})
        EXPECT_NE(json.find(entry), std::string::npos) << entry;

    const auto fonts = lines_of(run_tool("pdffonts '" + pdf + "'").output);
    bool subset_seen = false, unembedded_seen = false;
    for (const auto& line : fonts) {
        // A subset's name carries a tag and a plus sign before the face name. The two words are
        // the emb and sub columns of pdffonts, three characters wide, which is why "no" is
        // followed by two spaces in the match for the font not embedded.
        if (line.find("+LiberationSans-Bold") != std::string::npos && line.find(" yes yes ") != std::string::npos)
            subset_seen = true;
        // A face not embedded goes by the name the document gave it, not by the file that stood in.
        if (line.rfind("TimesNewRoman ", 0) == 0 && line.find(" no  no ") != std::string::npos)
            unembedded_seen = true;
    }
    EXPECT_TRUE(subset_seen) << run_tool("pdffonts '" + pdf + "'").output;
    EXPECT_TRUE(unembedded_seen) << run_tool("pdffonts '" + pdf + "'").output;
}

TEST_F(HpdfKit, WholeFontIsEmbeddedWithoutSubsetTag) {
    const int font = kit->AddTrueTypeFont(id, "Courier New [Italic]", 1);
    ASSERT_GT(font, 0);
    kit->SelectFont(id, font);
    // One added font becomes two in the PDF: "whole" goes into a simple font and the Cyrillic word
    // into a composite one, hence the two rows expected below.
    const std::string text = "whole \xD0\x96\xD1\x83\xD0\xBA";  // Cyrillic in the face's composite font
    kit->DrawText(id, 72, 72, text);
    const std::string pdf = temp_path("whole_font.pdf");
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    const std::string fonts = run_tool("pdffonts '" + pdf + "'").output;
    EXPECT_NE(fonts.find("LiberationMono-Italic"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("+LiberationMono"), std::string::npos) << fonts;
    ASSERT_EQ(pdf_fonts(pdf).size(), 2u) << fonts;
    for (const auto& row : pdf_fonts(pdf)) {
        EXPECT_TRUE(row.embedded && !row.subset && row.to_unicode) << fonts;
    }
    // pdftotext ends a page with a form feed, so the exact match also shows that nothing else was
    // drawn.
    EXPECT_EQ(page_text(pdf, 1), text + "\n\n\f");
    EXPECT_EQ(tool_errors("pdftotext '" + pdf + "' -"), "") << "a valid ToUnicode map";
    const auto charsets = embedded_charsets(pdf);
    ASSERT_EQ(charsets.count("Liberation Mono"), 1u);
    // The text uses few Latin letters, so the unbroken range 20-7e can come only from the whole
    // face.
    EXPECT_NE(charsets.find("Liberation Mono")->second.find("20-7e"), std::string::npos) << "every character";
}

// A name that resolves gives a positive id, and one that does not gives -1 instead of 0. The embed
// flag does not make a second font: Arial, already added with 1 in the loop, answers the same id
// for 1 and 0.
TEST_F(HpdfKit, FontNamesResolveOrFailAsCallersExpect) {
    struct font_case {
        const char* name;
        bool found;
    };
    for (const auto& c : {font_case{"Arial", true}, font_case{"Times New Roman [BoldItalic]", true},
                          font_case{"Times", true}, font_case{"Symbol", true}, font_case{"DejaVu Serif", true},
                          font_case{"No Such Face Anywhere", false}, font_case{"", false},
                          font_case{"Nimbus Roman", false}}) {
        const int font = kit->AddTrueTypeFont(id, c.name, 1);
        EXPECT_EQ(font > 0, c.found) << c.name;
        if (!c.found) {
            EXPECT_EQ(font, -1) << c.name;
        }
    }
    // The same face twice is one font of the document.
    EXPECT_EQ(kit->AddTrueTypeFont(id, "Arial", 1), kit->AddTrueTypeFont(id, "Arial", 0));
    // The value of a failed lookup, passed on unchecked, is refused with 0 and does not throw.
    EXPECT_EQ(kit->SelectFont(id, -1), 0);
}

TEST_F(HpdfKit, SymbolBulletIsDrawnAsBullet) {
    const int symbol = kit->AddTrueTypeFont(id, "Symbol", 1);
    ASSERT_GT(symbol, 0);
    kit->SelectFont(id, symbol);
    // The bytes C2 B7 are U+00B7, a middle dot in Unicode, but code 0xB7 in Symbol's own encoding
    // is the bullet. The text must therefore read back as U+2022, bytes E2 80 A2.
    kit->DrawText(id, 72, 72, "\xC2\xB7 item");  // the Symbol code 0xB7
    const std::string pdf = temp_path("symbol.pdf");
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    EXPECT_NE(page_text(pdf, 1).find("\xE2\x80\xA2 item"), std::string::npos) << page_text(pdf, 1);
}

TEST_F(HpdfKit, FailuresAnswerTheirValues) {
    EXPECT_EQ(kit->SetPageDimensions(id, 0, 792), 0);
    EXPECT_EQ(kit->SetViewerPreferences(id, 99, 1), 0);
    EXPECT_EQ(kit->SetInformation(id, info_pdf_version, "2.9"), 0);
    // The document has one page, so page 5 is no destination.
    EXPECT_EQ(kit->SetOpenActionDestination(id, 5, -1), 0);
    EXPECT_EQ(kit->AddImageFromFile(id, temp_path("missing.png"), 6), 0);
    // The image above failed to load, so there is none to draw.
    EXPECT_EQ(kit->DrawImage(id, 0, 0, 10, 10), 0);
    const std::string not_u3d = temp_path("not_a_model.u3d");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the kit opens the file.
    std::ofstream(not_u3d) << "XYZW123456789";
    EXPECT_EQ(kit->AddU3DAnnotationFromFile(id, 0, 0, 10, 10, not_u3d, 1), 0);
    EXPECT_EQ(kit->AddU3DAnnotationFromFile(id, 0, 0, 10, 10, temp_path("missing.u3d"), 1), 0);
    EXPECT_EQ(kit->SaveToFile(id, temp_path("no_such_folder/out.pdf")), 0);
    // An unknown document id throws, unlike the bad arguments above, which answer 0.
    EXPECT_THROW(kit->NewPage(id + 100), cl_pdf_kit_error);
    EXPECT_EQ(kit->ReleaseLibrary(id), 1);
    // A second release is the exception among unknown ids: it answers 0. Releasing comes last
    // because the calls above need the document.
    EXPECT_EQ(kit->ReleaseLibrary(id), 0);
}

TEST_F(HpdfKit, SavingReplacesTheFileWhole) {
    const std::string pdf = temp_path("replaced.pdf");
    std::ofstream(pdf) << "old content";
    kit->DrawText(id, 72, 72, "new");
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    std::ifstream in(pdf, std::ios::binary);
    // Filled with zero bytes first, so a file shorter than five bytes fails the comparison.
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    EXPECT_EQ(run_tool("qpdf --check '" + pdf + "'").status, 0);
}

}  // namespace
}  // namespace quillpress

namespace quillpress {
namespace {

using namespace quillpress::testing;

// More pages than one list of a page tree can hold (32,767): the tree grows nodes, and every page is
// in the file, in order.
TEST(HpdfKitPages, ADocumentPastOneListOfPagesKeepsEveryPage) {
    auto kit = make_hpdf_kit();
    const int id = kit->CreateLibrary();
    kit->SetOrigin(id, 1);
    kit->SetPageDimensions(id, 144, 72);
    const int font = kit->AddTrueTypeFont(id, "Arial", 0);
    kit->SelectFont(id, font);
    kit->SetTextSize(id, 10);
    // Passes the 32,767 entries of one list by 7,233 pages.
    constexpr int pages = 40000;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) {
            // CreateLibrary already gives page one, so adding starts at 2. The fatal check stops
            // at the first wrong number instead of reporting thousands.
            ASSERT_EQ(kit->NewPage(id), page);
        }
        // Text goes on the first page, the first one past the limit and the last; finding each
        // number on its own page below shows that order held across the split.
        if (page == 1 || page == 32768 || page == pages) kit->DrawText(id, 10, 40, "Page " + std::to_string(page));
    }
    EXPECT_EQ(kit->PageCount(id), pages);
    test::temp_folder folder;
    const std::string pdf = folder / "forty_thousand_pages.pdf";
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    EXPECT_EQ(pdf_info(pdf)["Pages"], std::to_string(pages));
    const auto check = run_tool("qpdf --check '" + pdf + "'");
    EXPECT_EQ(check.status, 0) << check.output;
    for (int page : {1, 32768, pages})
        EXPECT_NE(page_text(pdf, page).find("Page " + std::to_string(page)), std::string::npos) << page;
}

TEST(HpdfKitPages, APageBeyondTheLimitIsRefusedWithTheCountHeld) {
    // The limit of 3 includes the page that CreateLibrary gives, so two more fit.
    auto kit = make_hpdf_kit(3);
    const int id = kit->CreateLibrary();
    EXPECT_EQ(kit->NewPage(id), 2);
    EXPECT_EQ(kit->NewPage(id), 3);
    // Caught by hand, since EXPECT_THROW would not let the count in the exception be read. FAIL
    // returns from the test without throwing, so the handler cannot swallow it.
    try {
        kit->NewPage(id);
        FAIL() << "a fourth page was added";
    } catch (const cl_pdf_kit_page_refused& refused) {
        EXPECT_EQ(refused.pages_held(), 3);
    }
    // The refusal must leave the document usable: the count is unchanged, and drawing and saving
    // still work.
    EXPECT_EQ(kit->PageCount(id), 3);
    kit->DrawText(id, 72, 72, "still drawn on page three");
    test::temp_folder folder;
    const std::string pdf = folder / "three_pages.pdf";
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    EXPECT_EQ(pdf_info(pdf)["Pages"], "3");
}

}  // namespace
}  // namespace quillpress
