// Sending, posting and pumping messages; registered messages; the per-window message log.
#include <algorithm>
#include <deque>

#include "platform/win/core/scripted_user.h"
#include "platform/win/core/window_store.h"

using namespace zln::win::detail;

namespace {

// The limit holds for each window's log on its own. log_message adds first and trims afterwards,
// so the 2001st message pushes out the oldest.
constexpr size_t log_entries_kept = 2000;

// One instance serves the whole program. The last_ fields change only when a message is removed,
// and reset_message_queue leaves the registered names and the idle sources in place.
struct queue_state {
    std::deque<MSG> posted;
    // A pending quit is a flag, not an entry in posted, so take_message can hold it back until
    // nothing else matches. A second PostQuitMessage merely overwrites the code.
    bool quit_pending = false;
    int quit_code = 0;
    DWORD last_time = 0;
    POINT last_point{};
    std::vector<std::string> registered;
    std::vector<zln::win::idle_message_source> idle_sources;
};

queue_state& q() {
    static queue_state state;
    return state;
}

// Both bounds 0 means no range filter; otherwise the bounds are inclusive. A lone zero is not
// special: 5 to 0 matches nothing.
bool in_range(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool for_filter(HWND target, HWND filter) {
    return !filter || target == filter || is_descendant(filter, target);
}

// The time and cursor position are those of the moment of posting; GetMessageTime and
// GetMessagePos report them once the message is removed.
MSG make_msg(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    MSG m{hwnd, message, wparam, lparam, GetTickCount(), {}};
    GetCursorPos(&m.pt);
    return m;
}

// The character a key makes, on a US keyboard; -1 for none.
int character_of_key(WPARAM key, LPARAM lparam) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    int vk = static_cast<int>(key);
    // The character sits in bits 16 to 23 of lparam: 0x00410001 gives 0x41, 'A'. This comes before
    // the other tests so that Shift and Ctrl cannot alter it.
    if (vk == VK_PACKET) return static_cast<int>((lparam >> 16) & 0xFF);
    // Letter keys have the codes of the capitals, and Ctrl wins over Shift. For the C key (67),
    // Ctrl gives 3, Shift gives 67 and no modifier gives 99, 'c'.
    if (vk >= 'A' && vk <= 'Z') return control ? vk - 'A' + 1 : shift ? vk : vk + 32;
    if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : vk;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return '0' + (vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return control ? '\n' : '\r';
    case VK_BACK: return control ? 0x7F : 0x08;
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: return -1;
    }
}

}  // namespace

namespace zln::win::detail {

void log_message(window_record& w, UINT message, WPARAM wparam, LPARAM lparam, bool was_posted) {
    w.log.push_back(message_log_entry{message, wparam, lparam, GetTickCount(), was_posted});
    if (w.log.size() > log_entries_kept) w.log.pop_front();
}

// Sent and dispatched messages meet here. The entry is logged before the procedure runs, so
// messages it sends in turn are logged after their cause. A stale handle gives 0.
LRESULT call_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool was_posted) {
    auto w = hold(hwnd);
    if (!w) return 0;
    log_message(*w, message, wparam, lparam, was_posted);
    WNDPROC proc = w->proc;
    return proc ? proc(hwnd, message, wparam, lparam) : 0;
}

void forget_queued_messages(HWND hwnd) {
    auto& p = q().posted;
    p.erase(std::remove_if(p.begin(), p.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }), p.end());
}

// Looks only at posted messages, not at input or idle sources, and ignores lParam.
bool has_posted_message(HWND hwnd, UINT message, WPARAM wparam) {
    for (const MSG& m : q().posted)
        if (m.hwnd == hwnd && m.message == message && m.wParam == wparam) return true;
    return false;
}

void reset_message_queue() {
    queue_state& st = q();
    st.posted.clear();
    st.quit_pending = false;
    st.quit_code = 0;
    st.last_time = 0;
    st.last_point = {};
}

bool has_quit_pending() { return q().quit_pending; }

// Searches in a fixed order: posted messages, input, idle sources, then the pending quit. The
// first match wins, and *msg is written only when the result is true.
bool take_message(MSG* msg, HWND filter, UINT first, UINT last, bool remove, bool allow_quit) {
    queue_state& st = q();
    auto taken = [&](const MSG& m) {
        *msg = m;
        // A look without removal must not change what GetMessageTime and GetMessagePos report.
        if (remove) {
            st.last_time = m.time;
            st.last_point = m.pt;
        }
        return true;
    };
    for (auto it = st.posted.begin(); it != st.posted.end(); ++it) {
        if (!for_filter(it->hwnd, filter) || !in_range(it->message, first, last)) continue;
        // Copied first, because erasing the entry invalidates the iterator.
        MSG m = *it;
        if (remove) st.posted.erase(it);
        return taken(m);
    }
    MSG input{};
    // One input message is considered per call. If it fails the filter it stays where it is, and
    // the search goes on to the idle sources.
    if (peek_input_message(&input) && for_filter(input.hwnd, filter) && in_range(input.message, first, last)) {
        if (remove) take_input_message();
        return taken(input);
    }
    // The loop runs over a copy, so a source may register another one while it is being asked.
    for (auto& source : std::vector<zln::win::idle_message_source>(st.idle_sources)) {
        MSG m{};
        if (source(m, filter) && in_range(m.message, first, last)) return taken(m);
    }
    // Neither the window nor the range filter applies to WM_QUIT. A look without removal leaves
    // the flag set.
    if (allow_quit && st.quit_pending) {
        MSG m = make_msg(nullptr, WM_QUIT, static_cast<WPARAM>(st.quit_code), 0);
        if (remove) st.quit_pending = false;
        return taken(m);
    }
    return false;
}

const std::string* registered_message_name(UINT message) {
    auto& names = q().registered;
    if (message < ZLN_FIRST_REGISTERED_MESSAGE || message - ZLN_FIRST_REGISTERED_MESSAGE >= names.size())
        return nullptr;
    // The pointer leads into a vector that RegisterWindowMessage grows, so don't keep it across a
    // new registration.
    return &names[message - ZLN_FIRST_REGISTERED_MESSAGE];
}

}  // namespace zln::win::detail

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return call_procedure(hwnd, message, wparam, lparam, false);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // A null window is accepted and its message queued; only a handle that names no window is
    // refused.
    if (hwnd && !find(hwnd)) return FALSE;
    q().posted.push_back(make_msg(hwnd, message, wparam, lparam));
    return TRUE;
}

void PostQuitMessage(int exit_code) {
    q().quit_pending = true;
    q().quit_code = exit_code;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
    if (!msg) return FALSE;
    bool removing = remove & PM_REMOVE;
    if (take_message(msg, hwnd, filter_min, filter_max, removing, true)) return TRUE;
    // Where a program looks for input, the scripted user gives the next step, one per look.
    if (zln::win::perform_next_action() && take_message(msg, hwnd, filter_min, filter_max, removing, true)) return TRUE;
    // The action just performed may have produced no matching message, so FALSE does not mean that
    // the script is empty.
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
    if (!msg) return FALSE;
    for (;;) {
        // Actions are performed until a message passes the filter, so a filter that nothing
        // matches plays the script to its end.
        if (take_message(msg, hwnd, filter_min, filter_max, true, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
        if (!zln::win::perform_next_action()) {
            // Nobody is there to give input: the wait ends as if the program had been asked to quit.
            zln::win::note_in_script_record("GetMessage: nothing left to do; returns WM_QUIT");
            *msg = make_msg(nullptr, WM_QUIT, 0, 0);
            // This WM_QUIT exists only in *msg. quit_pending stays as it was, so a later call
            // searches afresh.
            return FALSE;
        }
    }
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    int c = character_of_key(msg->wParam, msg->lParam);
    if (c < 0) return FALSE;
    UINT char_message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    MSG m = *msg;
    m.message = char_message;
    m.wParam = static_cast<WPARAM>(c);
    // The copy keeps the key's window, time and position. Since take_message searches posted
    // messages before input, the character comes ahead of input still waiting.
    q().posted.push_back(m);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    // A timer with its own procedure bypasses the window procedure and the log. The test precedes
    // the window check because such a timer may have no window.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    return call_procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam, true);
}

// Nothing is logged here, so a message handed along a chain of procedures appears once in the
// window's log.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return proc ? proc(hwnd, message, wparam, lparam) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wparam, lparam) : 0;
}

UINT RegisterWindowMessage(const char* name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& names = q().registered;
    // The number is the name's index plus the base, and names are never removed, so it stays
    // valid: the third new name gets base + 2, and asking again returns the same.
    for (size_t i = 0; i < names.size(); ++i)
        if (same_name(names[i], name)) return ZLN_FIRST_REGISTERED_MESSAGE + static_cast<UINT>(i);
    names.push_back(name);
    return ZLN_FIRST_REGISTERED_MESSAGE + static_cast<UINT>(names.size() - 1);
}

DWORD GetMessageTime() { return q().last_time; }

DWORD GetMessagePos() {
    POINT p = q().last_point;
    // Each coordinate is cut to 16 bits: x = -5 is stored as 0xFFFB, so a reader must take the
    // halves as signed shorts.
    return MAKELONG(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y));
}

namespace zln::win {

void add_idle_message_source(idle_message_source source) { q().idle_sources.push_back(std::move(source)); }

bool pump_message() {
    MSG m{};
    // A pending quit is left for the loop that should end on it. No scripted action is performed
    // here either.
    if (!take_message(&m, nullptr, 0, 0, true, false)) return false;
    if (run_message_filter(m)) return true;
    TranslateMessage(&m);
    DispatchMessage(&m);
    return true;
}

void pump_pending_messages() {
    // Messages posted by the handlers during this loop are pumped in the same call.
    while (pump_message()) {
    }
}

}  // namespace zln::win
