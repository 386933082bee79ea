// The Ruby method that shows a text in the text box dialog.
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/skp_ruby/application/skp_dll_app.h"
#include "zln/dialog_runtime/special_windows/text_box.h"
#include "zln/foundation/text/text_utilities.h"

namespace zln {

// Shows a text in the modal text box. Every LF becomes CR LF, then the CR CR LF this makes of an
// existing CR LF is folded back, so mixed line ends come out alike. The constructor runs the
// dialog, so nil is returned only after it closes, without the edited text.
VALUE dll_call_show_text_box(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_show_text_box", {
        std::string text = value_to_CString(argv[0]);
        std::string title = value_to_CString(argv[1]);
        replace_in_text(text, "\n", "\r\n");
        replace_in_text(text, "\r\r\n", "\r\n");
        HWND sketchup = get_skp_dll_app().get_sketchup_window();
        cl_text_box box(sketchup ? CWnd::FromHandle(sketchup) : nullptr, text, title);
        return Qnil;
    });
}

}  // namespace zln
