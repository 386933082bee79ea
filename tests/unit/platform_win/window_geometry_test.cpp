// Window and client rectangles, the coordinate spaces, moving and sizing, and finding by point.
#include "platform/win/core/control_constants.h"
#include "platform/win/core/system_values.h"
#include "window_test_support.h"

namespace zln::win::testing {
namespace {

using GeometryTest = WindowTest;

// The expected sizes are 200 by 100 less the frame on both sides. WS_OVERLAPPEDWINDOW has 4 pixels
// of thick frame on each side and a caption of 23, which leaves 200 - 8 = 192 by 100 - 8 - 23 =
// 69. A scroll bar takes 17 from one side only, so the pair leaves 183 by 83.
TEST_F(GeometryTest, ClientAreaIsWhatTheFrameStylesLeave) {
    struct {
        DWORD style;
        DWORD ex_style;
        LONG cx;
        LONG cy;
    } cases[] = {
        {WS_POPUP, 0, 200, 100},
        {WS_POPUP | WS_BORDER, 0, 198, 98},
        {WS_POPUP | WS_CAPTION, 0, 194, 71},  // dialog frame 3 and caption 23
        {WS_POPUP | WS_THICKFRAME, 0, 192, 92},
        {WS_OVERLAPPEDWINDOW, 0, 192, 69},
        {WS_POPUP, WS_EX_CLIENTEDGE, 196, 96},
        {WS_POPUP, WS_EX_DLGMODALFRAME, 194, 94},
        {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 183, 83},
    };
    for (const auto& c : cases) {
        HWND w = CreateWindowEx(c.ex_style, "TestWindow", "", c.style, 10, 20, 200, 100, nullptr, nullptr, nullptr,
                                nullptr);
        RECT client{}, window{};
        GetClientRect(w, &client);
        GetWindowRect(w, &window);
        // A client rectangle starts at (0, 0) of its own space, so right and bottom are the client
        // width and height.
        EXPECT_EQ(c.cx, client.right) << std::hex << c.style << " " << c.ex_style;
        EXPECT_EQ(c.cy, client.bottom) << std::hex << c.style << " " << c.ex_style;
        // The window rectangle is in screen coordinates and includes the frame, so it is the same
        // for all the styles: left 10, bottom 20 + 100 = 120.
        EXPECT_EQ(10, window.left);
        EXPECT_EQ(120, window.bottom);
        DestroyWindow(w);
    }
    // The caption height has to come from the system metric and not from a constant. With 30 in
    // place of 23 the client height is 100 - 6 - 30 = 64.
    zln::gfx::set_system_metric(SM_CYCAPTION, 30);
    HWND w = CreateWindowEx(0, "TestWindow", "", WS_POPUP | WS_CAPTION, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                            nullptr);
    RECT client{};
    GetClientRect(w, &client);
    EXPECT_EQ(64, client.bottom);
}

TEST_F(GeometryTest, PointsMapBetweenScreenAndNestedClientAreas) {
    HWND top = make_top("Top");  // caption pop-up at (100, 100): client origin (103, 126)
    HWND child = make_child(top, 1, {10, 20, 60, 60}, "TestWindow", WS_CHILD | WS_VISIBLE | WS_BORDER);
    // The child's window starts at (103 + 10, 126 + 20) = (113, 146) on the screen. Its one pixel
    // border moves the client origin to (114, 147), which is where its point (0, 0) must land.
    POINT p{0, 0};
    ClientToScreen(child, &p);
    EXPECT_EQ(114, p.x);
    EXPECT_EQ(147, p.y);
    // The same point goes on from the screen into the parent's client area: 114 - 103 = 11 and 147
    // - 126 = 21. This is the child's position in its parent plus the border.
    ScreenToClient(top, &p);
    EXPECT_EQ(11, p.x);
    EXPECT_EQ(21, p.y);
    POINT q[2] = {{5, 5}, {0, 0}};
    // Mapping between two windows shifts each point by the distance of their client origins, here
    // (11, 21), so (5, 5) becomes (16, 26). The return value packs that shift, with x in the low
    // word and y in the high word.
    int packed = MapWindowPoints(child, top, q, 2);
    EXPECT_EQ(16, q[0].x);
    EXPECT_EQ(26, q[0].y);
    EXPECT_EQ(11, LOWORD(static_cast<DWORD>(packed)));
    EXPECT_EQ(21, HIWORD(static_cast<DWORD>(packed)));
    RECT r{};
    GetWindowRect(child, &r);
    EXPECT_EQ(113, r.left);
    EXPECT_EQ(146, r.top);
    EXPECT_EQ(186, r.bottom);
}

TEST_F(GeometryTest, MovingAndSizingSendTheirMessagesOnlyForWhatChanged) {
    HWND top = make_top("Top");
    HWND child = make_child(top, 1, {10, 10, 60, 50}, "TestWindow", WS_CHILD | WS_VISIBLE | WS_BORDER);
    std::vector<UINT> kinds = {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE};
    // Creation has already logged a WM_SIZE and a WM_MOVE, which would otherwise be counted with
    // those of the first move.
    clear_message_log(child);
    // The child was made 50 by 40, so this call changes the position alone and no WM_SIZE may
    // follow. The next call keeps (30, 40) and changes the size alone, so there WM_MOVE is the one
    // left out.
    MoveWindow(child, 30, 40, 50, 40, TRUE);
    EXPECT_EQ((std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}), messages_of(child, kinds));
    MoveWindow(child, 30, 40, 80, 60, TRUE);
    EXPECT_EQ((std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}), messages_of(child, kinds));
    RECT client{};
    GetClientRect(child, &client);
    // The border takes one pixel on each side: 80 - 2 = 78 and 60 - 2 = 58.
    EXPECT_EQ(78, client.right);
    EXPECT_EQ(58, client.bottom);

    // A window may change the move it is told about.
    test_hook() = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        // WM_WINDOWPOSCHANGING carries a pointer to the pending WINDOWPOS, and what the window
        // writes there takes effect. The call below asks for a width of 100 and the window ends up
        // 33 wide.
        if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(l)->cx = 33;
        return std::nullopt;
    };
    MoveWindow(child, 0, 0, 100, 100, TRUE);
    RECT r{};
    GetWindowRect(child, &r);
    EXPECT_EQ(33, r.right - r.left);
}

TEST_F(GeometryTest, WindowFromPointSkipsHiddenAndDisabledWindows) {
    HWND top = make_top("Top");  // client from (103, 126)
    // The children stand side by side in the parent's client coordinates, so each test point can
    // meet one case: shown at x 10 to 90, disabled at 100 to 180, hidden at 200 to 280 and the
    // group box at 300 to 400.
    HWND shown = make_child(top, 1, {10, 10, 90, 40});
    HWND disabled = make_child(top, 2, {100, 10, 180, 40}, "TestWindow", WS_CHILD | WS_VISIBLE | WS_DISABLED);
    HWND hidden = make_child(top, 3, {200, 10, 280, 40}, "TestWindow", WS_CHILD);
    // A group box made before the control inside its frame lies on top of it, yet lets the mouse through.
    make_child(top, 4, {300, 10, 400, 60}, WC_BUTTON, WS_CHILD | WS_VISIBLE | BS_GROUPBOX);
    HWND framed = make_child(top, 5, {310, 20, 350, 40});
    struct {
        POINT screen;
        HWND expected;
    } cases[] = {
        {{103 + 20, 126 + 20}, shown},
        {{103 + 120, 126 + 20}, top},
        {{103 + 220, 126 + 20}, top},
        {{103 + 320, 126 + 30}, framed},
        {{103 + 380, 126 + 50}, top},  // inside the frame, beside the control
        {{150, 110}, top},             // the caption
        {{50, 50}, host_window()},     // beside the window, on the host window
        {{1700, 50}, nullptr},         // on no window
    };
    // WindowFromPoint takes screen coordinates, hence the client origin (103, 126) added to the
    // points in the table. A point on the hidden or the disabled child falls through to the
    // parent.
    for (const auto& c : cases) EXPECT_EQ(c.expected, WindowFromPoint(c.screen)) << c.screen.x << "," << c.screen.y;

    // These calls take client coordinates of the parent, and the flags decide which children are
    // passed over. When none is left, a point inside the client area gives the parent itself.
    EXPECT_EQ(hidden, ChildWindowFromPointEx(top, {220, 20}, CWP_ALL));
    EXPECT_EQ(top, ChildWindowFromPointEx(top, {220, 20}, CWP_SKIPINVISIBLE));
    EXPECT_EQ(disabled, ChildWindowFromPoint(top, {120, 20}));
    EXPECT_EQ(top, ChildWindowFromPointEx(top, {120, 20}, CWP_SKIPDISABLED));
    // A point outside the parent's client area gives null and not the parent.
    EXPECT_EQ(nullptr, ChildWindowFromPoint(top, {-5, 20}));
}

TEST_F(GeometryTest, ShowAndHideReportThePreviousVisibility) {
    HWND top = make_top("Top", nullptr, {0, 0, 50, 50}, WS_POPUP);
    HWND child = make_child(top, 1);
    // The child has WS_VISIBLE itself, but a window counts as visible only while its ancestors are
    // visible too.
    EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
    EXPECT_FALSE(ShowWindow(top, SW_SHOWNA));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_NE(top, GetActiveWindow());
    // The window is already visible, so the call returns true and changes no visibility, yet
    // unlike SW_SHOWNA it activates the window.
    EXPECT_TRUE(ShowWindow(top, SW_SHOW));
    EXPECT_EQ(top, GetActiveWindow());
    EXPECT_TRUE(ShowWindow(top, SW_HIDE));
    EXPECT_FALSE(ShowWindow(top, SW_HIDE));
    // Four calls give two messages, one for SW_SHOWNA and one for the first SW_HIDE. SW_SHOW and
    // the second SW_HIDE found the visibility as they wanted it and sent none.
    EXPECT_EQ((std::vector<UINT>{WM_SHOWWINDOW, WM_SHOWWINDOW}), messages_of(top, {WM_SHOWWINDOW}));
}

TEST_F(GeometryTest, RectangleArithmeticKeepsRightAndBottomOutside) {
    RECT a{0, 0, 10, 10}, b{10, 0, 20, 10}, c{5, 5, 15, 15}, overlap{5, 5, 10, 10}, out{};
    EXPECT_FALSE(IntersectRect(&out, &a, &b));  // touching edges do not overlap
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_TRUE(IntersectRect(&out, &a, &c));
    EXPECT_TRUE(EqualRect(&out, &overlap));
    // The union is the smallest rectangle around both, so its right edge is that of b, 20.
    EXPECT_TRUE(UnionRect(&out, &a, &b));
    EXPECT_EQ(20, out.right);
    EXPECT_TRUE(PtInRect(&a, {0, 0}));
    EXPECT_FALSE(PtInRect(&a, {10, 5}));
    EXPECT_FALSE(PtInRect(&a, {5, 10}));
}

TEST_F(GeometryTest, MonitorsMakeTheVirtualScreenAndResetPutsOneScreenBack) {
    EXPECT_EQ(1, GetSystemMetrics(SM_CMONITORS));
    EXPECT_EQ(1920, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    // The second monitor lies to the left of the first and 100 lower. The virtual screen encloses
    // both: x from -1280 to 1920 is 3200 wide, and y from 0 to 1124 is 1124 high. SM_CXSCREEN and
    // SM_CYSCREEN stay with the first monitor.
    set_monitors({{0, 0, 1920, 1080}, {-1280, 100, 0, 1124}});
    struct {
        int index;
        int value;
    } cases[] = {
        {SM_CMONITORS, 2},         {SM_XVIRTUALSCREEN, -1280}, {SM_YVIRTUALSCREEN, 0}, {SM_CXVIRTUALSCREEN, 3200},
        {SM_CYVIRTUALSCREEN, 1124}, {SM_CXSCREEN, 1920},        {SM_CYSCREEN, 1080},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, GetSystemMetrics(c.index)) << c.index;
    zln::gfx::set_system_metric(SM_CXVIRTUALSCREEN, 0);  // a test may set any metric, even these
    EXPECT_EQ(0, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    set_screen_size(1024, 768);
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(1024, desktop.right);
    EXPECT_EQ(768, desktop.bottom);
    zln::gfx::set_screen_dpi(144);
    EXPECT_EQ(144u, GetDpiForWindow(host_window()));

    // The reset has to undo the monitors, the screen size and the DPI set above, or they would
    // leak into the next test.
    reset_window_system();
    EXPECT_EQ(96u, GetDpiForSystem());
    EXPECT_EQ(1, GetSystemMetrics(SM_CMONITORS));
    EXPECT_EQ(1920, GetSystemMetrics(SM_CXSCREEN));
}

}  // namespace
}  // namespace zln::win::testing
