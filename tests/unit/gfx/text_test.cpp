// Fonts and text: the face map, LOGFONT heights, DrawText's flags and measures.
#include <cstring>

#include "gfx_fixture.h"

namespace zln::test {
namespace {

// Runs each test with 9 point Arial selected in the canvas. A test that selects a font of its own
// has to replace it before that font is deleted, and metrics() describes whichever font is
// selected at the time.
class text : public canvas_test {
protected:
    CFont font;
    HGDIOBJ old_font = nullptr;
    void SetUp() override {
        // The base class goes first because the font is selected into its dc. TearDown works in
        // the opposite order: the old font is put back, the test's font is deleted, and the base
        // class comes last.
        canvas_test::SetUp();
        font.CreatePointFont(90, "Arial");
        old_font = SelectObject(dc, font);
    }
    void TearDown() override {
        SelectObject(dc, old_font);
        font.DeleteObject();
        canvas_test::TearDown();
    }
    // Measures without drawing. The rectangle is a copy, so callers can reuse theirs, and as it
    // starts at 0, 0 the right and bottom of the result are the width and height of the text.
    RECT calc(const char* s, unsigned format, RECT r = RECT{0, 0, 1000, 0}) {
        DrawText(dc, s, -1, &r, format | DT_CALCRECT);
        return r;
    }
    TEXTMETRIC metrics() {
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        return tm;
    }
};

TEST(font_faces, map_to_the_shipped_fonts) {
    struct case_t {
        const char* asked;
        const char* used;
    } cases[] = {
        {"MS Shell Dlg", "Liberation Sans"}, {"ms sans serif", "Liberation Sans"}, {"Tahoma", "Liberation Sans"},
        {"Arial", "Liberation Sans"},        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},  {"Verdana", "DejaVu Sans"},          {"", "DejaVu Sans"},
    };
    // The list includes a name in lower case and an empty name, which has to give a face as well.
    for (const auto& c : cases) EXPECT_STREQ(zln::gfx::mapped_face(c.asked), c.used) << c.asked;
}

TEST_F(text, logfont_heights_ask_for_character_or_cell_heights) {
    for (int h : {-11, -12, -16, -24}) {
        HFONT f = CreateFont(h, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        SelectObject(dc, f);
        TEXTMETRIC tm = metrics();
        // A negative height asks for the character height, which is the cell without its internal
        // leading: -12 has to give a difference of 12.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -h) << h;
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << h;
        SelectObject(dc, font);
        DeleteObject(f);
    }
    for (int h : {13, 16, 20, 32}) {
        HFONT f = CreateFont(h, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Times New Roman");
        SelectObject(dc, f);
        // A positive height asks for the whole cell, here allowed to miss by one pixel.
        EXPECT_NEAR(metrics().tmHeight, h, 1) << h;
        SelectObject(dc, font);
        DeleteObject(f);
    }
}

TEST_F(text, bold_is_wider_and_the_stock_gui_font_is_the_dialog_font) {
    SIZE normal, bold;
    GetTextExtentPoint32(dc, "Material", -1, &normal);
    LOGFONT lf;
    font.GetLogFont(&lf);
    // Everything but the weight is copied from the normal font, so the difference in width comes
    // from the weight alone.
    lf.lfWeight = FW_BOLD;
    CFont heavy;
    heavy.CreateFontIndirect(&lf);
    SelectObject(dc, heavy);
    GetTextExtentPoint32(dc, "Material", -1, &bold);
    EXPECT_GT(bold.cx, normal.cx);
    EXPECT_EQ(metrics().tmWeight, FW_BOLD);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    char face[LF_FACESIZE];
    GetTextFace(dc, LF_FACESIZE, face);
    // The context reports the name that was asked for, not the face that mapped_face puts in its
    // place.
    EXPECT_STREQ(face, "MS Shell Dlg");
    SelectObject(dc, font);
}

TEST_F(text, calc_rect_is_the_same_on_every_call_and_matches_the_extent) {
    RECT first = calc("Place - place the material", DT_SINGLELINE | DT_NOPREFIX);
    // Measuring must leave nothing behind in the context that would change the next result.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(calc("Place - place the material", DT_SINGLELINE | DT_NOPREFIX), first);
    SIZE extent;
    GetTextExtentPoint32(dc, "Place - place the material", -1, &extent);
    EXPECT_EQ(first.right, extent.cx);
    EXPECT_EQ(first.bottom, extent.cy);
    EXPECT_EQ(first.bottom, metrics().tmHeight);
    // Loose limits that catch a wrong scale, which the comparisons above would miss if both
    // measures shared it.
    EXPECT_GT(first.right, 100);
    EXPECT_LT(first.right, 200);
}

TEST_F(text, prefixes_underline_unless_switched_off) {
    RECT with_prefix = calc("&File && Edit", DT_SINGLELINE);
    RECT plain = calc("File & Edit", DT_SINGLELINE | DT_NOPREFIX);
    RECT raw = calc("&File && Edit", DT_SINGLELINE | DT_NOPREFIX);
    // A single & is taken out and && becomes one &, leaving "File & Edit". With DT_NOPREFIX all 13
    // characters remain, two more than in the plain text, so it is wider.
    EXPECT_EQ(with_prefix, plain);
    EXPECT_GT(raw.right, plain.right);
}

TEST_F(text, lines_break_at_line_ends_and_words) {
    int line = metrics().tmHeight;
    // The pair \r\n counts as one line end, so there are three lines and not four. DT_SINGLELINE
    // ignores the line ends altogether.
    EXPECT_EQ(calc("one\r\ntwo\nthree", 0).bottom, 3 * line);
    EXPECT_EQ(calc("one\r\ntwo\nthree", DT_SINGLELINE).bottom, line);
    RECT narrow{0, 0, 60, 0};
    RECT wrapped = calc("Apply to single surface only", DT_WORDBREAK, narrow);
    EXPECT_GE(wrapped.bottom, 2 * line);
    EXPECT_EQ(wrapped.bottom % line, 0);
    EXPECT_LE(wrapped.right, 60);
    // A word longer than the width stays whole and widens the rectangle.
    RECT word = calc("Unbreakablewordhere", DT_WORDBREAK, RECT{0, 0, 20, 0});
    // A single line, even though the width was exceeded.
    EXPECT_EQ(word.bottom, line);
    EXPECT_GT(word.right, 20);
    EXPECT_EQ(calc("", 0).bottom, 0);
}

TEST_F(text, end_ellipsis_keeps_a_long_text_inside_its_rectangle) {
    RECT r{0, 0, 60, 20};
    int full = calc("Load Library Material - load a Library material", DT_SINGLELINE).right;
    RECT cut = calc("Load Library Material - load a Library material", DT_SINGLELINE | DT_END_ELLIPSIS, r);
    EXPECT_GT(full, 60);
    EXPECT_LE(cut.right, 60);
    // The lower limit makes sure that the cut text still uses most of the 60 pixels and is not
    // reduced to the dots alone.
    EXPECT_GT(cut.right, 40);
    EXPECT_EQ(calc("Short", DT_SINGLELINE | DT_END_ELLIPSIS, r).right, calc("Short", DT_SINGLELINE).right);
}

// Where the drawn text lies: the columns and rows that have any dark pixel.
RECT ink(const canvas_test& t, HDC dc, int w, int h) {
    // The box starts inside out, so without any dark pixel left stays greater than right. Right
    // and bottom lie one past the last dark pixel.
    RECT box{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (GetRValue(GetPixel(dc, x, y)) < 128) {
                box.left = std::min<LONG>(box.left, x), box.right = std::max<LONG>(box.right, x + 1);
                box.top = std::min<LONG>(box.top, y), box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

TEST_F(text, alignment_places_the_text_in_its_rectangle) {
    struct case_t {
        unsigned format;
        bool right_half, bottom_half;
    } cases[] = {
        {DT_SINGLELINE, false, false},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, true, true},
        {DT_SINGLELINE | DT_RIGHT, true, false},
        {DT_BOTTOM, false, false},  // without DT_SINGLELINE vertical alignment does nothing
    };
    for (const auto& c : cases) {
        RECT r{0, 0, width, height};
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, "ab", -1, &r, c.format);
        RECT box = ink(*this, dc, width, height);
        // Without ink, left would equal the width and pass for text in the right half, so an empty
        // picture has to stop the test here.
        ASSERT_LT(box.left, box.right) << c.format;
        EXPECT_EQ(box.left >= width / 2, c.right_half) << c.format;
        EXPECT_EQ(box.top >= height / 2, c.bottom_half) << c.format;
        reset();
    }
    RECT r{0, 0, width, height};
    int centred_top = DrawText(dc, "ab", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    EXPECT_EQ(centred_top, (height - metrics().tmHeight) / 2 + metrics().tmHeight);
}

TEST_F(text, opaque_background_fills_the_text_box_and_transparent_leaves_it) {
    SetBkColor(dc, blue);
    SetBkMode(dc, OPAQUE);
    TextOut(dc, 0, 0, "a", 1);
    SIZE s;
    GetTextExtentPoint32(dc, "a", 1, &s);
    EXPECT_EQ(at(0, 0), blue);
    EXPECT_EQ(at(s.cx - 1, s.cy - 1), blue);
    // The filled box covers columns 0 to cx - 1, so the column at cx is the first one left alone.
    EXPECT_EQ(at(s.cx, 0), white);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 20, 0, "a", 1);
    EXPECT_EQ(at(20, 0), white);
}

TEST_F(text, dialog_base_units_are_fixed) {
    SIZE units = zln::gfx::dialog_base_units();
    // The horizontal unit is in the low 16 bits and the vertical one above it: 6 and 13 make 6 +
    // 13 * 65536 = 851974.
    EXPECT_EQ(GetDialogBaseUnits(), units.cx | units.cy << 16);
    // Liberation Sans at 8 points has the metrics the dialog layouts were made with.
    EXPECT_EQ(units.cx, 6);
    EXPECT_EQ(units.cy, 13);
}

}  // namespace
}  // namespace zln::test
