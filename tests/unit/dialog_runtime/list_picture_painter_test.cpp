// The pictures of a long list drawn when idle: the items in view before start returns, then a batch on
// each timer tick, whatever was scrolled into view first; a list that goes away ends the work.
#include <gtest/gtest.h>

#include "platform/gfx/system_values.h"
#include "platform/win/afx/afx_list_controls.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/virtual_clock.h"
#include "platform/win/core/window_system.h"
#include "zln/dialog_runtime/xlist/list_picture_painter.h"

namespace zln {
namespace {

class list_picture_painter_test : public ::testing::Test {
protected:
    void SetUp() override {
        win::reset_window_system();
        win::clear_scripted_user();
        gfx::reset_system_values();
        // At 120 pixels high the list shows a few of its 100 items, which leaves most of the work
        // to the timer.
        list = ::CreateWindowEx(0, WC_LISTVIEW, "", WS_POPUP | WS_VISIBLE | LVS_REPORT, 0, 0, 200, 120, nullptr, nullptr,
                                nullptr, nullptr);
        CListCtrl ctrl;
        ctrl.Attach(list);
        ctrl.InsertColumn(0, "Name", LVCFMT_LEFT, 180);
        for (int i = 0; i < count; ++i) ctrl.InsertItem(i, ("item " + std::to_string(i)).c_str());
        // The wrapper must let go of the window before it leaves scope, as a CWnd that still holds
        // a handle destroys its window.
        ctrl.Detach();
    }
    void TearDown() override {
        // A test may have destroyed the list already.
        if (::IsWindow(list)) ::DestroyWindow(list);
        win::clear_scripted_user();
    }
    void start() {
        // Drawing is replaced by noting the item number, so drawn holds the order of the work.
        painter.start(list, count, [this](int item) { drawn.push_back(item); });
    }

    static constexpr int count = 100;
    HWND list = nullptr;
    std::vector<int> drawn;
    // Declared last and so destroyed first, while drawn, which its callback writes to, still
    // exists.
    cl_list_picture_painter painter;
};

TEST_F(list_picture_painter_test, the_items_in_view_first_then_a_batch_a_tick_and_what_scrolls_into_view_next) {
    const list_item_range shown = items_in_view(list);
    ASSERT_EQ(0, shown.first);
    ASSERT_GT(shown.last, 1);
    // A full batch has to fit between the view and the end, or the count after one tick would be
    // cut short.
    ASSERT_LT(shown.last + 1 + cl_list_picture_painter::batch, count);
    start();
    std::vector<int> expected;
    for (int i = 0; i <= shown.last; ++i) expected.push_back(i);
    EXPECT_EQ(expected, drawn) << "in view, before start returns";
    win::advance_time(cl_list_picture_painter::tick_milliseconds);
    for (int i = shown.last + 1; i <= shown.last + cl_list_picture_painter::batch; ++i) expected.push_back(i);
    EXPECT_EQ(expected, drawn) << "one batch, in order";

    ::SendMessage(list, LVM_ENSUREVISIBLE, count - 1, FALSE);
    const list_item_range bottom = items_in_view(list);
    EXPECT_EQ(count - 1, bottom.last);
    drawn.clear();
    win::advance_time(cl_list_picture_painter::tick_milliseconds);
    // The tick may go on past the view to fill its batch, so the size is a lower bound; the loop
    // checks that the items in view lead.
    ASSERT_GE(drawn.size(), static_cast<size_t>(bottom.last - bottom.first + 1));
    for (int i = bottom.first; i <= bottom.last; ++i) EXPECT_EQ(i, drawn[static_cast<size_t>(i - bottom.first)]);

    // As many ticks as items is enough even at one item a tick.
    win::advance_time(count * cl_list_picture_painter::tick_milliseconds);
    EXPECT_TRUE(painter.done());
    for (int i = 0; i < count; ++i) EXPECT_TRUE(painter.is_drawn(i)) << i;
}

TEST_F(list_picture_painter_test, a_list_that_goes_away_or_a_stop_ends_the_work_and_finish_draws_the_rest_now) {
    start();
    const size_t at_start = drawn.size();
    ::DestroyWindow(list);
    win::advance_time(count * cl_list_picture_painter::tick_milliseconds);
    // The timer draws nothing more once its window is gone, however far the clock moves.
    EXPECT_EQ(at_start, drawn.size());

    // Makes a new list, since the old handle is dead; the painter is the same object.
    SetUp();
    start();
    painter.stop();
    win::advance_time(count * cl_list_picture_painter::tick_milliseconds);
    // The last item is far below the view, so only the timer could have drawn it.
    EXPECT_FALSE(painter.is_drawn(count - 1));

    drawn.clear();
    start();
    painter.finish();
    // Exactly 100 calls: start draws those in view again after the stop, finish adds the rest, and
    // no item is drawn twice.
    EXPECT_EQ(static_cast<size_t>(count), drawn.size());
    EXPECT_TRUE(painter.done());
}

}  // namespace
}  // namespace zln
