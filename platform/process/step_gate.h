#pragma once
// A hook for tests that run several processes in a set order. When the environment variable
// ZLN_STEP_GATE names a folder, a process that reaches a named step writes "<step>.reached" there (with
// its process id) and waits until "<step>.go" appears; a process that starts or ends a wait of its own
// shows it as "<step>.waiting". Unset, as always outside such tests, nothing happens.
#include <string>

namespace zln::platform {

void pass_step_gate(const std::string& step);
void mark_step_wait(const std::string& step, bool waiting);

}  // namespace zln::platform
