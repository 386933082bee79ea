#pragma once
// The hand-over of a report's table: the extension's scripts leave it under one fixed name in the
// temporary folder, and the report maker copies it into the report's work folder. Two SketchUp windows
// share that folder, so one report at a time holds the hand-over, from the start of its report until the
// maker has taken everything it needs from the temporary folder.
#include <functional>

namespace zln {

// Takes the hand-over for this process (kept when it already holds it). While another report holds
// it, the wait window says so; false (with the error shown) when it is not free within the time limit.
bool hold_report_handover();
// Lets another report take the hand-over.
void release_report_handover();
bool is_report_handover_held();

// How a wait for the hand-over passes the milliseconds: sleeps by default; tests put in their own.
using handover_wait_step = std::function<void(int milliseconds)>;
void set_handover_wait_step(handover_wait_step step);

}  // namespace zln
