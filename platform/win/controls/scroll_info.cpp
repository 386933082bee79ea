// Scroll information: the scroll bars of a window (kept here per window) and of scroll-bar controls
// (asked by message). Positions are kept inside the range less the page.
#include <algorithm>
#include <map>

#include "platform/gfx/scroll_bar_drawing.h"
#include "platform/win/controls/control_api.h"
#include "platform/win/core/frame_scroll_bar.h"
#include "platform/win/core/window_system.h"

namespace {

// What is kept for one frame bar. The disabled_arrows mask uses the same ESB_ bits as the
// scroll-bar control.
struct bar_state {
    SCROLLINFO info;
    bool shown = true;
    UINT disabled_arrows = ESB_ENABLE_BOTH;
};

// Holds the state of all frame bars, keyed by window and SB_HORZ or SB_VERT. The constructor hands
// out callbacks that capture this, through which the frame code reads the state and records the
// thumb's track position, so the object must stay at one address; store() keeps the single
// instance as a static.
class scroll_store : public zln::win::window_listener {
public:
    std::map<std::pair<HWND, int>, bar_state> bars;

    scroll_store() {
        zln::win::add_window_listener(this);
        // The frame painter asks how a window's bars stand; a bar never set has nothing to scroll.
        zln::gfx::set_scroll_bar_look_source([this](HWND hwnd, bool vertical, zln::gfx::scroll_bar_look& look) {
            auto found = bars.find({hwnd, vertical ? SB_VERT : SB_HORZ});
            if (found == bars.end()) return false;
            const bar_state& b = found->second;
            look.minimum = b.info.nMin, look.maximum = b.info.nMax, look.page = b.info.nPage, look.position = b.info.nPos;
            look.back_enabled = !(b.disabled_arrows & ESB_DISABLE_LTUP);
            look.forward_enabled = !(b.disabled_arrows & ESB_DISABLE_RTDN);
            return true;
        });
        // Uses find rather than the index operator, so tracking a bar that was never set makes no
        // entry for it.
        zln::win::detail::set_track_position_keeper([this](HWND hwnd, int bar, int position) {
            auto found = bars.find({hwnd, bar});
            if (found != bars.end()) found->second.info.nTrackPos = position;
        });
    }
    // Without this the entries would pile up, and a later window given the same handle would
    // inherit an old range. Erasing a key that is not there does nothing.
    void window_destroyed(HWND hwnd) override {
        bars.erase({hwnd, SB_HORZ});
        bars.erase({hwnd, SB_VERT});
    }
};

scroll_store& store() {
    static scroll_store s;
    return s;
}

// Forces the store into being at start-up, so its callbacks are installed even if no scroll
// function is ever called.
[[maybe_unused]] const bool store_made = (store(), true);

// Gives null for a dead window or for a bar other than SB_HORZ and SB_VERT, and makes the entry on
// first use, even when the caller only reads. Map entries do not move when others are added, so
// the pointer holds until window_destroyed erases the entry.
bar_state* window_bar(HWND hwnd, int bar) {
    if (!IsWindow(hwnd) || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    auto& b = store().bars[{hwnd, bar}];
    return &b;
}

// SWP_FRAMECHANGED makes the system work out the frame again, which is needed when a bar appears
// or goes; the other flags leave size, place, order and activation alone.
void repaint_frame(HWND hwnd) { SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED); }

}  // namespace

namespace zln::win::detail {

// The rule every scroll bar keeps: the page at most the range, the position inside range less page.
void apply_scroll_info(SCROLLINFO& kept, const SCROLLINFO& given) {
    if (given.fMask & SIF_RANGE) {
        kept.nMin = given.nMin;
        // A maximum below the minimum is raised to it: 10 to 5 becomes 10 to 10, so the span below
        // is at least 1.
        kept.nMax = std::max(given.nMin, given.nMax);
    }
    if (given.fMask & SIF_PAGE) kept.nPage = given.nPage;
    if (given.fMask & SIF_POS) kept.nPos = given.nPos;
    // Counted in 64 bits because the full int range holds one more value than 32 bits can count.
    // The cast back to UINT is exact, since it happens only when the span is smaller than a UINT
    // page.
    long long span = static_cast<long long>(kept.nMax) - kept.nMin + 1;
    if (static_cast<long long>(kept.nPage) > span) kept.nPage = static_cast<UINT>(span);
    // A page of 0 or 1 lets the position reach the maximum. With 0 to 100 and a page of 10 the
    // highest position is 91, so a request for 95 is kept as 91.
    long long highest = static_cast<long long>(kept.nMax) - std::max<long long>(static_cast<long long>(kept.nPage) - 1, 0);
    kept.nPos = static_cast<int>(std::max<long long>(kept.nMin, std::min<long long>(kept.nPos, highest)));
    // Any set, whatever its mask, ends with the track position equal to the position.
    kept.nTrackPos = kept.nPos;
}

// The caller must set out.fMask first; fields it does not name are left untouched.
void copy_scroll_info(const SCROLLINFO& kept, SCROLLINFO& out) {
    if (out.fMask & SIF_RANGE) out.nMin = kept.nMin, out.nMax = kept.nMax;
    if (out.fMask & SIF_PAGE) out.nPage = kept.nPage;
    if (out.fMask & SIF_POS) out.nPos = kept.nPos;
    if (out.fMask & SIF_TRACKPOS) out.nTrackPos = kept.nTrackPos;
}

}  // namespace zln::win::detail

// For SB_CTL the handle is the control itself and the request travels as a message; otherwise the
// stored state of the frame bar is changed. The result is the position after clamping, and 0 also
// stands for failure.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (!info) return 0;
    if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    bar_state* b = window_bar(hwnd, bar);
    if (!b) return 0;
    SCROLLINFO before = b->info;
    zln::win::detail::apply_scroll_info(b->info, *info);
    // Compares the values after clamping, so asking for a position past the end when already at
    // the end repaints nothing.
    bool moved = before.nMin != b->info.nMin || before.nMax != b->info.nMax || before.nPage != b->info.nPage ||
                 before.nPos != b->info.nPos;
    // The bar is part of the frame: a change shows at once when asked.
    if (redraw && moved && IsWindowVisible(hwnd)) SendMessage(hwnd, WM_NCPAINT, 1, 0);
    return b->info.nPos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    if (!info) return FALSE;
    if (bar == SB_CTL) return static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    bar_state* b = window_bar(hwnd, bar);
    if (!b) return FALSE;
    zln::win::detail::copy_scroll_info(b->info, *info);
    return TRUE;
}

// Reads the old position before setting the new one, as SetScrollInfo returns the new one. A
// result of 0 can mean either failure or an old position of 0.
int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw) {
    SCROLLINFO old;
    old.fMask = SIF_POS;
    if (!GetScrollInfo(hwnd, bar, &old)) return 0;
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = position;
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO si;
    si.fMask = SIF_POS;
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = minimum;
    si.nMax = maximum;
    SetScrollInfo(hwnd, bar, &si, redraw);
    // The window is tested because the position returned by SetScrollInfo cannot tell failure from
    // a valid 0.
    return IsWindow(hwnd) ? TRUE : FALSE;
}

// Either pointer may be null, and on failure neither target is written.
BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
    if (minimum) *minimum = si.nMin;
    if (maximum) *maximum = si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
    // Any bar value other than the two single ones means both bars. Only style bits change, so a
    // hidden bar keeps its range and position for when it is shown again.
    DWORD flag = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL;
    auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    SetWindowLongPtr(hwnd, GWL_STYLE, show ? (style | flag) : (style & ~flag));
    repaint_frame(hwnd);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    if (static_cast<int>(bar) == SB_CTL) return static_cast<BOOL>(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
    bar_state* b = window_bar(hwnd, static_cast<int>(bar));
    if (!b) return FALSE;
    // The mask is stored before the repaint, since the frame painter reads it back through the
    // look source.
    b->disabled_arrows = arrows;
    repaint_frame(hwnd);
    return TRUE;
}
