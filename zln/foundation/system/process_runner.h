#pragma once
// Starting outside programs and opening files with the programs associated with them. Every wait
// blocks the caller's thread, as the waits of SketchUp's user-interface thread do.
#include <functional>
#include <string>
#include <vector>

#include "platform/process/child_process.h"
#include "platform/process/shell_open.h"

namespace zln {

// Starts the command line (Windows rules; at most 4095 characters) as a process. The action names what
// the process does, for the wait window and the messages. no_wait returns once it has started; hidden
// gives it no visible output; no_dialog shows no wait window; limit_ms above 0 bounds the wait, checked
// between 500-ms steps. True when the process started, also when it still runs after the limit.
bool run_process(const std::string& command_line, const std::string& action, bool no_wait, bool hidden,
                 bool no_dialog, int limit_ms);
// The same with the arguments given one by one, so that no text in them needs quoting.
bool run_process(const std::vector<std::string>& argv, const std::string& action, bool no_wait, bool hidden,
                 bool no_dialog, int limit_ms);

// How a run came out: whether it started, whether it ended while the caller waited, and its exit status
// then (the exit code, 128 plus the signal number for one ended by a signal, -1 when unknown).
struct process_outcome {
    bool started = false;
    bool ended = false;
    int exit_status = -1;
};
// run_process with the arguments one by one, telling how the run came out. A descriptor given becomes
// the process's descriptor 3, so that it holds what the descriptor holds (a lock) until it ends. An
// output file given takes the process's standard output and error (made or emptied), so that what it
// says can be read afterwards.
process_outcome run_process_for_outcome(const std::vector<std::string>& argv, const std::string& action, bool no_wait,
                                        bool hidden, bool no_dialog, int limit_ms, int pass_descriptor = -1,
                                        const std::string& output_file = {});

// Starts the program that opens the file or address (platform::shell_open) and traces what of the
// desktop's database it had to leave out, so that a file skipped there is seen in the trace.
platform::open_result open_by_shell(const std::string& target);

// Opens the existing file with its associated program; the flags as for run_process. True when
// something was started for the file.
bool launch_file(const std::string& file, const std::string& action, bool no_wait, bool no_dialog, int limit_ms);
// Opens a web address (http or https only) in the default browser.
void load_url(std::string address);

// The program that opens the file: the one remembered for its extension, else its association; an
// executable regular file, or "".
std::string get_executable_for_file(const std::string& file);
// The program associated with the extension (given without the dot), or "".
std::string get_executable_from_extension(const std::string& extension, bool assume_created);
// Starts the extension's associated program on the file.
bool launch_file_from_extension(const std::string& file, const std::string& extension);

// Waits for the process to end, in steps of the milliseconds, without a limit; false when it was not
// started. The exit status is traced.
bool wait_for_process_end(platform::child_process& child, int step_ms, const std::string& action);

// How a wait step is made: waits up to the milliseconds for the child and tells whether it has ended.
// Tests put a virtual clock here so that nothing really waits; empty puts the real wait back.
using process_wait_step = std::function<bool(platform::child_process& child, int milliseconds)>;
void set_process_wait_step(process_wait_step step);
bool wait_process_step(platform::child_process& child, int milliseconds);

// The trace line of a process that has ended: its action and exit status.
void trace_exit_status(const platform::child_process& child, const std::string& action);

}  // namespace zln
