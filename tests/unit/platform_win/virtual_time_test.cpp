// The virtual clock: timers, and mouse hover and leave tracking.
#include "platform/win/core/system_values.h"
#include "window_test_support.h"

namespace zln::win::testing {
namespace {

class VirtualTimeTest : public WindowTest {
protected:
    // (timer id, tick count) of every WM_TIMER the window handles.
    std::vector<std::pair<UINT_PTR, DWORD>> fired;

    // The hook outlives this call, so it keeps its own copy of also. The firing is noted before
    // also runs, so a timer that kills itself is still counted.
    void record_timers(std::function<void(HWND, UINT_PTR)> also = nullptr) {
        test_hook() = [this, also](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
            if (m != WM_TIMER) return std::nullopt;
            fired.emplace_back(wp, GetTickCount());
            if (also) also(h, wp);
            return 0;
        };
    }
};

TEST_F(VirtualTimeTest, TimersFireAtTheirVirtualTimesInOrder) {
    HWND w = make_top("W");
    record_timers();
    SetTimer(w, 1, 100, nullptr);
    SetTimer(w, 2, 250, nullptr);
    // Stops one millisecond short of the first due time; the next step of 401 brings the clock to
    // 500.
    advance_time(99);
    EXPECT_TRUE(fired.empty());
    advance_time(401);
    // Timer 1 repeats every 100 ms and timer 2 every 250 ms. Both are due at 500, and there timer
    // 1 comes first.
    std::vector<std::pair<UINT_PTR, DWORD>> expected = {{1, 100}, {1, 200}, {2, 250}, {1, 300},
                                                        {1, 400}, {1, 500}, {2, 500}};
    EXPECT_EQ(expected, fired);
    EXPECT_EQ(500u, GetTickCount());
}

TEST_F(VirtualTimeTest, OneShotTimerKilledInItsHandlerFiresOnce) {
    HWND w = make_top("W");
    // A timer repeats until it is killed: without this call it would fire every 50 ms up to 1000.
    record_timers([](HWND h, UINT_PTR id) { KillTimer(h, id); });
    SetTimer(w, 3, 50, nullptr);
    advance_time(1000);
    EXPECT_EQ((std::vector<std::pair<UINT_PTR, DWORD>>{{3, 50}}), fired);
}

TEST_F(VirtualTimeTest, SettingATimerAgainRestartsItAndBadCallsFail) {
    HWND w = make_top("W");
    record_timers();
    SetTimer(w, 1, 100, nullptr);
    advance_time(80);
    SetTimer(w, 1, 100, nullptr);  // due at 180 now
    // Brings the clock from 80 to 180, exactly the new due time. Had the second SetTimer not
    // restarted the timer, it would have fired at 100.
    advance_time(100);
    // Set at 180 and raised to 10 ms, this timer fires at 190.
    SetTimer(w, 2, 1, nullptr);  // below the minimum: 10 ms
    advance_time(10);
    EXPECT_EQ((std::vector<std::pair<UINT_PTR, DWORD>>{{1, 180}, {2, 190}}), fired);
    EXPECT_FALSE(KillTimer(w, 99));
    HWND gone = make_top("Gone");
    SetTimer(gone, 1, 10, nullptr);
    DestroyWindow(gone);
    EXPECT_EQ(0u, SetTimer(gone, 1, 10, nullptr));
    advance_time(100);  // the dead window's timer went with it
}

TEST_F(VirtualTimeTest, TimerProcedureIsCalledInsteadOfTheWindow) {
    // A timer procedure is a plain function pointer, so the lambda cannot capture anything; a
    // static can be used without capture. It keeps its content between runs of the test, hence the
    // clear.
    static std::vector<DWORD> calls;
    calls.clear();
    // With no window the id passed in is not used, and the returned one is needed to kill the
    // timer later.
    UINT_PTR id = SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR, DWORD time) { calls.push_back(time); });
    EXPECT_NE(0u, id);
    // The timer fires at 40 and 80; the next time, 120, lies beyond the 100 ms.
    advance_time(100);
    EXPECT_EQ((std::vector<DWORD>{40, 80}), calls);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

class HoverTest : public WindowTest {
protected:
    HWND top = nullptr;
    HWND item = nullptr;
    HWND other = nullptr;
    std::vector<std::pair<UINT, DWORD>> notices;
    bool asked = false;

    void SetUp() override {
        WindowTest::SetUp();
        top = make_top("Top");
        item = make_child(top, 1, {10, 10, 110, 40});
        other = make_child(top, 2, {200, 10, 300, 40});
        // Like a control that asks for notices at its first mouse move, once in its life.
        test_hook() = [this](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            // asked limits this to the first move. If each move asked again, the wait would start
            // over every time, and the tests could not tell whether the tracking itself restarts
            // it.
            if (m == WM_MOUSEMOVE && h == item && !asked) {
                asked = true;
                TRACKMOUSEEVENT t{sizeof t, TME_HOVER | TME_LEAVE, h, 250};
                TrackMouseEvent(&t);
            }
            if ((m == WM_MOUSEHOVER || m == WM_MOUSELEAVE) && h == item) notices.emplace_back(m, GetTickCount());
            return std::nullopt;
        };
    }

    // Moves to the centre of the target, shifted sideways by dx. The pump is needed so that the
    // move is handled, and tracking begun, before the test advances the clock.
    void move_onto(HWND target, int dx = 0) {
        RECT r{};
        GetWindowRect(target, &r);
        queue_mouse_move({(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2});
        perform_next_action();
        pump_pending_messages();
    }
};

TEST_F(HoverTest, HoverFiresOnceAfterItsTimeWithoutMovement) {
    move_onto(item);
    advance_time(249);
    EXPECT_TRUE(notices.empty());
    advance_time(1);
    // One request gives one hover notice: 5000 ms more without movement add nothing.
    advance_time(5000);
    EXPECT_EQ((std::vector<std::pair<UINT, DWORD>>{{WM_MOUSEHOVER, 250}}), notices);
}

TEST_F(HoverTest, MovementOutsideTheHoverRectangleRestartsTheWait) {
    move_onto(item);
    advance_time(200);
    move_onto(item, 1);  // within the hover rectangle: the wait goes on
    // 200 + 50 reaches the 250 ms counted from the first move, so the small move in between has
    // not restarted the wait.
    advance_time(50);
    EXPECT_EQ(1u, notices.size());
    notices.clear();

    TRACKMOUSEEVENT t{sizeof t, TME_HOVER, item, 250};
    TrackMouseEvent(&t);  // at 250
    advance_time(200);
    move_onto(item, 10);  // at 450, out of the rectangle
    // The clock is now at 550, past the 500 at which the hover was due before the larger move; the
    // restarted wait ends at 450 + 250 = 700.
    advance_time(100);
    EXPECT_TRUE(notices.empty());
    advance_time(150);
    EXPECT_EQ((std::vector<std::pair<UINT, DWORD>>{{WM_MOUSEHOVER, 700}}), notices);
}

TEST_F(HoverTest, LeavingTheWindowEndsTrackingWithOneLeaveNotice) {
    move_onto(item);
    advance_time(100);
    // Leaving at 100 sends the leave notice and also drops the hover that was due at 250, so the
    // 1000 ms that follow bring nothing. The later move to top gives no second notice.
    move_onto(other);
    advance_time(1000);
    move_onto(top);
    EXPECT_EQ((std::vector<std::pair<UINT, DWORD>>{{WM_MOUSELEAVE, 100}}), notices);

    // Asking while the cursor is elsewhere gives the leave notice at once.
    notices.clear();
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, item, 0};
    EXPECT_TRUE(TrackMouseEvent(&t));
    pump_pending_messages();
    EXPECT_EQ(1u, notices.size());
    // The size member must match the structure; any other value makes the call fail.
    t.cbSize = 3;
    EXPECT_FALSE(TrackMouseEvent(&t));
}

TEST_F(HoverTest, DefaultHoverTimeIsTheSystemOne) {
    set_mouse_hover_time(300);
    // Replaces the hook from the set-up, which would ask for tracking with its own 250 ms at the
    // first move. The request below is then the only one.
    test_hook() = [this](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_MOUSEHOVER) notices.emplace_back(m, GetTickCount());
        return std::nullopt;
    };
    move_onto(item);
    // HOVER_DEFAULT stands for the system hover time, set to 300 above, so the notice comes at
    // 300.
    TRACKMOUSEEVENT t{sizeof t, TME_HOVER, item, HOVER_DEFAULT};
    TrackMouseEvent(&t);
    advance_time(1000);
    EXPECT_EQ((std::vector<std::pair<UINT, DWORD>>{{WM_MOUSEHOVER, 300}}), notices);
}

}  // namespace
}  // namespace zln::win::testing
