// The dialog commands on a dialog's own controls (focus, enable, texts, checks, radio groups, images,
// refresh), the setters of typed globals and the copy of the trace switches from their globals.
#include "platform/win/core/win_api.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// The command's dialog, or the open dialog of that name when the name is given (null when not open).
cl_dynamic_dialog* current_or_named_dialog(const cl_dialog_command& command, const std::string& dialog_name) {
    return dialog_name.empty() ? command.dialog : dialog_table().find_dialog(dialog_name);
}

}  // namespace

// Returns -1 only when there is no dialog to work on; a control that is not found or has no window
// yet still gives 0. An empty sid means the command's own control, even when another dialog is
// named.
int dc_set_focus(cl_dialog_command& command) {
    const std::string sid = command.get_string_parameter(1, "");
    const std::string dialog_name = command.get_string_parameter(2, "");
    cl_dynamic_dialog* dialog = current_or_named_dialog(command, dialog_name);
    if (!dialog) return -1;
    cl_dialog_item* control = sid.empty() ? command.control : dialog->get_control(sid);
    // WM_NEXTDLGCTL with TRUE takes a window handle and lets the dialog manager move the focus, so
    // the default button's border and the selection in an edit field follow. A bare SetFocus would
    // leave those behind.
    if (control && control->m_hWnd && dialog->m_hWnd)
        ::SendMessage(dialog->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
    return 0;
}

int dc_restore_focus(cl_dialog_command&) {
    set_focus_to_parent_window();
    return 0;
}

int dc_update_dialog(cl_dialog_command& command) {
    update_disabled_controls(command.dialog);
    return 0;
}

// The flag's default is 0, which disables the control; any other number enables it. A named dialog
// that is not open is passed over, and the result is 0 either way.
int dc_enable_control(cl_dialog_command& command) {
    const std::string sid = command.get_string_parameter(1, "");
    const bool enable = command.get_int_parameter(2, 0) != 0;
    if (cl_dynamic_dialog* dialog = current_or_named_dialog(command, command.get_string_parameter(3, "")))
        dialog->enable_control(sid, enable);
    return 0;
}

// Here the dialog's name comes first, then the control and the value. dc_set_item_check takes no
// dialog name, works on the command's own dialog and reports the resulting value, while this one
// returns 0 whatever happened.
int dc_set_check_box(cl_dialog_command& command) {
    if (cl_dynamic_dialog* dialog = current_or_named_dialog(command, command.get_string_parameter(1, "")))
        set_control_int_value(dialog, command.get_string_parameter(2, ""), command.get_int_parameter(3, 0));
    return 0;
}

int dc_get_item_text(cl_dialog_command&) { return 0; }

int dc_set_item_text(cl_dialog_command& command) {
    set_control_text(command.dialog, command.get_string_parameter(1, ""), command.get_string_parameter(2, ""));
    return 0;
}

// The -1 stands as the answer unless get_control_int_value writes a value over it.
int dc_get_item_check(cl_dialog_command& command) {
    int value = -1;
    get_control_int_value(command.dialog, command.get_string_parameter(1, ""), value);
    return value;
}

// Reads the value back instead of returning the requested one, so the caller learns what the
// control reports after the change, or -1 when no value could be read.
int dc_set_item_check(cl_dialog_command& command) {
    const std::string sid = command.get_string_parameter(1, "");
    set_control_int_value(command.dialog, sid, command.get_int_parameter(2, 0));
    int value = -1;
    get_control_int_value(command.dialog, sid, value);
    return value;
}

int dc_get_item_radio(cl_dialog_command& command) {
    return get_radio_value(command.dialog, command.get_string_parameter(1, ""));
}

// As with dc_set_item_check, the answer is read back from the radio group and is not simply the
// requested number.
int dc_set_item_radio(cl_dialog_command& command) {
    const std::string sid = command.get_string_parameter(1, "");
    set_radio_value(command.dialog, sid, command.get_int_parameter(2, 0));
    return get_radio_value(command.dialog, sid);
}

int dc_load_image(cl_dialog_command& command) {
    if (!command.dialog) return -1;
    return command.dialog->load_image_from_control(command.get_string_parameter(1, ""),
                                                   command.get_string_parameter(2, ""),
                                                   command.get_string_parameter(3, ""));
}

// Serves both dc_load_image and dc_get_ad. Returns -1 when the dialog has no image box of that
// sid, or when neither a name nor a global can supply the image. A 0 means that the name was
// handed to the box, not that a picture was loaded, because the outcome of that call is not looked
// at.
int cl_dynamic_dialog::load_image_from_control(const std::string& sid, const std::string& application_name,
                                               const std::string& image_name) {
    cl_image_box* box = get_image_box(sid);
    if (!box) return -1;
    std::string name = image_name;
    // An empty name means that the control's own variable decides: its attributes name a global,
    // and that global's text becomes the image name. A name given by the caller skips this lookup.
    if (name.empty()) {
        const std::string variable = box->attributes.get_variable_name();
        if (variable.empty()) {
            ZLN_TRACE("cl_dynamic_dialog::load_image_from_control", 4, 0);
            trace("Global not found for image control: %s", sid);
            return -1;
        }
        name = global_variables().get_global_String(variable, 0, 0);
    }
    box->set_image_from_application(application_name, name);
    return 0;
}

// The setters for int, double, bool and String differ only in the type they read and store. Each
// takes the global's name first and the value second, and returns 0.
int dc_set_global_int(cl_dialog_command& command) {
    global_variables().set_global_int(command.get_string_parameter(1, ""), command.get_int_parameter(2, 0), 0);
    return 0;
}

int dc_set_global_double(cl_dialog_command& command) {
    global_variables().set_global_double(command.get_string_parameter(1, ""), command.get_double_parameter(2, 0.0), 0);
    return 0;
}

// The value is read as an integer and compared with 0, so 1, 2 and -1 all store true.
int dc_set_global_bool(cl_dialog_command& command) {
    global_variables().set_global_bool(command.get_string_parameter(1, ""), command.get_int_parameter(2, 0) != 0, 0);
    return 0;
}

int dc_set_global_String(cl_dialog_command& command) {
    global_variables().set_global_String(command.get_string_parameter(1, ""), command.get_string_parameter(2, ""), 0);
    return 0;
}

// Takes a snapshot: the five switches are copied from the globals into the trace state at this
// moment. After changing one of these globals, run the command again to carry the new value over.
// A new switch needs its own line here as well as its field in the state.
int dc_set_trace_values(cl_dialog_command&) {
    cl_global_variable_array& globals = global_variables();
    trace_output_state& state = trace_state();
    state.use_log_file = globals.get_global_bool("bcomm_use_debug_file", 0, 0);
    state.show_time = globals.get_global_bool("bcomm_show_trace_time", 0, 0);
    state.show_memory = globals.get_global_bool("bcomm_show_trace_memory", 0, 0);
    state.traces_in_ruby = globals.get_global_bool("bshow_traces_in_ruby", 0, 0);
    state.show_traces_in_release = globals.get_global_bool("bcomm_show_traces_in_release", 0, 0);
    return 0;
}

}  // namespace zln
