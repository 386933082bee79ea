// Mouse hover and leave tracking (TrackMouseEvent) on the virtual clock: hover fires once the cursor
// has rested in the hover rectangle for the hover time; leave fires when the cursor is over another
// window. Each notice ends its tracking, as on the real system.
#include <cstdlib>

#include "platform/win/core/system_values.h"
#include "platform/win/core/virtual_clock.h"
#include "platform/win/core/window_store.h"

using namespace zln::win::detail;

namespace {

// The hover rectangle's size around the resting point (SPI_GETMOUSEHOVERWIDTH and HEIGHT).
constexpr int hover_width = 4;
constexpr int hover_height = 4;

struct tracking {
    HWND hwnd = nullptr;
    bool hover = false;
    bool leave = false;
    DWORD hover_time = 0;
    ULONGLONG hover_start = 0;
    POINT anchor{};
};

tracking& t() {
    static tracking state;
    return state;
}

void restart_hover() {
    t().hover_start = zln::win::current_time();
    GetCursorPos(&t().anchor);
}

}  // namespace

namespace zln::win::detail {

void cursor_moved() {
    tracking& tr = t();
    if (!tr.hwnd) return;
    if (!IsWindow(tr.hwnd)) {
        tr = tracking{};
        return;
    }
    if (cursor_window() != tr.hwnd) {
        if (tr.leave) PostMessage(tr.hwnd, WM_MOUSELEAVE, 0, 0);
        tr = tracking{};
        return;
    }
    POINT p{};
    GetCursorPos(&p);
    if (tr.hover && (std::abs(p.x - tr.anchor.x) > hover_width / 2 || std::abs(p.y - tr.anchor.y) > hover_height / 2))
        restart_hover();
}

bool hover_due(ULONGLONG* due) {
    if (!t().hwnd || !t().hover) return false;
    *due = t().hover_start + t().hover_time;
    return true;
}

void fire_hover() {
    tracking& tr = t();
    HWND hwnd = tr.hwnd;
    tr.hover = false;
    if (!tr.leave) tr.hwnd = nullptr;
    if (!IsWindow(hwnd) || cursor_window() != hwnd) return;
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    PostMessage(hwnd, WM_MOUSEHOVER, mouse_key_flags(),
                MAKELPARAM(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)));
}

void forget_tracking_of(HWND hwnd) {
    if (t().hwnd == hwnd) t() = tracking{};
}

void reset_tracking() { t() = tracking{}; }

}  // namespace zln::win::detail

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
    if (!request || request->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    tracking& tr = t();
    if (request->dwFlags & TME_QUERY) {
        request->dwFlags = (tr.hover ? TME_HOVER : 0) | (tr.leave ? TME_LEAVE : 0);
        request->hwndTrack = tr.hwnd;
        request->dwHoverTime = tr.hover_time;
        return TRUE;
    }
    if (!find(request->hwndTrack)) return FALSE;
    if (request->dwFlags & TME_CANCEL) {
        if (tr.hwnd == request->hwndTrack) {
            if (request->dwFlags & TME_HOVER) tr.hover = false;
            if (request->dwFlags & TME_LEAVE) tr.leave = false;
            if (!tr.hover && !tr.leave) tr = tracking{};
        }
        return TRUE;
    }
    if (tr.hwnd != request->hwndTrack) tr = tracking{};
    tr.hwnd = request->hwndTrack;
    if (request->dwFlags & TME_LEAVE) {
        tr.leave = true;
        // The cursor is already elsewhere: the leave notice comes at once.
        if (cursor_window() != tr.hwnd) {
            PostMessage(tr.hwnd, WM_MOUSELEAVE, 0, 0);
            tr = tracking{};
            return TRUE;
        }
    }
    if (request->dwFlags & TME_HOVER) {
        tr.hover = true;
        tr.hover_time = request->dwHoverTime == HOVER_DEFAULT ? zln::win::mouse_hover_time() : request->dwHoverTime;
        restart_hover();
    }
    if (!tr.hover && !tr.leave) tr = tracking{};
    return TRUE;
}
