// The common controls and both kinds of tips as the screen shows them, compared with a reviewed picture.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/gfx/window_painting.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/virtual_clock.h"
#include "png_reference.h"
#include "tests/test_ui/controls_window.h"
#include "tests/test_ui/test_windows.h"
#include "zln/dialog_runtime/special_windows/tip_window.h"
#include "zln/foundation/system/locale_record.h"

namespace zln {
namespace {

std::string formatted_rtf() {
    // Opened in binary mode so that the fixture's line ends arrive byte for byte.
    std::ifstream in(std::string(ZLN_SOURCE_DIR) + "/tests/unit/platform_controls/fixtures/formatted.rtf", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Copies a pop-up's own picture onto the picture of the window, where the screen shows it.
void draw_on(HDC screen, const RECT& screen_origin, HWND popup) {
    // The pop-up's position on the screen less the origin gives its place in the picture: a tip at
    // 140 with the origin at 100 lands in column 40. A failed ASSERT returns from this helper
    // only; the test goes on.
    HBITMAP picture = gfx::render_window_to_bitmap(popup);
    ASSERT_NE(nullptr, picture);
    RECT r;
    ::GetWindowRect(popup, &r);
    HDC source = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(source, picture);
    ::BitBlt(screen, r.left - screen_origin.left, r.top - screen_origin.top, r.right - r.left, r.bottom - r.top, source, 0,
             0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    ::DeleteObject(picture);
}

TEST(ControlsRendering, TabsPickersRichEditToolTipAndTipWindowLookAsReviewed) {
    win::reset_window_system();
    win::testing::register_test_window_classes();
    locale_record saved = user_locale();
    // A default locale and a fixed clock keep the texts of the pickers the same on every machine
    // and day, which a picture comparison needs.
    set_user_locale(locale_record{});
    SYSTEMTIME now;
    now.wYear = 2026, now.wMonth = 12, now.wDay = 14, now.wHour = 10, now.wMinute = 30, now.wSecond = 15;
    win::set_calendar_clock(now);

    HWND w = win::testing::make_controls_window(formatted_rtf());
    HWND time = ::GetDlgItem(w, win::testing::controls_time_id);
    // The tool tip needs all of these steps: the queued move aims the mouse at the time control,
    // the loop carries the move out, and the 500 of virtual time then let the tip appear.
    win::queue_mouse_move_to(win::the_window(time));
    while (win::perform_next_action()) win::pump_pending_messages();
    win::advance_time(500);
    HWND tool_tip = win::shown_tool_tip_window();
    ASSERT_NE(nullptr, tool_tip);
    EXPECT_EQ(win::testing::controls_time_tip, win::shown_tool_tip_text());

    CWnd owner;
    ASSERT_TRUE(owner.Attach(w));
    CTipWnd tip;
    ASSERT_TRUE(tip.create_tip(&owner, 1));
    tip.show_tip("Height of the walls", CPoint(40, 60));

    // The screen round the window and its tips: a tip reaching past the window's edge shows whole.
    RECT origin, part;
    ::GetWindowRect(w, &origin);
    // Here origin grows from the window's rectangle to one that holds both tips. The picture's
    // size and the offsets in draw_on come from it, so the union must be done before the bitmap is
    // made.
    for (HWND popup : {tool_tip, tip.m_hWnd}) {
        ::GetWindowRect(popup, &part);
        ::UnionRect(&origin, origin, part);
    }
    HDC screen = ::CreateCompatibleDC(nullptr);
    HBITMAP picture = ::CreateBitmap(origin.right - origin.left, origin.bottom - origin.top, 1, 32, nullptr);
    ASSERT_NE(nullptr, picture);
    HGDIOBJ old = ::SelectObject(screen, picture);
    RECT all{0, 0, origin.right - origin.left, origin.bottom - origin.top};
    ::FillRect(screen, &all, ::GetSysColorBrush(COLOR_APPWORKSPACE));
    // The window goes first, since the tips lie over it and would be painted out otherwise.
    draw_on(screen, origin, w);
    draw_on(screen, origin, tool_tip);
    draw_on(screen, origin, tip.m_hWnd);
    ::SelectObject(screen, old);
    ::DeleteDC(screen);
    EXPECT_TRUE(test::matches_reference(picture, "tests/unit/dialog_runtime/references/controls_and_tips.png"));
    ::DeleteObject(picture);

    tip.DestroyWindow();
    // Takes the window away from owner, so that owner going out of scope does not destroy it.
    owner.Detach();
    win::clear_calendar_clock();
    set_user_locale(saved);
    win::reset_window_system();
}

}  // namespace
}  // namespace zln
