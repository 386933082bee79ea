// The dialog commands that open a described dialog by name, directly or from string globals.
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

// Both commands take the dialog name from their parameters, load with reporting on and return 0
// whatever the load gave. This one uses parameter 1 as the name itself, while the other reads the
// name, and optionally the mode, from globals that its parameters name. A non-zero parameter 2
// here opens the new dialog under the parent or owner of the calling dialog's window; without one
// the parent is null, which lets the loader reuse an open dialog.
int dc_load_dialog(cl_dialog_command& command) {
    const std::string name = command.get_string_parameter(1, "");
    CWnd* parent = command.dialog;
    if (command.get_int_parameter(2, 0) != 0 && command.dialog) {
        HWND dialog_window = command.dialog->m_hWnd;
        HWND owner = dialog_window ? ::GetParent(dialog_window) : nullptr;
        ZLN_TRACE("cl_dialog_command::dc_load_dialog", 0, 0);
        trace("GET PREVIOUS PARENT: %#x --> %#x", reinterpret_cast<std::uintptr_t>(dialog_window),
              reinterpret_cast<std::uintptr_t>(owner));
        parent = owner ? CWnd::FromHandle(owner) : nullptr;
    }
    dlg_load_dialog_or_sub(name, parent, "", 0, 0, true);
    if (name == "zln_open_model_tabs") {
        cl_dynamic_dialog* tabs = find_open_dialog_exactly(name);
        if (tabs && tabs->m_hWnd) tabs->Invalidate();
    }
    return 0;
}

int dc_load_dialog_from_global(cl_dialog_command& command) {
    const std::string name = get_global_String_value(command.get_string_parameter(1, ""), 1, 0);
    const std::string mode_global = command.get_string_parameter(2, "");
    // Without a second parameter the mode stays empty and no global is read.
    const std::string mode = mode_global.empty() ? std::string() : get_global_String_value(mode_global, 1, 0);
    dlg_load_dialog_or_sub(name, command.dialog, mode, 0, 0, true);
    return 0;
}

}  // namespace zln
