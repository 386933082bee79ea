// Enabling, the keyboard focus and activation.
#include "window_test_support.h"

namespace zln::win::testing {
namespace {

using FocusTest = WindowTest;

TEST_F(FocusTest, FocusMovesWithKillAndSetMessagesNamingEachOther) {
    HWND top = make_top("Top");
    HWND a = make_child(top, 1);
    HWND b = make_child(top, 2);
    SetFocus(a);
    // Creating the windows and focusing a have already logged messages for a, so its log is
    // emptied here; the size check of 1 then counts what the move to b alone sent to it.
    clear_message_log(a);
    EXPECT_EQ(a, SetFocus(b));
    EXPECT_EQ(b, GetFocus());
    auto kill = message_log(a);
    ASSERT_EQ(1u, kill.size());
    EXPECT_EQ(WM_KILLFOCUS, kill[0].message);
    EXPECT_EQ(reinterpret_cast<WPARAM>(b), kill[0].wParam);
    // The log of b was not cleared and may still hold messages from its creation, so the newest
    // entry is the one to look at.
    auto set = message_log(b);
    EXPECT_EQ(WM_SETFOCUS, set.back().message);
    EXPECT_EQ(reinterpret_cast<WPARAM>(a), set.back().wParam);
}

TEST_F(FocusTest, FocusInAnotherTopLevelWindowActivatesIt) {
    HWND first = make_top("First");
    HWND second = make_top("Second");
    HWND control = make_child(first, 1);
    // second was made last and so is the active window, while control belongs to first. Without
    // this starting point the later change of activation would prove nothing.
    ASSERT_EQ(second, GetActiveWindow());
    clear_message_log(second);
    SetFocus(control);
    EXPECT_EQ(first, GetActiveWindow());
    EXPECT_EQ(control, GetFocus());
    auto log = message_log(second);
    auto deactivate = std::find_if(log.begin(), log.end(), [](auto& e) { return e.message == WM_ACTIVATE; });
    ASSERT_NE(log.end(), deactivate);
    EXPECT_EQ(WA_INACTIVE, LOWORD(deactivate->wParam));
    EXPECT_EQ(first, GetWindow(GetDesktopWindow(), GW_CHILD));  // activation brings it to the top
}

TEST_F(FocusTest, EnableReportsThePreviousStateAndDisablingDropsTheFocus) {
    HWND top = make_top("Top");
    HWND group = make_child(top, 1, {0, 0, 100, 100});
    HWND inner = make_child(group, 2);
    SetFocus(inner);
    // EnableWindow returns whether the window was disabled before the call, not whether the call
    // worked: FALSE for the first disabling, TRUE for the repeat and for the enabling further
    // down.
    EXPECT_FALSE(EnableWindow(group, FALSE));
    EXPECT_TRUE(EnableWindow(group, FALSE));  // already disabled: no second WM_ENABLE
    EXPECT_EQ(nullptr, GetFocus());
    EXPECT_FALSE(IsWindowEnabled(group));
    EXPECT_TRUE(IsWindowEnabled(inner));  // a window's own state, as Win32 keeps it
    EXPECT_TRUE(EnableWindow(group, TRUE));
    EXPECT_EQ((std::vector<UINT>{WM_ENABLE, WM_ENABLE}), messages_of(group, {WM_ENABLE}));
}

TEST_F(FocusTest, HidingOrDestroyingMovesFocusAndActivationOn) {
    HWND owner = make_top("Owner");
    HWND popup = make_top("Popup", owner);
    HWND inner = make_child(popup, 1);
    HWND other = make_child(popup, 2);
    SetFocus(inner);
    ShowWindow(inner, SW_HIDE);
    EXPECT_EQ(popup, GetFocus());  // to the parent of what was hidden
    SetFocus(other);
    DestroyWindow(other);
    EXPECT_EQ(popup, GetFocus());
    // Unrelated is made after owner and lies above it, so a plain choice of the next window in the
    // Z order would pick Unrelated once popup is gone.
    make_top("Unrelated", nullptr, {0, 0, 10, 10}, WS_POPUP | WS_VISIBLE);
    SetActiveWindow(popup);
    DestroyWindow(popup);
    EXPECT_EQ(owner, GetActiveWindow());  // back to the owner, not to the window on top
    EXPECT_EQ(owner, GetFocus());
}

TEST_F(FocusTest, CaptureTakesTheMouseAndTellsTheLoserWhenItMoves) {
    HWND top = make_top("Top");
    HWND a = make_child(top, 1);
    HWND b = make_child(top, 2, {100, 10, 180, 40});
    // SetCapture returns the previous holder: null at first, then a when b takes over.
    EXPECT_EQ(nullptr, SetCapture(a));
    EXPECT_EQ(a, SetCapture(b));
    auto log = message_log(a);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(WM_CAPTURECHANGED, log.back().message);
    EXPECT_EQ(reinterpret_cast<LPARAM>(b), log.back().lParam);
    // The click is aimed at a, but b holds the capture, so the move, the press and the release all
    // end up in the log of b.
    queue_click(the_window(a));
    perform_next_action();
    pump_pending_messages();
    EXPECT_EQ((std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              messages_of(b, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    ReleaseCapture();
    EXPECT_EQ(nullptr, GetCapture());
    EnableWindow(b, TRUE);
    SetCapture(b);
    // The holder is b, yet its parent top is what gets disabled: losing the capture extends to the
    // children of the disabled window.
    EnableWindow(top, FALSE);
    EXPECT_EQ(nullptr, GetCapture());  // a disabled window keeps no capture
}

}  // namespace
}  // namespace zln::win::testing
