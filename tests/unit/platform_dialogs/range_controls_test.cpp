// Scroll bars, up-down controls, trackbars and progress bars: ranges, positions, and what the user's
// actions tell the parent.
#include "dialog_test_support.h"

namespace zln::win::testing {
namespace {

// Checks how scroll bars, up-down controls, trackbars and progress bars keep their positions
// within their ranges, and what they send to their parent. The test dialog runs
// scroll_recording_proc, which stores scroll messages in scrolls() and up-down step requests in
// deltas(), and hands the rest to recording_proc. Both lists and the refusal limit outlive a
// single test, so SetUp resets them before it makes the dialog. Some tests send mouse messages
// straight to a control, while others queue user actions that act() carries out.
struct scroll_note {
    UINT message;
    UINT code;
    int position;
    bool operator==(const scroll_note& o) const { return message == o.message && code == o.code && position == o.position; }
};

// One vector serves the whole run, and callers read and clear it through the reference.
std::vector<scroll_note>& scrolls() {
    static std::vector<scroll_note> s;
    return s;
}
std::vector<NMUPDOWN>& deltas() {
    static std::vector<NMUPDOWN> d;
    return d;
}
// A step that would end above this is refused; the largest 32-bit int, the usual value, lets steps
// through.
int refuse_delta_above = 0x7FFFFFFF;

INT_PTR scroll_recording_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_HSCROLL || message == WM_VSCROLL) {
        // The high word carries only 16 bits and is read as signed, so a position of 100000 is
        // recorded as -31072. Tests with large positions expect that cut value and ask the control
        // for the full one.
        scrolls().push_back({message, LOWORD(wparam), static_cast<SHORT>(HIWORD(wparam))});
        return TRUE;
    }
    // The message is tested first because lparam points to an NMHDR only for WM_NOTIFY.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == UDN_DELTAPOS) {
        auto* change = reinterpret_cast<NMUPDOWN*>(lparam);
        // The structure is copied, as the sender's is good only while the message is being
        // handled.
        deltas().push_back(*change);
        // A dialog procedure's TRUE says only that the message was handled; the answer to the
        // control goes through DWLP_MSGRESULT, where 1 refuses the step.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, change->iPos + change->iDelta > refuse_delta_above ? 1 : 0);
        return TRUE;
    }
    return recording_proc(dialog, message, wparam, lparam);
}

class RangeControlsTest : public DialogTest {
protected:
    HWND d = nullptr;
    void SetUp() override {
        DialogTest::SetUp();
        scrolls().clear();
        deltas().clear();
        refuse_delta_above = 0x7FFFFFFF;
        // UDS_AUTOBUDDY takes the control just before the up-down as its buddy, so the edit has to
        // stay directly in front of it in this list.
        d = make_modeless(dialog_of("Ranges", {
            item("ScrollBar", "", 10, SBS_HORZ, 7, 7, 150, 10),
            item("Edit", "", 20, WS_TABSTOP, 7, 22, 40, 12),
            item("msctls_updown32", "", 21, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, 0, 0, 10, 12),
            item("msctls_trackbar32", "", 30, WS_TABSTOP | TBS_AUTOTICKS, 7, 40, 150, 20),
            item("msctls_progress32", "", 40, WS_BORDER, 7, 65, 150, 8),
        }, 200, 100), host_window(), scroll_recording_proc);
        ShowWindow(d, SW_SHOW);
    }
    HWND control(int id) const { return GetDlgItem(d, id); }
    LRESULT send(int id, UINT m, WPARAM w = 0, LPARAM l = 0) const { return SendMessage(control(id), m, w, l); }
    void act() {
        while (perform_next_action()) pump_pending_messages();
        pump_pending_messages();
    }
};

TEST_F(RangeControlsTest, ScrollInfoKeepsThePositionInsideTheRangeLessThePage) {
    // With a page, the last position is max - page + 1: for 0 to 100 and page 10, 95 is cut to 91.
    // A page is cut to the size of the range: 10 to 20 holds 11 values, so page 50 becomes 11 and
    // leaves 10 as the only position.
    struct { int min, max; UINT page; int pos; int kept_pos; UINT kept_page; } cases[] = {
        {0, 100, 10, 50, 50, 10}, {0, 100, 10, 95, 91, 10}, {0, 100, 0, 100, 100, 0}, {0, 100, 10, -5, 0, 10},
        {10, 20, 50, 15, 10, 11}, {5, 5, 0, 9, 5, 0},
    };
    for (const auto& c : cases) {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        si.nMin = c.min, si.nMax = c.max, si.nPage = c.page, si.nPos = c.pos;
        // The call returns the position kept, not the one asked for.
        EXPECT_EQ(c.kept_pos, SetScrollInfo(control(10), SB_CTL, &si, TRUE));
        SCROLLINFO out;
        out.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(control(10), SB_CTL, &out));
        EXPECT_EQ(c.kept_page, out.nPage) << c.min << ".." << c.max << " page " << c.page;
        EXPECT_EQ(c.kept_pos, GetScrollPos(control(10), SB_CTL));
    }
    // The bars of a window are kept for the window.
    SetScrollRange(d, SB_VERT, 0, 40, FALSE);
    // SetScrollPos returns the position before the call, so the cut to 40 shows only when it is
    // read back.
    EXPECT_EQ(0, SetScrollPos(d, SB_VERT, 55, FALSE));
    EXPECT_EQ(40, GetScrollPos(d, SB_VERT));
}

TEST_F(RangeControlsTest, ScrollBarClicksAskTheParentWithTheScrollCodes) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMax = 100, si.nPage = 20, si.nPos = 40;
    SetScrollInfo(control(10), SB_CTL, &si, TRUE);
    RECT r;
    GetClientRect(control(10), &r);
    // The release is sent as well, because SB_ENDSCROLL comes with it.
    auto click = [&](int x) {
        send(10, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(unsigned(x), 2));
        send(10, WM_LBUTTONUP, 0, MAKELPARAM(unsigned(x), 2));
    };
    click(1);              // left arrow
    click(r.right - 1);    // right arrow
    // At position 40 with page 20, the thumb covers about the middle fifth of the track, so 40
    // pixels left of the centre is in front of it.
    click(r.right / 2 - 40);  // the track before the thumb
    // The recorded position is 0 throughout, since line, page and end codes carry none.
    EXPECT_EQ((std::vector<scroll_note>{{WM_HSCROLL, SB_LINELEFT, 0}, {WM_HSCROLL, SB_ENDSCROLL, 0},
                                        {WM_HSCROLL, SB_LINERIGHT, 0}, {WM_HSCROLL, SB_ENDSCROLL, 0},
                                        {WM_HSCROLL, SB_PAGELEFT, 0}, {WM_HSCROLL, SB_ENDSCROLL, 0}}),
              scrolls());
    EXPECT_EQ(40, GetScrollPos(control(10), SB_CTL));  // the parent moves it, not the bar
}

TEST_F(RangeControlsTest, UpDownStepsThroughA32BitRangeIntoItsBuddyAndWrapsWhenAsked) {
    RECT edit_rect, spin_rect;
    GetWindowRect(control(20), &edit_rect);
    GetWindowRect(control(21), &spin_rect);
    EXPECT_EQ(edit_rect.right, spin_rect.left);  // placed at the buddy's right edge
    EXPECT_EQ(reinterpret_cast<LRESULT>(control(20)), send(21, UDM_GETBUDDY));
    // The range passes 65535, so a position kept in 16 bits would show up here.
    send(21, UDM_SETRANGE32, 99998, 100001);
    send(21, UDM_SETPOS32, 0, 99999);
    EXPECT_EQ("99,999", text_of(control(20)));
    for (int i = 0; i < 3; ++i) queue_spin_click(window_with_id(21, d), true);
    act();
    EXPECT_EQ(100001, send(21, UDM_GETPOS32));  // stopped at the top
    ASSERT_EQ(3u, deltas().size());
    // iPos is the position before the step: the second click starts from 100000.
    EXPECT_EQ(100000, deltas()[1].iPos);
    EXPECT_EQ(1, deltas()[1].iDelta);
    // The third click asks the parent but cannot pass 100001, so it adds an end code without a
    // position code: five messages, not six.
    EXPECT_EQ((std::vector<scroll_note>{{WM_VSCROLL, SB_THUMBPOSITION, static_cast<SHORT>(100000 & 0xFFFF)},
                                        {WM_VSCROLL, SB_ENDSCROLL, static_cast<SHORT>(100000 & 0xFFFF)},
                                        {WM_VSCROLL, SB_THUMBPOSITION, static_cast<SHORT>(100001 & 0xFFFF)},
                                        {WM_VSCROLL, SB_ENDSCROLL, static_cast<SHORT>(100001 & 0xFFFF)},
                                        {WM_VSCROLL, SB_ENDSCROLL, static_cast<SHORT>(100001 & 0xFFFF)}}),
              scrolls());
    SetWindowLongPtr(control(21), GWL_STYLE, GetWindowLongPtr(control(21), GWL_STYLE) | UDS_WRAP);
    queue_spin_click(window_with_id(21, d), true);
    act();
    // With wrapping, one step up from the maximum 100001 lands on the minimum.
    EXPECT_EQ(99998, send(21, UDM_GETPOS32));
    // The parent may refuse a step; what the user typed in the buddy is where the next step starts.
    refuse_delta_above = 99998;
    queue_spin_click(window_with_id(21, d), true);
    act();
    // 99998 + 1 is above the limit of 99998, so the procedure answers 1 and the position stays.
    EXPECT_EQ(99998, send(21, UDM_GETPOS32));
    SetWindowText(control(20), "12");
    // The range has to admit the typed 12 for the step down to give 11.
    send(21, UDM_SETRANGE32, 0, 100);
    queue_spin_click(window_with_id(21, d), false);
    act();
    EXPECT_EQ(11, send(21, UDM_GETPOS32));
    SetWindowText(control(20), "oops");
    BOOL error = FALSE;
    // The BOOL behind the LPARAM becomes TRUE when the buddy's text cannot be read as a number.
    SendMessage(control(21), UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error));
    EXPECT_TRUE(error);
}

TEST_F(RangeControlsTest, UpDownGroupsThousandsInItsBuddyAfterAnySign) {
    // The range is widened first, because a position is held within the range in force when it is
    // set.
    send(21, UDM_SETRANGE32, -2000000, 2000000);
    // The sign is not counted as a digit: -123 gets no comma, while -1234 gets one.
    const std::pair<int, const char*> cases[] = {{0, "0"},           {999, "999"},          {1000, "1,000"},
                                                 {-123, "-123"},     {-1234, "-1,234"},     {123456, "123,456"},
                                                 {-1234567, "-1,234,567"}, {1000000, "1,000,000"}};
    for (const auto& [position, text] : cases) {
        send(21, UDM_SETPOS32, 0, position);
        EXPECT_EQ(text, text_of(control(20))) << position;
    }
}

TEST_F(RangeControlsTest, UpDownDefaultRangeRunsFromOneHundredDownToZero) {
    HWND spin = CreateWindowEx(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 20, d, nullptr, nullptr, nullptr);
    // The low word is the maximum and the high word the minimum, so the default maximum, 0, is
    // below the minimum, 100.
    EXPECT_EQ(MAKELRESULT(0, 100), SendMessage(spin, UDM_GETRANGE, 0, 0));
    SendMessage(spin, UDM_SETPOS, 0, MAKELPARAM(50, 0));
    SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 2));  // the up arrow moves toward the maximum, 0
    SendMessage(spin, WM_LBUTTONUP, 0, MAKELPARAM(5, 2));
    // Only the low word is the position; the high word is an error flag.
    EXPECT_EQ(49, LOWORD(SendMessage(spin, UDM_GETPOS, 0, 0)));
}

TEST_F(RangeControlsTest, TrackbarDragAndKeysTellTheParentAndTicsFollowTheFrequency) {
    send(30, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    send(30, TBM_SETTICFREQ, 2);
    EXPECT_EQ(6, send(30, TBM_GETNUMTICS));  // 0, 2, 4, 6, 8, 10
    // The index leaves out the tic at the start of the range, so 0 means the tic at 2 and 1 the
    // tic at 4.
    EXPECT_EQ(4, send(30, TBM_GETTIC, 1));
    queue_drag_slider(window_with_id(30, d), 7);
    act();
    EXPECT_EQ(7, send(30, TBM_GETPOS));
    ASSERT_GE(scrolls().size(), 3u);
    // Counted from the end, because a drag may send more tracking messages before these three.
    EXPECT_EQ((scroll_note{WM_HSCROLL, TB_THUMBTRACK, 7}), scrolls()[scrolls().size() - 3]);
    EXPECT_EQ((scroll_note{WM_HSCROLL, TB_THUMBPOSITION, 7}), scrolls()[scrolls().size() - 2]);
    EXPECT_EQ((scroll_note{WM_HSCROLL, TB_ENDTRACK, 0}), scrolls().back());
    scrolls().clear();
    SetFocus(control(30));
    for (int key : {VK_RIGHT, VK_HOME, VK_NEXT}) queue_key_press(key);
    act();
    // Right goes from 7 to 8, Home to 0, and Page Down adds 10 / 5 = 2.
    EXPECT_EQ(2, send(30, TBM_GETPOS));  // Home to 0, then a page (a fifth of the range)
    EXPECT_EQ((std::vector<scroll_note>{{WM_HSCROLL, TB_LINEDOWN, 0}, {WM_HSCROLL, TB_ENDTRACK, 0},
                                        {WM_HSCROLL, TB_TOP, 0}, {WM_HSCROLL, TB_ENDTRACK, 0},
                                        {WM_HSCROLL, TB_PAGEDOWN, 0}, {WM_HSCROLL, TB_ENDTRACK, 0}}),
              scrolls());
    send(30, TBM_SETPOS, TRUE, 99);
    EXPECT_EQ(10, send(30, TBM_GETPOS));
}

TEST_F(RangeControlsTest, ProgressBarRangesInSixteenAndThirtyTwoBitsAndStepping) {
    // Setting a range returns the old one, minimum in the low word; 0 to 100 is the range a new
    // bar starts with.
    EXPECT_EQ(MAKELRESULT(0, 100), send(40, PBM_SETRANGE, 0, MAKELPARAM(10, 60000)));
    PBRANGE r{};
    // TRUE asks for the low limit as the result and FALSE for the high one; the structure receives
    // both.
    EXPECT_EQ(10, send(40, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(60000, r.iHigh);  // the high word is unsigned
    EXPECT_EQ(MAKELRESULT(10, 60000), send(40, PBM_SETRANGE32, static_cast<WPARAM>(-5), 200000));
    EXPECT_EQ(200000, send(40, PBM_GETRANGE, FALSE, 0));
    send(40, PBM_SETPOS, static_cast<WPARAM>(-100));
    EXPECT_EQ(-5, send(40, PBM_GETPOS));
    send(40, PBM_SETRANGE32, 0, 100);
    send(40, PBM_SETPOS, 95);
    EXPECT_EQ(95, send(40, PBM_STEPIT));  // the previous position
    // The default step is 10: 95 + 10 is 5 past the end, and those 5 are counted from the start.
    EXPECT_EQ(5, send(40, PBM_GETPOS));   // past the end it starts over
    // PBM_DELTAPOS also returns the position before the change.
    EXPECT_EQ(5, send(40, PBM_DELTAPOS, 10));
    EXPECT_EQ(15, send(40, PBM_GETPOS));
}

}  // namespace
}  // namespace zln::win::testing
