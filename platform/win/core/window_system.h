#pragma once
// The window system as a whole: its start and reset, the simulated host window, the message pump
// that every modal loop shares, and the points where later layers plug in without changing it.
#include <functional>
#include <string>

#include "platform/win/core/win_api.h"

namespace zln::win {

inline constexpr const char* default_host_window_title = "Untitled - SketchUp";
inline constexpr const char* host_window_class = "SketchUpMainWindow";

// Every window destroyed (with their messages), queues, timers, tracking, input state, records, the
// scripted user and the system values back to their defaults, the virtual clock at 0, and a new
// host window. Window classes and registered messages stay, as they do for the life of a process.
void reset_window_system();

// The simulated host main window: created first, visible, active, owned by this process.
HWND host_window();
void set_host_window_title(const std::string& title);

// Marks a window as another process's (for tests of searches that must skip foreign windows).
void set_window_process_id(HWND hwnd, DWORD process_id);

// Observers of the window lifecycle; the object layer is one, the graphics layer may be another.
class window_listener {
public:
    virtual ~window_listener() = default;
    // The handle exists and is in the tree; WM_NCCREATE follows.
    virtual void window_created(HWND hwnd) {}
    // WM_NCDESTROY has been handled; the handle goes stale right after.
    virtual void window_destroyed(HWND hwnd) {}
    // A move, size, show, hide or Z-order change has been made (WM_WINDOWPOSCHANGED is sent next).
    virtual void window_pos_changed(const WINDOWPOS& pos) {}
};
void add_window_listener(window_listener* listener);
void remove_window_listener(window_listener* listener);

// The step before translation and dispatch in every pump (the object layer's PreTranslateMessage
// walk): true means the message was taken and is not dispatched.
using message_filter = bool (*)(MSG& msg);
void set_message_filter(message_filter filter);
// Runs that step for a message a program's own pump took; true when it was taken.
bool filter_message(MSG& msg);

// Sources of messages that are made only when the posted and input queues are empty (painting).
// A source fills msg and answers true when it has one for the filter window (null: any window).
using idle_message_source = std::function<bool(MSG& msg, HWND filter)>;
void add_idle_message_source(idle_message_source source);

// Takes the next queued message (never WM_QUIT), filters, translates and dispatches it; false when
// none was waiting. Scripted user actions are not consumed here.
bool pump_message();
// Pumps until no message is waiting.
void pump_pending_messages();

}  // namespace zln::win
