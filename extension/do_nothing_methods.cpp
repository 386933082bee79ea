// Methods that the Ruby side calls but that have nothing left to do.
#include "extension/ruby_methods.h"

namespace zln {

VALUE dll_call_is_debug(VALUE, const VALUE*) { return Qfalse; }
VALUE dll_call_do_nothing_true(VALUE, const VALUE*) { return Qtrue; }
VALUE dll_call_start_memory_check(VALUE, const VALUE*) { return Qnil; }

}  // namespace zln
