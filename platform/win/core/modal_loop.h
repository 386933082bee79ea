#pragma once
// Modal loops: a loop runs for one window until it is ended (EndDialog, end_modal_loop), pumping
// messages and, when none are waiting, performing the scripted user's next action. When the script
// runs dry the loop does the window's cancel action and records it: nothing waits for a person.
#include <functional>
#include <string>
#include <vector>

#include "platform/win/core/win_api.h"

namespace zln::win {

enum class modal_end {
    ended,                // EndDialog or end_modal_loop
    cancelled_when_idle,  // the script ran dry; the cancel action ended the loop
    forced_after_cancel,  // the script ran dry and the cancel action did not end the loop
    window_destroyed,     // the window went away while its loop ran (result -1)
    quit,                 // WM_QUIT arrived; it is posted again for the outer loop (result -1)
    failed,               // an exception left the loop (result -1)
};
const char* modal_end_name(modal_end how);

struct modal_loop_record {
    HWND hwnd = nullptr;
    std::string title;
    std::string class_name;
    int depth = 0;  // 1 for the outermost loop
    INT_PTR result = 0;
    modal_end how = modal_end::ended;
    DWORD start_time = 0;
    DWORD end_time = 0;
};

struct modal_loop_options {
    // What the user does to cancel the window; by default WM_COMMAND IDCANCEL (BN_CLICKED) from the
    // child with id IDCANCEL, as the Escape key does in a dialog.
    std::function<void(HWND)> cancel_action;
    // A step of the loop's own before translation and dispatch (a dialog's keyboard handling): true
    // when it took the message. The object layer's PreTranslateMessage walk comes first.
    std::function<bool(MSG&)> message_filter;
    // Called when no message waits, before the scripted user's next action is performed: true when it
    // did something itself (a box that takes the answer waiting for it).
    std::function<bool(HWND)> on_idle;
};

// Runs a loop for the window until it is ended; returns the result it was ended with.
INT_PTR run_modal_loop(HWND hwnd, const modal_loop_options& options = {});
// A modal dialog's run: the owner's top-level window is disabled, the dialog shown and activated,
// the loop run; then the owner is enabled again before the dialog is hidden, so it is active again.
INT_PTR run_modal_dialog(HWND dialog, HWND owner, const modal_loop_options& options = {});
// Ends the innermost running loop of the window; a window whose loop has not started yet ends it
// as soon as it starts. False for a stale handle.
bool end_modal_loop(HWND hwnd, INT_PTR result);
bool is_modal_loop_running(HWND hwnd);
int modal_loop_depth();

// One record per loop, in the order the loops ended.
std::vector<modal_loop_record> modal_loop_records();
void clear_modal_loop_records();

}  // namespace zln::win
