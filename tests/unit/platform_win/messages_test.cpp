// Sending, posting, pumping, quitting, registered messages and the message log.
#include "window_test_support.h"

namespace zln::win::testing {
namespace {

using MessagesTest = WindowTest;

TEST_F(MessagesTest, SendRunsAtOnceAndPostWaitsForThePumpInOrder) {
    HWND w = make_top("W");
    std::vector<WPARAM> handled;
    // A value returned from the hook becomes the result of the message, so sending 7 gives 7 * 10
    // = 70; nullopt leaves every message other than WM_USER to its normal handling.
    test_hook() = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_USER) return std::nullopt;
        handled.push_back(wp);
        return static_cast<LRESULT>(wp * 10);
    };
    EXPECT_EQ(70, SendMessage(w, WM_USER, 7, 0));
    EXPECT_TRUE(PostMessage(w, WM_USER, 1, 0));
    EXPECT_TRUE(PostMessage(w, WM_USER, 2, 0));
    // The two posted messages are still waiting here: the send ran the handler before it returned,
    // while 1 and 2 need the pump.
    EXPECT_EQ((std::vector<WPARAM>{7}), handled);
    pump_pending_messages();
    EXPECT_EQ((std::vector<WPARAM>{7, 1, 2}), handled);
    auto log = message_log(w);
    std::vector<bool> posted;
    // Only the WM_USER entries are kept, since the log of w also holds other messages. The flags
    // follow the order of handling: one sent, then two posted.
    for (auto& e : log)
        if (e.message == WM_USER) posted.push_back(e.was_posted);
    EXPECT_EQ((std::vector<bool>{false, true, true}), posted);
}

TEST_F(MessagesTest, QuitComesOnlyAfterEveryOtherMessage) {
    HWND w = make_top("W");
    // The quit request is made before WM_USER is posted, yet GetMessage hands out WM_USER first,
    // because a quit is held back until the queue is empty.
    PostQuitMessage(3);
    PostMessage(w, WM_USER, 0, 0);
    MSG m{};
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(WM_USER, m.message);
    // GetMessage returns FALSE for WM_QUIT, which is what ends an ordinary message loop; the exit
    // code 3 travels in wParam.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(WM_QUIT, m.message);
    EXPECT_EQ(3u, m.wParam);
    // Nothing left and nobody to give input: the wait ends as a quit instead of hanging.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(WM_QUIT, m.message);
}

TEST_F(MessagesTest, PeekFiltersByWindowWithItsChildrenAndByRange) {
    HWND top = make_top("Top");
    HWND child = make_child(top, 1);
    HWND other = make_top("Other");
    // The wParam values 1, 2 and 3 mark the messages in posting order, so the checks below can
    // tell which one each filter let through.
    PostMessage(other, WM_USER, 1, 0);
    PostMessage(child, WM_USER + 5, 2, 0);
    PostMessage(top, WM_APP, 3, 0);
    MSG m{};
    // The filter on top skips the older message for other and accepts the one for child, a
    // descendant of top. PM_NOREMOVE leaves it in the queue, so the third peek finds it again.
    ASSERT_TRUE(PeekMessage(&m, top, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(child, m.hwnd);
    // A range of one value picks the WM_APP message out from behind the older WM_USER + 5.
    ASSERT_TRUE(PeekMessage(&m, top, WM_APP, WM_APP, PM_REMOVE));
    EXPECT_EQ(3u, m.wParam);
    ASSERT_TRUE(PeekMessage(&m, top, 0, 0, PM_REMOVE));
    EXPECT_EQ(2u, m.wParam);
    // The message for other is still queued, but it does not belong to top or its children; the
    // null filter below fetches it.
    EXPECT_FALSE(PeekMessage(&m, top, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(other, m.hwnd);
}

TEST_F(MessagesTest, RegisteredMessagesAreStablePerNameWithoutCase) {
    UINT a = RegisterWindowMessage("ZLN_LIST_CHANGED");
    UINT b = RegisterWindowMessage("zln_list_changed");
    UINT c = RegisterWindowMessage("ZLN_OTHER");
    // 0xC000 to 0xFFFF is the range Win32 sets apart for registered messages, clear of WM_USER and
    // WM_APP.
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(0u, RegisterWindowMessage(""));
    // Registered names outlive a reset of the window system: the same name gives the same number
    // afterwards, and message_name still knows the spelling used first.
    reset_window_system();
    EXPECT_EQ(a, RegisterWindowMessage("ZLN_LIST_CHANGED"));
    EXPECT_EQ("ZLN_LIST_CHANGED", message_name(a));
}

TEST_F(MessagesTest, MessagesForADestroyedWindowAreDropped) {
    HWND w = make_top("W");
    int seen = 0;
    test_hook() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) ++seen;
        return std::nullopt;
    };
    // The order matters: the window exists when the message is posted and is gone before the pump
    // could deliver it.
    PostMessage(w, WM_USER, 0, 0);
    DestroyWindow(w);
    pump_pending_messages();
    EXPECT_EQ(0, seen);
}

TEST_F(MessagesTest, MessageNamesComeFromTheOneTable) {
    struct {
        UINT message;
        const char* name;
    } cases[] = {
        {WM_COMMAND, "WM_COMMAND"},  {0x0111, "WM_COMMAND"},         {WM_DROPFILES, "WM_DROPFILES"},
        {WM_USER + 5, "WM_USER+5"},  {WM_APP + 1, "WM_APP+1"},       {0x0099, "0x0099"},
        {WM_REFLECT_BASE + WM_COMMAND, "reflected WM_COMMAND"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.name, message_name(c.message));
}

TEST_F(MessagesTest, DefaultProcedureClosesAndPassesContextMenusUp) {
    HWND top = make_top("Top");
    HWND child = make_child(top, 1);
    // No hook is set, so the default handling passes the message from child to top. wParam still
    // names child, which tells the parent where the request began.
    SendMessage(child, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(child), MAKELPARAM(5, 6));
    auto log = message_log(top);
    ASSERT_EQ(WM_CONTEXTMENU, log.back().message);
    EXPECT_EQ(reinterpret_cast<WPARAM>(child), log.back().wParam);
    // SC_CLOSE runs through the default handling to the destruction of the window, all within this
    // one send.
    SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(top));
}

}  // namespace
}  // namespace zln::win::testing
