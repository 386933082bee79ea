// Text state through the libharu kit: alignment on x, underline, both origins, and libharu's errors.
#include <gtest/gtest.h>

#include "pdf_tools.h"
#include "quillpress/pdf_kit/hpdf_kit.h"

namespace quillpress {
namespace {

using namespace quillpress::testing;

TEST(HpdfText, AlignmentPutsTheTextOnXAndUnderlineDrawsALine) {
    auto kit = make_hpdf_kit();
    const int id = kit->CreateLibrary();
    kit->SetOrigin(id, 1);
    kit->SelectFont(id, kit->AddTrueTypeFont(id, "Arial", 1));
    kit->SetTextSize(id, 20);
    const double width = kit->GetTextWidth(id, "Centred");
    ASSERT_GT(width, 40);
    kit->SetTextAlign(id, 1);
    kit->DrawText(id, 300, 100, "Centred");
    kit->SetTextAlign(id, 2);
    kit->DrawText(id, 500, 200, "Right");
    kit->SetTextAlign(id, 0);
    kit->SetTextUnderline(id, 1);
    kit->DrawText(id, 100, 300, "Underlined");
    kit->SetTextUnderline(id, 0);
    kit->DrawText(id, 100, 400, "Plain");
    kit->SetOrigin(id, 0);  // from the bottom: y 700 is near the top of the page
    kit->DrawText(id, 100, 700, "Bottomup");

    const std::string pdf = temp_path("text_state.pdf");
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    const auto words = word_boxes(pdf, 1);
    ASSERT_EQ(words.count("Centred"), 1u);
    const auto centred = words.find("Centred")->second;
    EXPECT_NEAR((centred.x_min + centred.x_max) / 2, 300, 0.5);
    EXPECT_NEAR(centred.x_max - centred.x_min, width, 0.5);
    EXPECT_LT(centred.y_min, 100);  // standing on its baseline at y 100
    EXPECT_GT(centred.y_max, 100);
    ASSERT_EQ(words.count("Right"), 1u);
    EXPECT_NEAR(words.find("Right")->second.x_max, 500, 0.5);
    ASSERT_EQ(words.count("Bottomup"), 1u);
    EXPECT_NEAR(words.find("Bottomup")->second.y_max, 792 - 700, 6);

    // The underline: dark pixels just below the baseline, under the text only.
    const grey_page page(pdf, 1);
    auto darkest_below = [&](int x, int baseline) {
        int darkest = 255;
        for (int y = baseline + 1; y <= baseline + 4; ++y) darkest = std::min(darkest, page.at(x, y));
        return darkest;
    };
    EXPECT_LT(darkest_below(130, 300), 128);
    EXPECT_EQ(darkest_below(130, 400), 255);
    EXPECT_EQ(darkest_below(90, 300), 255);
}

TEST(HpdfText, AnErrorOfThePdfLibraryIsRaisedAfterTheCall) {
    auto kit = make_hpdf_kit();
    const int id = kit->CreateLibrary();
    kit->SelectFont(id, kit->AddTrueTypeFont(id, "Arial", 1));
    // libharu draws texts of at most 65535 bytes; the callers cut theirs to that.
    const std::string too_long(kit_text_limit + 1, 'x');
    try {
        kit->DrawText(id, 10, 10, too_long);
        FAIL() << "no error raised";
    } catch (const cl_pdf_kit_error& e) {
        EXPECT_EQ(e.operation(), "DrawText");
        EXPECT_NE(e.code(), 0);
    }
    // The page is not left inside the failed text: the document goes on.
    EXPECT_EQ(kit->DrawText(id, 10, 10, to_kit_wide_string(too_long, kit_text_limit)), 1);
    EXPECT_EQ(kit->SaveToFile(id, temp_path("after_error.pdf")), 1);
}

}  // namespace
}  // namespace quillpress
