#include "extension/report_docs/report_handover.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/folders/file_lock.h"
#include "platform/process/step_gate.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/system_text.h"
#include "zln/foundation/text/format.h"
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

std::string& last_failure() {
    static std::string text;
    return text;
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
    last_failure().clear();
    int told_before = temporary_folder_failures_reported();
    std::string path = with_trailing_separator(get_temporary_directory()) + lock_name;
    if (lock.try_lock(path)) return true;
    // Only another holder is worth waiting for; a lock file that cannot be made fails the same way
    // every time.
    auto held_by_another = [&] { return lock.error() == EWOULDBLOCK; };

    if (held_by_another()) {
        {
            ZLN_TRACE("hold_report_handover", 0, 0);
            trace("Waiting for the report hand-over of another window: %s", path);
        }
        platform::mark_step_wait("hand-over", true);
        auto window = open_wait_window("Report", "Waiting for the report of another SketchUp window to be handed "
                                                 "over.\n\nPlease wait...");
        for (int waited = 0; held_by_another() && waited < limit_ms; waited += step_ms) {
            pass_time(step_ms);
            if (lock.try_lock(path)) break;
        }
        window.reset();
        platform::mark_step_wait("hand-over", false);
        if (lock.is_held()) return true;
    }
    if (held_by_another()) {
        last_failure() = handover_busy_message;
        ZLN_TRACE("hold_report_handover", 2, 0);
        trace("%s", handover_busy_message);
    } else {
        errno = lock.error();
        last_failure() = format("Cannot create the report hand-over lock %s: %s", path, get_last_error_text());
        // A temporary folder that could not be made has just been reported: that is the one message.
        ZLN_TRACE("hold_report_handover", temporary_folder_failures_reported() != told_before ? 0 : 2, 0);
        trace("%s", last_failure());
    }
    return false;
}

const std::string& report_handover_failure() { return last_failure(); }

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
