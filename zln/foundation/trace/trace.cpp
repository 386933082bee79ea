/*
 * Turns a trace call into one line of text and sends it to the outputs chosen by the object's kind
 * and the shared switches. A call is formatted, offered to the error list, then passed to the
 * error output or straight to write_trace_line, which adds location, time and memory use. From
 * there the line goes to the Ruby console, the debugger sink and the log file. Switches, hooks,
 * log path and clock live in one global record, and nothing is written until
 * set_library_started(true) has been called.
 */
#include "zln/foundation/trace/trace.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "zln/foundation/trace/error_list.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/ui/message_box_hook.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/system_text.h"
#include "zln/foundation/files/text_file.h"

namespace zln {
namespace {

// Guards the shared state and the log file: the download worker thread traces too.
std::recursive_mutex& trace_mutex() {
    // The mutex must be recursive: write_trace_line holds it while calling write_debugger_line,
    // write_log_file_line and reset_trace_clock, which lock it again. As a local static it is
    // built on first use, whatever the start-up order of other files.
    static std::recursive_mutex m;
    return m;
}

struct trace_globals {
    trace_output_state output;
    trace_hooks hooks;
    bool library_started = false;
    std::string log_path;
    bool first_log_line = true;
    bool log_notice_given = false;
    // Zero means that no trace has been timed yet.
    double previous_trace_time = 0;
};

trace_globals& globals() {
    static trace_globals g;
    return g;
}

double system_clock_seconds() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // Whole seconds and the rest are converted apart: 1500 ms gives 1 + 500 * 0.001 = 1.5.
    return static_cast<double>(ms / 1000) + static_cast<double>(ms % 1000) * 0.001;
}

double now_seconds() {
    auto& clock = globals().hooks.clock;
    return clock ? clock() : system_clock_seconds();
}

// A hook that is unset or throws yields the fallback, so one failing subsystem cannot stop the log
// header from being written.
std::string call_text_hook(const std::function<std::string()>& hook, const char* fallback = "") {
    if (!hook) return fallback;
    try {
        return hook();
    } catch (...) {
        return fallback;
    }
}

// Local time of day, as the C library's "%X" gives it in the C locale.
std::string local_time_text(double seconds) {
    std::time_t t = static_cast<std::time_t>(std::floor(seconds));
    std::tm parts{};
    localtime_r(&t, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%H:%M:%S", &parts);
    return buffer;
}

// The log is a text file (CR LF line ends); the first line of a process writes it afresh.
bool write_log_text(const std::string& path, const std::string& text, bool afresh) {
    cl_stdio_file file;
    unsigned flags = cl_stdio_file::mode_create | cl_stdio_file::mode_write | cl_stdio_file::type_text;
    // A later line must keep what is already in the file; the seek below then places it after the
    // existing text.
    if (!afresh) flags |= cl_stdio_file::mode_no_truncate;
    if (!file.open_with_flags(path, flags)) return false;
    try {
        file.seek_to_end();
        file.write_string(text);
    } catch (const file_error&) {
        file.abandon();
        return false;
    }
    return file.close();
}

std::string previous_log_path(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name, not to an extension: "/a.b/log"
    // becomes "/a.b/log.old", while "/a.b/log.txt" becomes "/a.b/log.old.txt".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".old";
    return path.substr(0, dot) + ".old" + path.substr(dot);
}

void default_error_out(cl_trace& trace, const std::string& text, int kind) {
    trace.write_trace_line("*** ERROR: " + text, 0);
    // The line is written before the throw, so a fatal error still leaves its text in the outputs.
    if (kind == 5) throw fatal_error(text);
}

// Where the development tree stands in for an installed script folder in trace locations.
constexpr const char* development_tree_root = "C:\\zln_dev\\";

// A value longer than this is cut in trace lines: a huge argument would otherwise be written whole
// into every line that names it.
constexpr std::size_t longest_traced_value = 1024;

std::string cut_trace_value(std::string_view value) {
    // A value of exactly 1024 bytes stays whole; one of 3000 bytes becomes its first 1024 bytes
    // followed by "... (3000 bytes)".
    if (value.size() <= longest_traced_value) return std::string(value);
    return std::string(value.substr(0, longest_traced_value)) +
           format("... (%d bytes)", static_cast<long long>(value.size()));
}

// The arguments with every long text cut; the cut texts are kept alive in `kept`.
std::vector<format_arg> cut_long_values(std::span<const format_arg> args, std::vector<std::string>& kept) {
    // Each argument adds at most one text, so with this room push_back never reallocates and the
    // texts that earlier arguments refer to stay in place.
    kept.reserve(args.size());
    std::vector<format_arg> cut(args.begin(), args.end());
    for (auto& arg : cut) {
        if (arg.type != format_arg::kind::text || arg.s.size() <= longest_traced_value) continue;
        kept.push_back(cut_trace_value(arg.s));
        arg = format_arg(kept.back());
    }
    return cut;
}

}  // namespace

// Defined here because cl_trace is only declared, not yet complete, where the hook class stands in
// the header.
int error_out_hook::kind_of(const cl_trace& trace) { return trace.kind(); }

std::vector<cl_trace_source>& error_suppression_list() {
    static std::vector<cl_trace_source> list;
    return list;
}

trace_output_state& trace_state() { return globals().output; }

namespace {

// Whether a line of the log-only kind (9) goes anywhere: the log file switch is on or the error list
// is collecting. Without either such a line is dropped before it is formatted, so a loop may trace
// every record with the log off at no more than the call's cost.
bool log_trace_wanted() {
    const trace_output_state& state = trace_state();
    return state.use_log_file || state.error_list.is_active;
}

}  // namespace

trace_hooks& get_trace_hooks() { return globals().hooks; }

void set_library_started(bool started) {
    std::lock_guard lock(trace_mutex());
    globals().library_started = started;
}

bool is_library_started() {
    std::lock_guard lock(trace_mutex());
    return globals().library_started;
}

const std::string& trace_log_path() { return globals().log_path; }

// The next log line then builds the path anew from the hooks, renames an existing file, writes the
// header and gives the notice again.
void reset_trace_log_for_new_process() {
    std::lock_guard lock(trace_mutex());
    globals().log_path.clear();
    globals().first_log_line = true;
    globals().log_notice_given = false;
    globals().previous_trace_time = 0;
}

double get_seconds_since_last_trace() {
    std::lock_guard lock(trace_mutex());
    double now = now_seconds();
    // The first call starts the clock and so returns 0. Later calls leave the start alone;
    // reset_trace_clock is what moves it.
    if (globals().previous_trace_time == 0) globals().previous_trace_time = now;
    return now - globals().previous_trace_time;
}

void reset_trace_clock() {
    std::lock_guard lock(trace_mutex());
    globals().previous_trace_time = now_seconds();
}

std::string get_trace_time_stamp() {
    double now = now_seconds();
    std::string time = local_time_text(now);
    double delay = get_seconds_since_last_trace();
    // The system clock can be set back between two lines, which would give a negative delay.
    if (delay < 0) delay = 0;
    // A delay of 3.5 seconds takes the DELAY form with one decimal; 0.25, or exactly 2.0, takes
    // the short form with two.
    if (delay > 2.0) return format(" (DELAY: %6.1f secs: %s)", delay, time);
    return format(" (T: %s:%5.2f)", time, delay);
}

double get_process_memory_use() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            double kilobytes = 0;
            // The kernel gives this field in units of 1024 bytes: 2048 becomes 2097152 bytes. If
            // the file or the field cannot be read, the result is 0.
            if (fields >> kilobytes) return kilobytes * 1024.0;
        }
    }
    return 0;
}

void write_debugger_line(const std::string& text) {
    std::string line = text;
    // A newline is added only when missing, so an empty text comes out as a blank line.
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    std::lock_guard lock(trace_mutex());
    auto& sink = globals().hooks.debugger_sink;
    if (sink) {
        // The sink runs with the lock held: it may trace again on the same thread, but waiting in
        // it for another thread that traces would deadlock.
        sink(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

void write_log_file_line(const std::string& text) {
    std::lock_guard lock(trace_mutex());
    auto& g = globals();
    auto& hooks = g.hooks;
    // The path is built once and then kept, so a later change of the folder or edition hook has no
    // effect until the reset.
    if (g.log_path.empty()) {
        std::string folder = hooks.appdata_folder ? call_text_hook(hooks.appdata_folder) : get_appdata_folder();
        std::string edition = call_text_hook(hooks.edition_name, "ZlTools");
        g.log_path = normalized_path(format("%s\\%s%s_LOG_FILE.txt", folder, "", edition));
    }
    const std::string line = (!text.empty() && text.back() == '\n') ? text : text + "\n";
    if (g.first_log_line) {
        // Keep the previous process's log once, so a user who restarts to send it still has it.
        std::string old = previous_log_path(g.log_path);
        // Asked without opening it: an open could wait for ever on a FIFO someone put there.
        if (::access(g.log_path.c_str(), F_OK) == 0) std::rename(g.log_path.c_str(), old.c_str());
        double now = now_seconds();
        std::string header =
            format("LOGFL: %s: %s\n", call_text_hook(hooks.edition_display_name), call_text_hook(hooks.application_code)) +
            format("Time: %s\n", local_time_text(now)) +
            format("SU Version: %s\n", cut_trace_value(call_text_hook(hooks.sketchup_version))) +
            format("SU Model: %s\n", cut_trace_value(call_text_hook(hooks.model_path))) +
            format("Windows: %s\n",
                   hooks.windows_version_text ? call_text_hook(hooks.windows_version_text) : get_windows_version_text());
        // On failure the first-line flag stays set, so the next line tries the header again, and
        // the notice does not name a file that was not written.
        if (!write_log_text(g.log_path, header + line, true)) return;
        g.first_log_line = false;
    } else {
        write_log_text(g.log_path, line, false);
    }
    if (!g.log_notice_given) {
        // Set before the box opens: a trace made on this thread while the box is up comes back
        // through here and must not open a second one.
        g.log_notice_given = true;
        auto& box = hooks.notice_box;
        std::string message = format("Writing log messages to file: %s", g.log_path);
        if (box) box(message, "Log File");
        else call_message_box_hook(message, "Log File", 0x1000 /* MB_SYSTEMMODAL */);
        // Shows in the log that the process got past the box.
        write_log_text(g.log_path, "After Log File Message Box\n", false);
    }
}

void show_log_file() {
    auto& hooks = globals().hooks;
    std::string path;
    {
        std::lock_guard lock(trace_mutex());
        // The path is copied under the lock, which is released before the hook runs, so opening
        // the file does not hold up tracing threads.
        path = globals().log_path;
    }
    if (!path.empty()) {
        if (hooks.open_log_file) hooks.open_log_file(path);
        return;
    }
    std::string text =
        "No log file saved. Please Check \"Write Traces to Log File\" on the Support dialog, and run the process "
        "again to get an error log to send to " +
        call_text_hook(hooks.maker_name, "Zelnor Systems") + ".";
    if (hooks.no_log_file_box) hooks.no_log_file_box(text);
    else call_message_box_hook(text, "", 0);
}

cl_trace::cl_trace(std::string source_file, int line, std::string method, int kind, int console_mode)
    : source_file_(std::move(source_file)), line_(line), method_(std::move(method)), kind_(kind),
      console_mode_(console_mode) {}

cl_trace::~cl_trace() = default;

void cl_trace::call(std::string_view fmt, std::span<const format_arg> args) {
    try {
        format_and_dispatch(fmt, args);
    } catch (const fatal_error&) {
        // A fatal trace must end the Ruby call; the frame turns this into the Ruby exception.
        throw;
    } catch (...) {
        try {
            // A fresh object of kind 0 goes to the plain trace line and not to the error output,
            // where the failure may have arisen. If this fails too, the trace is dropped so that
            // the caller's work goes on.
            cl_trace second("zln_trace", 178, "cl_trace::operator ()", 0, 0);
            second("Cannot process vida TRACE - bad format: %s", std::string(fmt));
        } catch (...) {
        }
    }
}

void cl_trace::format_and_dispatch(std::string_view fmt, std::span<const format_arg> args) {
    // The error output receives this object and may call it again; busy_ makes such a nested call
    // return at once instead of recursing.
    if (!is_library_started() || busy_) return;
    // A log-only line that no output takes is not even formatted.
    if (kind_ == 9 && !log_trace_wanted()) return;
    // The destructor clears the flag even when a fatal trace leaves by exception.
    struct busy_guard {
        bool& flag;
        explicit busy_guard(bool& f) : flag(f) { flag = true; }
        ~busy_guard() { flag = false; }
    } guard(busy_);

    std::string effective(fmt);
    std::vector<std::string> kept;
    // The replacement "%.6g" does not itself contain "%g", so the search moves on and the loop
    // ends.
    for (size_t at = effective.find("%g"); at != std::string::npos; at = effective.find("%g"))
        effective.replace(at, 2, "%.6g");

    std::string text;
    try {
        text = vformat(effective, cut_long_values(args, kept));
    } catch (const format_error&) {
        // The substitute text takes the normal route below, so a fatal trace with a bad format
        // still reaches the error output.
        text = "Cannot process vida TRACE - bad format: " + std::string(fmt);
    }
    last_text_ = text;

    auto& hooks = globals().hooks;
    bool error_list_active = trace_state().error_list.is_active;
    // The list takes the bare text of any kind, without location or time, and before the error
    // output gets a chance to throw.
    if (error_list_active) {
        if (hooks.append_error_list_line) hooks.append_error_list_line(text);
        else append_error_list_line(text);
    }

    auto error_out = [&](const std::string& t) {
        if (hooks.error_out) hooks.error_out(*this, t);
        else default_error_out(*this, t, kind_);
    };
    switch (kind_) {
    case 2: case 3: case 4: case 5: case 6: case 7:
        error_out(text);
        break;
    case 8:
        // With the list active the text has already been collected above, so this kind raises no
        // error as well.
        if (!error_list_active) error_out(text);
        break;
    case 9:
        if (trace_state().use_log_file) write_trace_line(text, 0);
        break;
    default:
        write_trace_line(text, console_mode_);
        break;
    }
}

std::string cl_trace::get_location_text() {
    // Dropping the last letter turns "tool.rbs" into "tool.rb". The size test keeps the
    // subtraction from wrapping below zero on short names.
    if (source_file_.size() >= 4 && source_file_.compare(source_file_.size() - 4, 4, ".rbs") == 0)
        source_file_.pop_back();
    for (const char* sep : {"\\", "/"}) {
        std::string maker = std::string(sep) + "Zelnor Systems" + sep;
        std::string ruby = std::string(sep) + "ruby" + sep;
        auto at = source_file_.find(ruby);
        // Both folders must appear with the same kind of separator. The part from the ruby folder
        // onward is kept, and the new path is stored in the object, so get_source returns it too.
        if (source_file_.find(maker) != std::string::npos && at != std::string::npos && at > 0) {
            source_file_ = development_tree_root + source_file_.substr(at);
            break;
        }
    }
    // The line number is left out when it is zero or negative, as after clear_after_line.
    if (line_ > 0) return format("%s(%d):", source_file_, line_);
    return format("%s:", source_file_);
}

void cl_trace::set_source(const cl_trace_source& source) {
    source_file_ = source.source_file;
    line_ = source.line;
    method_ = source.method;
}

bool cl_trace::is_error_suppressed() const {
    // The path is compared exactly, and get_location_text may rewrite the stored one, so an entry
    // matches only the form the object holds at that moment.
    for (const auto& entry : error_suppression_list())
        if (entry.source_file == source_file_ && entry.line == line_) return true;
    return false;
}

// A trace object is meant for one line: if it is called again without set_source, the next line
// carries no file or number.
void cl_trace::clear_after_line() {
    last_text_.clear();
    source_file_.clear();
    method_.clear();
    line_ = -1;
}

void cl_trace::write_trace_line(const std::string& text, int console_mode) {
    // Checked again because the error output calls this directly, without passing through
    // format_and_dispatch.
    if (!is_library_started()) return;
    std::lock_guard lock(trace_mutex());
    auto& hooks = globals().hooks;
    const auto& state = trace_state();
    std::string prefix = kind_ == 1 ? "REPORT: " : kind_ == 10 ? "LOG: " : "";
    // The factor gives millions of bytes, not units of 1024 * 1024: 2097152 bytes shows as 2.1M.
    std::string memory = state.show_memory ? format(" (%.1fM)", get_process_memory_use() * 0.000001) : "";
    std::string time = state.show_time ? get_trace_time_stamp() : "";
    std::string location = get_location_text();
    std::string console_line = format("%s:%s%s %s%s", location, time, memory, prefix, text);

    bool closing = hooks.is_closing ? hooks.is_closing() : false;
    // Mode 1 reaches Ruby without the switch as long as the application is not closing, mode 2
    // never does, and other modes follow traces_in_ruby.
    if ((console_mode == 1 && !closing) || (console_mode != 2 && state.traces_in_ruby)) {
        try {
            if (hooks.ruby_puts) hooks.ruby_puts(console_line);
        } catch (...) {
            write_debugger_line("Cannot send traces to ruby");
        }
    }
    try {
        write_debugger_line(console_line);
        // The log line puts the time before the location, the reverse of the console line. A
        // failure of either output is swallowed so that tracing does not break the traced work.
        if (state.use_log_file) write_log_file_line(format("%s:%s%s %s%s", time, location, memory, prefix, text));
    } catch (...) {
    }
    clear_after_line();
    // Restarted last, so the next stamp measures the gap since this line was finished.
    reset_trace_clock();
}

}  // namespace zln
