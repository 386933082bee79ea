// Enabling, the keyboard focus and activation. One thread, so the foreground window is the active one.
#include "platform/win/core/window_store.h"

using namespace zln::win::detail;

namespace {

// Handles are kept here without owning the windows, so one may outlive its window. GetFocus and
// GetActiveWindow drop such a stale handle when asked, and forget_focus_and_activation drops it by
// name.
struct focus_state {
    HWND focus = nullptr;
    HWND active = nullptr;
};

focus_state& f() {
    static focus_state state;
    return state;
}

bool can_take_activation(HWND hwnd, HWND leaving) {
    window_record* w = find(hwnd);
    return w && hwnd != leaving && !w->is_destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

}  // namespace

namespace zln::win::detail {

// Only a child whose parent is alive and not being destroyed passes the focus up. In the other
// cases, an unknown handle included, no window has the focus afterwards.
void focus_leaves(HWND hwnd) {
    window_record* w = find(hwnd);
    if (w && !is_top_level(*w) && find(w->parent) && !find(w->parent)->is_destroying)
        SetFocus(w->parent);
    else
        SetFocus(nullptr);
}

void activation_leaves(HWND hwnd) {
    // Back to the owner when it can take it, else to the topmost window that can.
    window_record* w = find(hwnd);
    // The owner is tried first, and the test of next in the loop then keeps the first match. If no
    // window qualifies, next stays null and SetActiveWindow clears both activation and focus.
    HWND next = nullptr;
    if (w && w->owner && can_take_activation(w->owner, hwnd)) next = w->owner;
    for (HWND top : top_level_windows())
        if (!next && can_take_activation(top, hwnd)) next = top;
    SetActiveWindow(next);
}

void forget_focus_and_activation(HWND hwnd) {
    // The state is cleared without sending messages, unlike SetFocus and SetActiveWindow.
    if (f().focus == hwnd) f().focus = nullptr;
    if (f().active == hwnd) f().active = nullptr;
}

void reset_focus_and_activation() { f() = focus_state{}; }

}  // namespace zln::win::detail

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    window_record* w = find(hwnd);
    if (!w) return FALSE;
    bool was_disabled = w->style & WS_DISABLED;
    if (enable && was_disabled) {
        w->style &= ~WS_DISABLED;
        SendMessage(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !was_disabled) {
        // The style changes before capture and focus are taken away, so handlers run by those
        // calls already see the window as disabled. WM_ENABLE comes last.
        w->style |= WS_DISABLED;
        HWND capture = GetCapture();
        if (capture == hwnd || is_descendant(hwnd, capture)) ReleaseCapture();
        // A disabled window takes no keyboard input.
        if (f().focus == hwnd || is_descendant(hwnd, f().focus)) SetFocus(nullptr);
        SendMessage(hwnd, WM_ENABLE, FALSE, 0);
    }
    return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    window_record* w = find(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

HWND SetFocus(HWND hwnd) {
    HWND previous = f().focus;
    if (hwnd && !find(hwnd)) return nullptr;
    if (hwnd == previous) return previous;
    if (hwnd) {
        HWND top = top_level_of(hwnd);
        // Activation comes before focus. It sends messages whose handlers may destroy hwnd or give
        // it the focus, so both are tested again before going on.
        if (top && top != f().active) SetActiveWindow(top);
        if (!IsWindow(hwnd) || f().focus == hwnd) return previous;
    }
    // Read again because activation may have moved the focus; the return value still names the
    // holder at entry.
    HWND losing = f().focus;
    if (losing && IsWindow(losing)) SendMessage(losing, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler runs while the old window is still recorded as focused. It may
    // destroy hwnd, in which case no window is recorded.
    f().focus = hwnd && IsWindow(hwnd) ? hwnd : nullptr;
    if (f().focus) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(losing), 0);
    return previous;
}

HWND GetFocus() {
    if (f().focus && !IsWindow(f().focus)) f().focus = nullptr;
    return f().focus;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND previous = f().active;
    HWND target = hwnd ? top_level_of(hwnd) : nullptr;
    if (hwnd && !target) return nullptr;
    if (target == previous) return previous;
    if (previous && IsWindow(previous)) {
        SendMessage(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessage(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(target));
    }
    // Set between the two rounds of messages: the old window's handlers still see it as active,
    // and the new window's handlers see the new one. If target died meanwhile, activation and
    // focus are both cleared.
    f().active = target && IsWindow(target) ? target : nullptr;
    if (!f().active) {
        SetFocus(nullptr);
        return previous;
    }
    // This raise sends messages too, so target is tested again before each later send.
    SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (IsWindow(target)) SendMessage(target, WM_NCACTIVATE, TRUE, 0);
    if (IsWindow(target))
        SendMessage(target, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
    return previous;
}

HWND GetActiveWindow() {
    if (f().active && !IsWindow(f().active)) f().active = nullptr;
    return f().active;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!find(hwnd)) return FALSE;
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }
