/*
 * Runs calls into Ruby inside protect, which hands a Ruby error over as a C++ ruby_exception.
 * Method calls and class lookup turn that into nil, so a caller cannot tell a failure from a real
 * nil.
 */
#include "skp_ruby/ruby_call.h"

#include "skp_ruby/ruby_protect.h"
#include "skp_ruby/ruby_values.h"
#include "zln/foundation/trace.h"

namespace zln {

VALUE cl_ruby::run_func0(VALUE receiver, const char* method) {
    try {
        return protect([&] { return rb_funcall(receiver, rb_intern(method), 0); });
    } catch (const ruby_exception& e) {
        ZLN_TRACE("cl_ruby::run_func0", 2, 0);
        trace("Could not run ruby method %s: %s", method, e.what());
        return Qnil;
    }
}

void cl_ruby::puts(const std::string& text) {
    VALUE line = rb_str_new(text.data(), static_cast<long>(text.size()));
    // Nothing is caught here: a Ruby error leaves as ruby_exception.
    protect([&] { return rb_funcall(rb_mKernel, rb_intern("puts"), 1, line); });
}

void cl_ruby::rb_p_trace(VALUE value, const char* label) {
    std::string text;
    try {
        VALUE inspected = protect([&] { return rb_inspect(value); });
        // Copied with its length, so the text no longer depends on the Ruby string when it is
        // traced.
        text = std::string(RSTRING_PTR(inspected), RSTRING_LEN(inspected));
    } catch (const ruby_exception&) {
        text = "?";
    }
    ZLN_TRACE("cl_ruby::rb_p_trace", 0, 0);
    trace("%s: %s", label, text);
}

VALUE cl_ruby::find_class(const char* qualified_name) {
    try {
        return protect([&] { return rb_path2class(qualified_name); });
    } catch (const ruby_exception&) {
        return Qnil;
    }
}

}  // namespace zln
