// Lines, rectangles, fills and edges: exact pixels.
#include "gfx_fixture.h"

namespace zln::test {
namespace {

using lines = canvas_test;

// The pixel count of a case is the larger of its x and y distances, since the start is drawn and
// the end is not: from (3,9) to (3,2) the rows 9 down to 3 are black, 7 pixels. A line of no
// length draws nothing, so its last_drawn entry is filler that the check below skips.
TEST_F(lines, line_to_leaves_out_its_end_point) {
    struct case_t {
        POINT from, to;
        int pixels;
        POINT last_drawn, not_drawn;
    } cases[] = {
        {{0, 0}, {5, 0}, 5, {4, 0}, {5, 0}},
        {{3, 9}, {3, 2}, 7, {3, 3}, {3, 2}},
        {{1, 1}, {6, 6}, 5, {5, 5}, {6, 6}},
        {{7, 7}, {7, 7}, 0, {0, 29}, {7, 7}},
    };
    for (const auto& c : cases) {
        MoveToEx(dc, c.from.x, c.from.y, nullptr);
        LineTo(dc, c.to.x, c.to.y);
        EXPECT_EQ(count(black), c.pixels) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        if (c.pixels) {
            EXPECT_EQ(at(c.last_drawn.x, c.last_drawn.y), black);
        }
        EXPECT_EQ(at(c.not_drawn.x, c.not_drawn.y), white);
        POINT p;
        GetCurrentPositionEx(dc, &p);
        EXPECT_EQ(p, c.to);
        // count() scans the whole canvas, so black pixels left by one case would spoil the next.
        // The reset replaces dc with a new context, so a handle or wrapper taken before it must
        // not be used after.
        reset();
    }
}

TEST_F(lines, five_pixel_line_row_is_exact) {
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 5, 0);
    EXPECT_EQ(row(0, black, 0, 8), "#####...");
    EXPECT_EQ(row(1, black, 0, 8), "........");
}

// The pattern is 24 pixels long, so 40 pixels hold one full run, then 9 on, 6 off and the first
// pixel of the next dash. In transparent mode the gaps keep the white canvas.
TEST_F(lines, dash_dot_pen_of_width_zero_follows_its_pattern_and_background_mode) {
    CPen pen(PS_DASHDOT, 0, red);
    CDC* d = CDC::FromHandle(dc);
    CPen* old = d->SelectObject(&pen);
    d->SetBkMode(TRANSPARENT);
    d->MoveTo(0, 2);
    d->LineTo(width, 2);
    // 9 on, 6 off, 3 on, 6 off, repeated.
    EXPECT_EQ(row(2, red), "#########......###......#########......#");
    EXPECT_EQ(row(2, white), ".........######...######.........######.");
    d->SetBkMode(OPAQUE);
    d->SetBkColor(blue);
    // The pattern starts again with a new line: the first one stopped 16 pixels into its second
    // run, yet this one opens with a full 9-pixel dash. The opaque gaps are now blue.
    d->MoveTo(0, 4);
    d->LineTo(24, 4);
    EXPECT_EQ(row(4, blue, 0, 24), ".........######...######");
    // The pen is destroyed at the end of the test body, before TearDown deletes the context, so it
    // has to be deselected here.
    d->SelectObject(old);
}

// White XOR white is black, and black XOR white is white again, so the first pass leaves 10 black
// pixels (x 2 to 11) and the second none.
TEST_F(lines, xor_mix_mode_draws_and_undraws) {
    SetROP2(dc, R2_XORPEN);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    for (int i = 0; i < 2; ++i) {
        MoveToEx(dc, 2, 3, nullptr);
        LineTo(dc, 12, 3);
        EXPECT_EQ(count(black), i == 0 ? 10 : 0);
    }
}

TEST_F(lines, wide_pen_covers_its_width_and_null_pen_nothing) {
    CPen wide(PS_SOLID, 3, black);
    HGDIOBJ old = SelectObject(dc, wide);
    MoveToEx(dc, 5, 10, nullptr);
    LineTo(dc, 20, 10);
    // The three rows 9 to 11 are centred on y = 10. Column 12 lies well inside the line, so the
    // shape of the pen's ends cannot affect the result.
    EXPECT_EQ(column(12, black, 8, 13), ".###.");
    SelectObject(dc, GetStockObject(NULL_PEN));
    MoveToEx(dc, 0, 20, nullptr);
    LineTo(dc, 30, 20);
    EXPECT_EQ(row(20, black), std::string(width, '.'));
    SelectObject(dc, old);
}

using shapes = canvas_test;

// The right and bottom coordinates are exclusive: (2,2)-(8,6) puts the outline on columns 2 and 7
// and rows 2 and 5, and the brush fills what lies between.
TEST_F(shapes, rectangle_outlines_inside_its_right_and_bottom_edges) {
    CBrush fill(red);
    HGDIOBJ old_brush = SelectObject(dc, fill);
    Rectangle(dc, 2, 2, 8, 6);
    EXPECT_EQ(row(2, black, 0, 10), "..######..");
    EXPECT_EQ(row(3, black, 0, 10), "..#....#..");
    EXPECT_EQ(row(3, red, 0, 10), "...####...");
    EXPECT_EQ(row(5, black, 0, 10), "..######..");
    EXPECT_EQ(row(6, black, 0, 10), "..........");
    // Without a pen the fill stops a pixel short of the right and bottom edges.
    SelectObject(dc, GetStockObject(NULL_PEN));
    // An outline would reach column 24 and row 23; the fill alone covers columns 20 to 23 and rows
    // 20 to 22.
    Rectangle(dc, 20, 20, 25, 24);
    EXPECT_EQ(row(20, red, 18, 27), "..####...");
    EXPECT_EQ(column(21, red, 18, 26), "..###...");
    SelectObject(dc, old_brush);
}

TEST_F(shapes, ellipse_and_round_rectangle_stay_inside_their_box_and_are_symmetric) {
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, 0, 0, 11, 11);
    // Reversing a row checks left against right, and comparing it with row 10 - y checks top
    // against bottom. Row 5 is its own mirror image and spans the full 11 pixels.
    for (int y = 0; y < 11; ++y) {
        std::string r = row(y, black, 0, 11);
        EXPECT_EQ(r, std::string(r.rbegin(), r.rend())) << "row " << y;
        EXPECT_EQ(r, row(10 - y, black, 0, 11)) << "row " << y;
    }
    EXPECT_EQ(row(5, black, 0, 12), "###########.");
    EXPECT_EQ(at(0, 0), white);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    RoundRect(dc, 15, 2, 35, 20, 8, 8);
    EXPECT_EQ(at(15, 2), white);  // the corner is cut off
    EXPECT_EQ(at(25, 2), black);  // the straight top edge is drawn
    EXPECT_EQ(at(15, 11), black);
    EXPECT_EQ(at(25, 11), white);  // filled with the brush
}

TEST_F(shapes, pie_and_arc_cover_only_their_sweep) {
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // The quarter from 3 o'clock counter-clockwise to 12 o'clock: the top-right quarter.
    Pie(dc, 0, 0, 20, 20, 20, 10, 10, 0);
    // The centre is (10,10), so these three points lie in the top-right, top-left and bottom-right
    // quarters.
    EXPECT_EQ(at(14, 5), black);
    EXPECT_EQ(at(5, 5), white);
    EXPECT_EQ(at(14, 14), white);
    Arc(dc, 20, 0, 40, 20, 20, 10, 40, 10);  // from 9 o'clock to 3 o'clock: the lower half
    EXPECT_EQ(at(30, 19), black);
    EXPECT_EQ(at(30, 0), white);
}

TEST_F(shapes, fills_and_frames_cover_exactly_their_rectangles) {
    RECT r{3, 3, 9, 7};
    CBrush brush(red);
    FrameRect(dc, &r, brush);
    EXPECT_EQ(row(3, red, 0, 10), "...######.");
    EXPECT_EQ(row(4, red, 0, 10), "...#....#.");
    EXPECT_EQ(row(6, red, 0, 10), "...######.");
    EXPECT_EQ(row(7, red, 0, 10), "..........");
    // A window class brush: a system colour index + 1.
    RECT s{20, 3, 24, 5};
    // The added 1 keeps colour index 0 distinct from a null brush, which the last check expects to
    // be refused with 0.
    FillRect(dc, &s, reinterpret_cast<HBRUSH>(COLOR_BTNSHADOW + 1));
    EXPECT_EQ(row(3, GetSysColor(COLOR_BTNSHADOW), 18, 26), "..####..");
    EXPECT_EQ(FillRect(dc, &s, nullptr), 0);
}

TEST_F(shapes, fill_solid_rect_and_3d_rect_set_the_background_colour_and_corner_owners) {
    CDC* d = CDC::FromHandle(dc);
    // The arguments are a corner and a size, not two corners: 6 by 5 from (2,2) covers columns 2
    // to 7 and rows 2 to 6.
    d->Draw3dRect(2, 2, 6, 5, red, blue);
    EXPECT_EQ(row(2, red, 0, 10), "..#####...");  // top-right corner belongs to the bottom-right colour
    EXPECT_EQ(at(7, 2), blue);
    EXPECT_EQ(column(2, red, 0, 9), "..####...");
    EXPECT_EQ(at(2, 6), blue);
    EXPECT_EQ(row(6, blue, 0, 10), "..######..");
    // The background colour stays changed after the call, so code that draws opaque text or dashes
    // afterwards must set its own.
    EXPECT_EQ(d->GetBkColor(), blue);
}

TEST_F(shapes, draw_edge_takes_its_colours_from_the_system_colours) {
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), highlight = GetSysColor(COLOR_BTNHIGHLIGHT),
                   shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
    // An edge is two nested one-pixel rings. For this rectangle the outer one lies on columns 2
    // and 11 and rows 2 and 9, the inner one on columns 3 and 10 and rows 3 and 8.
    struct case_t {
        unsigned edge;
        COLORREF outer_top_left, inner_top_left, inner_bottom_right, outer_bottom_right;
    } cases[] = {
        {EDGE_RAISED, light, highlight, shadow, dark},
        {EDGE_SUNKEN, shadow, dark, light, highlight},
        {EDGE_ETCHED, shadow, highlight, shadow, highlight},
        {EDGE_BUMP, light, dark, light, dark},
    };
    for (const auto& c : cases) {
        // BF_ADJUST shrinks the rectangle by both rings, to (4,4)-(10,8), so each case needs a new
        // one.
        RECT r{2, 2, 12, 10};
        DrawEdge(dc, &r, c.edge, BF_RECT | BF_ADJUST | BF_MIDDLE);
        EXPECT_EQ(at(5, 2), c.outer_top_left) << c.edge;
        EXPECT_EQ(at(2, 5), c.outer_top_left) << c.edge;
        EXPECT_EQ(at(5, 3), c.inner_top_left) << c.edge;
        EXPECT_EQ(at(5, 8), c.inner_bottom_right) << c.edge;
        EXPECT_EQ(at(10, 5), c.inner_bottom_right) << c.edge;
        EXPECT_EQ(at(5, 9), c.outer_bottom_right) << c.edge;
        EXPECT_EQ(at(11, 2), c.outer_bottom_right) << c.edge;  // the corners go to the bottom-right colour
        EXPECT_EQ(at(6, 6), GetSysColor(COLOR_BTNFACE)) << c.edge;
        EXPECT_EQ(r, (RECT{4, 4, 10, 8})) << c.edge;
        reset();
    }
}

TEST_F(shapes, draw_edge_follows_changed_system_colours_and_draws_only_the_sides_asked) {
    int index = COLOR_BTNHIGHLIGHT;
    COLORREF pink = RGB(255, 0, 255);
    // This changes a system value and not the context, so it would leak into later tests if the
    // fixture did not reset it in TearDown.
    SetSysColors(1, &index, &pink);
    RECT r{2, 2, 12, 10};
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_LEFT | BF_BOTTOM);
    // The left side stops at row 8 because the corner at (2,9) goes to the bottom side, which runs
    // the full width in the shadow colour.
    EXPECT_EQ(column(2, pink, 0, 11), "..#######..");
    EXPECT_EQ(row(2, pink, 0, 13), "..#..........");
    EXPECT_EQ(row(9, GetSysColor(COLOR_BTNSHADOW), 0, 13), "..##########.");
    EXPECT_EQ(at(11, 5), white);
    EXPECT_EQ(r, (RECT{2, 2, 12, 10}));  // no BF_ADJUST
}

// Alternate border pixels are inverted, here those at even coordinates along the top and left
// sides. Undoing it takes the same rectangle over unchanged pixels.
TEST_F(shapes, focus_rectangle_is_dotted_and_undone_by_drawing_it_again) {
    RECT r{2, 2, 10, 8};
    DrawFocusRect(dc, &r);
    EXPECT_EQ(row(2, black, 0, 12), "..#.#.#.#...");
    EXPECT_EQ(column(2, black, 0, 10), "..#.#.#...");
    EXPECT_EQ(at(5, 5), white);
    DrawFocusRect(dc, &r);
    EXPECT_EQ(count(black), 0);
}

}  // namespace
}  // namespace zln::test
