#pragma once
// The progress window of long work: one modeless described dialog "zln_progress" (a text "smess" and a
// progress item "progress") kept for the process. The user may close it at any time; the calls below
// then never reach the closed dialog.
#include <string>

class CWnd;

namespace zln {

// Opens the window under the parent when none is open; an open one is kept.
void open_progress_window(CWnd* parent);
// Shows the title, the message and, unless the percent is -1, the bar; lets the windows handle their
// pending messages so that they paint and the user can stop with Escape. True when the window cannot be
// shown or stopping was confirmed.
bool update_progress_window(int percent, const std::string& title, const std::string& message);
void close_progress_window();

}  // namespace zln
