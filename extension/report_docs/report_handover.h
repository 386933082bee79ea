#pragma once
// The hand-over of a report's table: the extension's scripts leave it under one fixed name in the
// temporary folder, and the report maker copies it into the report's work folder. Two SketchUp windows
// share that folder, so one report at a time holds the hand-over, from the start of its report until the
// maker has taken everything it needs from the temporary folder.
#include <functional>
#include <string>

namespace zln {

// What the user is told when another window's report keeps the hand-over past the time limit.
inline constexpr const char* handover_busy_message =
    "Another SketchUp window's report has not finished handing over its table. Try again when it has finished.";

// Takes the hand-over for this process (kept when it already holds it). While another report holds
// it, the wait window says so; false (with handover_busy_message shown) when it is not free within the
// time limit. A lock file that cannot be made (the temporary folder cannot be made or written) fails at
// once with the system's reason.
bool hold_report_handover();
// Takes the hand-over for a new report: one this process still holds was left by a report whose
// scripts stopped before it was made, and the new report takes it over.
bool hold_report_handover_for_new_report();
// Why the last hold failed, as the user was told: the busy message or the lock's own failure.
const std::string& report_handover_failure();
// Lets another report take the hand-over.
void release_report_handover();
bool is_report_handover_held();

// How a wait for the hand-over passes the milliseconds: sleeps by default; tests put in their own.
using handover_wait_step = std::function<void(int milliseconds)>;
void set_handover_wait_step(handover_wait_step step);

}  // namespace zln
