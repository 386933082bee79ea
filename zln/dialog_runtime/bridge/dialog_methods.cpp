// What the rest of the library reaches the open dialogs through: the Ruby methods that set an item's
// text and a dialog's title and name the current dialog, the command that loads the tutorial tabs, and
// the settings readers' hooks.
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_language/commands/running_event.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/dialog_runtime/items/richedit_content.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/globals/settings_hooks.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

// Finds the dialog by name and then the item by sid, and converts the new text only once the item
// is known.
VALUE dll_call_set_item_text(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_set_item_text", {
        std::string name = value_to_CString(argv[0]);
        std::string sid = value_to_CString(argv[1]);
        cl_dynamic_dialog* dialog = find_open_dialog(name);
        cl_dialog_item* item = dialog ? dialog->get_control(sid) : nullptr;
        if (!item) {
            ZLN_TRACE("RUZU_calls::dll_call_set_item_text", 2, 0);
            // item is null in both cases, so the dialog is tested again to tell which of the two
            // was missing.
            if (!dialog)
                trace("Dialog not found for dll_call_set_item_text: '%s' sid: '%s'", name, sid);
            else
                trace("Dialog Control not found for dll_call_set_item_text: '%s' sid: '%s''", name, sid);
            // The same answer as on success: the trace is the only sign that nothing was set.
            return Qnil;
        }
        item->set_item_text(value_to_CString(argv[2]));
        return Qnil;
    });
}

VALUE dll_call_set_dialog_title(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_set_dialog_title", {
        std::string name = value_to_CString(argv[0]);
        cl_dynamic_dialog* dialog = find_open_dialog(name);
        if (!dialog) {
            ZLN_TRACE("RUZU_calls::dll_call_set_dialog_title", 2, 0);
            trace("Dialog not found for dll_call_set_dialog_title: '%s'", name);
            return Qnil;
        }
        dialog->set_dialog_title(value_to_CString(argv[1]));
        return Qnil;
    });
}

// Answers an empty string, not nil, when there is no current dialog, so a script can compare the
// name directly.
VALUE dll_call_get_current_dialog(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_get_current_dialog", {
        cl_dynamic_dialog* dialog = current_dynamic_dialog();
        return CString_to_value(dialog ? dialog->dialog_name : std::string());
    });
}

// Loads the tutorial page into the tab box the first time it is asked for. The answer is 0 on
// every path, so a caller can't tell a load from a step that was passed over.
int dc_dynamic_tab(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command.dialog;
    // The command may be run from any dialog; only the one with this name gets the page.
    if (!dialog || dialog->dialog_name != "zln_open_model_tabs") return 0;
    auto* box = dynamic_cast<cl_tabs_box*>(dialog->get_control("subdlg"));
    if (!box) {
        ZLN_TRACE("cl_dialog_command::dc_dynamic_tab", 1, 0);
        trace("no tab box subdlg in: %s", dialog->dialog_name);
        return 0;
    }
    // A page is already shown. This makes the command repeatable without loading a second one.
    if (box->current_sub_dialog) return 0;
    auto& load = support_dialog_loader();
    // The loader is a hook that may not be filled yet; then there is nothing to load with.
    if (!load) return 0;
    const std::string page_name = "lumetra_tutorial_tabs";
    // Placed at the position the box keeps for its pages. The outcome is judged by the lookup that
    // follows, not by this call.
    load(dialog, page_name, "", false, box->sub_dialog_x, box->sub_dialog_y, true);
    if (cl_dynamic_dialog* page = box->find_tab_page(page_name)) {
        // Recording the page is what makes the check above stop the next call.
        box->current_sub_dialog = cl_dialog_holder(page);
        // Made after the tab control, the page would lie below it.
        ::SetWindowPos(page->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        box->fit_page(page);
    }
    return 0;
}

namespace {

// Gives the settings readers access to dialogs without their having to know the dialog classes.
// The hooks keep no dialog: each looks its dialog up by name when called, so for a closed one the
// first answers false and the other two do nothing.
void install_dialog_settings_hooks() {
    auto& hooks = get_settings_hooks();
    hooks.is_dialog_open = [](const std::string& name) { return find_open_dialog(name) != nullptr; };
    hooks.refresh_dialog_controls = [](const std::string& name) {
        if (cl_dynamic_dialog* dialog = find_open_dialog(name)) update_disabled_controls(dialog);
    };
    hooks.reload_rtf_item = [](const std::string& name, const std::string& sid) {
        if (cl_dynamic_dialog* dialog = find_open_dialog(name)) show_rtf_data(dialog, sid);
    };
}

// The comma expression runs the installation while the program's static objects are being set up,
// and true is merely a value to store. get_settings_hooks therefore has to work that early, before
// the static objects of other source files can be counted on.
[[maybe_unused]] const bool settings_hooks_installed = (install_dialog_settings_hooks(), true);

}  // namespace

}  // namespace zln
