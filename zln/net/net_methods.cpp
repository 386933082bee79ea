// The Ruby methods of the server-script calls.
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/net/php_call.h"

namespace zln {

VALUE dll_call_test_code(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_test_code",
                      { return CString_to_value(test_code(value_to_CString(argv[0]))); });
}

}  // namespace zln
