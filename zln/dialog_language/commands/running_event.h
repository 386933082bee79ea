#pragma once
// Process-wide marks that the dialog runtime keeps and the command runner reads: the dialog whose item
// event is running its command lists and whether it is still alive, the last arrow key pressed in a
// dialog, and the current dynamic dialog.
#include <string>

namespace zln {

class cl_dynamic_dialog;

cl_dynamic_dialog*& running_event_dialog();
// Cleared when that dialog is destroyed, so its command list stops.
bool& running_event_dialog_alive();
// "Left", "Right", "Up" or "Down", with "Shift-" and "Ctrl-" in front while held; never cleared.
std::string& last_key_text();
cl_dynamic_dialog*& current_dynamic_dialog();

}  // namespace zln
