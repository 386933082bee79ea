#pragma once
// The trace log: every function that reports makes a cl_trace on its stack and calls it like a
// formatted print. Lines go to the debugger sink, the Ruby console and the log file by switches.
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zln/foundation/text/format.h"

namespace zln {

class cl_trace;

// Thrown by a fatal trace (kind 5); the Ruby call frame turns it into the Ruby exception.
class fatal_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct error_list_state {
    bool is_active = false;
    bool has_content = false;
    std::string file_path;
};

struct trace_output_state {
    bool show_traces_in_release = false;
    bool show_time = false;
    bool show_memory = false;
    bool use_log_file = false;
    bool traces_in_ruby = false;
    error_list_state error_list;
};

// The error output: handed the trace object itself, so that it can read and reset its location. A
// callable of the older form (text, kind) is accepted too; it sees the text and the object's kind.
class error_out_hook {
public:
    error_out_hook() = default;
    error_out_hook(std::nullptr_t) {}
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, error_out_hook> && !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
    error_out_hook(F f) {
        if constexpr (std::is_invocable_v<F&, cl_trace&, const std::string&>) {
            call_ = std::move(f);
        } else {
            static_assert(std::is_invocable_v<F&, const std::string&, int>, "an error hook takes (trace, text) or (text, kind)");
            call_ = [f = std::move(f)](cl_trace& trace, const std::string& text) mutable { f(text, kind_of(trace)); };
        }
    }
    explicit operator bool() const { return static_cast<bool>(call_); }
    void operator()(cl_trace& trace, const std::string& text) const { call_(trace, text); }

private:
    static int kind_of(const cl_trace& trace);
    std::function<void(cl_trace&, const std::string&)> call_;
};

// Where an error was raised: the trace object's source file, line and method.
struct cl_trace_source {
    std::string source_file;
    int line = 0;
    std::string method;
};

// The error sources the user asked not to be shown again; only added to, kept until unload.
std::vector<cl_trace_source>& error_suppression_list();

// What the trace writer needs of other subsystems. Each is filled by the subsystem that owns it; the
// defaults keep the trace working on its own.
struct trace_hooks {
    std::function<void(const std::string&)> ruby_puts;                      // the Ruby console
    error_out_hook error_out;                                               // the error dialog
    std::function<void(const std::string& line)> append_error_list_line;    // the error list
    std::function<void(const std::string& text, const std::string& caption)> notice_box;
    std::function<void(const std::string& path)> open_log_file;
    std::function<void(const std::string& text)> no_log_file_box;
    std::function<bool()> is_closing;                 // the application object's closing flag
    std::function<std::string()> appdata_folder;
    std::function<std::string()> edition_name;        // "ZlTools" or "Qadro_5D"
    std::function<std::string()> edition_display_name;
    std::function<std::string()> application_code;
    std::function<std::string()> sketchup_version;
    std::function<std::string()> model_path;
    std::function<std::string()> windows_version_text;
    std::function<std::string()> maker_name;
    std::function<double()> clock;                    // seconds since 1970 with milliseconds
    std::function<void(const std::string&)> debugger_sink;
};

trace_output_state& trace_state();
trace_hooks& get_trace_hooks();

void set_library_started(bool started);
bool is_library_started();

// Writes one line of the previous pattern; these serve the trace and the error output.
void write_debugger_line(const std::string& text);
void write_log_file_line(const std::string& text);
std::string get_trace_time_stamp();
double get_seconds_since_last_trace();
void reset_trace_clock();
double get_process_memory_use();
void show_log_file();
const std::string& trace_log_path();

// Forgets the log path and first-line state, as a new process would have them (tests).
void reset_trace_log_for_new_process();

class cl_trace {
public:
    cl_trace(std::string source_file, int line, std::string method, int kind = 0, int console_mode = 0);
    virtual ~cl_trace();
    cl_trace(const cl_trace&) = delete;
    cl_trace& operator=(const cl_trace&) = delete;

    template <class... A>
    void operator()(std::string_view fmt, const A&... args) {
        const format_arg list[] = {format_arg(args)..., format_arg(0)};
        call(fmt, std::span<const format_arg>(list, sizeof...(A)));
    }

    void write_trace_line(const std::string& text, int console_mode);
    const std::string& last_text() const { return last_text_; }
    int kind() const { return kind_; }
    int console_mode() const { return console_mode_; }

    // Where the object reports from; the error output reads it and names the next error "Unknown".
    cl_trace_source get_source() const { return {source_file_, line_, method_}; }
    void set_source(const cl_trace_source& source);
    // True when the user asked not to see errors of this source file and line again (the method is
    // not compared).
    bool is_error_suppressed() const;

private:
    void call(std::string_view fmt, std::span<const format_arg> args);
    void format_and_dispatch(std::string_view fmt, std::span<const format_arg> args);
    std::string get_location_text();
    void clear_after_line();

    bool busy_ = false;
    std::string source_file_;
    int line_;
    std::string method_;
    std::string last_text_;
    int kind_;
    int console_mode_;
};

}  // namespace zln

// A trace object named `trace` for the current source line.
#define ZLN_TRACE(method, kind, console_mode) ::zln::cl_trace trace(__FILE__, __LINE__, method, kind, console_mode)
