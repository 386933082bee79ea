// Methods that the Ruby side calls but that have nothing left to do.
#include "zln/skp_ruby/method_table/ruby_methods.h"

namespace zln {

VALUE dll_call_is_debug(VALUE, const VALUE*) { return Qfalse; }
VALUE dll_call_do_nothing_true(VALUE, const VALUE*) { return Qtrue; }
VALUE dll_call_start_memory_check(VALUE, const VALUE*) { return Qnil; }

}  // namespace zln

#include "zln/skp_ruby/call_core/ruby_frame.h"

namespace zln {

// Kept for the advanced editor of another edition; the argument is not read.
VALUE dll_call_cindra_adv_editor(VALUE, const VALUE*) {
    return ZLN_FRAMED("RUZU_calls::dll_call_cindra_adv_editor", { return Qtrue; });
}

}  // namespace zln
