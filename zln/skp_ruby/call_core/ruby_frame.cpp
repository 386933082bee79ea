/*
 * Ends a failed call: it gathers the place and the Ruby callers, traces them, then leaves by a
 * Ruby raise.
 */
#include "zln/skp_ruby/call_core/ruby_frame.h"

#include <string>

#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

void do_dll_catch(const char* method_name, const char* source_file, unsigned line) {
    {
        // The inner block destroys both strings before rb_raise, whose long jump would skip their
        // destructors.
        std::string location;
        std::string call_stack;
        try {
            location = format("%s: (%d):: (%s)", source_file, line, method_name);
            call_stack = get_ruby_caller_text();
        } catch (...) {
        }
        // Tracing is tried even if the call stack could not be read; the location is then already
        // filled.
        try {
            cl_trace trace("skp_ruby_call", 121, "do_dll_catch", 2, 0);
            trace("Unknown error during DLL CALL: %s called by: %s", location, call_stack);
        } catch (...) {
        }
    }
    rb_raise(rb_eException, "Unknown error during Zelnor DLL CALL");
}

}  // namespace zln
