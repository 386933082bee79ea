// The widths of CSV table columns: asked-for widths, widest words, and the text width they share.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "quillpress/tables/column_widths.h"

namespace quillpress {
namespace {

using widths = std::vector<double>;

// One point a character: a word's width is its length.
double length(std::string_view text) { return static_cast<double>(text.size()); }

TEST(ColumnWidths, TheWidestWordOfACellAsTheKitBreaksItsLines) {
    struct word_case {
        const char* text;
        double widest;
    };
    for (const auto& [text, widest] : std::vector<word_case>{
             {"", 0},
             {"185.00", 6},
             {"Fascia Board", 6},
             {"  Roof\tPanel  ", 5},
             {"a<br/>longest<BR>b", 7},
             {"<b>Weatherboard</b> 12", 12},
             {"x \xE6\x9D\xBF\xE6\x9D\x90 y", 3},  // each CJK character may stand alone
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(widest_word_width(text, length), widest);
    }
}

TEST(ColumnWidths, ColumnsKeepTheirWidestWordsAndShareTheTextWidth) {
    constexpr double border = 0.1;
    struct fit_case {
        const char* name;
        widths wanted, least;
        double text_width;
        bool fit;
        widths expected;
    };
    const double part_scale = (540 - 0.1) / 300.3;  // fitting 100 and 200 to 540 points
    const double too_wide_scale = (540 - 0.1) / 860.4, words_scale = (540 - 0.1) / 900.3,
                 long_scale = (540 - 0.1) / 20065.4;
    for (const auto& [name, wanted, least, text_width, fit, expected] : std::vector<fit_case>{
             {"as asked where they fit", {32, 32}, {20, 30}, 1000, false, {32, 32}},
             {"widened to the widest word", {32, 32}, {50, 36}, 1000, false, {50, 36}},
             {"fitting scales as asked", {100, 200}, {0, 0}, 540, true, {100 * part_scale, 200 * part_scale}},
             {"fitting keeps a long word", {100, 200}, {200, 0}, 540, true, {200, 300 * part_scale - 200}},
             // 400, 400 and 60 (the word) scaled as fitting scales them, the word's column held at 60.
             {"too wide: scaled, a word held", {400, 400, 20}, {0, 0, 60}, 540, false,
              {(860 * too_wide_scale - 60) / 2, (860 * too_wide_scale - 60) / 2, 60}},
             // The room is what fitting leaves of 540 beside 900 points of words: the widest words
             // are broken, and a narrow column beside them keeps its word whole.
             {"words wider than the page: cut alike", {10, 10}, {600, 300}, 540, false,
              {450 * words_scale, 450 * words_scale}},
             {"a word wider than the page beside a short one", {40, 60, 20}, {40, 20000, 25}, 540, false,
              {40, 20065 * long_scale - 65, 25}},
         }) {
        SCOPED_TRACE(name);
        const widths got = fit_column_widths(wanted, least, text_width, border, fit);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9) << i;
    }
}

}  // namespace
}  // namespace quillpress
