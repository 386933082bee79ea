#pragma once
// Inside the window system: the window and class records and the pieces the source files share.
// Not for use outside platform/win.
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/core/window_queries.h"
#include "platform/win/core/win_api.h"
#include "platform/win/core/window_system.h"

namespace zln::win::detail {

struct class_record {
    std::string name;
    WNDCLASS wc{};  // lpszClassName points into name
    ATOM atom = 0;
};

struct window_record {
    HWND handle = nullptr;
    std::shared_ptr<const class_record> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    LONG_PTR id = 0;
    LONG_PTR user_data = 0;
    HINSTANCE instance = nullptr;
    std::vector<unsigned char> extra;  // the class's extra window bytes
    std::string text;
    std::string sid;  // the dialog item's name for its control window, a window property
    RECT window{};  // in the parent's client coordinates (the screen for top-level windows)
    RECT client{};  // likewise
    HWND parent = nullptr;  // the desktop window for top-level windows
    HWND owner = nullptr;
    std::vector<HWND> children;  // Z order, top first
    DWORD process_id = 0;
    bool is_destroying = false;
    bool is_dead = false;
    bool has_end_request = false;  // EndDialog before the modal loop started
    RECT restored{};                // the normal rectangle while maximised or minimised
    bool restores_maximised = false;  // minimised from the maximised state
    INT_PTR end_result = 0;
    HICON small_icon = nullptr;  // WM_SETICON
    HICON big_icon = nullptr;
    std::deque<message_log_entry> log;
};

// The records; the desktop and the host window exist once this has been called.
window_record* find(HWND hwnd);           // alive windows only; sets ERROR_INVALID_WINDOW_HANDLE
std::shared_ptr<window_record> hold(HWND hwnd);  // keeps the record while a call may destroy it
window_record* find_including_dead(HWND hwnd);
window_record& desktop_record();
HWND desktop_handle();
bool is_top_level(const window_record& w);
HWND top_level_of(HWND hwnd);
std::vector<HWND> top_level_windows();  // Z order
bool is_descendant(HWND ancestor, HWND hwnd);

std::shared_ptr<window_record> new_window_record();
void bury(HWND hwnd);  // the handle goes stale; the record is kept for its log
std::shared_ptr<const class_record> find_class(const char* name);
void clear_records();  // the desktop stays

// Message delivery and the log.
LRESULT call_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool was_posted);
void log_message(window_record& w, UINT message, WPARAM wparam, LPARAM lparam, bool was_posted);
void forget_queued_messages(HWND hwnd);
void reset_message_queue();
// Takes the next message for the filter window (and its descendants): posted, then input, then idle
// sources, then (when allowed) WM_QUIT.
bool take_message(MSG* msg, HWND filter, UINT first, UINT last, bool remove, bool allow_quit);
bool has_quit_pending();
bool has_posted_message(HWND hwnd, UINT message, WPARAM wparam);
const std::string* registered_message_name(UINT message);

// Coordinates.
void shrink_to_client(RECT& window_rect, DWORD style, DWORD ex_style);
POINT client_origin_on_screen(HWND hwnd);
RECT window_rect_on_screen(const window_record& w);
void compute_client_rect(HWND hwnd);
void apply_window_pos(HWND hwnd, const WINDOWPOS& pos);

// Focus and activation, when windows are hidden, disabled or destroyed.
void focus_leaves(HWND hwnd);            // the focus is in hwnd's subtree and must go
void activation_leaves(HWND hwnd);       // hwnd is the active window and must stop being it
void forget_focus_and_activation(HWND hwnd);
void reset_focus_and_activation();

// Input, timers and tracking.
void forget_input_of(HWND hwnd);
void reset_input_state();
// The head input event as a message, its window chosen now (capture, target, point or focus);
// events that can reach no window are dropped with a note in the script record.
bool peek_input_message(MSG* msg);
void take_input_message();  // removes the head; the synchronous key state follows it
// Input as the hardware gives it: the scripted user's moves, clicks and keys. A mouse event with a
// target goes to it; without one, to the window under the point when it is taken.
void move_cursor(POINT screen_point, HWND over);
void post_mouse_input(UINT message, POINT screen_point, HWND target, bool is_second_click);
void post_key_input(UINT message, int virtual_key, unsigned char character);
// A turn of the wheel (WHEEL_DELTA a notch, forward positive) over the point.
void post_wheel_input(POINT screen_point, int delta);
HWND cursor_window();
WPARAM mouse_key_flags();
void forget_tracking_of(HWND hwnd);
void reset_tracking();
bool hover_due(ULONGLONG* due);
void fire_hover();
void forget_timers_of(HWND hwnd);
void reset_virtual_time();
void cursor_moved();                     // hover and leave tracking follow the cursor

// Modal loops and the scripted user.
void modal_loops_forget(HWND hwnd);
void reset_modal_loops();
void reset_scripted_user();
// The dialog layer's records and state: message boxes, pickers, menus, the clipboard.
void reset_dialog_layer();
// The window the query names when a person could act on it (shown, and held by no disabled window);
// otherwise null, with a note in the script record of why.
HWND reachable_target(const window_query& query, const std::string& what);
POINT centre_on_screen(HWND hwnd);

// The layers that observe windows.
void notify_window_created(HWND hwnd);
void notify_window_destroyed(HWND hwnd);
void notify_window_pos_changed(const WINDOWPOS& pos);
bool run_message_filter(MSG& msg);

// System values that the records use.
void reset_system_value_state();
RECT primary_screen_rect();

// ASCII comparison without case, as window class and message names compare.
bool same_name(const std::string& a, const char* b);

// "0x10012": how records and notes name a window.
std::string handle_text(HWND hwnd);

inline HWND to_handle(std::uintptr_t id) { return reinterpret_cast<HWND>(id); }

}  // namespace zln::win::detail
