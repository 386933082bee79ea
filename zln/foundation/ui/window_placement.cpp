// Placing windows on the screen and fitting rectangles to an aspect ratio.
#include <cmath>

#include "zln/foundation/text/format.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {

// Shifts the rectangle without resizing it. The caller's rectangle is updated even when there is
// no window to move.
void move_window_onto_screen(CWnd* window, RECT& r) {
    int x = 0, y = 0, width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    if (::GetSystemMetrics(SM_CMONITORS) >= 2) {
        // The virtual screen's origin can be negative, when a monitor lies left of or above the
        // primary one.
        x = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
        y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
        int virtual_width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
        if (virtual_width > 0) {
            width = virtual_width;
            height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
        }
    }
    int right_edge = x + width;
    // With a right edge of 1920, a rectangle ending at 2000 moves by -81 and ends at 1919.
    if (r.right >= right_edge) OffsetRect(&r, -(r.right - right_edge + 1), 0);
    // Runs after the right-edge shift, so a rectangle wider than the screen keeps its left side
    // visible and overhangs on the right. The vertical pair below works the same way for the top.
    if (r.left <= x) OffsetRect(&r, x + 1 - r.left, 0);
    int bottom_edge = y + height;
    if (r.bottom >= bottom_edge) OffsetRect(&r, 0, -(r.bottom - bottom_edge + 1));
    if (r.top <= y) OffsetRect(&r, 0, y + 1 - r.top);
    if (window && window->m_hWnd) window->MoveWindow(r, TRUE);
}

std::string rect_to_text(const RECT& r, const std::string& label) {
    return format("RC: %s: %d,%d %d,%d size: %d x %d", label, r.left, r.top, r.right, r.bottom, r.right - r.left,
                  r.bottom - r.top);
}

bool fit_rect_to_aspect_ratio(RECT& r, const RECT& reference, const std::string& mode) {
    int ref_width = reference.right - reference.left, ref_height = reference.bottom - reference.top;
    if (ref_width == 0 || ref_height == 0) return false;
    double f = static_cast<double>(ref_width) / ref_height;
    int width = r.right - r.left, height = r.bottom - r.top;
    double ratio = static_cast<double>(width) / height;
    if (ratio > f) {
        // Too wide for the reference. For 400 x 200 and a 4:3 reference, 200 * 4/3 rounds to 267,
        // and centring moves left by 66. Adding 0.49999 makes an exact half round down.
        int new_width = static_cast<int>(std::floor(height * f + 0.49999));
        if (mode != "left") r.left += (width - new_width) / 2;
        r.right = r.left + new_width;
        return true;
    }
    if (ratio < f) {
        // Too tall: 200 x 400 at 4:3 becomes 150 high, and top moves down by 125.
        int new_height = static_cast<int>(std::floor(width / f + 0.49999));
        r.top += (height - new_height) / 2;
        r.bottom = r.top + new_height;
        return true;
    }
    return false;
}

int get_selected_item_number(CWnd* list_control) {
    if (!list_control || !list_control->m_hWnd) return 0;
    // Starting from -1 searches from the first row. The message answers -1 when nothing is
    // selected, which the added one turns into 0.
    auto row = static_cast<int>(list_control->SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return row + 1;
}

RECT get_child_rect_in_client(HWND dialog, int id) {
    RECT r{};
    HWND child = ::GetDlgItem(dialog, id);
    // A missing child gives an all-zero rectangle.
    if (!child) return r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int get_window_text_height(HWND window) {
    if (!window) return 0;
    HDC dc = ::GetDC(window);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessage(window, WM_GETFONT, 0, 0));
    // WM_GETFONT answers null when the window uses the system font; the device context's own font
    // is then measured.
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    // The window's font is deselected before the device context is released, because the window
    // still owns it.
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return tm.tmHeight;
}

}  // namespace zln
