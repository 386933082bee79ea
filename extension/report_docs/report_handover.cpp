#include "extension/report_docs/report_handover.h"

#include <chrono>
#include <thread>
#include <utility>

#include "platform/folders/file_lock.h"
#include "platform/process/step_gate.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/wait_window.h"

namespace zln {
namespace {

constexpr const char* lock_name = "ZLN_tplan_report_handover.lock";
constexpr int step_ms = 100;
// A report that feeds a large model takes a while; one that holds the hand-over longer than this was
// most likely abandoned by its scripts, and the user is told rather than left waiting.
constexpr int limit_ms = 120 * 1000;

platform::file_lock& handover_lock() {
    static platform::file_lock lock;
    return lock;
}

handover_wait_step& wait_step() {
    static handover_wait_step step;
    return step;
}

void pass_time(int milliseconds) {
    if (wait_step()) wait_step()(milliseconds);
    else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

bool hold_report_handover() {
    auto& lock = handover_lock();
    if (lock.is_held()) return true;
    std::string path = with_trailing_separator(get_temporary_directory()) + lock_name;
    if (lock.try_lock(path)) return true;

    {
        ZLN_TRACE("hold_report_handover", 0, 0);
        trace("Waiting for the report hand-over of another window: %s", path);
    }
    platform::mark_step_wait("hand-over", true);
    auto window = open_wait_window("Report", "Waiting for the report of another SketchUp window to be handed over.\n\n"
                                             "Please wait...");
    bool held = false;
    for (int waited = 0; !held && waited < limit_ms; waited += step_ms) {
        pass_time(step_ms);
        held = lock.try_lock(path);
    }
    window.reset();
    platform::mark_step_wait("hand-over", false);
    if (!held) {
        ZLN_TRACE("hold_report_handover", 2, 0);
        trace("%s", handover_busy_message);
    }
    return held;
}

bool hold_report_handover_for_new_report() {
    if (handover_lock().is_held()) {
        ZLN_TRACE("hold_report_handover", 1, 0);
        trace("The hand-over of an earlier report of this window that was never made is taken over");
    }
    return hold_report_handover();
}

void release_report_handover() { handover_lock().release(); }

bool is_report_handover_held() { return handover_lock().is_held(); }

void set_handover_wait_step(handover_wait_step step) { wait_step() = std::move(step); }

}  // namespace zln
