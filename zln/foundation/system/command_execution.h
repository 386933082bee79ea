#pragma once
// Running a converter's command line in a folder and waiting for it, as the bridge and the subsystems
// that start outside converters do.
#include <string>

namespace zln {
namespace platform {
class child_process;
}

// Runs the command line (Windows rules; at most 4095 characters) with the folder as current folder and
// waits for it in 5000-ms steps up to the limit; a process still running then is ended and reported. The
// two ints are only traced. Always 0: failures are reported, not answered.
int execute_command(const std::string& folder, const std::string& command_line, int a, int b);

// Waits for a started child in 5000-ms steps up to the limit below; true once it has ended. A child still
// running then is ended and reaped, and the answer is false.
bool wait_within_limit(platform::child_process& child);

// The longest wait of execute_command, in seconds (600 unless set; values below 1 count as 1).
void set_execute_command_limit_seconds(int seconds);
int execute_command_limit_seconds();

// The support batch file "<temporary folder><edition word>_debug.bat" holding the command line, for
// customer support to run by hand; "" when it could not be written.
std::string write_support_batch_file(const std::string& edition_name, const std::string& command_line);

}  // namespace zln
