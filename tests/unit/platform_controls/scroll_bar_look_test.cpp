// Scroll bars of windows as the screen shows them, probed by pixel: arrow glyphs at both ends, the
// disabled look of a bar with nothing to scroll, a list box's bar that comes and goes with its entries,
// and a combo box that draws nothing outside its own window.
#include <gtest/gtest.h>

#include "controls_test_support.h"
#include "platform/gfx/afx_gdi.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/controls/control_api.h"

namespace zln::win::testing {
namespace {

class scroll_bar_look_test : public ControlsTest {
protected:
    // The colour at a point of the window's picture (window coordinates).
    static COLORREF pixel(HWND window, int x, int y) {
        HBITMAP picture = gfx::render_window_to_bitmap(window);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        COLORREF c = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(picture);
        return c;
    }
    // The middle of the bar's first and last arrow button and a point of its track just past the first.
    struct bar_points {
        POINT up, down, track;
    };
    static bar_points vertical_bar(HWND list) {
        RECT w, c;
        GetWindowRect(list, &w);
        GetClientRect(list, &c);
        POINT origin{0, 0};
        ClientToScreen(list, &origin);
        int side = GetSystemMetrics(SM_CXVSCROLL);
        int x = origin.x - w.left + c.right + side / 2;
        int top = origin.y - w.top, bottom = top + c.bottom;
        return {{x, top + side / 2}, {x, bottom - side / 2}, {x, top + side + 3}};
    }
    HWND list_with(DWORD style, int entries) {
        HWND list = make_control(WC_LISTBOX, WS_VSCROLL | WS_BORDER | style, {10, 10, 160, 110});
        for (int i = 0; i < entries; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
        return list;
    }
};

TEST_F(scroll_bar_look_test, a_list_that_scrolls_shows_both_arrows_and_a_thumb) {
    HWND list = list_with(0, 40);
    ASSERT_TRUE(GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL);
    bar_points p = vertical_bar(list);
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), pixel(list, p.up.x, p.up.y)) << "the up arrow's glyph";
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), pixel(list, p.down.x, p.down.y)) << "the down arrow's glyph";
    EXPECT_NE(GetSysColor(COLOR_SCROLLBAR), pixel(list, p.track.x, p.track.y)) << "the thumb at the top";
}

TEST_F(scroll_bar_look_test, an_empty_list_hides_its_bar_unless_its_style_keeps_it_disabled) {
    HWND plain = list_with(0, 0);
    EXPECT_FALSE(GetWindowLongPtr(plain, GWL_STYLE) & WS_VSCROLL) << "nothing scrolls: no bar";
    for (int i = 0; i < 40; ++i) SendMessage(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
    EXPECT_TRUE(GetWindowLongPtr(plain, GWL_STYLE) & WS_VSCROLL) << "the entries no longer fit: the bar";
    SendMessage(plain, LB_RESETCONTENT, 0, 0);
    EXPECT_FALSE(GetWindowLongPtr(plain, GWL_STYLE) & WS_VSCROLL);

    HWND kept = list_with(LBS_DISABLENOSCROLL, 0);
    ASSERT_TRUE(GetWindowLongPtr(kept, GWL_STYLE) & WS_VSCROLL);
    bar_points p = vertical_bar(kept);
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), pixel(kept, p.up.x, p.up.y)) << "a grey arrow";
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), pixel(kept, p.down.x, p.down.y));
    EXPECT_EQ(GetSysColor(COLOR_SCROLLBAR), pixel(kept, p.track.x, p.track.y)) << "no thumb";
}

TEST_F(scroll_bar_look_test, a_multi_line_edit_bar_follows_its_lines) {
    HWND edit = make_control(WC_EDIT, ES_MULTILINE | WS_VSCROLL | WS_BORDER, {10, 10, 160, 80});
    bar_points p = vertical_bar(edit);
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), pixel(edit, p.up.x, p.up.y)) << "one line: nothing to scroll";
    std::string lines;
    for (int i = 0; i < 30; ++i) lines += "line\r\n";
    SetWindowText(edit, lines.c_str());
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), pixel(edit, p.up.x, p.up.y));
    EXPECT_NE(GetSysColor(COLOR_SCROLLBAR), pixel(edit, p.track.x, p.track.y));
}

// A press on a window's own bar is told to the window as WM_VSCROLL, whatever the window: an arrow a
// line, the trough a page, the thumb dragged as far as the mouse goes; the hit test names the bar.
TEST_F(scroll_bar_look_test, a_press_on_a_windows_own_bar_scrolls_it) {
    HWND list = list_with(0, 40);
    RECT w;
    GetWindowRect(list, &w);
    bar_points p = vertical_bar(list);
    auto screen = [&](POINT q) { return POINT{w.left + q.x, w.top + q.y}; };
    auto hit = [&](POINT q) { return SendMessage(list, WM_NCHITTEST, 0, MAKELPARAM(q.x, q.y)); };
    EXPECT_EQ(HTVSCROLL, hit(screen(p.down)));
    EXPECT_EQ(HTCLIENT, hit(screen_of(list, {20, 20})));
    auto top_index = [&] { return static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0)); };
    RECT client;
    GetClientRect(list, &client);
    const int page = client.bottom / static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    struct row {
        const char* what;
        POINT at;  // in the list's window
        int top;
    };
    for (const row& r : {row{"the down arrow", p.down, 1}, row{"the down arrow again", p.down, 2}, row{"the up arrow", p.up, 1},
                         row{"the trough below the thumb", {p.down.x, p.down.y - GetSystemMetrics(SM_CXVSCROLL)}, 1 + page}}) {
        queue_click_at(screen(r.at));
        run_script();
        EXPECT_EQ(r.top, top_index()) << r.what;
        EXPECT_EQ(r.top, GetScrollPos(list, SB_VERT)) << r.what;
    }
    SendMessage(list, WM_VSCROLL, SB_TOP, 0);
    ASSERT_EQ(0, top_index());
    queue_left_button_down_at(screen(p.track));
    queue_mouse_move(screen({p.track.x, p.track.y + 20}));
    queue_left_button_up_at(screen({p.track.x, p.track.y + 20}));
    run_script();
    EXPECT_GT(top_index(), 3) << "the thumb dragged down takes the list with it";
    EXPECT_EQ(top_index(), GetScrollPos(list, SB_VERT));
    EXPECT_EQ(nullptr, GetCapture()) << "the drag ends with the button";
}

TEST_F(scroll_bar_look_test, a_combo_box_draws_inside_its_window_only) {
    HWND back = make_control(WC_STATIC, 0, {10, 10, 300, 60}, 11);
    HWND combo = make_control(WC_COMBOBOX, CBS_DROPDOWNLIST | WS_VSCROLL, {20, 20, 140, 120}, 12);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Left"));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    RECT c, t, client;
    GetWindowRect(combo, &c);
    GetClientRect(combo, &client);
    EXPECT_EQ(c.right - c.left, client.right) << "the bar styles are the drop-down list's, not the box's";
    GetWindowRect(top, &t);
    HBITMAP picture = gfx::render_window_to_bitmap(top);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    COLORREF face = GetPixel(dc, c.right - t.left + 20, (c.top + c.bottom) / 2 - t.top);
    for (int x = c.right - t.left; x < c.right - t.left + 40; ++x)
        for (int y = c.top - t.top; y < c.bottom - t.top; ++y) ASSERT_EQ(face, GetPixel(dc, x, y)) << x << "," << y;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    (void)back;
}

}  // namespace
}  // namespace zln::win::testing
