#pragma once
// Inside the common dialogs: the modal window every picker runs as. It holds the current choice (a
// text); OK accepts it (the picker may refuse and stay open), Cancel ends it; the scripted user's
// answer of the picker's kind sets the choice and presses OK; with nothing left to do it is cancelled.
#include <functional>
#include <optional>
#include <string>

#include "platform/win/dialogs/dialog_api.h"
#include "platform/win/core/scripted_user.h"

namespace zln::win::detail {

struct picker_dialog {
    std::string title;
    HWND owner = nullptr;
    answer_kind kind = answer_kind::file_picker;
    std::string choice;
    // Takes the answer: false when it cancels (the picker ends with IDCANCEL).
    std::function<bool(const scripted_answer&, picker_dialog&)> take_answer;
    // Checks the current choice when OK is pressed; false keeps the picker open.
    std::function<bool(picker_dialog&)> accept;
    // The picker's own messages (the folder browser's), when it has any; true when handled.
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> on_message;
    // Called once the window exists, before the user acts.
    std::function<void(HWND)> on_open;
    // Called when the picker has ended, before its window goes.
    std::function<void(HWND)> on_close;
    HWND hwnd = nullptr;
};

inline constexpr int picker_choice_id = 0x480;
inline constexpr int picker_status_id = 0x3743;

// True when the picker ended with OK.
bool run_picker(picker_dialog& picker);

}  // namespace zln::win::detail
