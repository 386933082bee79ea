// Progress items: the bar made over the item's rectangle, its position as the item's value, and the Ruby
// method that drives a progress item of a named dialog during long work.
#include <cmath>

#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dialog_control_kinds.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Makes the native bar for a progress item and moves it in two ways. The item's value functions go
// through the bar once it has a window, while the Ruby method finds the dialog by name, then sets
// range and position on the bar directly. The item owns the bar, and the bar points back to the
// item through owner.
constexpr DWORD progress_extra_style = 0x100;  // kept as the bar has always been made

}  // namespace

BOOL cl_dlg_progress_bar::create_item_control(cl_dynamic_dialog* dialog) {
    RECT r = item_pixel_rect(*this, dialog);
    progress = std::make_unique<cl_progress_ctrl>();
    progress->owner = this;
    DWORD ex_style = kind_row ? kind_row->ex_style : 0;
    BOOL made = progress->CreateEx(ex_style, PROGRESS_CLASS, nullptr, window_style | progress_extra_style, r, dialog,
                                   static_cast<UINT>(control_id));
    cl_dcl_data& a = attributes;
    // Equal limits, such as 0 and 0, give no usable range, so 0 to 100 is used and written back to
    // the attributes.
    if (a.min_value == a.max_value) a.min_value = 0, a.max_value = 100;
    // The 32-bit range: a maximum above 65535 is no longer cut to its low 16 bits.
    progress->SetRange32(static_cast<int>(std::trunc(a.min_value)), static_cast<int>(std::trunc(a.max_value)));
    // The item takes over the bar's handle, so window calls on the item reach the bar.
    m_hWnd = progress->m_hWnd;
    return made;
}

void cl_dlg_progress_bar::get_item_value(int& value) {
    // Before the bar has a window the caller's value stays unchanged, so it should be initialised
    // beforehand.
    if (progress && progress->m_hWnd) value = progress->GetPos();
}

void cl_dlg_progress_bar::set_item_value(int value) {
    if (progress && progress->m_hWnd) progress->SetPos(value);
}

// Expects six arguments: dialog, control, message, minimum, maximum and position. An open dialog
// is preferred and loading is the fallback. Ruby gets nil both on success and when no dialog is
// found, and false when the control is not a progress item with a bar.
VALUE dll_call_set_progress(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_set_progress", {
        std::string name = value_to_CString(argv[0]);
        std::string sid = value_to_CString(argv[1]);
        std::string message = value_to_CString(argv[2]);
        int minimum = cl_ruby::value_to_int(argv[3]);
        int maximum = cl_ruby::value_to_int(argv[4]);
        int position = cl_ruby::value_to_int(argv[5]);
        cl_dynamic_dialog* dialog = find_open_dialog(name);
        if (!dialog) dialog = dlg_load_dialog(name, nullptr).dialog;
        if (!dialog) {
            ZLN_TRACE("RUZU_calls::dll_call_set_progress", 2, 0);
            trace("Dialog not found: %s", name);
            return Qnil;
        }
        std::string title = message;
        const std::string geometry = "Writing Geometry:";
        if (auto at = message.find(geometry); at != std::string::npos) {
            // "Writing Geometry: Part 3" sets the title to "Writing Geometry" and stores " Part 3
            // - Please Wait" in the variable. Any other message becomes the title unchanged.
            title = "Writing Geometry";
            message.erase(at, geometry.size());
            // Stored before the dialog's controls are updated, so the update can already see the
            // new message.
            global_variables().set_global_String("scomm_progress_message", message + " - Please Wait", 0);
            update_disabled_controls(dialog);
        }
        dialog->SetWindowText(title);
        if (auto* bar = dynamic_cast<cl_dlg_progress_bar*>(dialog->get_control(sid)); bar && bar->progress) {
            // The range goes first, because the bar limits a position to the range it has at that
            // moment.
            bar->progress->SetRange32(minimum, maximum);
            bar->progress->SetPos(position);
            return Qnil;
        }
        ZLN_TRACE("RUZU_calls::dll_call_set_progress", 1, 0);
        trace("Cannot process progress dialog. Image box control not found: %s - %s.", name, sid);
        return Qfalse;
    });
}

}  // namespace zln
