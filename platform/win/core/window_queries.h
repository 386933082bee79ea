#pragma once
// Reading the window system from tests: finding windows, their state and the messages they got.
// Nothing here sends a message, so inspecting never changes what it inspects.
#include <string>
#include <vector>

#include "platform/win/core/win_api.h"

namespace zln::win {

// Which windows to find: all given fields must match. With hwnd set, that window alone (when
// alive). With within set, its descendants; otherwise every window, top-level ones included.
struct window_query {
    HWND hwnd = nullptr;
    HWND within = nullptr;
    int id = -1;             // -1: any
    std::string class_name;  // empty: any; compared without case
    std::string text;        // empty: any; exact
    std::string sid;         // empty: any; the sid property of a dialog item's control, exact
    bool visible_only = false;
};

inline window_query window_with_id(int id, HWND within = nullptr) {
    window_query q;
    q.id = id;
    q.within = within;
    return q;
}
inline window_query window_with_text(std::string text, HWND within = nullptr) {
    window_query q;
    q.text = std::move(text);
    q.within = within;
    return q;
}
inline window_query window_of_class(std::string class_name, HWND within = nullptr) {
    window_query q;
    q.class_name = std::move(class_name);
    q.within = within;
    return q;
}
inline window_query window_with_sid(std::string sid, HWND within = nullptr) {
    window_query q;
    q.sid = std::move(sid);
    q.within = within;
    return q;
}
inline window_query the_window(HWND hwnd) {
    window_query q;
    q.hwnd = hwnd;
    return q;
}

// The sid property that a dialog gives each control window of its items; empty when none.
void set_window_sid(HWND hwnd, const std::string& sid);
std::string get_window_sid(HWND hwnd);

// In Z order, each window before its children.
std::vector<HWND> find_windows(const window_query& query);
HWND find_window(const window_query& query);
// Where a user would look first: the active window and its children, then everywhere.
HWND resolve_target(const window_query& query);
std::string describe_query(const window_query& query);

struct window_info {
    HWND handle = nullptr;
    bool is_alive = false;
    std::string class_name;
    std::string text;
    int id = 0;
    DWORD style = 0;
    DWORD ex_style = 0;
    RECT window_rect{};  // screen coordinates
    RECT client_rect{};  // client coordinates
    bool is_visible = false;  // the window and all its ancestors
    bool is_enabled = false;
    bool has_focus = false;
    bool is_active = false;
    HWND parent = nullptr;  // null for top-level windows
    HWND owner = nullptr;
    DWORD process_id = 0;
};
window_info inspect_window(HWND hwnd);

struct message_log_entry {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    bool was_posted = false;  // dispatched from the queue rather than sent
};
// Every message the window's procedure was called with by the system, oldest first; kept after
// the window is destroyed (for a bounded number of windows).
std::vector<message_log_entry> message_log(HWND hwnd);
std::vector<UINT> logged_messages(HWND hwnd);
void clear_message_log(HWND hwnd);

// "WM_COMMAND", a registered message's name, "WM_USER+5", "WM_APP+1", or "0x1234".
std::string message_name(UINT message);

}  // namespace zln::win
