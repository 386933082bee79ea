// The dialog commands that start, select, replace and add tabs of a tabbed dialog, and the Ruby methods
// that select a tab, name the selected one and open the sample models' tabs.
#include <string>

#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/dialog_runtime/tabs/paned_dialog.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Carries out the tab commands of a dialog script and the matching Ruby calls by finding a tabs
// box and handing the work to it. A command names its dialog and control in numbered parameters,
// and an empty name stands for the command's own. The box holds the tab entries, the selection and
// the current page, so steps that need the page come after the selection. The two selecting
// commands share one helper, which may end the dialog instead of changing the tab. The Ruby calls
// look among the open dialogs by name.
cl_dynamic_dialog* command_or_named_dialog(const cl_dialog_command& command, const std::string& name) {
    return name.empty() ? command.dialog : dialog_table().find_dialog(name);
}

// With an empty sid the command's own control is returned even when the dialog is null, so callers
// must test the dialog separately.
cl_dialog_item* command_or_sid_control(const cl_dialog_command& command, cl_dynamic_dialog* dialog, const std::string& sid) {
    if (sid.empty()) return command.control;
    return dialog ? dialog->get_control(sid) : nullptr;
}

// The tabs box that dc_start_tab and dc_do_tab act on, with their traces when there is none.
cl_tabs_box* find_tab_box_traced(const cl_dialog_command& command, const char* method, cl_dynamic_dialog*& dialog) {
    // Here the control is parameter 1 and the dialog parameter 2; the selecting commands have the
    // tab first, which moves these two to 2 and 3.
    const std::string sid = command.get_string_parameter(1, ""), name = command.get_string_parameter(2, "");
    dialog = command_or_named_dialog(command, name);
    if (!dialog) {
        ZLN_TRACE(method, 1, 0);
        trace("Cannot find tab dialog: %s", name);
        return nullptr;
    }
    cl_dialog_item* control = command_or_sid_control(command, dialog, sid);
    if (!control) {
        ZLN_TRACE(method, 1, 0);
        trace("Cannot find tab control: %s", sid);
        return nullptr;
    }
    auto* box = dynamic_cast<cl_tabs_box*>(control);
    if (!box) {
        ZLN_TRACE(method, 4, 0);
        trace("control is not a tab control");
    }
    return box;
}

void show_and_update(cl_dynamic_dialog* dialog, cl_dynamic_dialog* page) {
    dialog->ShowWindow(SW_SHOW);
    page->ShowWindow(SW_SHOW);
    dialog->Invalidate(TRUE);
    page->Invalidate(TRUE);
    // UpdateWindow paints at once, so the order matters: the dialog is painted first and the
    // page's content is drawn last.
    dialog->UpdateWindow();
    page->UpdateWindow();
}

cl_tabs_box* subdlg_box(const cl_dynamic_dialog* dialog) {
    return dialog ? dynamic_cast<cl_tabs_box*>(dialog->get_control("subdlg")) : nullptr;
}

int select_tab_or_finish(cl_dialog_command& command, int index) {
    cl_dynamic_dialog* dialog = command_or_named_dialog(command, command.get_string_parameter(3, ""));
    auto* box = dynamic_cast<cl_tabs_box*>(command_or_sid_control(command, dialog, command.get_string_parameter(2, "")));
    if (!dialog || !box) return 1;
    const int current = box->get_current_tab(), count = box->get_tab_count();
    // Index -1 on the last tab runs the page's finish commands. With 4 tabs this holds at current
    // tab 3; at tab 2, or when the page has no finish commands, the -1 goes on to select_tab.
    if (index == -1 && current >= count - 1) {
        const cl_tab_entry* entry = box->selected_entry();
        cl_dynamic_dialog* page = entry ? box->find_tab_page(entry->name) : nullptr;
        cl_dialog_command_list* finish = page ? &page->root_item.command_list(dcl_list::finish_command) : nullptr;
        const bool has_finish = finish && finish->size() > 0;
        {
            ZLN_TRACE("cl_dialog_command::dc_sel_tab", 0, 0);
            trace("index: %d size: %d command: %d", current, count, has_finish ? 1 : 0);
        }
        if (has_finish) {
            cl_dynamic_dialog* closing = command.dialog;
            // The finish commands may close and destroy the dialog. The flag is therefore fetched
            // before they run and tested afterwards, so that OnOK is not called on a dialog that
            // is gone.
            auto alive = closing->lifetime();
            finish->run_commands(closing, command.control);
            if (*alive) closing->OnOK();
            return 1;
        }
    }
    box->select_tab(index);
    return 1;
}

}  // namespace

int dc_start_tab(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = nullptr;
    cl_tabs_box* box = find_tab_box_traced(command, "cl_dialog_command::dc_start_tab", dialog);
    if (!box) return -1;
    // Stays 0, the first tab, if the item variable leaves it unchanged.
    int index = 0;
    box->get_dialog_control_from_item_variable(index);
    box->select_tab(index);
    // Must follow select_tab, because the heights are measured on the current tab's page. Reset
    // drops heights kept from an earlier start.
    if (box->parent && !box->parent->attributes.pane_dialog_global.empty()) show_paned_dlg(dialog, true);
    update_pane_buttons(dialog);
    cl_dynamic_dialog* page = box->current_sub_dialog.get();
    if (page && page->get_control("html_box") && command.dialog) show_and_update(command.dialog, page);
    return 0;
}

int dc_do_tab(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = nullptr;
    cl_tabs_box* box = find_tab_box_traced(command, "cl_dialog_command::dc_do_tab", dialog);
    if (!box) return -1;
    box->show_selected_tab();
    return 0;
}

int dc_sel_tab(cl_dialog_command& command) { return select_tab_or_finish(command, command.get_int_parameter(1, 0)); }

int dc_sel_tab_from_global(cl_dialog_command& command) {
    // A global that holds -1 acts like a literal -1, including the finishing step on the last tab.
    int index = global_variables().get_global_int(command.get_string_parameter(1, ""), 0, 0);
    return select_tab_or_finish(command, index);
}

int dc_update_subdlg(cl_dialog_command& command) {
    cl_tabs_box* box = subdlg_box(command.dialog);
    if (cl_dynamic_dialog* page = box ? box->current_sub_dialog.get() : nullptr) show_and_update(command.dialog, page);
    return 0;
}

int dc_replace_tab_dialog(cl_dialog_command& command) {
    // The command comes from a dialog inside the tabbed one, so the box is looked up in the
    // parent.
    cl_dynamic_dialog* parent = command.dialog ? command.dialog->get_parent_dialog() : nullptr;
    cl_tabs_box* box = subdlg_box(parent);
    if (!box) return -1;
    // The page name is the prefix followed by the global's number: "page" and 3 give "page3". It
    // is built before the page is closed, while the command's dialog is still there.
    const std::string name = format("%s%d", command.get_string_parameter(1, ""),
                                    global_variables().get_global_int(command.get_string_parameter(2, ""), 0, 0));
    if (cl_dynamic_dialog* page = box->current_sub_dialog.get()) {
        // The box lets go of the page before it is cancelled, so it does not refer to a page that
        // is closing. After OnCancel only the box and the name are used, since command.dialog may
        // be the page just cancelled.
        box->current_sub_dialog = {};
        page->OnCancel();
    }
    const int current = box->get_current_tab();
    // Only the name of the entry changes; its other values stay. The range test covers a box
    // without a valid selection.
    if (current >= 0 && current < static_cast<int>(box->tabs.size())) box->tabs[static_cast<size_t>(current)].name = name;
    box->show_selected_tab();
    return 0;
}

int dc_add_tab(cl_dialog_command& command) {
    std::string page_name = command.get_string_parameter(2, "");
    const std::string number_global = command.get_string_parameter(4, "");
    if (!number_global.empty()) page_name = format("%s%d", page_name, global_variables().get_global_int(number_global, 0, 0));
    const std::string label = command.get_string_parameter(1, "");
    // The edition test needs the untranslated label, because its table holds English names;
    // translation follows only when the tab is added. A refused tab returns 0, while 1 is returned
    // even if the control is not a tabs box.
    if (!is_tab_in_edition(label)) return 0;
    if (auto* box = dynamic_cast<cl_tabs_box*>(command.control))
        box->add_tab(translate_text(label), page_name, command.get_string_parameter(3, ""),
                     command.dialog ? command.dialog->dialog_name : std::string());
    return 1;
}

// A dialog that is not open and a control of another kind end in the same trace and nil. Otherwise
// the index is set first, as show_selected_tab works from the stored selection.
VALUE dll_call_do_tab(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_do_tab", {
        cl_dynamic_dialog* dialog = find_open_dialog(value_to_CString(argv[0]));
        auto* box = dialog ? dynamic_cast<cl_tabs_box*>(dialog->get_control(value_to_CString(argv[1]))) : nullptr;
        if (!box) {
            ZLN_TRACE("RUZU_calls::dll_call_do_tab", 4, 0);
            trace("control is not a tab control");
            return Qnil;
        }
        box->set_current_tab(cl_ruby::value_to_int(argv[2]));
        box->show_selected_tab();
        return Qnil;
    });
}

// The name "lumetra_ready_tab" is returned as it came, without looking for a dialog. Failure gives
// the integer -1 and not a string, so the Ruby side has to tell the two types apart.
VALUE dll_call_get_current_tab_name(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_get_current_tab_name", {
        const std::string name = value_to_CString(argv[0]), sid = value_to_CString(argv[1]);
        if (name == "lumetra_ready_tab") return CString_to_value(name);
        cl_dynamic_dialog* dialog = find_open_dialog(name);
        auto* box = dialog ? dynamic_cast<cl_tabs_box*>(dialog->get_control(sid)) : nullptr;
        if (!box) {
            ZLN_TRACE("RUZU_calls::dll_call_get_current_tab_name", 4, 0);
            trace("control is not a tab control: %s\nDialog: %s", sid, name);
            return int_to_value(-1);
        }
        return CString_to_value(box->get_current_tab_name());
    });
}

// Returns nil whether or not the dialog could be loaded; the repaint is asked for only when there
// is one.
VALUE dll_call_load_sample_models_dlg(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_load_sample_models_dlg", {
        if (cl_dynamic_dialog* dialog = dlg_load_dialog("zln_open_model_tabs", nullptr).dialog) dialog->Invalidate(TRUE);
        return Qnil;
    });
}

}  // namespace zln
