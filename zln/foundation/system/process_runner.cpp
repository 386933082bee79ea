/*
 * Starts outside programs and opens files and web addresses, waiting for them on the caller's
 * thread where asked to. The run_process forms and run_process_for_outcome all go through run,
 * which shows the wait window, starts the child and waits in steps. launch_file has a loop of its
 * own, because there the shell picks the program. The wait loops call wait_process_step, so a
 * single hook can stand in for the real waiting. The program found for a file's extension is
 * remembered in global variables.
 */
#include "zln/foundation/system/process_runner.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "platform/process/command_line.h"
#include "platform/process/shell_open.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/wait_window.h"

namespace zln {
namespace {

// Process creation may write into its command line, so it gets a copy in a buffer of this size (with its
// terminating zero); longer lines are refused before the start.
constexpr std::size_t command_line_buffer = 4096;
constexpr int wait_step_ms = 500;

process_wait_step& wait_step_hook() {
    static process_wait_step step;
    return step;
}

// The caller owns the window, and letting go of the pointer closes it. Null is a normal answer,
// for no_dialog or when no window was made, so callers only ever reset the pointer and never reach
// through it.
std::unique_ptr<cl_wait_window> open_processing_window(bool no_dialog, const std::string& action) {
    if (no_dialog) return nullptr;
    auto window = open_wait_window("Processing", format("Processing: %s.\n\nPlease wait...", action));
    if (window) window->update(50, "");
    return window;
}

// The path as the shell is handed it: absolute, so that no name can pass for an option.
std::string absolute_path(const std::string& path) {
    // With an error code the call reports a failure there instead of throwing;
    // launch_file_from_extension has no handler around it.
    std::error_code ignored;
    return std::filesystem::absolute(normalized_path(path), ignored).string();
}

// The two forms of the command serve different ends: argv is what gets started, while command_line
// is only measured and traced. A line that is too long or an empty argv leaves the start result
// untouched, so both end in the same failure branch as a start that did not succeed.
process_outcome run(const std::vector<std::string>& argv, const std::string& command_line, const std::string& action,
                    bool no_wait, bool hidden, bool no_dialog, int limit_ms, int pass_descriptor = -1,
                    const std::string& output_file = {}) {
    {
        ZLN_TRACE("run_process", 0, 0);
        trace("RUN PROCESS: %s: %s", action, command_line);
    }
    auto window = open_processing_window(no_dialog, action);
    platform::start_result started;
    // The joined line is measured for the argv callers as well, so quotes added by the joining
    // count towards the 4095 characters.
    if (command_line.size() >= command_line_buffer) {
        ZLN_TRACE("run_process", 0, 0);
        trace("Command line longer than %d characters", static_cast<int>(command_line_buffer - 1));
    } else if (!argv.empty()) {
        platform::start_options options{"", hidden};
        options.pass_descriptor = pass_descriptor;
        options.output_file = output_file;
        started = platform::start_process(argv, options);
    }
    if (!started.child.is_started()) {
        {
            ZLN_TRACE("run_process", 2, 0);
            trace("Unable to %s.\n\nCannot start process: %s", action, command_line);
        }
        window.reset();
        // The default outcome says not started, not ended and exit status -1.
        return {};
    }
    auto& child = started.child;
    // The zero step spares a process that has already ended a full 500-ms wait. With a limit of
    // 1200 the loop waits at 0, 500 and 1000 and stops at 1500, so three steps are made; a limit
    // of 0 or less waits until the end. Passing the limit only ends the waiting: no terminate call
    // follows, unlike in wait_within_limit.
    if (!no_wait && !wait_process_step(child, 0)) {
        // The limit is looked at only between steps: a limit up to one step gives one step.
        for (int waited = 0; !(limit_ms >= 1 && waited >= limit_ms); waited += wait_step_ms)
            if (wait_process_step(child, wait_step_ms)) break;
    }
    window.reset();
    // After no_wait or a passed limit the child may still be running, and then there is no exit
    // status to trace.
    if (child.has_ended()) trace_exit_status(child, action);
    ZLN_TRACE("run_process", 0, 0);
    trace("END RUN PROCESS: %s: %s RAN: %d", action, command_line, 1);
    return {true, child.has_ended(), child.exit_status()};
}

}  // namespace

void set_process_wait_step(process_wait_step step) { wait_step_hook() = std::move(step); }

// The answer only steers the waiting loops. The outcome run returns is read from the child itself,
// so a hook that answers true does not by that alone make the outcome say ended.
bool wait_process_step(platform::child_process& child, int milliseconds) {
    if (wait_step_hook()) return wait_step_hook()(child, milliseconds);
    return child.wait_for_exit(milliseconds);
}

void trace_exit_status(const platform::child_process& child, const std::string& action) {
    ZLN_TRACE("trace_exit_status", 0, 0);
    if (child.exit_status() < 0) trace("PROCESS ENDED: %s: exit status unknown", action);
    else trace("PROCESS ENDED: %s: exit status %d", action, child.exit_status());
}

// step_ms sets how often the child is asked, not how long the whole wait may last. It should be
// above 0, since a zero step does not pause and the loop would spin.
bool wait_for_process_end(platform::child_process& child, int step_ms, const std::string& action) {
    if (!child.is_started()) return false;
    while (!wait_process_step(child, step_ms)) {
    }
    trace_exit_status(child, action);
    return true;
}

// The text is split by the Windows rules for the start, while the trace and the length check use
// it as it was given.
bool run_process(const std::string& command_line, const std::string& action, bool no_wait, bool hidden,
                 bool no_dialog, int limit_ms) {
    return run(platform::split_command_line(command_line), command_line, action, no_wait, hidden, no_dialog, limit_ms)
        .started;
}

// The joined text is for the trace and the length check alone; the arguments reach the start
// unchanged.
bool run_process(const std::vector<std::string>& argv, const std::string& action, bool no_wait, bool hidden,
                 bool no_dialog, int limit_ms) {
    return run(argv, platform::join_command_line(argv), action, no_wait, hidden, no_dialog, limit_ms).started;
}

process_outcome run_process_for_outcome(const std::vector<std::string>& argv, const std::string& action, bool no_wait,
                                        bool hidden, bool no_dialog, int limit_ms, int pass_descriptor,
                                        const std::string& output_file) {
    return run(argv, platform::join_command_line(argv), action, no_wait, hidden, no_dialog, limit_ms, pass_descriptor,
               output_file);
}

platform::open_result open_by_shell(const std::string& target) {
    platform::open_result opened = platform::shell_open(target);
    for (const std::string& note : opened.notes) {
        ZLN_TRACE("open_by_shell", 0, 0);
        trace("%s", note);
    }
    return opened;
}

bool launch_file(const std::string& file, const std::string& action, bool no_wait, bool no_dialog, int limit_ms) {
    // Checked before the window opens, so a missing file brings up no wait window.
    if (!does_file_exist(file, action, false)) return false;
    auto window = open_processing_window(no_dialog, action);
    try {
        platform::open_result opened = open_by_shell(normalized_path(file));
        // Shared by the two failures, an opener that did not start and one that ended failing, so
        // that both leave the same message.
        auto cannot_launch = [&] {
            ZLN_TRACE("launch_file", 2, 0);
            trace("Unable to %s.\n\nCannot launch file: %s", action, file);
            return false;
        };
        if (!opened.child.is_started()) return cannot_launch();
        // With no_wait the result of the opener is not looked at, and true means only that it was
        // started.
        if (!no_wait) {
            bool ended = wait_process_step(opened.child, 0);
            // The step is 0 on the first pass, so the trace begins at 0.0 seconds, and 500 ms from
            // then on. A limit of 1200 is met at 1500, after three waits.
            for (int waited = 0, step = 0; !ended; step = wait_step_ms) {
                waited += step;
                {
                    ZLN_TRACE("launch_file", 0, 0);
                    trace("Waiting: %s - (%.1f seconds elapsed)", action, waited / 1000.0);
                }
                if (limit_ms > 0 && waited >= limit_ms) break;
                ended = wait_process_step(opened.child, wait_step_ms);
            }
            // The desktop's opener that ended failing found no way to open the file after all.
            if (platform::opener_failed(opened)) return cannot_launch();
        }
        return true;
    } catch (const std::exception&) {
        ZLN_TRACE("launch_file", 2, 0);
        trace("%s: %s could not be opened", action, file);
        return false;
    }
}

void load_url(std::string address) {
    if (address.find("://") == std::string::npos) address = "http://" + address;
    for (auto at = address.find("http://http:"); at != std::string::npos; at = address.find("http://http:", at))
        address.replace(at, 12, "http://");
    // Only web pages: any other scheme could make the opener run or reveal something else.
    std::string scheme = to_lower_ascii(address.substr(0, address.find("://")));
    // Stays false for a refused scheme as well, so that case also reaches the closing error
    // message.
    bool opened = false;
    if (scheme == "http" || scheme == "https") {
        opened = open_by_shell(address).child.is_started();
    } else {
        ZLN_TRACE("load_url", 0, 0);
        trace("Only http and https addresses are opened: %s", address);
    }
    if (!opened) {
        ZLN_TRACE("load_url", 2, 0);
        trace("File: %s could not be opened", address);
    }
}

std::string get_executable_for_file(const std::string& file) {
    std::string path = normalized_path(file);
    // The extension is put in lower case so that "PDF" and "pdf" share one remembered program.
    std::string name = format("scomm_launch_%s_file_name", to_lower_ascii(get_file_extension(path)));
    global_variables().preset_global_String(name, 2, "", 0, 0, 0, 0);
    std::string program = get_global_String_value(name, 0, 0);
    // A remembered program that no longer exists is dropped here, which sends the search on to the
    // file's association.
    if (!does_file_exist(program, "Launch File", true)) program.clear();
    if (program.empty()) {
        program = platform::find_executable(path);
        if (!does_file_exist(program, "Launch File", true)) program.clear();
    }
    // Tested after both ways of finding a program, so a remembered one must pass as well.
    if (!platform::is_executable_file(normalized_path(program))) program.clear();
    // An empty result is stored too, replacing what was remembered, so the next call asks for the
    // association again.
    set_global_String_value(name, program, 2);
    set_global_String_value("scomm_launch_application", program, 0);
    return program;
}

std::string get_executable_from_extension(const std::string& extension, bool assume_created) {
    // The extension becomes part of a file name: one that could name another folder is no extension.
    if (extension.find_first_of("/\\") != std::string::npos || extension == "..") {
        ZLN_TRACE("get_executable_from_extension", 1, 0);
        trace("Not a file extension: %s", extension);
        return "";
    }
    // The association is looked up by way of a file, so an empty one is made for it: the extension
    // "txt" gives "ZLN_GET_APP.txt" in the temporary folder.
    std::string dummy = format("%sZLN_GET_APP.%s", get_temporary_directory(), extension);
    bool created = false;
    {
        cl_output_file file;
        created = file.open(dummy, 1);
        // A failing close counts as not created. The inner block also ends the file object's life
        // before the lookup and the removal.
        if (created) created = file.close();
    }
    // With assume_created the lookup goes ahead even though the file could not be made.
    if (!created && !assume_created) {
        ZLN_TRACE("get_executable_from_extension", 1, 0);
        trace("Dummy file File could not be created: %s", dummy);
        return "";
    }
    std::string program = platform::find_executable(dummy);
    remove_file(dummy);
    return program;
}

bool launch_file_from_extension(const std::string& file, const std::string& extension) {
    std::string program = get_executable_from_extension(extension, false);
    if (!platform::is_executable_file(program)) return false;
    if (!does_file_exist(program, "EXE file", true)) return false;
    // The file is an argument of its own, so blanks in its path need no quoting. Nothing waits for
    // the program: true says only that it started.
    if (platform::start_process({program, absolute_path(file)}).child.is_started()) return true;
    ZLN_TRACE("launch_file_from_extension", 2, 0);
    trace("Could not launch file with: %s", program);
    return false;
}

}  // namespace zln
