// Windows: the host window, handles, classes, the tree and the lifecycle messages.
#include <unistd.h>

#include <string>

#include "window_test_support.h"

namespace zln::win::testing {
namespace {

using LifecycleTest = WindowTest;

TEST_F(LifecycleTest, HostWindowIsFirstOursVisibleAndActive) {
    HWND host = host_window();
    ASSERT_TRUE(IsWindow(host));
    char title[64];
    GetWindowText(host, title, sizeof title);
    EXPECT_STREQ("Untitled - SketchUp", title);
    DWORD pid = 0;
    // The return value is the thread id and the process id comes back through the pointer, so the
    // two are checked apart.
    EXPECT_NE(0u, GetWindowThreadProcessId(host, &pid));
    EXPECT_EQ(static_cast<DWORD>(getpid()), pid);
    EXPECT_TRUE(IsWindowVisible(host));
    EXPECT_EQ(host, GetForegroundWindow());

    set_host_window_title("House.skp - SketchUp");
    // A null class name matches any class, so the window is found by its new title alone.
    EXPECT_EQ(host, FindWindow(nullptr, "House.skp - SketchUp"));
}

TEST_F(LifecycleTest, TopLevelWalkFindsWindowsOfOtherProcessesWithTheirOwnId) {
    HWND foreign = make_top("Other - SketchUp");
    // The window is made by this process and only given another process id, so the walk can meet a
    // foreign window without a second process.
    set_window_process_id(foreign, 4242);
    std::vector<std::pair<HWND, DWORD>> walk;
    // The walk starts at the desktop's first child, the top of the Z order, and goes down until
    // GetWindow returns null.
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        walk.emplace_back(h, pid);
    }
    // The newest top-level window is on top of the Z order.
    ASSERT_EQ(2u, walk.size());
    EXPECT_EQ(foreign, walk[0].first);
    EXPECT_EQ(4242u, walk[0].second);
    EXPECT_EQ(host_window(), walk[1].first);
}

TEST_F(LifecycleTest, StaleHandlesAreDetectedAndNeverReused) {
    HWND a = make_top("A");
    ASSERT_TRUE(DestroyWindow(a));
    EXPECT_FALSE(IsWindow(a));
    // Clearing the last error first makes sure that the code read below was set by this
    // SendMessage. Its result of 0 alone could also be an ordinary answer.
    SetLastError(0);
    EXPECT_EQ(0, SendMessage(a, WM_USER, 0, 0));
    EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, GetLastError());
    EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
    EXPECT_FALSE(SetWindowText(a, "x"));
    EXPECT_FALSE(DestroyWindow(a));
    // The new window must get another handle value although the old one is free, so that a handle
    // kept too long cannot reach a different window.
    HWND b = make_top("B");
    EXPECT_NE(a, b);
    reset_window_system();
    EXPECT_FALSE(IsWindow(b));
    EXPECT_NE(b, make_top("C"));
}

TEST_F(LifecycleTest, ClassRegistryRefusesWhatWin32Refuses) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "testwindow";  // names compare without case
    EXPECT_EQ(0, RegisterClass(&wc));
    EXPECT_EQ(ERROR_CLASS_ALREADY_EXISTS, GetLastError());

    EXPECT_EQ(nullptr, CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(ERROR_CANNOT_FIND_WND_CLASS, GetLastError());
    // WS_CHILD without a parent is refused with an error of its own, before any window exists.
    EXPECT_EQ(nullptr, CreateWindowEx(0, "TestWindow", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(ERROR_TLW_WITH_WSCHILD, GetLastError());

    wc.lpszClassName = "Transient";
    ATOM atom = RegisterClass(&wc);
    // Atoms of registered names lie from 0xC000 up, which also tells success from the 0 of a
    // refused registration.
    EXPECT_GE(atom, 0xC000);
    HWND w = make_top("t", nullptr, {0, 0, 10, 10}, WS_POPUP, "Transient");
    char name[32];
    // The length returned leaves out the terminating zero: "Transient" has 9 characters.
    EXPECT_EQ(9, GetClassName(w, name, sizeof name));
    EXPECT_STREQ("Transient", name);
    // A class stays registered while a window of it exists. Once the window is destroyed below,
    // the same call succeeds, with the name in another case.
    EXPECT_FALSE(UnregisterClass("Transient", nullptr));
    EXPECT_EQ(ERROR_CLASS_HAS_WINDOWS, GetLastError());
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("TRANSIENT", nullptr));
}

TEST_F(LifecycleTest, TreeWalksFollowParentsOwnersAndCreationOrder) {
    HWND top = make_top("Top");
    HWND a = make_child(top, 1);
    HWND b = make_child(top, 2);
    HWND c = make_child(top, 3);
    HWND grand = make_child(b, 4);
    // The owner passed is the child a. The window system replaces it by the top-level window a
    // belongs to, so GW_OWNER gives top below.
    HWND popup = make_top("Popup", a);  // the owner is always a top-level window
    HWND overlapped = make_top("Owned", top, {0, 0, 50, 50}, WS_OVERLAPPED | WS_VISIBLE);

    // Among siblings the first child made stays first, so the walk goes a, b, c. Top-level windows
    // go the other way, with the newest in front.
    EXPECT_EQ(a, GetWindow(top, GW_CHILD));
    EXPECT_EQ(b, GetWindow(a, GW_HWNDNEXT));
    EXPECT_EQ(a, GetWindow(b, GW_HWNDPREV));
    EXPECT_EQ(c, GetWindow(a, GW_HWNDLAST));
    EXPECT_EQ(a, GetWindow(c, GW_HWNDFIRST));
    EXPECT_EQ(nullptr, GetWindow(c, GW_HWNDNEXT));
    EXPECT_EQ(top, GetWindow(popup, GW_OWNER));

    EXPECT_EQ(b, GetParent(grand));
    EXPECT_EQ(top, GetParent(popup));  // a pop-up's parent is its owner
    // This window has an owner, but it is neither a child nor a pop-up, and GetParent reports an
    // owner for pop-ups only.
    EXPECT_EQ(nullptr, GetParent(overlapped));
    EXPECT_EQ(GetDesktopWindow(), GetAncestor(top, GA_PARENT));
    EXPECT_EQ(top, GetAncestor(grand, GA_ROOT));
    EXPECT_EQ(top, GetAncestor(popup, GA_ROOTOWNER));
    EXPECT_TRUE(IsChild(top, grand));
    // IsChild follows parents and not owners, so an owned pop-up is no child of its owner.
    EXPECT_FALSE(IsChild(top, popup));
    EXPECT_EQ(c, GetDlgItem(top, 3));
    EXPECT_EQ(4, GetDlgCtrlID(grand));
    // Both owned windows could be the enabled pop-up of top. Disabling the newer one leaves the
    // other as the answer.
    EnableWindow(overlapped, FALSE);
    EXPECT_EQ(popup, GetWindow(top, GW_ENABLEDPOPUP));

    // SWP_NOMOVE and SWP_NOSIZE make the four zeros count for nothing, so only the order changes,
    // from a, b, c to b, c, a. The second call puts a right behind b, giving b, a, c.
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(b, GetWindow(top, GW_CHILD));
    SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(a, GetWindow(b, GW_HWNDNEXT));
}

TEST_F(LifecycleTest, CreationSendsTheLifecycleMessagesInOrder) {
    test_hook() = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_CREATE) {
            EXPECT_STREQ("Made", reinterpret_cast<CREATESTRUCT*>(l)->lpszName);
        }
        return std::nullopt;
    };
    HWND w = make_top("Made");
    std::vector<UINT> expected = {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW};
    // The messages come back in the order they were logged, so comparing the vectors checks the
    // order as well as the set. WM_SHOWWINDOW is among them because make_top asks for a visible
    // window by default.
    EXPECT_EQ(expected, messages_of(w, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    char text[16];
    GetWindowText(w, text, sizeof text);
    EXPECT_STREQ("Made", text);
}

TEST_F(LifecycleTest, CreationRefusedByTheWindowGivesNoWindow) {
    // A window refuses its creation with FALSE from WM_NCCREATE or with -1 from WM_CREATE.
    for (UINT refusing : {WM_NCCREATE, WM_CREATE}) {
        HWND seen = nullptr;
        test_hook() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            // The creating call returns null, so the hook is the only place where the handle of
            // the refused window can be had. It is needed to check that the window is gone and
            // that WM_NCDESTROY was its last message.
            seen = h;
            if (m == refusing) return refusing == WM_CREATE ? -1 : FALSE;
            return std::nullopt;
        };
        EXPECT_EQ(nullptr, make_top("No"));
        EXPECT_FALSE(IsWindow(seen));
        EXPECT_EQ(WM_NCDESTROY, logged_messages(seen).back());
    }
}

TEST_F(LifecycleTest, DestroyGoesParentFirstThenChildrenAndOwnedWindows) {
    HWND top = make_top("Top");
    HWND child = make_child(top, 1);
    HWND owned = make_top("Owned", top);
    std::vector<std::pair<HWND, UINT>> order;
    test_hook() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DESTROY || m == WM_NCDESTROY) order.emplace_back(h, m);
        return std::nullopt;
    };
    ASSERT_TRUE(DestroyWindow(top));
    // Owned windows go first and completely. Then top gets WM_DESTROY before its child, while its
    // own WM_NCDESTROY waits until the child is finished, so a parent is still there during the
    // whole end of its children.
    std::vector<std::pair<HWND, UINT>> expected = {{owned, WM_DESTROY},  {owned, WM_NCDESTROY}, {top, WM_DESTROY},
                                                   {child, WM_DESTROY},  {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(expected, order);
    for (HWND h : {top, child, owned}) EXPECT_FALSE(IsWindow(h));
    // The log outlives the window.
    EXPECT_EQ(WM_NCDESTROY, logged_messages(top).back());
}

TEST_F(LifecycleTest, WindowDataAndTextGoThroughTheirMessages) {
    HWND top = make_top("Top");
    EXPECT_EQ(0, GetWindowLongPtr(top, GWLP_USERDATA));
    SetWindowLongPtr(top, GWLP_USERDATA, 77);
    EXPECT_EQ(77, GetWindowLongPtr(top, GWLP_USERDATA));
    EXPECT_EQ(0, GetWindowLongPtr(top, 0));  // the class has no extra bytes
    EXPECT_EQ(ERROR_INVALID_INDEX, GetLastError());

    std::string long_text(300, 'x');
    SetWindowText(top, long_text.c_str());
    EXPECT_EQ(300, GetWindowTextLength(top));
    char small[8];
    // The buffer of 8 has to hold the terminating zero too, so 7 characters are copied and
    // counted. The stored text keeps all its 300 characters.
    EXPECT_EQ(7, GetWindowText(top, small, sizeof small));
    EXPECT_STREQ("xxxxxxx", small);
    EXPECT_EQ(long_text, inspect_window(top).text);
}

}  // namespace
}  // namespace zln::win::testing
