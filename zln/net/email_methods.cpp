// The Ruby method of the support e-mail: the developer test message.
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/net/support_email.h"

namespace zln {

VALUE dll_call_test_email(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_test_email", {
        test_php_email();
        return Qnil;
    });
}

}  // namespace zln
