/*
 * Carries Ruby errors through C++ code and hands them back. throw_ruby_exception first lets a
 * signal end the process, then throws with the error's message; reraise_ruby_exception later
 * returns the error to Ruby. In between, the error object sits in one static slot registered with
 * the garbage collector, so only one can be in flight.
 */
#include "zln/skp_ruby/call_core/ruby_protect.h"

namespace zln {
namespace {

// The exception in flight through C++ frames, kept visible to Ruby's garbage collector.
VALUE pending_exception = Qnil;
// Registering the address once is enough, as the slot is reused for later errors.
bool pending_registered = false;

// The message method may be overridden in Ruby and raise in turn, so it runs under rb_protect.
// Such a second error is cleared, and a fixed text stands in.
std::string exception_message(VALUE error) {
    if (NIL_P(error)) return "Ruby error";
    int state = 0;
    VALUE text = rb_protect([](VALUE e) -> VALUE { return rb_funcall(e, rb_intern("message"), 0); }, error, &state);
    if (state != 0) {
        rb_set_errinfo(Qnil);
        return "Ruby error";
    }
    if (!RB_TYPE_P(text, T_STRING)) return "Ruby error";
    return std::string(RSTRING_PTR(text), RSTRING_LEN(text));
}

}  // namespace

ruby_exception::ruby_exception(VALUE exception, int state, const std::string& message)
    : std::runtime_error(message), state_(state) {
    if (!pending_registered) {
        rb_gc_register_address(&pending_exception);
        pending_registered = true;
    }
    pending_exception = exception;
}

// Reads the shared slot, not a copy in this object: a newer ruby_exception or a reraise changes
// what it returns.
VALUE ruby_exception::exception() const { return pending_exception; }

[[noreturn]] void throw_ruby_exception(VALUE error, int state) {
    end_process_on_signal(error);
    throw ruby_exception(error, state, exception_message(error));
}

// Returns for nil, for errors that are not signals and when no signal number can be read; the
// caller then throws as usual.
void end_process_on_signal(VALUE error) {
    if (NIL_P(error) || !RTEST(rb_obj_is_kind_of(error, rb_eSignal))) return;
    int state = 0;
    const VALUE number = rb_protect([](VALUE e) -> VALUE { return rb_funcall(e, rb_intern("signo"), 0); }, error, &state);
    if (state != 0 || !FIXNUM_P(number)) {
        rb_set_errinfo(Qnil);
        return;
    }
    const int signal_number = static_cast<int>(FIX2LONG(number));
    for (VALUE stream : {rb_stdout, rb_stderr}) {
        rb_protect([](VALUE io) -> VALUE { return rb_io_flush(io); }, stream, &state);
        if (state != 0) rb_set_errinfo(Qnil);
    }
    // The default action of most signals ends the process without flushing C streams, so buffered
    // output is written now.
    std::fflush(nullptr);
    struct sigaction action {};
    // Ruby may have its own handler installed; the default one must be back before the signal is
    // raised again.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
    // A blocked signal would stay pending after raise, so it is unblocked for this thread.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal_number);
    // A signal whose default action is to be ignored lands here: the work goes on, as it would have.
}

// Both exits are long jumps, so no C++ object needing destruction may be left in the frames they
// cross. A nil exception means a jump without an error object, which is resumed by its state.
void reraise_ruby_exception(VALUE exception, int state) {
    pending_exception = Qnil;
    if (!NIL_P(exception)) rb_exc_raise(exception);
    rb_jump_tag(state);
}

}  // namespace zln
