// The Ruby methods that show the Edit Attributes window and write the select-by-attribute dialog.
#include "extension/attribute_dialogs/attribute_dialog_files.h"
#include "extension/attribute_dialogs/zl_edit_attributes_dlg.h"
#include "extension/tarn_plan_common.h"
#include "platform/win/afx/cwnd.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/application/skp_dll_app.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {

// Serves two Ruby calls about attributes; both first write a dialog file from the shared report
// data and stop when that gives a nonzero result. The edit call then shows its window modally over
// SketchUp's main window, answering nil for a failed write, false for Cancel and true otherwise.
// The select call opens no window itself: it resets the selection mode once the file is written.
VALUE dll_call_tplan_edit_attributes(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_tplan_edit_attributes", {
        const int mode = cl_ruby::value_to_int(argv[0]);
        if (save_temp_attr_edit_dialog_file(Tarnplan_Common().report_data, edit_attributes_dialog_name, mode, argv[1],
                                            argv[2]) != 0)
            return Qnil;
        cl_zl_edit_attributes_dlg dialog(CWnd::FromHandle(get_skp_dll_app().get_sketchup_window()));
        return dialog.DoModal() == IDCANCEL ? Qfalse : Qtrue;
    });
}

// A failed write answers false here, not nil as in the edit call, and leaves the selection mode as
// it was.
VALUE dll_call_tplan_select_entities_from_attributes(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_tplan_select_entities_from_attributes", {
        if (save_temp_select_entities_from_attributes_file(Tarnplan_Common().report_data,
                                                           select_entities_dialog_name) != 0)
            return Qfalse;
        set_global_int_value("itplan_select_attribute_mode", 0, 0);
        return Qtrue;
    });
}

}  // namespace zln
