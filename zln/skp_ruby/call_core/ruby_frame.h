#pragma once
// The frame every Ruby-called method runs in: the body works in C++ with C++ exceptions; a failure is
// traced and turned into the Ruby exception only after the C++ frames have unwound.
#include <exception>
#include <stdexcept>
// After the standard headers: Ruby's define vsnprintf and others as macros, which a standard
// header read later would take in.
#include <ruby.h>

#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

// Thrown by a plain function that Ruby methods call: it reports its own failures under its own name.
class named_dll_failure : public std::exception {
public:
    explicit named_dll_failure(const char* function_name) : name_(function_name) {}
    const char* what() const noexcept override { return name_; }

private:
    const char* name_;
};

// Thrown by a method body whose failure has a cause the caller must read: traced already, its text
// becomes the message of the Ruby exception.
class dll_call_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Traces the failure and raises the Ruby Exception "Unknown error during Zelnor DLL CALL".
[[noreturn]] void do_dll_catch(const char* method_name, const char* source_file, unsigned line);

template <class F>
VALUE run_framed(const char* method_name, const char* source_file, unsigned line, F&& body) {
    VALUE result = Qnil;
    VALUE ruby_error = Qnil;
    VALUE fatal_message = Qnil;
    int ruby_state = 0;
    bool failed = false;
    try {
        result = body();
    } catch (const fatal_error& e) {
        // A fatal error has been shown and traced already; it ends the call with its own message.
        fatal_message = rb_str_new_cstr(e.what());
    } catch (const dll_call_error& e) {
        fatal_message = rb_str_new_cstr(e.what());
    } catch (const named_dll_failure& e) {
        method_name = e.what();
        failed = true;
    } catch (const ruby_exception& e) {
        // Ruby's own error from inside a conversion stays Ruby's own error.
        ruby_error = e.exception();
        ruby_state = e.state();
    } catch (...) {
        failed = true;
    }
    if (ruby_state != 0) reraise_ruby_exception(ruby_error, ruby_state);
    if (!NIL_P(fatal_message)) rb_exc_raise(rb_exc_new_str(rb_eException, fatal_message));
    if (failed) do_dll_catch(method_name, source_file, line);
    return result;
}

}  // namespace zln

// Frames a method body: ZLN_FRAMED("RUZU_calls::dll_call_x", { ...; return Qtrue; })
#define ZLN_FRAMED(method_name, ...) ::zln::run_framed(method_name, __FILE__, __LINE__, [&]() -> VALUE __VA_ARGS__)
