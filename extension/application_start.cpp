/*
 * Connects the trace to the Ruby console and the appdata folder, keeping any hook already set,
 * then restarts the trace clock and marks the library as started.
 */
#include "extension/application_start.h"

#include "skp_ruby/ruby_call.h"
#include "zln/foundation/folders.h"
#include "zln/foundation/trace.h"

namespace zln {

void start_application_object() {
    static bool started = false;
    if (started) return;
    started = true;
    auto& hooks = get_trace_hooks();
    if (!hooks.ruby_puts) hooks.ruby_puts = [](const std::string& line) { cl_ruby::puts(line); };
    if (!hooks.appdata_folder) hooks.appdata_folder = [] { return get_appdata_folder(); };
    reset_trace_clock();
    set_library_started(true);
}

}  // namespace zln
