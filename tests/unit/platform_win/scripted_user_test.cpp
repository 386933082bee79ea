// The scripted user's input actions, answers and record.
#include "window_test_support.h"

namespace zln::win::testing {
namespace {

class ScriptedUserTest : public WindowTest {
protected:
    HWND top = nullptr;
    HWND field = nullptr;

    // The base set-up has to run first, before any window is made. field measures 100 by 30 inside
    // top, sizes the click position test relies on.
    void SetUp() override {
        WindowTest::SetUp();
        top = make_top("Top");
        field = make_child(top, 1, {10, 10, 110, 40});
    }

    // Pumps after each action, so the messages of one step are handled before the next begins. The
    // loop stops when perform_next_action reports that nothing is left.
    static void run_script() {
        while (perform_next_action()) pump_pending_messages();
    }

    static bool record_mentions(const std::string& part) {
        for (const auto& line : scripted_user_record())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(ScriptedUserTest, TypingReachesTheFocusWindowAsCharacters) {
    SetFocus(field);
    std::string typed;
    // The hook only listens: it collects the characters and returns nullopt, so normal handling
    // goes on.
    test_hook() = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CHAR && h == field) typed += static_cast<char>(wp);
        return std::nullopt;
    };
    queue_typing("aZ 9!\xE9\t\n");
    run_script();
    // The line feed arrives as a carriage return, the character the Enter key produces; the other
    // characters, \xE9 included, come through unchanged.
    EXPECT_EQ("aZ 9!\xE9\t\r", typed);
    // GetKeyState sets the high bit of its result while a key is down, so a negative value means
    // pressed and zero or more means released.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // released again after the capital
}

TEST_F(ScriptedUserTest, KeyPressWithModifiersIsSeenByGetKeyStateWhileItIsHandled) {
    SetFocus(field);
    std::vector<std::pair<bool, bool>> seen;
    test_hook() = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        // The modifiers are read while the key message is being handled, the moment at which real
        // handlers ask for them.
        if (m == WM_KEYDOWN && wp == static_cast<WPARAM>(VK_UP))
            seen.emplace_back(GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0);
        return std::nullopt;
    };
    queue_key_press(VK_UP, key_control | key_shift);
    queue_key_press(VK_UP, key_shift);
    queue_key_press(VK_UP);
    // The whole script is posted before any of it is handled: the state follows the queue.
    while (perform_next_action()) {
    }
    pump_pending_messages();
    // One pair for each press, as control and shift: both held, then shift alone, then neither.
    // Reading the state at the time of posting would show the final state, neither, three times.
    EXPECT_EQ((std::vector<std::pair<bool, bool>>{{true, true}, {false, true}, {false, false}}), seen);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(ScriptedUserTest, DoubleClickIsADoubleClickOnlyForClassesThatAskForIt) {
    // plain is of class TestButton, field of the default test class. The same double click reaches
    // field with WM_LBUTTONDBLCLK as its second press and plain with a second WM_LBUTTONDOWN.
    HWND plain = make_child(top, 2, {200, 10, 300, 40}, "TestButton");
    std::vector<UINT> buttons = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
    queue_double_click(the_window(field));
    queue_double_click(the_window(plain));
    run_script();
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}),
              messages_of(field, buttons));
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              messages_of(plain, buttons));
}

TEST_F(ScriptedUserTest, ClickPositionsAreTheWindowCentreInClientCoordinates) {
    std::vector<LPARAM> points;
    test_hook() = [&](HWND h, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (h == field && m == WM_LBUTTONDOWN) points.push_back(lp);
        return std::nullopt;
    };
    // Without a position the click goes to the centre: field is 100 by 30, which gives (50, 15) in
    // its client coordinates.
    queue_click(window_with_id(1));
    // The client area of top starts at (103, 126) on the screen and field lies at (10, 10) in it,
    // so 12 is 10 + 2 and 13 is 10 + 3.
    queue_click_at({103 + 12, 126 + 13});  // field's client (2, 3) on the screen
    run_script();
    EXPECT_EQ((std::vector<LPARAM>{MAKELPARAM(50, 15), MAKELPARAM(2, 3)}), points);
    POINT cursor{};
    GetCursorPos(&cursor);
    // The cursor stays where the last click put it: 103 + 12 = 115.
    EXPECT_EQ(115, cursor.x);
}

TEST_F(ScriptedUserTest, RightClickAsksForTheContextMenuUpTheTree) {
    queue_right_click(the_window(field));
    run_script();
    // WM_CONTEXTMENU follows the release of the button. field does not handle it, so it goes on to
    // top, which gets that message and no button messages.
    EXPECT_EQ((std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}),
              messages_of(field, {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}));
    EXPECT_EQ((std::vector<UINT>{WM_CONTEXTMENU}), messages_of(top, {WM_CONTEXTMENU}));
}

TEST_F(ScriptedUserTest, ActionsAWindowCannotTakeAreRefusedAndRecorded) {
    // The style is given without WS_VISIBLE, which is what makes this child hidden.
    HWND hidden = make_child(top, 5, {0, 0, 5, 5}, "TestWindow", WS_CHILD);
    EnableWindow(field, FALSE);
    // Three different refusals in a row: no such window, a hidden one and a disabled one. A
    // refused action does not stop the script, so all three get their line in the record.
    queue_click(window_with_id(999));
    queue_click(the_window(hidden));
    queue_click(window_with_id(1));
    run_script();
    EXPECT_TRUE(record_mentions("click id 999: no window matches id 999"));
    EXPECT_TRUE(record_mentions("is hidden"));
    EXPECT_TRUE(record_mentions("is disabled"));
    EXPECT_TRUE(messages_of(field, {WM_LBUTTONDOWN}).empty());
}

TEST_F(ScriptedUserTest, AnswersAreTakenOnlyByTheirKindFromTheHead) {
    queue_answer(answer_kind::message_box, IDYES);
    // Asking for the wrong kind returns nothing and leaves the answer at the head, so the right
    // question just below still gets it.
    EXPECT_FALSE(take_answer(answer_kind::file_picker, "Open"));
    auto answer = take_answer(answer_kind::message_box, "Delete?");
    ASSERT_TRUE(answer);
    EXPECT_EQ(IDYES, answer->value);
    EXPECT_FALSE(take_answer(answer_kind::message_box, "Again?"));
    // IDYES has the value 6, which is how the record shows it.
    EXPECT_TRUE(record_mentions("message box \"Delete?\": answered 6"));
    EXPECT_TRUE(record_mentions("message box \"Again?\": no answer queued"));

    queue_answer(answer_kind::file_picker, 1, "/tmp/a.txt");
    queue_click(window_with_id(1));
    // The file picker answer at the head does not fit a message box, so it stays there until the
    // script reaches it.
    EXPECT_FALSE(take_answer(answer_kind::message_box, "Wrong kind"));
    run_script();  // an answer nothing asked for is dropped, and the click still happens
    EXPECT_TRUE(record_mentions("dropped: answer the next file picker with 1 \"/tmp/a.txt\""));
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN}), messages_of(field, {WM_LBUTTONDOWN}));
}

TEST_F(ScriptedUserTest, CloseUsesTheCloseBoxOfTheTopLevelWindow) {
    // The target is a child, but the close goes to top, its top-level window: first as
    // WM_SYSCOMMAND, then as the WM_CLOSE that follows from it. The log of top can still be read
    // after its destruction.
    queue_close(the_window(field));
    run_script();
    EXPECT_FALSE(IsWindow(top));
    EXPECT_EQ((std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}), messages_of(top, {WM_SYSCOMMAND, WM_CLOSE}));
}

TEST_F(ScriptedUserTest, PeekMessageTakesOneScriptedStepWhenNothingWaits) {
    SetFocus(field);
    queue_key_press(VK_ESCAPE);
    queue_key_press(VK_RETURN);
    MSG m{};
    // Nothing is posted yet, so PeekMessage performs the first scripted action itself and returns
    // the message that action put in the queue.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_KEYDOWN, m.message);
    EXPECT_EQ(static_cast<WPARAM>(VK_ESCAPE), m.wParam);
    EXPECT_EQ(field, m.hwnd);
    // Just one action was taken: Escape is in the queue and Return, key 13, is still waiting in
    // the script.
    EXPECT_EQ(1u, pending_action_count());
    EXPECT_EQ((std::vector<std::string>{"press key 13"}), pending_action_descriptions());
}

TEST_F(ScriptedUserTest, AdvancingTimeIsAStepAndTheRecordIsTimed) {
    queue_advance_time(1500);
    queue_callback("note the time", [] { EXPECT_EQ(1500u, GetTickCount()); });
    run_script();
    auto record = scripted_user_record();
    ASSERT_EQ(2u, record.size());
    // Each line bears the time at which its action began: the wait starts at 0, and the callback
    // runs once the clock has reached 1500.
    EXPECT_EQ("t=0 wait 1500 ms", record[0]);
    EXPECT_EQ("t=1500 callback: note the time", record[1]);
}

}  // namespace
}  // namespace zln::win::testing
