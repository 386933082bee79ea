// The Ruby side's access to the percent-encoding of names.
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/text/url_encoding.h"

namespace zln {

// The whole of argv[0] is encoded in one piece.
VALUE dll_call_escape_bad_chars(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_escape_bad_chars",
                      { return CString_to_value(url_encode(value_to_CString(argv[0]))); });
}

// Decode once for each encoding: under percent-encoding "%2541" gives "%41", and a second pass
// would turn that into "A".
VALUE dll_call_unescape_bad_chars(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_unescape_bad_chars",
                      { return CString_to_value(url_decode(value_to_CString(argv[0]))); });
}

}  // namespace zln
