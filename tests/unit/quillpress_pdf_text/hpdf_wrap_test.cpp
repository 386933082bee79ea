// Wrapped text through the libharu kit: counts, heights, wrapped text and the drawn lines agree.
#include <gtest/gtest.h>

#include "pdf_tools.h"
#include "quillpress/pdf_kit/hpdf_kit.h"

namespace quillpress {
namespace {

using namespace quillpress::testing;

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + separator.size();
    }
}

std::vector<std::string> non_empty_lines(const std::string& text) {
    std::vector<std::string> out;
    for (auto line : lines_of(text)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\f')) line.pop_back();
        while (!line.empty() && line.front() == '\f') line.erase(0, 1);
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

TEST(HpdfWrap, ThirtyLinesIntoABoxOfTenCarryOverAsTheCallerDoes) {
    auto kit = make_hpdf_kit();
    const int id = kit->CreateLibrary();
    kit->SetOrigin(id, 1);
    kit->SelectFont(id, kit->AddTrueTypeFont(id, "Arial", 1));
    kit->SetTextSize(id, 12);
    const double width = 200;

    // Words until the text wraps into exactly 30 lines; one word is wider than the box.
    std::string text = "Supercalifragilisticexpialidociousnessesses";
    for (int n = 1; kit->GetWrappedTextLineCount(id, width, text) < 30; ++n)
        text += " word" + std::to_string(n);
    ASSERT_EQ(kit->GetWrappedTextLineCount(id, width, text), 30);

    const std::string separator = "#LINEBREAKHERE#";
    const auto wrapped = split(kit->GetWrappedText(id, width, separator, text), separator);
    ASSERT_EQ(wrapped.size(), 30u);
    for (const auto& line : wrapped) EXPECT_LE(kit->GetTextWidth(id, line), width + 1e-6) << line;
    EXPECT_GT(wrapped[1].size(), 0u);  // the long word was broken, not left to overflow
    // A line at a time, the same lines.
    std::vector<std::string> one_by_one;
    for (std::size_t from = 0; from < text.size();) {
        const cl_wrapped_line line = kit->GetFirstWrappedLine(id, width, text, from);
        one_by_one.push_back(text.substr(from, line.end - from));
        EXPECT_DOUBLE_EQ(line.width, kit->GetTextWidth(id, one_by_one.back()));
        ASSERT_GT(line.next, from);
        from = line.next;
    }
    EXPECT_EQ(one_by_one, wrapped);

    const double line_height = kit->GetTextHeight(id);
    ASSERT_GT(line_height, 12);
    EXPECT_DOUBLE_EQ(kit->GetWrappedTextHeight(id, width, text), 30 * line_height);

    EXPECT_EQ(kit->DrawTextBox(id, 72, 100, width, 10.5 * line_height, text, 1), 10);
    std::string rest;
    for (std::size_t i = 10; i < wrapped.size(); ++i) rest += (i > 10 ? "\r\n" : "") + wrapped[i];
    EXPECT_EQ(kit->GetWrappedTextLineCount(id, width, rest), 20);
    kit->NewPage(id);
    EXPECT_EQ(kit->DrawTextBox(id, 72, 36, width, 720, rest, 1), 20);

    const std::string pdf = temp_path("wrapped.pdf");
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    const std::vector<std::string> first(wrapped.begin(), wrapped.begin() + 10);
    const std::vector<std::string> second(wrapped.begin() + 10, wrapped.end());
    EXPECT_EQ(non_empty_lines(page_text(pdf, 1)), first);
    EXPECT_EQ(non_empty_lines(page_text(pdf, 2)), second);
}

TEST(HpdfWrap, TextBoxAlignsEachLineAndKeepsTheFirstLineOfALowFooterBox) {
    auto kit = make_hpdf_kit();
    const int id = kit->CreateLibrary();
    kit->SetOrigin(id, 1);
    kit->SelectFont(id, kit->AddTrueTypeFont(id, "Arial", 1));
    kit->SetTextSize(id, 10);
    const double line_height = kit->GetTextHeight(id);
    // Option 1 draws only whole lines; option 0 keeps the first line of a box lower than one line.
    EXPECT_EQ(kit->DrawTextBox(id, 36, 700, 540, line_height / 2, "Page 1 of 3", 1), 0);
    kit->SetTextAlign(id, 2);
    EXPECT_EQ(kit->DrawTextBox(id, 36, 700, 540, line_height / 2, "Page 1 of 3", 0), 1);
    const std::string pdf = temp_path("footer_box.pdf");
    ASSERT_EQ(kit->SaveToFile(id, pdf), 1);
    // Right-aligned in the box: the text ends at the box's right edge (x 576).
    const auto words = word_boxes(pdf, 1);
    ASSERT_EQ(words.count("3"), 1u);
    EXPECT_NEAR(words.find("3")->second.x_max, 576, 0.5);
}

}  // namespace
}  // namespace quillpress
