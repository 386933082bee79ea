#include "quillpress/pdf_opener.h"

#include <cstdlib>

#include "platform/process/child_process.h"
#include "platform/process/shell_open.h"

namespace quillpress {
namespace {

// An opener normally hands the file to a viewer and ends at once; one that keeps running (a viewer
// started directly) is let go and reaped when it ends.
constexpr int opener_wait_ms = 5000;

// Started, and not ended failing while it was waited for: an opener that says it could not show the
// file has not shown it.
bool started_and_not_failed(zln::platform::start_result started) {
    if (!started.child.is_started()) return false;
    started.child.wait_for_exit(opener_wait_ms);
    return !started.child.has_ended() || started.child.exit_status() == 0;
}

}  // namespace

cl_spawn_opener::cl_spawn_opener(std::string program) : program_(std::move(program)) {}

bool cl_spawn_opener::open(const std::string& path) {
    return started_and_not_failed(zln::platform::start_process({program_, path}));
}

bool cl_shell_opener::open(const std::string& path) {
    zln::platform::open_result opened = zln::platform::shell_open(path);
    if (!opened.child.is_started()) return false;
    opened.child.wait_for_exit(opener_wait_ms);
    return !zln::platform::opener_failed(opened);
}

std::unique_ptr<cl_pdf_opener> make_configured_opener() {
    if (const char* configured = std::getenv("QUILLPRESS_OPENER")) {
        if (!*configured) return nullptr;
        return std::make_unique<cl_spawn_opener>(configured);
    }
    // Without a program for PDF files the opening fails, and the run says so.
    return std::make_unique<cl_shell_opener>();
}

}  // namespace quillpress
