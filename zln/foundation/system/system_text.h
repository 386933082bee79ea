#pragma once
// Texts about the running system: the last error, the operating system's version line, the time of day.
#include <ctime>
#include <functional>
#include <string>

namespace zln {

// The system's message for the thread's errno in the user's language; empty for 0 or an unknown code.
std::string get_last_error_text();

// "Windows %s Build: %d %s": the kernel's release, its build number and the rest of its version text.
std::string get_windows_version_text();

// The current local time of day in the user's time form ("%X").
std::string get_current_time_text();

// Where get_current_time_text takes the time from; the system clock unless tests set a clock.
std::function<std::time_t()>& current_time_source();

}  // namespace zln
