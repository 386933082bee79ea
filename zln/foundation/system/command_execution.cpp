/*
 * Runs a command line as a child process until it ends or a time limit passes, and can save such a
 * line as a batch file. execute_command checks the length, splits the line, starts the child and
 * hands it to wait_within_limit. That wait goes through wait_process_step, so a step hook set
 * there governs it too. The limit is one process-wide number, read afresh for each wait.
 */
#include "zln/foundation/system/command_execution.h"

#include <algorithm>

#include "platform/process/child_process.h"
#include "platform/process/command_line.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/process_runner.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Command lines are limited to this size, terminator included; longer ones are refused before the start.
constexpr std::size_t command_line_buffer = 4096;
constexpr int wait_step_ms = 5000;
constexpr int terminate_grace_ms = 2000;

int& limit_seconds() {
    static int seconds = 600;
    return seconds;
}

void trace_start_failure(const std::string& command_line) {
    ZLN_TRACE("execute_command", 2, 0);
    trace("Executable command failure. Process could not be started.\nCould not convert IDTF file:\nCMD_LINE: %s",
          command_line);
}

}  // namespace

// Values below 1 are raised to 1, so the limit in wait_within_limit is at least 1000 ms.
void set_execute_command_limit_seconds(int seconds) { limit_seconds() = std::max(1, seconds); }
int execute_command_limit_seconds() { return limit_seconds(); }

std::string write_support_batch_file(const std::string& edition_name, const std::string& command_line) {
    // The edition's name may be a project title the user typed: only its plain word names the file.
    std::string path = get_temporary_directory() + make_plain_file_name_word(edition_name) + "_debug.bat";
    cl_output_file file;
    if (!file.open(path, 1)) return "";
    file.write_string("rem - run this batch file if requested by customer support\n");
    file.write_string(command_line + "\n");
    file.close();
    ZLN_TRACE("execute_command", 1, 0);
    trace("BATCH FILE: '%s'", path);
    return path;
}

int execute_command(const std::string& folder, const std::string& command_line, int a, int b) {
    {
        ZLN_TRACE("execute_command", 1, 0);
        trace("execute_command: %s %s %d %d", folder, command_line, a, b);
    }
    {
        ZLN_TRACE("execute_command", 0, 0);
        trace("COMMAND: %s", command_line);
    }
    // A line of 4095 characters passes and one of 4096 is refused, because the terminator takes
    // the last place.
    if (command_line.size() >= command_line_buffer) {
        trace_start_failure(command_line);
        return 0;
    }
    {
        ZLN_TRACE("execute_command", 0, 0);
        trace("EXEC: %s", command_line);
    }
    platform::start_options options;
    options.working_folder = folder;
    platform::start_result started = platform::start_process(platform::split_command_line(command_line), options);
    if (!started.child.is_started()) {
        trace_start_failure(command_line);
        return 0;
    }
    auto& child = started.child;
    if (!wait_within_limit(child)) {
        ZLN_TRACE("execute_command", 2, 0);
        trace("Executable command did not finish within %d seconds:\nCMD_LINE: %s", limit_seconds(), command_line);
        return 0;
    }
    // Reached only when the child ended within the limit; a terminated child has no exit status
    // traced here.
    trace_exit_status(child, "execute_command");
    return 0;
}

bool wait_within_limit(platform::child_process& child) {
    // The long long factor widens the product before it is formed: 3000000 seconds make 3000000000
    // ms, more than a 32-bit int holds.
    const long long limit_ms = 1000LL * limit_seconds();
    // The zero step asks before each wait, and once more at the limit, whether the child has
    // ended, so one that finished in the last moment is not terminated. The time waited is the sum
    // of the steps asked for, not a clock reading.
    for (long long waited = 0; !wait_process_step(child, 0);) {
        if (waited >= limit_ms) {
            child.terminate(terminate_grace_ms);
            return false;
        }
        // The last step is cut to what is left: a limit of 12 seconds gives steps of 5000, 5000
        // and 2000 ms.
        int step = static_cast<int>(std::min<long long>(wait_step_ms, limit_ms - waited));
        if (wait_process_step(child, step)) break;
        waited += step;
    }
    return true;
}

}  // namespace zln
