// Fallback bodies for methods whose subsystem has not supplied one: the subsystem's own definition
// replaces the weak one at link time.
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

VALUE not_built_yet(const char* name) {
    ZLN_TRACE("ZlReports_dll_def::not_built_yet", 0, 0);
    trace("not built yet: %s", name);
    return Qnil;
}

#define ZLN_RUBY_METHOD(set, name, arity, function) \
    __attribute__((weak)) VALUE function(VALUE, const VALUE*) { return not_built_yet(#name); }
#define ZLN_RUBY_METHOD_SHARED(set, name, arity, function)
#define ZLN_RUBY_METHOD_AGAIN(set, name, arity, function)
#include "zln/skp_ruby/method_table/ruby_method_table.def"

}  // namespace zln
