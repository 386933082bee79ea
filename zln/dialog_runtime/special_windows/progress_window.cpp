// The process's one progress window. The slot refers to the dialog without owning it: a modeless dialog
// frees itself when its window goes, which the user can do at any time.
#include "zln/dialog_runtime/special_windows/progress_window.h"

#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

struct progress_slot {
    bool set = false;  // a dialog was put in and not yet taken out, whether it still exists or not
    cl_dialog_holder dialog;
};

progress_slot& slot() {
    static progress_slot the_slot;
    return the_slot;
}

void clear_slot() { slot() = {}; }

// Handles the window's pending messages: true when the user asked to stop. The window may be destroyed
// (and its object freed) while its messages run, so the check goes through the handle only.
bool stop_asked_during_messages(HWND window) {
    CWnd by_handle;
    by_handle.m_hWnd = window;
    int answer = 0;
    try {
        answer = check_escape_key(&by_handle);
    } catch (const std::exception&) {
        ZLN_TRACE("zln_show_progress", 0, 0);
        trace("Error zln_show_progress, during check_messages");
    }
    by_handle.m_hWnd = nullptr;
    return answer < 0;
}

}  // namespace

void open_progress_window(CWnd* parent) {
    progress_slot& s = slot();
    if (s.set) {
        cl_dynamic_dialog* dialog = s.dialog.get();
        if (dialog && !dialog->m_hWnd) {
            delete dialog;
            clear_slot();
        } else if (!dialog || !::IsWindow(dialog->m_hWnd)) {
            clear_slot();
        } else {
            return;
        }
    }
    cl_dynamic_dialog* opened = dlg_load_dialog("zln_progress", parent).dialog;
    if (opened) s = {true, cl_dialog_holder(opened)};
}

bool update_progress_window(int percent, const std::string& title, const std::string& message) {
    if (!slot().set) open_progress_window(nullptr);
    if (!slot().set) return true;
    cl_dynamic_dialog* dialog = slot().dialog.get();
    if (!dialog || !dialog->m_hWnd || !::IsWindow(dialog->m_hWnd)) return true;
    HWND window = dialog->m_hWnd;
    dialog->SetWindowText(title);
    global_variables().set_global_String("scomm_progress_message", message, 0);
    set_control_text(dialog, "smess", message);
    if (percent != -1) {
        if (auto* bar = dynamic_cast<cl_dlg_progress_bar*>(dialog->get_control("progress")); bar && bar->progress) {
            bar->progress->SetRange(0, 100);
            bar->progress->SetPos(percent);
        }
    }
    HWND parent = dialog->parent_hwnd;
    if (parent && ::IsWindow(parent) && stop_asked_during_messages(parent)) return true;
    if (!slot().dialog) return false;
    return stop_asked_during_messages(window);
}

void close_progress_window() {
    if (cl_dynamic_dialog* dialog = slot().dialog.get(); dialog && dialog->m_hWnd && ::IsWindow(dialog->m_hWnd))
        dialog->DestroyWindow();
    clear_slot();
}

}  // namespace zln
