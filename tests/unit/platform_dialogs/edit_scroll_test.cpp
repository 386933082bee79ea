// The multi-line edit's view: it follows the caret as typing, keys and clicks move it; its own scroll bar
// (arrows, track, thumb), the wheel and the EM_ scrolling messages move the lines; positions, hit-testing
// and painting stand in the scrolled view.
#include <functional>

#include "dialog_test_support.h"
#include "png_reference.h"

namespace zln::win::testing {
namespace {

constexpr DWORD box_style = WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;

class EditScrollTest : public DialogTest {
protected:
    HWND d = nullptr;
    void SetUp() override {
        DialogTest::SetUp();
        d = make_modeless(dialog_of("Notes", {
            item("Edit", "", 10, box_style, 7, 7, 150, 48),
            item("Edit", "", 11, WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN, 7, 60, 100, 20),
            item("Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 143, 80, 50, 14),
        }));
        ShowWindow(d, SW_SHOW);
        notifications().clear();
    }
    HWND box(int id = 10) const { return GetDlgItem(d, id); }
    void pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(d, &m)) TranslateMessage(&m), DispatchMessage(&m);
    }
    int first_line(int id = 10) const { return static_cast<int>(SendMessage(box(id), EM_GETFIRSTVISIBLELINE, 0, 0)); }
    size_t caret(int id = 10) const {
        DWORD s = 0, e = 0;
        SendMessage(box(id), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        return e;
    }
    int caret_line() const { return static_cast<int>(SendMessage(box(), EM_LINEFROMCHAR, caret(), 0)); }
    int line_start(int line) const { return static_cast<int>(SendMessage(box(), EM_LINEINDEX, static_cast<WPARAM>(line), 0)); }
    POINT position_of(size_t index, int id = 10) const {
        auto p = static_cast<DWORD>(SendMessage(box(id), EM_POSFROMCHAR, index, 0));
        return POINT{static_cast<SHORT>(LOWORD(p)), static_cast<SHORT>(HIWORD(p))};
    }
    RECT format_rect(int id = 10) const {
        RECT r{};
        SendMessage(box(id), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    int line_height() const { return position_of(static_cast<size_t>(line_start(1))).y - position_of(0).y; }
    // Whole lines the box shows.
    int page() const {
        RECT r = format_rect();
        return static_cast<int>(r.bottom - r.top) / line_height();
    }
    // 30 lines "Line 0" .. "Line 29", with "ab" as line 5.
    void fill() {
        std::string t;
        for (int i = 0; i < 30; ++i) t += (i ? "\r\n" : "") + (i == 5 ? std::string("ab") : "Line " + std::to_string(i));
        SetWindowText(box(), t.c_str());
    }
    void keys(const std::vector<std::pair<int, unsigned>>& presses) {
        SetFocus(box());
        for (auto [key, modifiers] : presses) queue_key_press(key, modifiers);
        pump();
    }
    // A point of the box's vertical bar, on the screen: `along` pixels from the bar's top (negative: from its bottom).
    POINT on_bar(int along) const {
        RECT client;
        GetClientRect(box(), &client);
        int bar = GetSystemMetrics(SM_CXVSCROLL);
        POINT p{client.right + bar / 2, along >= 0 ? along : client.bottom + along};
        ClientToScreen(box(), &p);
        return p;
    }
    int bar_position() const { return GetScrollPos(box(), SB_VERT); }
};

TEST_F(EditScrollTest, TypingIntoAnEmptiedBoxKeepsTheBoxFont) {
    LOGFONT lf{};
    lf.lfHeight = -24;
    std::strcpy(lf.lfFaceName, "Liberation Serif");
    HFONT big = CreateFontIndirect(&lf);
    SendMessage(box(), WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
    SetFocus(box());
    queue_typing("Walls");
    pump();
    POINT before = position_of(5);
    struct { const char* what; int key; unsigned modifiers; } emptying[] = {
        {"Delete", VK_DELETE, 0}, {"Backspace", VK_BACK, 0}, {"Shift+Delete", VK_DELETE, key_shift}};
    for (const auto& e : emptying) {
        keys({{'A', key_control}, {e.key, e.modifiers}});
        ASSERT_EQ("", text_of(box())) << e.what;
        queue_typing("Walls");
        pump();
        EXPECT_EQ("Walls", text_of(box())) << e.what;
        EXPECT_EQ(reinterpret_cast<LRESULT>(big), SendMessage(box(), WM_GETFONT, 0, 0)) << e.what;
        EXPECT_EQ(before.x, position_of(5).x) << e.what;  // measured in the box's font
    }
    DestroyWindow(d);
    DeleteObject(big);
}

// Each row starts from the caret at the start of `from_line` with `first` the first line shown.
TEST_F(EditScrollTest, TheViewFollowsTheCaretAsKeysMoveIt) {
    fill();
    const int p = page(), last_first = 30 - p;
    ASSERT_GE(p, 2);
    ASSERT_LT(p, 10);
    struct row {
        const char* what;
        int from_line, first;
        std::vector<std::pair<int, unsigned>> presses;
        int caret_line, first_after;
    } rows[] = {
        {"Down inside the view", 0, 0, {{VK_DOWN, 0}}, 1, 0},
        {"Down past the last line shown", p - 1, 0, {{VK_DOWN, 0}}, p, 1},
        {"Up past the first line shown", 10, 10, {{VK_UP, 0}}, 9, 9},
        {"Page Down", 0, 0, {{VK_NEXT, 0}}, p, p},
        {"Page Down twice", 0, 0, {{VK_NEXT, 0}, {VK_NEXT, 0}}, 2 * p, 2 * p},
        {"Page Up", 20, 20, {{VK_PRIOR, 0}}, 20 - p, 20 - p},
        {"Page Down at the end", 29, last_first, {{VK_NEXT, 0}}, 29, last_first},
        {"Ctrl+End", 0, 0, {{VK_END, key_control}}, 29, last_first},
        {"Ctrl+Home", 29, last_first, {{VK_HOME, key_control}}, 0, 0},
        {"Home and End keep the line and the view", 12, 10, {{VK_END, 0}, {VK_HOME, 0}, {VK_END, 0}}, 12, 10},
        {"Right at a line's end goes on to the next line", 12, 12, {{VK_END, 0}, {VK_RIGHT, 0}}, 13, 12},
    };
    for (const auto& r : rows) {
        SendMessage(box(), EM_SETSEL, static_cast<WPARAM>(line_start(r.from_line)), line_start(r.from_line));
        SendMessage(box(), EM_LINESCROLL, 0, r.first - first_line());
        ASSERT_EQ(r.first, first_line()) << r.what;
        keys(r.presses);
        EXPECT_EQ(r.caret_line, caret_line()) << r.what;
        EXPECT_EQ(r.first_after, first_line()) << r.what;
        EXPECT_EQ(r.first_after, bar_position()) << r.what << ": the thumb stands at the first line shown";
    }
}

TEST_F(EditScrollTest, HomeEndAndTheCaretKeysOnALine) {
    fill();
    SendMessage(box(), EM_SETSEL, static_cast<WPARAM>(line_start(3) + 3), line_start(3) + 3);
    keys({{VK_END, 0}});
    EXPECT_EQ(static_cast<size_t>(line_start(3) + 6), caret());  // "Line 3"
    keys({{VK_HOME, 0}});
    EXPECT_EQ(static_cast<size_t>(line_start(3)), caret());
    // Up and Down keep the caret's x: a column of a line of the same letters, the end of a shorter line.
    SendMessage(box(), EM_SETSEL, static_cast<WPARAM>(line_start(6) + 4), line_start(6) + 4);
    keys({{VK_DOWN, 0}});
    EXPECT_EQ(static_cast<size_t>(line_start(7) + 4), caret());
    keys({{VK_UP, 0}, {VK_UP, 0}});
    EXPECT_EQ(static_cast<size_t>(line_start(5) + 2), caret());  // "ab" ends before the caret's x
    keys({{VK_END, key_shift | key_control}});
    DWORD s = 0, e = 0;
    SendMessage(box(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(static_cast<DWORD>(line_start(5) + 2), s);
    EXPECT_EQ(static_cast<DWORD>(text_of(box()).size()), e);
}

TEST_F(EditScrollTest, TypingKeepsTheCaretLineInView) {
    SetFocus(box());
    std::string typed;
    for (int i = 0; i < 300; ++i) typed += i % 7 == 6 ? ' ' : static_cast<char>('a' + i % 26);
    queue_typing(typed);
    pump();
    int lines = static_cast<int>(SendMessage(box(), EM_GETLINECOUNT, 0, 0));
    ASSERT_GT(lines, page() + 1);  // wrapped past the box
    EXPECT_EQ(lines - page(), first_line());
    POINT at = position_of(caret());
    RECT r = format_rect();
    EXPECT_GE(at.y, r.top);
    EXPECT_LE(at.y + line_height(), r.bottom);
    EXPECT_EQ(first_line(), bar_position());
    EXPECT_FALSE(ids_with(EN_VSCROLL).empty());
}

// Positions and hit-testing stand in the scrolled view: a line above it is above the box's top.
TEST_F(EditScrollTest, PositionsAndHitsUnderAScroll) {
    fill();
    SendMessage(box(), EM_LINESCROLL, 0, 8);
    ASSERT_EQ(8, first_line());
    RECT r = format_rect();
    int h = line_height();
    EXPECT_EQ(r.top, position_of(static_cast<size_t>(line_start(8))).y);
    EXPECT_EQ(r.top + 2 * h, position_of(static_cast<size_t>(line_start(10) + 2)).y);
    EXPECT_EQ(r.top - h, position_of(static_cast<size_t>(line_start(7))).y);
    POINT third = position_of(static_cast<size_t>(line_start(10) + 2));
    auto hit = static_cast<DWORD>(SendMessage(box(), EM_CHARFROMPOS, 0, MAKELPARAM(third.x, third.y + h / 2)));
    EXPECT_EQ(static_cast<DWORD>(line_start(10) + 2), LOWORD(hit));
    EXPECT_EQ(10u, HIWORD(hit));
    // A click on a scrolled line puts the caret in that line.
    POINT click{third.x + 1, third.y + h / 2};
    ClientToScreen(box(), &click);
    queue_click_at(click);
    pump();
    EXPECT_EQ(static_cast<size_t>(line_start(10) + 2), caret());
    EXPECT_EQ(8, first_line());
}

TEST_F(EditScrollTest, ScrollMessagesAnswerAsThePlatform) {
    fill();
    const int p = page(), last_first = 30 - p;
    struct row {
        const char* what;
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
        int first_before;
        LRESULT answer;
        int first_after;
    } rows[] = {
        {"EM_SCROLL a line down", EM_SCROLL, SB_LINEDOWN, 0, 0, MAKELRESULT(1, TRUE), 1},
        {"EM_SCROLL a page down", EM_SCROLL, SB_PAGEDOWN, 0, 0, MAKELRESULT(unsigned(p), TRUE), p},
        {"EM_SCROLL a line up", EM_SCROLL, SB_LINEUP, 0, 5, MAKELRESULT(0xFFFF, TRUE), 4},
        {"EM_SCROLL down at the end", EM_SCROLL, SB_LINEDOWN, 0, last_first, MAKELRESULT(0, TRUE), last_first},
        {"EM_SCROLL of no known kind", EM_SCROLL, SB_THUMBTRACK, 0, 3, FALSE, 3},
        {"EM_LINESCROLL past the end", EM_LINESCROLL, 0, 100, 0, TRUE, last_first},
        {"EM_LINESCROLL before the start", EM_LINESCROLL, 0, -100, 10, TRUE, 0},
        {"WM_VSCROLL line down", WM_VSCROLL, SB_LINEDOWN, 0, 2, 0, 3},
        {"WM_VSCROLL page up", WM_VSCROLL, SB_PAGEUP, 0, 20, 0, 20 - p},
        {"WM_VSCROLL thumb track", WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 12), 0, 0, 0, 12},
        {"WM_VSCROLL thumb position past the end", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 99), 0, 0, 0, last_first},
        {"WM_VSCROLL bottom", WM_VSCROLL, SB_BOTTOM, 0, 0, 0, last_first},
        {"wheel a notch towards the user", WM_MOUSEWHEEL, MAKEWPARAM(0, unsigned(-120) & 0xFFFF), 0, 4, 0, 7},
        {"wheel two notches away", WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0, 10, 0, 4},
    };
    SendMessage(box(), EM_SETSEL, 0, 0);
    for (const auto& r : rows) {
        SendMessage(box(), EM_LINESCROLL, 0, r.first_before - first_line());
        ASSERT_EQ(r.first_before, first_line()) << r.what;
        EXPECT_EQ(r.answer, SendMessage(box(), r.message, r.wparam, r.lparam)) << r.what;
        EXPECT_EQ(r.first_after, first_line()) << r.what;
        EXPECT_EQ(0u, caret()) << r.what << ": the caret stays";
    }
    // The program's scrolling is not the user's: no EN_VSCROLL for the messages above but the bar's and the wheel's.
    notifications().clear();
    SendMessage(box(), EM_LINESCROLL, 0, 3);
    EXPECT_TRUE(ids_with(EN_VSCROLL).empty());
    SendMessage(box(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(std::vector<int>{10}, ids_with(EN_VSCROLL));
    // EM_SCROLLCARET brings the caret back.
    SendMessage(box(), EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(0, first_line());
}

// The scripted user's clicks on the box's own bar: the arrows a line, the track a page, the thumb dragged.
TEST_F(EditScrollTest, TheBarsArrowsTrackAndThumbScrollTheText) {
    fill();
    const int p = page(), bar = GetSystemMetrics(SM_CXVSCROLL);
    SendMessage(box(), EM_SETSEL, 0, 0);
    for (int i = 0; i < 3; ++i) queue_click_at(on_bar(-bar / 2));  // the down arrow
    pump();
    EXPECT_EQ(3, first_line());
    queue_click_at(on_bar(bar / 2));  // the up arrow
    pump();
    EXPECT_EQ(2, first_line());
    queue_click_at(on_bar(-bar - 2));  // the track below the thumb
    pump();
    EXPECT_EQ(2 + p, first_line());
    EXPECT_EQ(0u, caret());
    EXPECT_EQ(first_line(), bar_position());
    // The thumb taken by its top and dragged to the track's middle: the view follows while it moves.
    SendMessage(box(), EM_LINESCROLL, 0, -first_line());
    RECT client;
    GetClientRect(box(), &client);
    POINT thumb = on_bar(bar + 2);
    POINT middle = on_bar(client.bottom / 2 + 2);
    queue_left_button_down_at(thumb);
    queue_mouse_move(middle);
    queue_callback("look at the view while the thumb is held", [&] {
        EXPECT_GT(first_line(), 5);
        EXPECT_EQ(first_line(), bar_position());
    });
    queue_left_button_up_at(middle);
    pump();
    int dragged = first_line();
    EXPECT_GT(dragged, 5);
    EXPECT_LT(dragged, 30 - p);
    EXPECT_EQ(dragged, bar_position());
    EXPECT_EQ(0u, caret());
    // A click on the bar never reaches the text: the caret and the focus stay where they were.
    SetFocus(GetDlgItem(d, IDOK));
    queue_click_at(on_bar(-bar / 2));
    pump();
    EXPECT_EQ(GetDlgItem(d, IDOK), GetFocus());
    EXPECT_EQ(0u, caret());
}

// A box that does not wrap scrolls sideways to its caret by a third of its width, and back.
TEST_F(EditScrollTest, ABoxWithoutWrappingScrollsSidewaysToTheCaret) {
    SetFocus(box(11));
    queue_typing("The quick brown fox jumps over the lazy dog and over the lazy cat");
    pump();
    RECT r = format_rect(11);
    size_t end = text_of(box(11)).size();
    EXPECT_EQ(1, SendMessage(box(11), EM_GETLINECOUNT, 0, 0));
    POINT at = position_of(end, 11);
    EXPECT_GE(at.x, r.left);
    EXPECT_LT(at.x, r.right);
    EXPECT_LT(position_of(0, 11).x, r.left);  // the start is scrolled out
    SetFocus(box(11));
    queue_key_press(VK_HOME);
    pump();
    EXPECT_EQ(r.left, position_of(0, 11).x);
    EXPECT_TRUE(SendMessage(box(11), EM_LINESCROLL, 4, 0));
    EXPECT_LT(position_of(0, 11).x, r.left);
}

// Scrolled sideways, a box that does not wrap hits and moves in its scrolled view: a click puts the
// caret at the boundary under the pointer, and Up and Down keep the caret's x on the line they go to.
TEST_F(EditScrollTest, ABoxScrolledSidewaysTakesClicksAndUpDownWhereTheyShow) {
    const std::string first = "The quick brown fox jumps over the lazy dog";
    SetWindowText(box(11), (first + "\r\n" + first + " and the cat").c_str());
    const size_t second = first.size() + 2, column = first.size() - 3;  // before "dog"
    const RECT r = format_rect(11);
    auto click = [&](size_t at) {
        POINT p = position_of(at, 11);
        EXPECT_GE(p.x, r.left);
        EXPECT_LT(p.x, r.right);
        p.x += 1;
        p.y += 3;
        ClientToScreen(box(11), &p);
        queue_click_at(p);
    };
    auto press = [](int key) { return [key] { queue_key_press(key); }; };
    struct row {
        const char* what;
        std::vector<std::function<void()>> acts;
        size_t caret;
    } rows[] = {
        {"Up", {press(VK_UP)}, column},
        {"Up, then Down", {press(VK_UP), press(VK_DOWN)}, second + column},
        {"a click on the second line", {[&] { click(second + column - 4); }}, second + column - 4},
        {"a click on the first line", {[&] { click(column - 6); }}, column - 6},
    };
    for (const row& c : rows) {
        SendMessage(box(11), EM_SETSEL, second + column, second + column);
        SendMessage(box(11), EM_SCROLLCARET, 0, 0);
        ASSERT_LT(position_of(second, 11).x, r.left) << c.what << ": the box is scrolled sideways";
        SetFocus(box(11));
        for (const auto& act : c.acts) act();
        pump();
        EXPECT_EQ(c.caret, caret(11)) << c.what;
    }
}

// The picture: 300 characters typed into a box, its last lines shown with the caret, the thumb at the bottom.
TEST_F(EditScrollTest, ABoxScrolledToItsCaretLooksAsReviewed) {
    SetFocus(box());
    std::string typed;
    for (int i = 0; i < 300; ++i) typed += i % 9 == 8 ? ' ' : static_cast<char>('a' + i % 26);
    queue_typing(typed);
    pump();
    HBITMAP picture = zln::gfx::render_window_to_bitmap(d);
    ASSERT_NE(nullptr, picture);
    EXPECT_TRUE(zln::test::matches_reference(picture, "tests/unit/platform_dialogs/references/edit_scrolled_to_caret.png"));
    DeleteObject(picture);
}

}  // namespace
}  // namespace zln::win::testing
