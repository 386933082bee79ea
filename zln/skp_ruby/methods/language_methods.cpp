// The Ruby side's access to the translation table.
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/text/language_handler.h"

namespace zln {

// Success or failure reaches Ruby only as the returned true or false, so a script that ignores it
// won't notice a failed load.
VALUE dll_call_load_language_handler(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_load_language_handler", {
        return bool_to_value(language_handler().load_language_file(value_to_CString(argv[0]), true));
    });
}

// argv[0] is the file to write, and its result too is only true or false.
VALUE dll_call_save_language_handler_strings(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_save_language_handler_strings", {
        return bool_to_value(language_handler().write_language_file(value_to_CString(argv[0])));
    });
}

// The handler is asked anew on each call, so the same text can come back differently once another
// language file is loaded.
VALUE dll_call_translate(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_translate",
                      { return CString_to_value(language_handler().translate(value_to_CString(argv[0]))); });
}

}  // namespace zln
