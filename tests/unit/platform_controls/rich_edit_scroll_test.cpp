// The rich edit as a user meets it in a box too small for its text: the format an emptied box types in,
// the caret kept in view as it moves, the keys that move it by lines and pages, the frame's scroll bar
// and the wheel, and the positions the control reports while its text is scrolled.
#include <functional>

#include "controls_test_support.h"
#include "platform/win/common_controls/rich_edit_layout.h"
#include "platform/win/common_controls/rich_text.h"
#include "platform/win/controls/control_api.h"

namespace zln::win::testing {
namespace {

constexpr int margin = detail::rich_edit_margin;  // where the first line's top stands, unscrolled

// Twenty paragraphs "Line 1" .. "Line 20" in 12-point Arial: far more than the box shows.
std::string twenty_lines() {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
    for (int i = 1; i <= 20; ++i) rtf += "Line " + std::to_string(i) + (i < 20 ? "\\par " : "");
    return rtf + "}";
}

class RichEditScrollTest : public ControlsTest {
public:
    void SetUp() override {
        ControlsTest::SetUp();
        edit = make_control(RICHEDIT_CLASSA, WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN, {10, 10, 310, 110});
        SetFocus(edit);
    }
    // Where a position is drawn (the left of its character, the top of its line), in client points.
    POINT place(size_t at) {
        POINT p{};
        SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), static_cast<LPARAM>(at));
        return p;
    }
    size_t position_at(POINT client_point) {
        return static_cast<size_t>(SendMessage(edit, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&client_point)));
    }
    size_t caret() {
        CHARRANGE r{};
        SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
        return static_cast<size_t>(r.cpMax);
    }
    SCROLLINFO bar() {
        SCROLLINFO si{};
        si.fMask = SIF_ALL;
        GetScrollInfo(edit, SB_VERT, &si);
        return si;
    }
    int client_height() {
        RECT c;
        GetClientRect(edit, &c);
        return c.bottom;
    }
    int line_height() { return place(7).y - place(0).y; }  // "Line 1\r" is 7 units
    // The paragraph (0 for "Line 1") that holds a position.
    static int paragraph_of(const std::string& text, size_t at) {
        int n = 0;
        for (size_t i = 0, unit = 0; i < text.size() && unit < at; ++i) {
            if (text[i] == '\n') continue;  // "\r\n" is one unit
            if (text[i] == '\r') ++n;
            ++unit;
        }
        return n;
    }
    // Whether the caret's whole line shows in the client area.
    bool caret_line_shows() {
        POINT p = place(caret());
        return p.y >= 0 && p.y + line_height() <= client_height();
    }
    HWND edit = nullptr;
};

// Emptied by the user (Delete or Backspace over all of it, a character at a time or at once), the box
// keeps the format of the first character of what was deleted last and typing takes it; emptied by the
// program, typing takes the control's own format.
TEST_F(RichEditScrollTest, TypingIntoAnEmptiedBoxKeepsTheDeletedTextsFormat) {
    // "Se" in bold 12-point Times New Roman, then "cond" in 20-point Arial.
    const char* rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\\f1\\fs24\\b Se\\b0\\f0\\fs40 cond}";
    struct row {
        const char* what;
        std::function<void()> act;
        int format_of;  // the unit of "Second" whose format the typed text takes; -1: the control's own
    };
    auto keys = [](int vk, int times, unsigned modifiers = 0) {
        for (int i = 0; i < times; ++i) queue_key_press(vk, modifiers);
    };
    const std::vector<row> rows = {
        {"Ctrl+A, Delete", [&] { keys('A', 1, key_control); keys(VK_DELETE, 1); }, 0},
        {"Ctrl+A, Backspace", [&] { keys('A', 1, key_control); keys(VK_BACK, 1); }, 0},
        {"Backspace from the end, a character at a time", [&] { keys(VK_END, 1, key_control); keys(VK_BACK, 6); }, 0},
        {"Delete from the start, a character at a time", [&] { keys(VK_HOME, 1, key_control); keys(VK_DELETE, 6); }, 5},
        {"Shift+Ctrl+End from the start, Delete", [&] { keys(VK_END, 1, key_control | key_shift); keys(VK_DELETE, 1); }, 0},
        {"emptied by the program", [&] { SetWindowText(edit, ""); }, -1},
    };
    HFONT font = CreateFont(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Liberation Sans");
    SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    for (const row& r : rows) {
        SetWindowText(edit, rtf);
        const rich_text before = read_rtf(rich_edit_rtf(edit));
        r.act();
        queue_typing("NEW");
        run_script();
        EXPECT_EQ("NEW", rich_edit_text(edit)) << r.what;
        rich_text after = read_rtf(rich_edit_rtf(edit));
        ASSERT_EQ(3u, after.size()) << r.what;
        for (size_t i = 0; i < 3; ++i) {
            if (r.format_of >= 0) {
                EXPECT_EQ(before.format_at(static_cast<size_t>(r.format_of)), after.format_at(i)) << r.what << ", unit " << i;
            } else {
                EXPECT_EQ("Liberation Sans", after.format_at(i).face) << r.what;
                EXPECT_FALSE(after.format_at(i).bold) << r.what;
            }
        }
    }
    DeleteObject(font);
}

// The caret's line is kept in view as typing and the keys move it, the text scrolled by whole lines (its
// first line shown whole where an unscrolled box shows its first); the scroll bar's position is the text's
// offset, from 0 to the first line that shows the rest of the text whole.
TEST_F(RichEditScrollTest, TheCaretStaysInViewAsItMoves) {
    SetWindowText(edit, twenty_lines().c_str());
    const int line = line_height(), page = client_height();
    ASSERT_GT(line, 10);
    ASSERT_LT(page, 10 * line) << "the box shows fewer than ten lines";
    const int highest = bar().nMax + 1 - static_cast<int>(bar().nPage);
    ASSERT_GT(highest, 10 * line) << "the bar's range is the text's height";
    EXPECT_EQ(static_cast<UINT>(page), bar().nPage);
    struct row {
        const char* what;
        std::function<void()> act;
        int paragraph;  // where the caret ends
        std::function<bool(int)> scrolled;
    };
    auto keys = [](int vk, int times, unsigned modifiers = 0) {
        for (int i = 0; i < times; ++i) queue_key_press(vk, modifiers);
    };
    auto top = [](int y) { return y == 0; };
    auto bottom = [&](int y) { return y == bar().nMax + 1 - static_cast<int>(bar().nPage); };
    const std::vector<row> rows = {
        {"Down twelve times", [&] { keys(VK_DOWN, 12); }, 12, [&](int y) { return y > 0 && y < highest; }},
        {"Down twelve times, Up twelve times", [&] { keys(VK_DOWN, 12); keys(VK_UP, 12); }, 0, top},
        // A page is the lines the box shows whole: the text and the caret move by as many.
        {"Page Down", [&] { keys(VK_NEXT, 1); }, (page - margin) / line, [&](int y) { return y == (page - margin) / line * line; }},
        {"Page Down twice, Page Up twice", [&] { keys(VK_NEXT, 2); keys(VK_PRIOR, 2); }, 0, top},
        {"Page Down ten times", [&] { keys(VK_NEXT, 10); }, 19, bottom},
        {"Ctrl+End", [&] { keys(VK_END, 1, key_control); }, 19, bottom},
        {"Ctrl+End, Ctrl+Home", [&] { keys(VK_END, 1, key_control); keys(VK_HOME, 1, key_control); }, 0, top},
        {"Ctrl+End, Home, End", [&] { keys(VK_END, 1, key_control); keys(VK_HOME, 1); keys(VK_END, 1); }, 19, bottom},
        {"typing Enter and a line at the end", [&] { SendMessage(edit, EM_SETSEL, 0, -1); SendMessage(edit, EM_SETSEL, -1, 0); queue_typing("\nmore"); }, 20, bottom},
    };
    for (const row& r : rows) {
        SetWindowText(edit, twenty_lines().c_str());
        ASSERT_EQ(0, bar().nPos);
        r.act();
        run_script();
        EXPECT_EQ(r.paragraph, paragraph_of(rich_edit_text(edit), caret())) << r.what;
        EXPECT_TRUE(caret_line_shows()) << r.what << ": the caret at " << place(caret()).y;
        EXPECT_TRUE(r.scrolled(bar().nPos)) << r.what << ": scrolled to " << bar().nPos;
        EXPECT_EQ(0, bar().nPos % line) << r.what << ": scrolled by whole lines";
        EXPECT_EQ(margin - bar().nPos, place(0).y) << r.what << ": the text placed at the bar's offset";
    }
}

// Home and End go to the ends of the caret's line (a wrapped line's end shows the caret there); Up and
// Down keep the x the caret was at when the first of them came, over a shorter line between.
TEST_F(RichEditScrollTest, HomeEndAndUpDownWorkOnTheCaretsLine) {
    const std::string walls = "Walls and doors come first, each with its price, then windows and roofs.";
    SetWindowText(edit, (walls + "\r\nab\r\n" + walls).c_str());
    const size_t third = walls.size() + 4;  // where the third paragraph begins
    size_t wrap = 0;                        // where the first paragraph's second line begins
    for (size_t i = 1; i < walls.size() && !wrap; ++i)
        if (place(i).y > place(0).y) wrap = i;
    ASSERT_GT(wrap, 10u) << "the first paragraph wraps";
    auto click = [&](size_t at) { queue_click_at(screen_of(edit, {place(at).x + 1, place(at).y + 5})); };
    struct row {
        const char* what;
        std::function<void()> act;
        size_t caret;
    };
    const std::vector<row> rows = {
        {"Home on the wrapped second line", [&] { click(wrap + 5); queue_key_press(VK_HOME); }, wrap},
        {"End on the first line", [&] { click(3); queue_key_press(VK_END); }, wrap},
        {"End on the second line", [&] { click(wrap + 2); queue_key_press(VK_END); }, walls.size()},
        {"Ctrl+Home", [&] { click(wrap + 2); queue_key_press(VK_HOME, key_control); }, 0},
        {"Ctrl+End", [&] { click(3); queue_key_press(VK_END, key_control); }, walls.size() * 2 + 4},
        {"Down over a short line keeps the column", [&] { click(wrap + 6); queue_key_press(VK_DOWN); queue_key_press(VK_DOWN); }, third + 6},
        {"and on into the wrapped line", [&] { click(wrap + 6); for (int i = 0; i < 3; ++i) queue_key_press(VK_DOWN); }, third + wrap + 6},
        {"Up back over it", [&] { click(third + 6); queue_key_press(VK_UP); queue_key_press(VK_UP); }, wrap + 6},
        {"Down to the short line goes to its end", [&] { click(wrap + 6); queue_key_press(VK_DOWN); }, walls.size() + 3},
    };
    for (const row& r : rows) {
        r.act();
        run_script();
        EXPECT_EQ(r.caret, caret()) << r.what;
    }
    // The caret at the end of the first line, typing goes there: before the second line's first word.
    click(3);
    queue_key_press(VK_END);
    queue_typing("X");
    run_script();
    EXPECT_EQ(wrap, rich_edit_text(edit).find('X'));
}

// The frame's scroll bar and the wheel scroll the text by whole lines, the thumb to its pixel; the
// positions the control reports, its painting and a click all take the scroll into account.
TEST_F(RichEditScrollTest, TheBarAndTheWheelScrollAndPositionsFollow) {
    SetWindowText(edit, twenty_lines().c_str());
    const int line = line_height();
    POINT origin = screen_of(edit, {0, 0});
    RECT client;
    GetClientRect(edit, &client);
    const int bar_x = origin.x + client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    const int arrow = GetSystemMetrics(SM_CXVSCROLL);
    const POINT up{bar_x, origin.y + arrow / 2}, down{bar_x, origin.y + client.bottom - arrow / 2};
    const POINT middle = screen_of(edit, {100, client.bottom / 2});

    // Lines scroll whole (line k at the top is a scroll of k lines); the trough scrolls by the lines a
    // page shows whole.
    const int page_lines = (client.bottom - margin) / line;
    ASSERT_NE(0, (client.bottom - margin) % line) << "a page shows a part of a line below its whole ones";
    struct row {
        const char* what;
        std::function<void()> act;
        std::function<int(int)> position;  // from the position before
    };
    const std::vector<row> rows = {
        {"three clicks on the down arrow", [&] { for (int i = 0; i < 3; ++i) queue_click_at(down); }, [&](int) { return 3 * line; }},
        {"then two on the up arrow", [&] { for (int i = 0; i < 2; ++i) queue_click_at(up); }, [&](int) { return line; }},
        {"a click on the track below the thumb", [&] { queue_click_at({bar_x, down.y - arrow - 2}); }, [&](int y) { return y + page_lines * line; }},
        {"a click on the track above the thumb", [&] { queue_click_at({bar_x, up.y + arrow}); }, [&](int y) { return std::max(0, y - page_lines * line); }},
        {"the wheel a notch towards the user", [&] { queue_mouse_wheel(middle, -WHEEL_DELTA); }, [&](int y) { return (y / line + 3) * line; }},
        {"the wheel two notches away", [&] { queue_mouse_wheel(middle, 2 * WHEEL_DELTA); }, [&](int y) { return std::max(0, y - 6 * line); }},
    };
    for (const row& r : rows) {
        int expected = r.position(bar().nPos);
        r.act();
        run_script();
        EXPECT_EQ(expected, bar().nPos) << r.what;
        EXPECT_EQ(0, bar().nPos % line) << r.what << ": scrolled by whole lines";
        // EM_POSFROMCHAR and EM_CHARFROMPOS speak of the client area of the scrolled text.
        EXPECT_EQ(margin - expected, place(0).y) << r.what;
        EXPECT_EQ((expected + 1) / line, paragraph_of(rich_edit_text(edit), position_at({20, margin + 1}))) << r.what;
    }

    // The thumb dragged down half the track: the text follows it, and the bar's thumb with it.
    const int track = client.bottom - 2 * arrow;
    SCROLLINFO before = bar();
    ASSERT_EQ(0, before.nPos);
    queue_left_button_down_at({bar_x, origin.y + arrow + 2});
    queue_mouse_move({bar_x, origin.y + arrow + 2 + track / 4});
    queue_left_button_up_at({bar_x, origin.y + arrow + 2 + track / 4});
    run_script();
    EXPECT_GT(bar().nPos, 2 * line) << "the thumb dragged a quarter of the track";
    EXPECT_EQ(margin - bar().nPos, place(0).y);
    // From a line the thumb left cut at the top, the wheel and the arrows go on by whole lines.
    for (auto act : std::vector<std::function<void()>>{[&] { queue_mouse_wheel(middle, -WHEEL_DELTA); },
                                                       [&] { queue_click_at(down); }, [&] { queue_click_at(up); }}) {
        const int cut = 2 * line + line / 2;
        SetScrollPos(edit, SB_VERT, cut, FALSE);
        SendMessage(edit, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, cut), 0);
        ASSERT_EQ(cut, bar().nPos);
        act();
        run_script();
        EXPECT_EQ(0, bar().nPos % line) << "scrolled to " << bar().nPos;
    }

    // A click on a scrolled line puts the caret in that line.
    SendMessage(edit, WM_VSCROLL, SB_TOP, 0);
    for (int i = 0; i < 8; ++i) SendMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_EQ(8 * line, bar().nPos);
    queue_click_at(screen_of(edit, {20, line / 2 + 2}));
    run_script();
    EXPECT_EQ(8, paragraph_of(rich_edit_text(edit), caret())) << "the ninth line is the first in view";
    EXPECT_EQ(8 * line, bar().nPos) << "a click on a line in view does not scroll";
}

// Scrolled by lines, the margin above the first line shown stays blank: nothing of the line above it
// (its descenders) peeps out there.
TEST_F(RichEditScrollTest, TheMarginAboveTheFirstLineShownStaysBlank) {
    std::string text;
    for (int i = 1; i <= 20; ++i) text += "gjpqy " + std::to_string(i) + "\r\n";
    SetWindowText(edit, text.c_str());
    SendMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_GT(bar().nPos, 0);
    const std::vector<std::string> blank = client_pixels_in(edit, GetSysColor(COLOR_WINDOW));
    for (int y = 0; y < margin; ++y)
        EXPECT_EQ(std::string::npos, blank[static_cast<size_t>(y)].find('.')) << "row " << y << ": " << blank[static_cast<size_t>(y)];
}

// A text taller than 65,535 pixels: the thumb dragged down the bar takes the text past that, to the
// pixel the thumb stands for, though the scroll messages carry only 16 bits of it.
TEST_F(RichEditScrollTest, TheThumbReachesTextBeyondSixteenBitsOfPixels) {
    std::string text;
    for (int i = 1; i <= 6000; ++i) text += "Line " + std::to_string(i) + (i < 6000 ? "\r\n" : "");
    SetWindowText(edit, text.c_str());
    const int end_position = bar().nMax + 1 - static_cast<int>(bar().nPage);
    ASSERT_GT(end_position, 0xFFFF + 5000);
    POINT origin = screen_of(edit, {0, 0});
    RECT client;
    GetClientRect(edit, &client);
    const int bar_x = origin.x + client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    const int arrow = GetSystemMetrics(SM_CXVSCROLL);
    const POINT thumb{bar_x, origin.y + arrow + 1}, below_the_bar{bar_x, origin.y + client.bottom + 20};
    int while_held = -1;
    queue_left_button_down_at(thumb);
    queue_mouse_move(below_the_bar);
    queue_callback("the thumb held at the bar's end", [&] { while_held = bar().nPos; });
    queue_left_button_up_at(below_the_bar);
    run_script();
    EXPECT_EQ(end_position, while_held) << "the text follows the thumb while it is dragged";
    EXPECT_EQ(end_position, bar().nPos);
    EXPECT_EQ(margin - end_position, place(0).y) << "the text stands where the bar says";
    EXPECT_EQ(5999, paragraph_of(rich_edit_text(edit), position_at({20, client.bottom - 10})))
        << "the last line shows at the bottom";
}

}  // namespace
}  // namespace zln::win::testing
