#include "zln/skp_ruby/call_core/ruby_protect.h"

namespace zln {
namespace {

// The exception in flight through C++ frames, kept visible to Ruby's garbage collector.
VALUE pending_exception = Qnil;
bool pending_registered = false;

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

VALUE ruby_exception::exception() const { return pending_exception; }

[[noreturn]] void throw_ruby_exception(VALUE error, int state) {
    throw ruby_exception(error, state, exception_message(error));
}

void reraise_ruby_exception(VALUE exception, int state) {
    pending_exception = Qnil;
    if (!NIL_P(exception)) rb_exc_raise(exception);
    rb_jump_tag(state);
}

}  // namespace zln
