// The wait window: made under the host's window at 2 per cent, updated from a loop, closed with its object.
#include "platform/gfx/window_painting.h"
#include "platform_win/window_test_support.h"
#include "layout_check.h"
#include "png_reference.h"
#include "trace_capture.h"
#include "zln/dialog_runtime/special_windows/sleep_dialog.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/ui/window_utilities.h"

namespace {

using namespace zln::win;
using namespace zln::win::testing;

class SleepDialog : public WindowTest {
protected:
    // The buffer holds 255 characters and the closing zero; a longer text would be cut.
    static std::string text_of(HWND hwnd) {
        char text[256] = "";
        GetWindowText(hwnd, text, sizeof text);
        return text;
    }
};

TEST_F(SleepDialog, MadeWithoutParentItHangsUnderTheHostWindowAtTwoPerCent) {
    zln::cl_sleep_dialog wait("Exporting", "Writing the report", nullptr);
    ASSERT_NE(nullptr, wait.m_hWnd);
    // The host is the owner and not the parent, so the wait window is a top-level window of its
    // own.
    EXPECT_EQ(host_window(), GetWindow(wait.m_hWnd, GW_OWNER));
    EXPECT_TRUE(IsWindowVisible(wait.m_hWnd));
    EXPECT_EQ("Exporting", text_of(wait.m_hWnd));
    EXPECT_EQ("Writing the report", text_of(GetDlgItem(wait.m_hWnd, zln::sleep_dialog_message_id)));
    EXPECT_EQ("", text_of(GetDlgItem(wait.m_hWnd, zln::sleep_dialog_status_id)));
    HWND bar = GetDlgItem(wait.m_hWnd, zln::sleep_dialog_progress_id);
    EXPECT_EQ(wait.progress_bar->m_hWnd, bar);  // in the template control's place
    // The bar already stands at 2 of 100 before the first update.
    EXPECT_EQ(2, SendMessage(bar, PBM_GETPOS, 0, 0));
    // With FALSE, PBM_GETRANGE answers the upper limit of the range.
    EXPECT_EQ(100, SendMessage(bar, PBM_GETRANGE, FALSE, 0));
    EXPECT_EQ(static_cast<LONG_PTR>(WS_CHILD | 0x10800001), GetWindowLongPtr(bar, GWL_STYLE));
    // Finding exactly one bar shows that the template's control was replaced and not merely
    // covered by a second one.
    EXPECT_EQ(1u, find_windows(window_of_class(PROGRESS_CLASS, wait.m_hWnd)).size());
    // An untitled wait window keeps the template's caption.
    zln::cl_sleep_dialog untitled("", "", CWnd::FromHandle(host_window()));
    EXPECT_EQ("Dialog", text_of(untitled.m_hWnd));
}

TEST_F(SleepDialog, UpdatedFromALoopItShowsTheLastStateAndLooksAsReviewed) {
    // Kept outside the block, so the handle can still be tested after the object is gone.
    HWND window = nullptr;
    {
        zln::cl_sleep_dialog wait("Exporting", "Writing the report to PDF.\n\nPlease wait...", nullptr);
        window = wait.m_hWnd;
        for (int page = 1; page <= 6; ++page) {
            // The position is in per cent: page 6 of 10 gives 60, the value checked after the
            // loop.
            wait.update(page * 10, zln::format("Page %d of 10", page));
            EXPECT_EQ(0, zln::check_escape_key(&wait));  // the loop lets the windows paint
        }
        EXPECT_EQ("Page 6 of 10", text_of(GetDlgItem(window, zln::sleep_dialog_status_id)));
        EXPECT_EQ(60, SendMessage(GetDlgItem(window, zln::sleep_dialog_progress_id), PBM_GETPOS, 0, 0));
        EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(window));
        HBITMAP picture = zln::gfx::render_window_to_bitmap(window);
        EXPECT_TRUE(zln::test::matches_reference(picture, "tests/unit/dialog_runtime/references/wait_window.png"));
        DeleteObject(picture);
    }
    EXPECT_FALSE(IsWindow(window));  // gone with its object
}

TEST_F(SleepDialog, WindowThatCannotBeMadeIsTracedAndUpdatesDoNothing) {
    zln_test::trace_capture traces;
    // A handle whose window is already destroyed makes the creation under it fail.
    HWND parent = make_top("Parent");  // gone before the wait window is made under it
    DestroyWindow(parent);
    {
        CWnd gone;
        // The object borrows the dead handle and never owned a window.
        gone.m_hWnd = parent;
        zln::cl_sleep_dialog wait("T", "M", &gone);
        EXPECT_EQ(nullptr, wait.m_hWnd);
        // Without a window the update has to return quietly, because callers in a loop do not
        // check whether the window was made.
        wait.update(50, "nothing");
        // Cleared before the object ends, so its destructor finds no handle to destroy.
        gone.m_hWnd = nullptr;
    }
    // The failure is reported as kind 4, and the constructor still returns normally.
    EXPECT_EQ(4, traces.error_kind("Cannot create sleep dialog"));
}

}  // namespace
