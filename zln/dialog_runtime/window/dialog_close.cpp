// Closing a dynamic dialog: OK and Cancel, the closing command lists, the saved position, the dialogs
// of a class, and the making and end of the object.
#include <exception>

#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/application/skp_dll_app.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_language/commands/running_event.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/dialog_runtime/items/dlg_label.h"
#include "zln/dialog_runtime/special_windows/tip_window.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {

// Takes a dialog from OK or Cancel to the end of its object. Both save the position, set cancelled
// and enter do_close_dialog, which stores the values, runs the closing command lists and then
// destroys the window or ends the modal loop. The window's end runs OnNcDestroy, which leaves the
// table of open dialogs, and PostNcDestroy, which may delete the object; the destructor closes the
// tab pages that are left. Command lists can destroy the dialog, so the token from lifetime is
// checked before members are used again.
void cl_dynamic_dialog::OnOK() {
    {
        ZLN_TRACE("cl_dynamic_dialog::OnOK", 0, 0);
        trace("OnOK: %s", dialog_name);
    }
    save_dialog_position();
    cancelled = false;
    do_close_dialog();
}

void cl_dynamic_dialog::OnCancel() {
    save_dialog_position();
    cancelled = true;
    do_close_dialog();
}

void cl_dynamic_dialog::save_dialog_position() {
    HWND main = get_skp_dll_app().main_window;
    if (!m_hWnd || !::IsWindow(m_hWnd) || !main || !::IsWindow(main)) return;
    if (root_item.attributes.fixed_location || sub_dialog != 0) return;
    RECT r;
    GetWindowRect(&r);
    // Positions are kept relative to the main window's client area: with its origin at 100,50 on
    // the screen, a dialog from 300,200 to 700,500 is stored as x 200, y 150 and, if sizeable, w
    // 400, h 300.
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    for (auto& p : corners) ::ScreenToClient(main, &p);
    write_profile_int("Dialogs", dialog_name + "_x", corners[0].x);
    write_profile_int("Dialogs", dialog_name + "_y", corners[0].y);
    int width = corners[1].x - corners[0].x, height = corners[1].y - corners[0].y;
    if (root_item.attributes.sizeable_dialog) {
        write_profile_int("Dialogs", dialog_name + "_w", width);
        write_profile_int("Dialogs", dialog_name + "_h", height);
    }
    if (height < 100) {
        ZLN_TRACE("cl_dynamic_dialog::save_dialog_position", 1, 0);
        trace("BAD DIALOG HEIGHT: %d", height);
    }
}

void cl_dynamic_dialog::do_close_dialog() {
    const cl_dcl_data& a = root_item.attributes;
    // Copied to locals because DestroyWindow may delete this object, and the focus is set after
    // that.
    HWND parent = parent_hwnd && ::IsWindow(parent_hwnd) ? parent_hwnd : nullptr;
    bool focus_parent = a.parent_focus && parent;
    auto alive = lifetime();
    // Values are stored before the closing commands run, so that the commands read the latest
    // ones.
    do_getvals(DO_DIALOG_AND_CONNECTED);
    global_variables().save_all_globals();
    if (a.use_option_globals || a.use_database_globals)
        ZLN_RUN_RB_COMMAND_TRACED("rb_save_globals_to_sketchup_model", "cl_dynamic_dialog::do_close_dialog");
    if (cancelled) {
        // On Cancel each item runs its cleanup list, or its exit list when the cleanup list is
        // empty; on OK only the dialog's own exit list runs.
        for (size_t i = 0; i < items.size(); ++i) {
            cl_dialog_item* item = items[i].get();
            if (!item || item->bskip) continue;
            auto& cleanup = item->command_list(dcl_list::cleanup_command);
            auto& exit = item->command_list(dcl_list::exit_command);
            auto& list = cleanup.size() > 0 ? cleanup : exit;
            if (list.size() == 0) continue;
            // A negative result calls off the closing; a dead token means the dialog is already
            // gone.
            if (list.run_commands(this, item) < 0 || !*alive) return;
        }
    }
    auto& own = root_item.command_list(cancelled ? dcl_list::cleanup_command : dcl_list::exit_command);
    if (own.size() > 0 && (own.run_commands(this, &root_item) < 0 || !*alive)) return;
    try {
        // EndDialog only ends a modal loop, so a modeless dialog needs DestroyWindow.
        if (is_modeless())
            DestroyWindow();
        else if (cancelled)
            EndDialog(IDCANCEL);
        else
            CDialog::OnOK();
    } catch (...) {
        ZLN_TRACE("cl_dynamic_dialog::do_close_dialog", 4, 0);
        trace("Could not Close Dialog %s", *alive ? dialog_name : std::string());
    }
    if (focus_parent)
        ::SetFocus(parent);
    else
        set_focus_to_parent_window();
}

void cl_dynamic_dialog::close_dialogs_of_class(const std::string& dialog_class) {
    for (;;) {
        cl_dynamic_dialog* found = nullptr;
        // The search starts afresh after each OnCancel, which changes the table. Skipping
        // cancelled dialogs keeps the loop from picking forever one whose commands refused to
        // close it. An empty class matches every dialog.
        for (auto* dialog : dialog_table().dialogs)
            if (!dialog->cancelled && (dialog_class.empty() || dialog->root_item.attributes.dialog_class == dialog_class)) {
                found = dialog;
                break;
            }
        if (!found) return;
        found->OnCancel();
    }
}

void cl_dynamic_dialog::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CDialog::OnActivate(state, other, minimized);
    if (state != WA_INACTIVE) current_dynamic_dialog() = this;
}

void cl_dynamic_dialog::OnNcDestroy() {
    dialog_table().remove(this);
    if (current_dynamic_dialog() == this) current_dynamic_dialog() = nullptr;
    // Comes last because the base class calls PostNcDestroy, which may delete this object.
    CDialog::OnNcDestroy();
}

void cl_dynamic_dialog::PostNcDestroy() {
    CDialog::PostNcDestroy();
    if (deletes_itself_) delete this;
}

// The pages of this dialog's tab boxes: open dialogs under a tab's dialog name whose parent is this
// dialog; another tabbed dialog's page of the same name stays.
void cl_dynamic_dialog::close_own_tab_pages() {
    for (auto& owned : items) {
        auto* box = dynamic_cast<cl_tabs_box*>(owned.get());
        if (!box || box->bskip) continue;
        for (const auto& tab : box->tabs) {
            // Closing a page changes the table, so it is searched again from the start until no
            // page of the tab is left.
            for (;;) {
                cl_dynamic_dialog* page = nullptr;
                for (auto* dialog : dialog_table().dialogs)
                    if (dialog != this && dialog->dialog_name == tab.name && dialog->parent_hwnd == m_hWnd &&
                        m_hWnd) {
                        page = dialog;
                        break;
                    }
                if (!page) break;
                if (box->current_sub_dialog.get() == page) box->current_sub_dialog = {};
                // Read before DestroyWindow, after which the page may be gone. A page with a
                // window and deletes_itself_ is freed in PostNcDestroy; any other is deleted here,
                // so each is freed once.
                bool frees_itself = page->deletes_itself_ && page->m_hWnd;
                if (page->m_hWnd) page->DestroyWindow();
                if (!frees_itself) {
                    dialog_table().remove(page);
                    delete page;
                }
            }
        }
    }
}

// The object is made here, beside its end, since it makes its tip windows.
cl_dynamic_dialog::cl_dynamic_dialog(CWnd* parent, std::string application_name, std::string dialog_name)
    : dialog_name(std::move(dialog_name)), application_name(std::move(application_name)),
      root_item(this->dialog_name, 5, nullptr), lifetime_(std::make_shared<cl_dynamic_dialog*>(this)) {
    m_pParentWnd = parent;
    parent_hwnd = parent ? parent->m_hWnd : nullptr;
    tip_window = std::make_unique<CTipWnd>();
    second_tip_window = std::make_unique<CTipWnd>();
    // Only these dialogs go without a sizing frame; three of them are tool windows.
    bool fixed_frame = this->dialog_name == "lumetra_tovrin_start_rendering";
    template_style = fixed_frame ? 0x10C80040 : 0x10CC0040;
    template_ex_style = 1;
    // The parameter dialog_name was moved from in the initializer list, so the member is read
    // through this->.
    for (const char* tool : {"grovekit_settings", "lumetra_background_size", "lumetra_material_params"}) {
        if (this->dialog_name == tool) {
            template_style = 0x10C80040;
            template_ex_style = 64;
        }
    }
    accepts_dropped_files = this->dialog_name == "ovdll_get_rpc_obj";
}

cl_dynamic_dialog::~cl_dynamic_dialog() {
    if (running_event_dialog() == this) running_event_dialog_alive() = false;
    if (current_dynamic_dialog() == this) current_dynamic_dialog() = nullptr;
    *lifetime_ = nullptr;
    deletes_itself_ = false;  // the object is going already
    // The pages go while the items still exist, since the tab boxes among the items name them.
    close_own_tab_pages();
    for (auto& item : items)
        if (item && !item->bskip) item.reset();
    items.clear();
    for (auto at = includes.rbegin(); at != includes.rend(); ++at) at->item.reset();
    dialog_font.reset();
    // A dialog whose window was never created gets no OnNcDestroy, so it is taken out of the table
    // here too.
    dialog_table().remove(this);
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    tip_window.reset();
    second_tip_window.reset();
}

}  // namespace zln
