// The hover tip window of the dialogs.
#include "zln/dialog_runtime/special_windows/tip_window.h"

#include "platform/win/afx/afx_paint_dc.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {

// Shows a help text in a small pop-up that sizes itself by painting. create_tip comes first, as it
// makes the font, the brush and the window; show_tip then paints once so that OnPaint measures the
// text, places the window with that size and paints again. With a timer id, showing at a new
// position refills the countdown that OnTimer runs down.
CTipWnd::~CTipWnd() {
    if (m_hWnd && ::IsWindow(m_hWnd) && timer_id && countdown) ::KillTimer(m_hWnd, timer_id);
}

BOOL CTipWnd::create_tip(CWnd* owner_window, UINT id) {
    owner = owner_window;
    timer_id = id;
    countdown_start = id ? tip_countdown_ticks : 0;
    if (!font.m_hObject) font.CreatePointFont(90, "Arial");
    if (!brush.m_hObject) brush.CreateSolidBrush(tip_background);
    return CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, owner ? owner->m_hWnd : nullptr, nullptr);
}

void CTipWnd::show_tip(const std::string& new_text, CPoint position) {
    if (!m_hWnd) return;
    // With a timer, a repeated call at the same position does not refill the countdown, so a
    // resting mouse lets the tip run out and does not bring it back.
    if (timer_id && position.x == last_position.x && position.y == last_position.y) return;
    last_position = position;
    if (timer_id) {
        // A running timer is not restarted, only the countdown is refilled, so the tip hides 3 to
        // 6 seconds after its last move.
        if (countdown == 0) SetTimer(timer_id, tip_timer_interval);
        countdown = countdown_start;
    }
    text = new_text;
    ShowWindow(SW_SHOWNOACTIVATE);
    Invalidate();
    UpdateWindow();  // painting works out the size
    // Above, the tip's bottom edge meets the position; otherwise it sits below the pointer, 20
    // pixels down for a cursor height of 32.
    int offset = (flags & tip_flag_above) ? -size.cy : ::GetSystemMetrics(SM_CYCURSOR) - 12;
    POINT p = position;
    if (owner) owner->ClientToScreen(&p);
    ::SetWindowPos(m_hWnd, HWND_TOP, p.x, p.y + offset, size.cx, size.cy, SWP_NOACTIVATE);
    RECT r;
    GetWindowRect(&r);
    move_window_onto_screen(this, r);
    Invalidate(TRUE);
    UpdateWindow();
}

void CTipWnd::hide_tip() {
    if (!m_hWnd || !::IsWindow(m_hWnd)) return;
    if (timer_id) KillTimer(timer_id);
    ShowWindow(SW_HIDE);
    countdown = 0;
}

void CTipWnd::OnPaint() {
    CPaintDC dc(this);
    CFont* old_font = dc.SelectObject(&font);
    RECT measure{0, 0, size.cx, size.cy};
    dc.DrawText(text, &measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The 6 is the 3 pixel margin on both sides used for drawing below: a text of 100 by 14 gives
    // a tip of 106 by 20.
    size = CSize(measure.right - measure.left + 6, measure.bottom - measure.top + 6);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old_pen = dc.SelectObject(&pen);
    CBrush* old_brush = dc.SelectObject(&brush);
    if (flags & tip_flag_rounded) {
        dc.RoundRect(0, 0, size.cx, size.cy, 18, 18);
    } else {
        dc.Rectangle(0, 0, size.cx, size.cy);
    }
    COLORREF old_colour = dc.SetTextColor(RGB(0, 0, 0));
    int old_mode = dc.SetBkMode(TRANSPARENT);
    RECT inside{3, 3, size.cx - 3, size.cy - 3};
    dc.DrawText(text, &inside, 0);
    // The old objects go back before the local pen is destroyed, since a pen must not be deleted
    // while selected.
    dc.SetBkMode(old_mode);
    dc.SetTextColor(old_colour);
    dc.SelectObject(old_brush);
    dc.SelectObject(old_pen);
    dc.SelectObject(old_font);
}

void CTipWnd::OnTimer(UINT_PTR id) {
    if (id != timer_id || countdown == 0) return;
    if (countdown == 1) {
        KillTimer(timer_id);
        ShowWindow(SW_HIDE);
    }
    --countdown;
}

void CTipWnd::OnClose() {
    if (timer_id && countdown) KillTimer(timer_id);
    brush.DeleteObject();
    font.DeleteObject();
    Default();
}

}  // namespace zln
