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

// A window that scrolls only when the thumb is let go (SB_THUMBPOSITION), taking the position whole from
// the bar's track position: a drag of its own bar's thumb and of a scroll-bar control's ends with that
// message once, at the position the thumb was let go, past the 16 bits the message carries.
TEST_F(scroll_bar_look_test, a_thumb_let_go_tells_its_whole_position_once) {
    struct note {
        UINT code;
        int carried;  // the 16 bits the message carries
        int track;    // the bar's track position then
    };
    std::vector<note> notes;
    other = [&](HWND, UINT message, WPARAM wparam, LPARAM lparam) -> std::optional<LRESULT> {
        if (message != WM_VSCROLL) return std::nullopt;
        HWND control = reinterpret_cast<HWND>(lparam);
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(control ? control : top, control ? SB_CTL : SB_VERT, &si);
        notes.push_back({LOWORD(wparam), HIWORD(wparam), si.nTrackPos});
        if (LOWORD(wparam) == SB_THUMBPOSITION) SetScrollPos(control ? control : top, control ? SB_CTL : SB_VERT, si.nTrackPos, TRUE);
        return 0;
    };
    SetWindowLongPtr(top, GWL_STYLE, GetWindowLongPtr(top, GWL_STYLE) | WS_VSCROLL);
    SetWindowPos(top, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    const HWND control = make_control(WC_SCROLLBAR, SBS_VERT, {400, 10, 420, 250}, 20);
    const int side = GetSystemMetrics(SM_CXVSCROLL);
    RECT client;
    GetClientRect(top, &client);
    struct bar_case {
        const char* what;
        HWND owner;
        int bar;
        POINT thumb, let_go;  // on the screen
    };
    const bar_case cases[] = {
        {"the window's own bar", top, SB_VERT, screen_of(top, {client.right + side / 2, side + 2}),
         screen_of(top, {client.right + side / 2, client.bottom * 3 / 4})},
        {"a scroll-bar control", control, SB_CTL, screen_of(control, {10, 20 + 2}), screen_of(control, {10, 180})},
    };
    for (const bar_case& c : cases) {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        si.nMin = 0, si.nMax = 200000, si.nPage = 1000, si.nPos = 0;
        SetScrollInfo(c.owner, c.bar, &si, TRUE);
        notes.clear();
        queue_left_button_down_at(c.thumb);
        queue_mouse_move({c.let_go.x, (c.thumb.y + c.let_go.y) / 2});
        queue_mouse_move(c.let_go);
        queue_left_button_up_at(c.let_go);
        run_script();
        std::vector<UINT> codes;
        for (const note& n : notes) codes.push_back(n.code);
        EXPECT_EQ((std::vector<UINT>{SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}), codes) << c.what;
        if (notes.size() < 3) continue;
        const note& let_go = notes[2];
        EXPECT_GT(let_go.track, 0xFFFF) << c.what;
        EXPECT_EQ(notes[1].track, let_go.track) << c.what << ": where the thumb was last dragged";
        EXPECT_EQ(let_go.track & 0xFFFF, let_go.carried) << c.what;
        EXPECT_EQ(let_go.track, GetScrollPos(c.owner, c.bar)) << c.what << ": the window scrolled there";
    }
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
