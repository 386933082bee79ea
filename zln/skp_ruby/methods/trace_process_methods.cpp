// The Ruby side's own trace and error lines, running a converter's command line, the library's folder
// and SketchUp's main window.
#include <cstdint>
#include <cstdlib>

#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/call_core/ruby_location.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/skp_ruby/application/skp_dll_app.h"
#include "zln/editions/application_table.h"
#include "zln/foundation/system/command_execution.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Held while a Ruby trace line is written, so that a line the trace itself sends to Ruby cannot come
// back in; released on every way out, a failed trace included.
class reentrance_guard {
public:
    // entered_ takes the flag's old state before the body sets it, so only the guard that found it
    // clear clears it again. If a nested guard cleared it too, a further line could come in while
    // the first is still being written.
    explicit reentrance_guard(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
    ~reentrance_guard() {
        if (entered_) flag_ = false;
    }
    bool entered() const { return entered_; }

private:
    bool& flag_;
    bool entered_;
};

// The partner edition's address is its own row's; the maker's address is the edition family's.
std::string with_partner_address(std::string text) {
    // Either the setting or the display name marks the partner, and the table is built only then.
    bool partner = global_variables().get_global_bool("btplan_is_qadro_5d", 0, 0) || current_application().display_name == "Qadro 5D";
    if (!partner) return text;
    cl_application_table table;
    table.fill_table();
    replace_in_text(text, maker::support_address, table.row(22).support_address);
    return text;
}

}  // namespace

cl_trace_source split_ruby_location(const std::string& location) {
    cl_trace_source source;
    std::string drive;
    std::string rest = location;
    // The drive is set aside first, since its colon would otherwise split the file field.
    if (location.size() >= 2 && location[1] == ':') {
        drive = location.substr(0, 2);
        rest = location.substr(2);
    }
    if (rest.find(':') == std::string::npos) return source;
    std::vector<std::string> fields;
    // Empty fields are dropped. After the last field start passes the text's size, which ends the
    // loop.
    for (std::size_t start = 0; start <= rest.size();) {
        std::size_t end = rest.find(':', start);
        if (end == std::string::npos) end = rest.size();
        if (end > start) fields.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    std::string file = fields.size() > 0 ? fields[0] : std::string();
    normalize_path(file);
    source.source_file = drive + file;
    source.line = fields.size() > 1 ? std::atoi(fields[1].c_str()) : 0;
    source.method = fields.size() > 2 ? fields[2] : std::string();
    return source;
}

namespace {

// The guard is declared before the trace and so destroyed after it, which keeps the flag set for
// the trace's whole life. A line that comes in meanwhile is dropped and answered with nil.
VALUE trace_from_ruby(const char* method_name, bool& flag, int kind, VALUE text_value, VALUE location_value) {
    return ZLN_FRAMED(method_name, {
        reentrance_guard guard(flag);
        if (!guard.entered()) return Qnil;
        std::string text = value_to_charp(text_value);
        if (kind == 2) text = with_partner_address(text);
        cl_trace_source source = split_ruby_location(value_to_charp(location_value));
        cl_trace trace(source.source_file, source.line, source.method, kind, 2);
        trace("%s", text);
        return Qtrue;
    });
}

}  // namespace

VALUE dll_call_do_trace(VALUE self, const VALUE* argv) {
    // dll_call_do_error has a flag of its own, so an error line sent while a trace line is being
    // written still gets through.
    static bool in_trace = false;
    return trace_from_ruby("RUZU_calls::dll_call_do_trace", in_trace, 0, argv[0], argv[1]);
}

VALUE dll_call_do_error(VALUE self, const VALUE* argv) {
    static bool in_error = false;
    return trace_from_ruby("RUZU_calls::dll_call_do_error", in_error, 2, argv[0], argv[1]);
}

// The batch file step comes before the run, so a command that fails or hangs cannot prevent it.
// Ruby gets the number execute_command returns.
VALUE dll_call_execute_command(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_execute_command", {
        std::string folder = value_to_CString(argv[0]);
        std::string command_line = value_to_CString(argv[1]);
        int a = cl_ruby::value_to_int(argv[2]);
        int b = cl_ruby::value_to_int(argv[3]);
        write_support_batch_file(current_application().display_name, command_line);
        return int_to_value(execute_command(folder, command_line, a, b));
    });
}

VALUE dll_call_get_exe_folder(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_get_exe_folder", {
        return CString_to_value(without_trailing_separator(get_dll_folder()));
    });
}

// The stored window is cleared first, so that get_sketchup_window finds none set; Ruby gets nil
// whatever it returns.
VALUE dll_call_set_sketchup_window(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_set_sketchup_window", {
        auto& app = get_skp_dll_app();
        app.sketchup_window = nullptr;
        app.get_sketchup_window();
        return Qnil;
    });
}

// The number passes through unsigned, so a negative one is widened with zeros: -2 becomes
// 0xFFFFFFFE on 64 bits too. Ruby gets nil whether or not the window was taken, and only the trace
// tells the difference.
VALUE dll_call_set_sketchup_window_from_hwnd(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_set_sketchup_window_from_hwnd", {
        int number = cl_ruby::value_to_int(argv[0]);
        HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(static_cast<unsigned>(number)));
        if (number == 0 || !IsWindow(window)) {
            ZLN_TRACE("RUZU_calls::dll_call_set_sketchup_window_from_hwnd", 1, 0);
            trace("No window has the handle %d; SketchUp's window stays", number);
            return Qnil;
        }
        get_skp_dll_app().sketchup_window = window;
        return Qnil;
    });
}

// SetFocus works only for a window attached to the calling thread's message queue. The result is
// true even without a window, so it does not prove that the focus moved.
VALUE dll_call_set_sketchup_focus(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_set_sketchup_focus", {
        if (HWND window = get_skp_dll_app().get_sketchup_window()) SetFocus(window);
        return Qtrue;
    });
}

}  // namespace zln
