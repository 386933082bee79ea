// The input queue, the cursor, the key state and mouse capture. Input gets its window when a pump
// takes it, as on the real system, so capture and focus set by earlier messages decide where it goes.
#include <deque>

#include "platform/win/core/frame_scroll_bar.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/window_store.h"

using namespace zln::win::detail;

namespace {

// One piece of input waiting for a pump. A null target means the window is found from the screen
// point when the event is peeked. For mouse input lparam stays 0 here, since the client
// coordinates depend on that window; wparam holds the flags or key as they were on arrival.
struct input_event {
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    POINT screen{};
    HWND target = nullptr;
    bool is_second_click = false;
    DWORD time = 0;
};

// Each key byte uses 0x80 for held down and 0x01 for the toggle. Input changes async_keys when it
// is queued and sync_keys when it leaves the queue, so the two differ while events wait.
struct input_state {
    std::deque<input_event> events;
    POINT cursor{};
    HWND cursor_window = nullptr;
    HWND capture = nullptr;
    BYTE async_keys[256]{};  // as the input arrives
    BYTE sync_keys[256]{};   // as the program has taken it from the queue
};

input_state& in() {
    static input_state state;
    return state;
}

bool is_key_message(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

// Which key a mouse message presses or releases, and whether it goes down.
int button_of(UINT m, bool* down) {
    *down = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
            m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
    // A message that is no button press or release, such as a move or the wheel, gives 0, and
    // apply_to then changes nothing.
    switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: return VK_MBUTTON;
    default: return 0;
    }
}

void apply_to(BYTE* keys, const input_event& e) {
    int key = 0;
    bool down = false;
    if (is_key_message(e.message)) {
        // The mask keeps the index inside the 256 entries of the key arrays.
        key = static_cast<int>(e.wparam & 0xFF);
        down = e.message == WM_KEYDOWN || e.message == WM_SYSKEYDOWN;
    } else {
        key = button_of(e.message, &down);
    }
    if (!key) return;
    if (down) {
        // A press flips the toggle bit and sets the down bit; a release keeps only the toggle.
        // From 0x00, a press gives 0x81 and its release 0x01; the next press gives 0x80 and its
        // release 0x00.
        keys[key] = static_cast<BYTE>((keys[key] ^ 0x01) | 0x80);
    } else {
        keys[key] &= 0x01;
    }
}

SHORT state_of(const BYTE* keys, int vk) {
    auto down = [&](int k) { return (keys[k & 0xFF] & 0x80) != 0; };
    bool is_down = down(vk);
    // Shift, Control and Alt count as down when either their general code or a left or right one
    // is down.
    if (vk == VK_SHIFT) is_down = is_down || down(VK_LSHIFT) || down(VK_RSHIFT);
    if (vk == VK_CONTROL) is_down = is_down || down(VK_LCONTROL) || down(VK_RCONTROL);
    if (vk == VK_MENU) is_down = is_down || down(VK_LMENU) || down(VK_RMENU);
    // The down flag is the sign bit of the SHORT, so callers test for a value below 0. The toggle
    // bit is taken from the asked key alone.
    return static_cast<SHORT>((is_down ? 0x8000 : 0) | (keys[vk & 0xFF] & 0x01));
}

// A press or release of the left button over a bar of the window's frame, as the window receives it: the
// non-client message with the bar's hit code and the point on the screen.
UINT non_client_message(UINT m) {
    switch (m) {
    case WM_LBUTTONDOWN: return WM_NCLBUTTONDOWN;
    case WM_LBUTTONUP: return WM_NCLBUTTONUP;
    case WM_LBUTTONDBLCLK: return WM_NCLBUTTONDBLCLK;
    // Zero also serves peek_input_message as the test for messages that need no look at the
    // frame's bars.
    default: return 0;
    }
}

// A disabled ancestor blocks its children too, so the whole parent chain up to the desktop must be
// enabled.
bool can_take_mouse_input(HWND hwnd) {
    for (HWND h = hwnd; h && h != desktop_handle(); h = GetAncestor(h, GA_PARENT))
        if (!IsWindowEnabled(h)) return false;
    return true;
}

}  // namespace

namespace zln::win::detail {

WPARAM mouse_key_flags() {
    // Uses the arrival state, since the flags describe the moment of the input and not of its
    // delivery.
    const BYTE* k = in().async_keys;
    WPARAM flags = 0;
    if (k[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
    if (state_of(k, VK_SHIFT) < 0) flags |= MK_SHIFT;
    if (state_of(k, VK_CONTROL) < 0) flags |= MK_CONTROL;
    return flags;
}

HWND cursor_window() {
    // The window may have been destroyed since the cursor moved there, so a dead handle is cleared
    // before it is returned.
    if (in().cursor_window && !IsWindow(in().cursor_window)) in().cursor_window = nullptr;
    return in().cursor_window;
}

// The cursor's place and window are stored before cursor_moved runs and the move is queued. The
// event gets over itself, not the window found here, so with a null over the target is chosen
// again when a pump peeks it.
void move_cursor(POINT screen_point, HWND over) {
    input_state& st = in();
    st.cursor = screen_point;
    st.cursor_window = over ? over : WindowFromPoint(screen_point);
    cursor_moved();
    post_mouse_input(WM_MOUSEMOVE, screen_point, over, false);
}

void post_mouse_input(UINT message, POINT screen_point, HWND target, bool is_second_click) {
    input_event e;
    e.message = message;
    e.screen = screen_point;
    e.target = target;
    e.is_second_click = is_second_click;
    e.time = GetTickCount();
    // Must come before the flags are computed: a left press then carries MK_LBUTTON and its
    // release does not.
    apply_to(in().async_keys, e);
    e.wparam = mouse_key_flags();
    in().events.push_back(e);
}

void post_wheel_input(POINT screen_point, int delta) {
    input_event e;
    e.message = WM_MOUSEWHEEL;
    e.screen = screen_point;
    e.time = GetTickCount();
    // The delta sits in the high word as 16 signed bits, so -120 travels as 0xFF88. The wheel is
    // no key, so no key state changes.
    e.wparam = MAKEWPARAM(static_cast<unsigned>(mouse_key_flags()), static_cast<unsigned>(delta));
    in().events.push_back(e);
}

void post_key_input(UINT message, int virtual_key, unsigned char character) {
    input_event e;
    // Read before apply_to, so the release of Alt still finds it down; the second test covers the
    // press of Alt itself, when it is not down yet.
    bool alt = state_of(in().async_keys, VK_MENU) < 0 || virtual_key == VK_MENU;
    bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    // The caller's message only tells press from release; whether it becomes a system key message
    // is decided by Alt.
    e.message = alt ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    e.wparam = static_cast<WPARAM>(virtual_key);
    // Repeat count 1; the scan code field carries the character of a VK_PACKET key.
    LPARAM lparam = 1 | (static_cast<LPARAM>(character) << 16);
    // Bit 29 says that Alt is held. On a release, bit 30 says the key was down before and bit 31
    // that it is going up.
    if (alt) lparam |= LPARAM{1} << 29;
    if (up) lparam |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    e.lparam = lparam;
    e.time = GetTickCount();
    apply_to(in().async_keys, e);
    in().events.push_back(e);
}

// Works out the message for the oldest event but leaves it queued; take_input_message removes it.
// Peeking twice can therefore give different windows if focus or capture changed in between.
// Events that no window can take are dropped on the way until one fits or the queue is empty.
bool peek_input_message(MSG* msg) {
    input_state& st = in();
    while (!st.events.empty()) {
        const input_event& e = st.events.front();
        HWND target = nullptr;
        std::string refused;
        if (is_key_message(e.message)) {
            // With no focus window, the active window gets the keys.
            target = GetFocus() ? GetFocus() : GetActiveWindow();
            if (!target) refused = "no window has the keyboard focus";
        } else {
            // Capture comes first, then the event's own target if it still exists, then the window
            // under the point. A window with capture is not tested for being disabled.
            target = GetCapture();
            if (!target) target = e.target && IsWindow(e.target) ? e.target : WindowFromPoint(e.screen);
            if (!target)
                refused = "no window at the point";
            else if (!GetCapture() && !can_take_mouse_input(target))
                refused = "window " + handle_text(target) + " is disabled";
        }
        if (!refused.empty()) {
            zln::win::note_in_script_record("input dropped (" + zln::win::message_name(e.message) + "): " + refused);
            // Removing through this call keeps sync_keys in step even for dropped input. The
            // reference e is dead afterwards, so the note above must be written first.
            take_input_message();
            continue;
        }
        UINT message = e.message;
        // Only a class with CS_DBLCLKS gets double-click messages; others see a second plain
        // press.
        if (e.is_second_click && (GetClassLongPtr(target, GCL_STYLE) & CS_DBLCLKS)) {
            if (message == WM_LBUTTONDOWN) message = WM_LBUTTONDBLCLK;
            if (message == WM_RBUTTONDOWN) message = WM_RBUTTONDBLCLK;
        }
        LPARAM lparam = e.lparam;
        WPARAM wparam = e.wparam;
        LRESULT bar = HTNOWHERE;
        // Skipped under capture, so a window dragging with the button held gets its WM_LBUTTONUP
        // even over a scroll bar. The double-click change comes earlier, so a second press on a
        // bar becomes WM_NCLBUTTONDBLCLK.
        if (!GetCapture() && non_client_message(message)) bar = frame_scroll_bar_at(target, e.screen);
        if (bar != HTNOWHERE) {
            message = non_client_message(message);
            wparam = static_cast<WPARAM>(bar);
            lparam = MAKELPARAM(static_cast<unsigned>(e.screen.x), static_cast<unsigned>(e.screen.y));
        } else if (message == WM_MOUSEWHEEL) {
            // The wheel reports a screen point, unlike the other client mouse messages, which are
            // converted below.
            lparam = MAKELPARAM(static_cast<unsigned>(e.screen.x), static_cast<unsigned>(e.screen.y));
        } else if (!is_key_message(e.message)) {
            POINT p = e.screen;
            ScreenToClient(target, &p);
            lparam = MAKELPARAM(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y));
        }
        *msg = MSG{target, message, wparam, lparam, e.time, e.screen};
        return true;
    }
    return false;
}

void take_input_message() {
    input_state& st = in();
    if (st.events.empty()) return;
    // The key state seen by GetKeyState moves on only here, so it matches the input the program
    // has taken, not what is still waiting.
    apply_to(st.sync_keys, st.events.front());
    st.events.pop_front();
}

// Clears capture directly, so the window gets no WM_CAPTURECHANGED. Only events aimed at this
// window are removed; those without a target stay and find a window when peeked.
void forget_input_of(HWND hwnd) {
    input_state& st = in();
    if (st.capture == hwnd) st.capture = nullptr;
    if (st.cursor_window == hwnd) st.cursor_window = nullptr;
    // Input meant for this window has nowhere to go; its keys and buttons still change the key state.
    for (auto it = st.events.begin(); it != st.events.end();) {
        if (it->target == hwnd) {
            // If the dropped event were a button's release, leaving this out would keep the button
            // down for GetKeyState.
            apply_to(st.sync_keys, *it);
            it = st.events.erase(it);
        } else {
            ++it;
        }
    }
    forget_tracking_of(hwnd);
}

void reset_input_state() {
    in() = input_state{};
    reset_tracking();
}

}  // namespace zln::win::detail

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = in().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Goes the same way as a move of the mouse, so the program also receives a WM_MOUSEMOVE for
    // it.
    move_cursor(POINT{x, y}, nullptr);
    return TRUE;
}

SHORT GetKeyState(int virtual_key) { return state_of(in().sync_keys, virtual_key); }

// The mask drops the toggle bit, so the answer holds only whether the key is down now, waiting
// input included.
SHORT GetAsyncKeyState(int virtual_key) { return static_cast<SHORT>(state_of(in().async_keys, virtual_key) & 0x8000); }

HWND SetCapture(HWND hwnd) {
    HWND previous = in().capture;
    if (!find(hwnd)) return previous;
    // Set before the old window is told, so a GetCapture in its handler already gives the new one.
    // Capturing again for the same window sends nothing.
    in().capture = hwnd;
    if (previous && previous != hwnd && IsWindow(previous))
        SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return previous;
}

BOOL ReleaseCapture() {
    HWND previous = in().capture;
    // Cleared before the message, so the handler sees capture as free and may take it again
    // without having it wiped afterwards.
    in().capture = nullptr;
    if (previous && IsWindow(previous)) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    // Capture ends with its window: a handle that is no longer valid is cleared, and input goes
    // back to being sent by the point.
    if (in().capture && !IsWindow(in().capture)) in().capture = nullptr;
    return in().capture;
}
