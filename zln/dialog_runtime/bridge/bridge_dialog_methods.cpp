// The Ruby methods that open the library's dialogs by name, ask and drive the open ones, put images
// into their image boxes, read the keyboard, show the "Please Wait..." window and drive the renderer
// options dialog; and the command that loads a support dialog.
#include <memory>
#include <span>
#include <vector>

#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/skp_ruby/application/skp_dll_app.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/bridge/bridge_dialogs.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/dialog_runtime/special_windows/sleep_dialog.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// The one owner of the window; empty means that none is open. It is handed out by reference so
// that callers can fill and clear the same pointer.
std::unique_ptr<cl_sleep_dialog>& sleep_dialog() {
    static std::unique_ptr<cl_sleep_dialog> dialog;
    return dialog;
}

// Looked up by name on each call, so no pointer outlives the dialog here. Null when it isn't open.
cl_dynamic_dialog* options_dialog() { return find_open_dialog(current_application().setup_tabs_dialog); }

struct options_command {
    const char* name;
    const char* parameter1;
    const char* parameter2;  // null: one parameter
};


// What each open page of the renderer options runs after a change, in this order.
void run_options_page_commands() {
    // Shared by the three hdri pages below: each one that is open runs the whole list, "init"
    // first.
    static const options_command hdri[] = {{"dc_lumetra_options_setup", "init", nullptr},
                                           {"dc_lumetra_options_setup", "show_hdri_thumbnail", nullptr},
                                           {"dc_lumetra_options_setup", "show_hdri_title", nullptr}};
    static const options_command background[] = {{"dc_lumetra_options_setup", "init", nullptr},
                                                 {"dc_background_dlg", "%dlg%", "init"},
                                                 {"dc_background_dlg", "%dlg%", "load_background_image"},
                                                 {"dc_background_dlg", "%dlg%", "enable_buttons"}};
    static const options_command foreground[] = {{"dc_load_image", "svyq_foreground_image", nullptr},
                                                 {"dc_foreground_dlg", "%dlg%", "set_foreground_image"},
                                                 {"dc_foreground_dlg", "%dlg%", "enable_buttons"}};
    struct page {
        const char* dialog;
        std::span<const options_command> commands;
    };
    static const page pages[] = {{"lumetra_hdri_tab1", hdri},         {"lumetra_hdri_tab2", hdri},
                                 {"lumetra_hdri_tab3", hdri},         {"lumetra_background_tab", background},
                                 {"lumetra_foreground_tab", foreground}};
    // A page that isn't open is passed over at its first command.
    for (const auto& p : pages) {
        for (const auto& command : p.commands) {
            // Looked up before each command: a command may close its own page.
            cl_dynamic_dialog* dialog = find_open_dialog(p.dialog);
            // Leaves just this page's list; the next page still gets its turn.
            if (!dialog) break;
            // The count tells the command how many parameters are meant: {"dc_background_dlg",
            // "%dlg%", "init"} passes 2, while a row with a null third entry passes 1 and the
            // empty text merely fills the argument.
            run_dc_command(dialog, command.name, command.parameter2 ? 2 : 1, command.parameter1,
                           command.parameter2 ? command.parameter2 : "");
        }
    }
}

}  // namespace

// The result isn't branched on: a load that fails takes the same path as one that succeeds, and
// shows only in the trace.
int load_support_dialog(const std::string& name, CWnd* parent) {
    dlg_load_result result = dlg_load_dialog(name, parent);
    ZLN_TRACE("load_support_dialog", 0, 0);
    trace("AFTER load dialog: %s: %d", name, result.answer());
    return 0;
}

void enable_dialog_control(const std::string& name, const std::string& sid, bool on) {
    // Whether the dialog has a control with this sid is not checked here; only a dialog that isn't
    // open reaches the trace below.
    if (cl_dynamic_dialog* dialog = find_open_dialog(name)) {
        dialog->enable_control(sid, on);
        return;
    }
    ZLN_TRACE("dll_call_enable_control", 1, 0);
    trace("Dialog not found for enable_control: %s sid: %s", name, sid);
}

void close_sleep_dialog() {
    // Taken by reference, so that the reset clears the shared pointer and the next message builds
    // a new window. Calling this with no window open does nothing.
    if (auto& dialog = sleep_dialog()) {
        dialog->close_window();
        dialog.reset();
    }
}

// Parameter 1 is the name of the dialog to load, and the dialog the command belongs to becomes its
// parent.
int dc_load_support_dialog(cl_dialog_command& command) {
    return load_support_dialog(command.get_string_parameter(1, ""), command.dialog);
}

// The same load as dll_call_load_dialog_special, with both extra texts left empty.
VALUE dll_call_load_dialog(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_load_dialog", {
        return int_to_value(static_cast<int>(get_skp_dll_app().do_load_dialog(value_to_CString(argv[0]), "", "")));
    });
}

// The unsigned answer reaches Ruby as a signed number, so 4294967295 would arrive as -1.
VALUE dll_call_load_dialog_special(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_load_dialog_special", {
        unsigned answer = get_skp_dll_app().do_load_dialog(value_to_CString(argv[0]), value_to_CString(argv[1]),
                                                           value_to_CString(argv[2]));
        return int_to_value(static_cast<int>(answer));
    });
}

// Ruby has no parent window to offer, so the dialog is loaded without one. The answer is 0
// whatever happened, so a script can't read success from it.
VALUE dll_call_load_support_dlg(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_load_support_dlg", {
        return int_to_value(load_support_dialog(value_to_CString(argv[0]), nullptr));
    });
}

// The name is fixed and argv isn't read. True says that the load was tried, not that it worked.
VALUE dll_call_load_toolbar_dlg(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_load_toolbar_dlg", {
        dlg_load_dialog("tplan_toolbar", nullptr);
        return Qtrue;
    });
}

VALUE dll_call_is_dialog_up(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_is_dialog_up", {
        return find_open_dialog(value_to_CString(argv[0])) ? Qtrue : Qfalse;
    });
}

// False means that the dialog isn't open; true says that the values were asked for, whatever that
// brought.
VALUE dll_call_dialog_do_getvals(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_dialog_do_getvals", {
        cl_dynamic_dialog* dialog = find_open_dialog(value_to_CString(argv[0]));
        if (!dialog) return Qfalse;
        dialog->do_getvals(DO_DIALOG_AND_CONNECTED);
        return Qtrue;
    });
}

// Goes through OnCancel, so the dialog ends the way it does when the user cancels it. False when
// no dialog of that name is open.
VALUE dll_call_unload_dialog(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_unload_dialog", {
        cl_dynamic_dialog* dialog = find_open_dialog(value_to_CString(argv[0]));
        if (!dialog) return Qfalse;
        dialog->OnCancel();
        return Qtrue;
    });
}

// FALSE moves the data from the dialog's variables to its controls. Unlike
// dll_call_dialog_do_getvals, this answers true for a dialog that isn't open as well.
VALUE dll_call_update_dialog(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_update_dialog", {
        if (cl_dynamic_dialog* dialog = find_open_dialog(value_to_CString(argv[0]))) dialog->UpdateData(FALSE);
        return Qtrue;
    });
}

// No frame of its own: the registration's trampoline still catches what escapes.
VALUE dll_call_enable_control(VALUE self, const VALUE* argv) {
    enable_dialog_control(value_to_CString(argv[0]), value_to_CString(argv[1]), value_to_bool(argv[2]));
    // True even when the dialog isn't open; that case is seen only in the trace.
    return Qtrue;
}

// Serves every open dialog of the given name, where find_open_dialog would answer just one. The
// loop runs over a copy of the list, so that a change to the table while an image is being set
// can't upset the iteration.
VALUE dll_call_load_image(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_load_image", {
        std::string name = value_to_CString(argv[0]);
        std::string sid = value_to_CString(argv[1]);
        std::string application = value_to_CString(argv[2]);
        std::string image = value_to_CString(argv[3]);
        for (cl_dynamic_dialog* dialog : std::vector<cl_dynamic_dialog*>(dialog_table().dialogs)) {
            if (dialog->dialog_name != name) continue;
            // A dialog of that name without such an image box is passed over silently.
            if (cl_image_box* box = dialog->get_image_box(sid)) box->set_image_from_application(application, image);
        }
        return Qnil;
    });
}

// Knows just "Shift" and "Ctrl", spelled exactly so; any other name gives key 0 and the answer
// false. The bit 0x8000 of GetKeyState says that the key is down. The lowest bit is the toggle
// state, so a result of 1 counts as up.
VALUE dll_call_get_keystate(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_get_keystate", {
        std::string key = value_to_CString(argv[0]);
        int virtual_key = key == "Shift" ? VK_SHIFT : key == "Ctrl" ? VK_CONTROL : 0;
        return virtual_key && (GetKeyState(virtual_key) & 0x8000) ? Qtrue : Qfalse;
    });
}

// One method for the window's whole life: the first message that isn't empty creates it, later
// ones move it on through update, and an empty one closes it. The title is used only at creation,
// so a new title has no effect while the window is up.
VALUE dll_call_sleep_dialog(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_sleep_dialog", {
        std::string title = value_to_CString(argv[0]);
        std::string message = value_to_CString(argv[1]);
        int position = cl_ruby::value_to_int(argv[2]);
        auto& dialog = sleep_dialog();
        if (message.empty()) {
            // Clears the same pointer that dialog refers to, so the next message starts with a new
            // window. With no window open it does nothing.
            close_sleep_dialog();
            return Qnil;
        }
        if (!dialog) dialog = std::make_unique<cl_sleep_dialog>(title, message, nullptr);
        dialog->update(position, message);
        return Qnil;
    });
}

VALUE dll_call_is_option_dialog_up(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_is_option_dialog_up", { return options_dialog() ? Qtrue : Qfalse; });
}

// True whether or not the dialog was open, so a script may call it without asking first.
VALUE dll_call_close_options_dialog(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_close_options_dialog", {
        if (cl_dynamic_dialog* dialog = options_dialog()) dialog->OnCancel();
        return Qtrue;
    });
}

// With a true argument the current page's controls are read into its variables; with a false one
// the variables are shown in the controls. This comes before the page commands so that they run on
// the updated data. Without the options dialog nothing is run, and the answer is still true.
VALUE dll_call_update_options_dialog(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_update_options_dialog", {
        bool store = value_to_bool(argv[0]);
        cl_dynamic_dialog* dialog = options_dialog();
        if (!dialog) return Qtrue;
        if (auto* box = dynamic_cast<cl_tabs_box*>(dialog->get_control("subdlg"))) {
            // The tab's name is also the name of the dialog that forms its page. Only the page in
            // front is updated, but the commands below run for all the listed pages that are open.
            std::string tab = box->get_current_tab_name();
            if (cl_dynamic_dialog* page = find_open_dialog(tab)) page->UpdateData(store ? TRUE : FALSE);
        }
        run_options_page_commands();
        return Qtrue;
    });
}

}  // namespace zln
