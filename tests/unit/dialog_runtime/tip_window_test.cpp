// The hover tip window on the virtual clock, and the drawing functions of owner-drawn items.
#include <gtest/gtest.h>

#include "platform/gfx/afx_gdi.h"
#include "platform/win/core/virtual_clock.h"
#include "platform/win/core/window_system.h"
#include "zln/dialog_runtime/items/owner_draw_functions.h"
#include "zln/dialog_runtime/special_windows/tip_window.h"

namespace zln {
namespace {

// The owner is a popup at (100, 100) on the screen, and tips are placed relative to it: x = 50
// lands at screen x = 150. Time moves only by advance_time, so the tests can stop one millisecond
// before a tick.
class TipWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        win::reset_window_system();
        HWND hwnd = ::CreateWindowEx(0, afx_window_class, "Dialog", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                     win::host_window(), nullptr, nullptr, nullptr);
        ASSERT_TRUE(owner.Attach(hwnd));
    }
    void TearDown() override {
        // Skips the call if a test failed before its tip had a window.
        if (tip.m_hWnd) tip.DestroyWindow();
        owner.DestroyWindow();
        win::reset_window_system();
    }
    bool is_shown() const { return ::IsWindowVisible(tip.m_hWnd) != FALSE; }
    CWnd owner;
    CTipWnd tip;
};

// Ticks come every 3000 ms and the countdown starts at 2: the first tick leaves 1, and the second,
// at 6000, hides the tip.
TEST_F(TipWindowTest, ATipNeverMovedHidesOnTheSecondTick) {
    ASSERT_TRUE(tip.create_tip(&owner, 1));
    tip.show_tip("Wall height", CPoint(50, 40));
    EXPECT_TRUE(is_shown());
    win::advance_time(5999);
    EXPECT_TRUE(is_shown());
    win::advance_time(1);
    EXPECT_FALSE(is_shown());
    EXPECT_EQ(0, tip.countdown);
}

// Showing a tip again at the same point is ignored altogether. The countdown stays at the 1 left
// by the first tick, so the tip still goes at 6000.
TEST_F(TipWindowTest, TheSamePositionChangesNothingNotEvenTheText) {
    ASSERT_TRUE(tip.create_tip(&owner, 1));
    tip.show_tip("First", CPoint(50, 40));
    win::advance_time(3000);
    tip.show_tip("Second", CPoint(50, 40));
    EXPECT_EQ("First", tip.text);
    EXPECT_EQ(1, tip.countdown);
    win::advance_time(3000);
    EXPECT_FALSE(is_shown());
}

// Ticks come at 3000, 6000 and 9000 from the first showing: a second timer started at 4000 would tick
// at 7000 and 10000 instead.
TEST_F(TipWindowTest, ANewPositionRestartsTheCountdownOnTheSameTimer) {
    ASSERT_TRUE(tip.create_tip(&owner, 1));
    tip.show_tip("First", CPoint(50, 40));
    win::advance_time(4000);
    tip.show_tip("Second", CPoint(60, 40));
    EXPECT_EQ("Second", tip.text);
    // The tick at 3000 had brought it down to 1; the new position puts it back to 2.
    EXPECT_EQ(2, tip.countdown);
    // Reaches 8999. The tick at 6000 has left 1, and the one at 9000 hides the tip, so this second
    // showing lasts 5000 ms and not 6000.
    win::advance_time(4999);
    EXPECT_TRUE(is_shown());
    win::advance_time(1);
    EXPECT_FALSE(is_shown());
}

// With timer id 0 nothing counts down: the tip outlasts a minute, twenty times the usual tick, and
// goes when hide_tip is called.
TEST_F(TipWindowTest, TimerIdZeroStaysUpUntilHidden) {
    ASSERT_TRUE(tip.create_tip(&owner, 0));
    tip.show_tip("Stays", CPoint(0, 0));
    win::advance_time(60000);
    EXPECT_TRUE(is_shown());
    tip.hide_tip();
    EXPECT_FALSE(is_shown());
}

TEST_F(TipWindowTest, NearTheScreenEdgesItLandsOnePixelInside) {
    ASSERT_TRUE(tip.create_tip(&owner, 1));
    int screen_w = ::GetSystemMetrics(SM_CXSCREEN), screen_h = ::GetSystemMetrics(SM_CYSCREEN);
    // Taking off the owner's origin of 100 puts the point 2 pixels from the right and bottom
    // screen edges. There is no room for the tip there, so it is moved back until it fits.
    tip.show_tip("At the corner", CPoint(screen_w - 100 - 2, screen_h - 100 - 2));
    RECT r;
    tip.GetWindowRect(&r);
    EXPECT_EQ(screen_w - 1, r.right);
    EXPECT_EQ(screen_h - 1, r.bottom);
    EXPECT_EQ(tip.size.cx, r.right - r.left);
}

TEST_F(TipWindowTest, PaintingSizesTheTipToItsTextAndSitsBelowTheCursor) {
    ASSERT_TRUE(tip.create_tip(&owner, 1));
    tip.show_tip("Wall height", CPoint(50, 40));
    RECT r;
    tip.GetWindowRect(&r);
    EXPECT_EQ(150, r.left);
    // The owner's 100 plus the point's 40, then the cursor height less 12: with a 32-pixel cursor
    // the top is at 160.
    EXPECT_EQ(140 + ::GetSystemMetrics(SM_CYCURSOR) - 12, r.top);
    EXPECT_GT(tip.size.cx, 6);
    EXPECT_EQ(tip.size.cy, r.bottom - r.top);
}

// A 40 x 30 bitmap filled with a marker colour, drawn on.
class DrawingTest : public ::testing::Test {
protected:
    // The previously selected bitmap is remembered because TearDown must select it back before it
    // can delete the test's own.
    void SetUp() override {
        dc.CreateCompatibleDC(nullptr);
        bitmap = ::CreateBitmap(40, 30, 1, 32, nullptr);
        old = ::SelectObject(dc.m_hDC, bitmap);
        dc.FillSolidRect(0, 0, 40, 30, marker);
    }
    void TearDown() override {
        ::SelectObject(dc.m_hDC, old);
        ::DeleteObject(bitmap);
    }
    // Drops the top byte, so colours compare by their red, green and blue parts alone.
    COLORREF at(int x, int y) { return dc.GetPixel(x, y) & 0xFFFFFF; }
    // An almost black colour that the drawing functions are not asked for, so a pixel still
    // holding it was not drawn on.
    static constexpr COLORREF marker = RGB(1, 2, 3);
    CDC dc;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

// Three rings of one pixel, a black frame and two bevels, take 3 from each side: 40 x 30 becomes
// 3..37 by 3..27.
TEST_F(DrawingTest, RaisedPlainFrameShrinksByThreeAndLeavesTheTopRightCornersUndrawn) {
    RECT r{0, 0, 40, 30};
    draw_3d_frame(&dc, r, frame_plain | frame_raised);
    EXPECT_EQ((RECT{3, 3, 37, 27}), r);
    COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF light = ::GetSysColor(COLOR_3DLIGHT);
    struct probe {
        int x, y;
        COLORREF colour;
        const char* what;
    };
    // Right and bottom edges lie one below the exclusive bounds: column 39 is the frame, 38 the
    // outer bevel, 37 the inner. The two top-right corner pixels must keep the marker.
    for (const probe& p : {probe{0, 0, RGB(0, 0, 0), "black frame"}, probe{39, 29, RGB(0, 0, 0), "black frame"},
                           probe{1, 10, highlight, "outer bevel, left"}, probe{10, 1, highlight, "outer bevel, top"},
                           probe{38, 10, shadow, "outer bevel, right"}, probe{10, 28, shadow, "outer bevel, bottom"},
                           probe{38, 1, marker, "outer bevel, top-right corner"},
                           probe{2, 10, light, "inner bevel, left"}, probe{37, 10, shadow, "inner bevel, right"},
                           probe{37, 2, marker, "inner bevel, top-right corner"}, probe{20, 15, marker, "inside"}})
        EXPECT_EQ(p.colour, at(p.x, p.y)) << p.what;
}

TEST_F(DrawingTest, PlainFrameShrinksByOneAndSunkenFramesFollow) {
    struct row {
        int style;
        RECT after;
        COLORREF second_ring;
    };
    // The pixel at (1, 5) is in the second ring. A plain frame has one ring and leaves it as
    // marker; the sunken style draws bevels there. Both have the black outer ring.
    for (const row& r : {row{frame_plain, {1, 1, 39, 29}, marker},
                         row{frame_sunken, {3, 3, 37, 27}, ::GetSysColor(COLOR_3DDKSHADOW)}}) {
        // Wipes what the previous row drew, or its pixels could pass for this row's.
        dc.FillSolidRect(0, 0, 40, 30, marker);
        RECT rect{0, 0, 40, 30};
        draw_3d_frame(&dc, rect, r.style);
        EXPECT_EQ(r.after, rect) << r.style;
        EXPECT_EQ(RGB(0, 0, 0), at(0, 5)) << r.style;
        EXPECT_EQ(r.second_ring, at(1, 5)) << r.style;
    }
}

// The swatch takes the left half, 10 to 20, and the rectangle is left as 20 to 30 for whatever
// follows. The top byte of the colour has no effect on the result.
TEST_F(DrawingTest, SwatchFillsAndKeepsTheRightHalf) {
    RECT r{10, 0, 30, 20};
    fill_colour_swatch(&dc, r, 0xFF3366CC);
    EXPECT_EQ((RECT{20, 0, 30, 20}), r);
    EXPECT_EQ(0x3366CCu, at(15, 5));
    EXPECT_EQ(marker, at(9, 5));
}

TEST_F(DrawingTest, MultilineTextDrawsOneLinePerBackslashN) {
    CFont font;
    font.CreatePointFont(80, "Arial");
    CFont* old_font = dc.SelectObject(&font);
    // The text holds a backslash followed by the letter n, two characters and not a line feed; the
    // function must split the line there.
    draw_multiline_text(&dc, RECT{0, 0, 40, 30}, "a\\nb", RGB(200, 0, 0));
    dc.SelectObject(old_font);
    // Marks the pixel rows that have something drawn on them. Text lines then appear as runs of
    // marked rows separated by empty ones.
    std::vector<bool> inked;
    for (int y = 0; y < 30; ++y) {
        bool any = false;
        for (int x = 0; x < 40; ++x) any = any || at(x, y) != marker;
        inked.push_back(any);
    }
    // Counts the rows where a run begins, so two separate lines give 2 whatever their height.
    int bands = 0;
    for (int y = 0; y < 30; ++y)
        if (inked[static_cast<size_t>(y)] && (y == 0 || !inked[static_cast<size_t>(y - 1)])) ++bands;
    EXPECT_EQ(2, bands);
    // The text was drawn in red; the context's own text colour must be black again afterwards.
    EXPECT_EQ(RGB(0, 0, 0), dc.GetTextColor() & 0xFFFFFF);
}

}  // namespace
}  // namespace zln
