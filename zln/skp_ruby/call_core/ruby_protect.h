#pragma once
// Every call into Ruby from C++ runs under rb_protect; a Ruby exception caught there becomes a
// ruby_exception, so Ruby's non-local exit never jumps over C++ frames.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
// After the standard headers: Ruby's define vsnprintf and others as macros, which a standard
// header read later would take in.
#include <ruby.h>

namespace zln {

class ruby_exception : public std::runtime_error {
public:
    ruby_exception(VALUE exception, int state, const std::string& message);
    VALUE exception() const;
    int state() const { return state_; }

private:
    int state_;
};

// Throws the error as a ruby_exception; a signal is not thrown but ends the process (below).
[[noreturn]] void throw_ruby_exception(VALUE error, int state);

// Ruby turns a signal that no script traps (SIGTERM, SIGINT, ...) into a SignalException, raised wherever
// Ruby code next runs: often inside a call the library makes and protects, whose errors the library
// catches and goes on from. A signal is never one of them: for such an error this ends the process as the
// signal's default action does (Ruby's standard streams flushed first); for any other error it returns.
void end_process_on_signal(VALUE error);

// Runs fn (returning VALUE) under rb_protect; throws ruby_exception when Ruby raised.
template <class F>
VALUE protect(F&& fn) {
    struct call_data {
        F* fn;
    } data{&fn};
    int state = 0;
    VALUE result = rb_protect(
        [](VALUE arg) -> VALUE {
            auto* d = reinterpret_cast<call_data*>(arg);
            return (*d->fn)();
        },
        reinterpret_cast<VALUE>(&data), &state);
    if (state != 0) {
        VALUE error = rb_errinfo();
        rb_set_errinfo(Qnil);
        throw_ruby_exception(error, state);
    }
    return result;
}

// Re-raises a caught Ruby exception in Ruby; call only after every C++ frame has unwound.
[[noreturn]] void reraise_ruby_exception(VALUE exception, int state);

}  // namespace zln
