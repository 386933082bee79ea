// Modal loops driven by the scripted user.
#include <stdexcept>

#include "window_test_support.h"

namespace zln::win::testing {
namespace {

class ModalLoopTest : public WindowTest {
protected:
    // Looks for the text anywhere in a line, so a check need not repeat the time at the start of
    // the line or the rest of its wording.
    static bool record_mentions(const std::string& part) {
        for (const auto& line : scripted_user_record())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(ModalLoopTest, ScriptedClickEndsTheLoopWithItsCodeWhileTheOwnerIsDisabled) {
    HWND host = host_window();
    HWND dialog = make_dialog("Choose", host);
    make_child(dialog, 7, {10, 10, 90, 40}, "TestButton");
    bool checked = false;
    // The callback is a scripted step that runs from inside the modal loop, the one moment when
    // the owner is disabled. Its checks would pass unnoticed if it never ran, which is why the
    // test also looks at checked.
    queue_callback("look at the windows", [&] {
        EXPECT_FALSE(IsWindowEnabled(host));
        EXPECT_EQ(dialog, GetActiveWindow());
        EXPECT_TRUE(is_modal_loop_running(dialog));
        checked = true;
    });
    // The button passes its id on to the dialog, and the dialog ends the loop with that id, so 7
    // is both the target and the expected result.
    queue_click(window_with_id(7));
    EXPECT_EQ(7, run_modal_dialog(dialog, host));
    EXPECT_TRUE(checked);
    EXPECT_TRUE(IsWindowEnabled(host));
    EXPECT_EQ(host, GetActiveWindow());
    // Ending the loop hides the dialog but does not destroy it, so the same handle can be run
    // again, as the nested test does with outer.
    EXPECT_FALSE(IsWindowVisible(dialog));
    auto records = modal_loop_records();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(modal_end::ended, records[0].how);
    EXPECT_EQ("Choose", records[0].title);
    EXPECT_EQ(1, records[0].depth);
}

TEST_F(ModalLoopTest, EmptyQueueEndsTheLoopByCancelAndRecordsIt) {
    HWND dialog = make_dialog("Idle", host_window());
    // No action is queued, so the loop has nothing to wait for; it cancels the dialog instead of
    // hanging, and the result is IDCANCEL.
    EXPECT_EQ(IDCANCEL, run_modal_dialog(dialog, host_window()));
    ASSERT_EQ(1u, modal_loop_records().size());
    EXPECT_EQ(modal_end::cancelled_when_idle, modal_loop_records()[0].how);
    EXPECT_TRUE(record_mentions("modal loop of \"Idle\": nothing left to do; cancelling"));
    EXPECT_TRUE(IsWindowEnabled(host_window()));
}

TEST_F(ModalLoopTest, LoopWhoseWindowIgnoresTheCancelIsEndedAllTheSame) {
    // This window comes from make_top, not make_dialog, and nothing here answers the cancel by
    // ending the loop. The loop then stops by itself, still returns IDCANCEL and leaves the window
    // alive.
    HWND w = make_top("Stubborn");
    EXPECT_EQ(IDCANCEL, run_modal_loop(w));
    EXPECT_EQ(modal_end::forced_after_cancel, modal_loop_records()[0].how);
    EXPECT_TRUE(IsWindow(w));
}

TEST_F(ModalLoopTest, NestedLoopsUnwindInOrder) {
    HWND host = host_window();
    HWND outer = make_dialog("Outer", host);
    make_child(outer, 10, {10, 10, 90, 40}, "TestButton");
    make_child(outer, 11, {100, 10, 180, 40}, "TestButton");
    INT_PTR inner_result = 0;
    // The inner loop runs inside the handler for button 10 of outer. That handler does not return
    // until the inner dialog has ended, so the scripted steps queued after the first click are
    // taken by the inner loop.
    test_hook() = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (h != outer || m != WM_COMMAND || LOWORD(wp) != 10) return std::nullopt;
        HWND inner = make_dialog("Inner", outer);
        make_child(inner, 20, {10, 10, 90, 40}, "TestButton");
        inner_result = run_modal_dialog(inner, outer);
        // The ended dialog is only hidden, so it is destroyed here; otherwise the second run of
        // this hook would leave two windows with a button 20.
        DestroyWindow(inner);
        // Returning a value marks the command as handled, so button 10 does not end outer with its
        // own id.
        return 0;
    };
    // The steps run in queue order: 10 opens the inner dialog, the callback looks around at depth
    // 2, 20 ends the inner loop, the next callback runs at depth 1, and 11 ends the outer loop.
    queue_click(window_with_id(10));
    queue_callback("inside the inner loop", [&] {
        EXPECT_EQ(2, modal_loop_depth());
        EXPECT_FALSE(IsWindowEnabled(outer));
        EXPECT_FALSE(IsWindowEnabled(host));
    });
    queue_click(window_with_id(20));
    queue_callback("back in the outer loop", [&] {
        // Each loop enables just its own owner when it ends: outer is usable again, while host
        // waits for the outer loop.
        EXPECT_EQ(1, modal_loop_depth());
        EXPECT_TRUE(IsWindowEnabled(outer));
        EXPECT_FALSE(IsWindowEnabled(host));
    });
    queue_click(window_with_id(11));
    EXPECT_EQ(11, run_modal_dialog(outer, host));
    EXPECT_EQ(20, inner_result);
    auto records = modal_loop_records();
    ASSERT_EQ(2u, records.size());
    // A record is added when a loop ends, not when it starts, so the inner loop comes first
    // although it began last.
    EXPECT_EQ("Inner", records[0].title);
    EXPECT_EQ(2, records[0].depth);
    EXPECT_EQ("Outer", records[1].title);
    EXPECT_EQ(1, records[1].depth);
    EXPECT_TRUE(IsWindowEnabled(host));

    // With nothing more to do, each loop is cancelled, the inner one first.
    clear_modal_loop_records();
    // This click opens the inner dialog and empties the queue. The inner loop is cancelled, its
    // handler returns, and then the outer loop finds nothing to do either.
    queue_click(window_with_id(10));
    EXPECT_EQ(IDCANCEL, run_modal_dialog(outer, host));
    EXPECT_EQ(IDCANCEL, inner_result);
    records = modal_loop_records();
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ("Inner", records[0].title);
    EXPECT_EQ(modal_end::cancelled_when_idle, records[0].how);
    EXPECT_EQ("Outer", records[1].title);
    EXPECT_EQ(modal_end::cancelled_when_idle, records[1].how);
}

TEST_F(ModalLoopTest, EndDialogBeforeTheLoopStartsEndsItAtOnce) {
    HWND dialog = make_dialog("Quick", host_window());
    make_child(dialog, 7, {10, 10, 90, 40}, "TestButton");
    // The result 5 is kept with the dialog until the loop looks at it. The loop then returns
    // without taking a scripted step, so the click queued below is still pending afterwards.
    EXPECT_TRUE(EndDialog(dialog, 5));
    queue_click(window_with_id(7));
    EXPECT_EQ(5, run_modal_dialog(dialog, host_window()));
    EXPECT_EQ(1u, pending_action_count());
    EXPECT_FALSE(EndDialog(reinterpret_cast<HWND>(0x12345), 1));
}

TEST_F(ModalLoopTest, LoopEndsWhenItsWindowIsDestroyedOrQuitArrives) {
    HWND dialog = make_dialog("Doomed", host_window());
    queue_callback("destroy the dialog", [&] { DestroyWindow(dialog); });
    // A loop that ends without a dialog result returns -1; the record tells a destroyed window
    // from a quit, which gives the same number.
    EXPECT_EQ(-1, run_modal_dialog(dialog, host_window()));
    EXPECT_EQ(modal_end::window_destroyed, modal_loop_records().back().how);
    EXPECT_TRUE(IsWindowEnabled(host_window()));
    EXPECT_EQ(host_window(), GetActiveWindow());

    HWND second = make_dialog("Quitting", host_window());
    queue_callback("quit", [] { PostQuitMessage(4); });
    EXPECT_EQ(-1, run_modal_dialog(second, host_window()));
    EXPECT_EQ(modal_end::quit, modal_loop_records().back().how);
    MSG m{};
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // posted again for the outer loop
    EXPECT_EQ(WM_QUIT, m.message);
    EXPECT_EQ(4u, m.wParam);
}

TEST_F(ModalLoopTest, ClicksOnTheDisabledOwnerAreRefused) {
    HWND host = host_window();
    make_child(host, 3, {10, 10, 90, 40}, "TestButton");
    HWND dialog = make_dialog("Modal", host);
    // The two clicks fail at different points. This one names a window, which is refused because
    // its owner is disabled; the one at a screen point is sent as input and dropped on arrival.
    // Each leaves its own line in the record.
    queue_click(window_with_id(3, host));
    queue_click_at({50, 50});  // on the host, beside the dialog
    EXPECT_EQ(IDCANCEL, run_modal_dialog(dialog, host));
    EXPECT_TRUE(record_mentions("refused, window"));
    EXPECT_TRUE(record_mentions("input dropped (WM_LBUTTONDOWN)"));
    EXPECT_EQ(modal_end::cancelled_when_idle, modal_loop_records().back().how);
}

TEST_F(ModalLoopTest, ExceptionOutOfTheLoopLeavesTheOwnerEnabled) {
    HWND dialog = make_dialog("Failing", host_window());
    // The exception starts in a scripted step, passes through the running loop and comes out of
    // run_modal_dialog. The checks below show that the owner, the depth and the record are put in
    // order on that way out too.
    queue_callback("fail", [] { throw std::runtime_error("broken"); });
    EXPECT_THROW(run_modal_dialog(dialog, host_window()), std::runtime_error);
    EXPECT_TRUE(IsWindowEnabled(host_window()));
    EXPECT_EQ(0, modal_loop_depth());
    EXPECT_EQ(modal_end::failed, modal_loop_records().back().how);
}

}  // namespace
}  // namespace zln::win::testing
