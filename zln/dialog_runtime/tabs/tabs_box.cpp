// Tab boxes: showing the selected tab's page inside its tabbed dialog (with the wizard buttons), and the
// tab control box that shows the tabs as a system tab control.
#include <algorithm>
#include <stdexcept>

#include "zln/dialog_language/items/dialog_control_kinds.h"
#include "zln/dialog_language/layout/dialog_layout.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/dialog_runtime/tabs/paned_dialog.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Brings the page of the selected tab to the front of its dialog. The selected index picks an
// entry in tabs, the entry's name picks an open dialog whose parent is the tabbed one, and a page
// not open yet is loaded. select_tab moves the control's selection and calls show_selected_tab,
// which saves the old page, hides the other tabs' pages and hands the new one to show_page and
// fit_page. tabs and the system control share one index, so entries and items must stay in order.
// Commands can destroy a dialog, so lifetime tokens are checked after them.
constexpr DWORD multi_line_bit = 0x200;  // dropped from both styles; it also drops TCS_MULTILINE

void no_valid_tab(const cl_dialog_item& box) {
    throw std::invalid_argument("no tab is selected in the tab box '" + box.attributes.sid + "'");
}

// With three tabs, index 0 disables back and leaves next enabled, and index 2 enables back. On
// that last tab next shows the page's finish_label, or stays a disabled Next when the label is
// empty or there is no page.
void update_wizard_buttons(cl_dynamic_dialog* dialog, int current, int count, cl_dynamic_dialog* page) {
    if (cl_dialog_item* back = dialog->get_control("back")) back->enable_item(current > 0);
    cl_dialog_item* next = dialog->get_control("next");
    if (!next || !next->m_hWnd) return;
    const std::string& finish = page ? page->root_item.attributes.finish_label : std::string();
    if (current < count - 1) {
        next->SetWindowText("Next");
        next->enable_item(TRUE);
    } else if (!finish.empty()) {
        next->SetWindowText(finish.c_str());
        next->enable_item(TRUE);
    } else {
        next->SetWindowText("Next");
        next->enable_item(FALSE);
    }
}

void resize_to_client(cl_dynamic_dialog* dialog) {
    RECT client{};
    dialog->GetClientRect(&client);
    dialog->resize_controls(client);
}

void show_page(cl_dynamic_dialog* dialog, cl_dynamic_dialog* page) {
    auto alive = page->lifetime();
    page->shown_in_tab = true;
    // A page is made after the tab control, below it among the dialog's children; shown, it lies above.
    ::SetWindowPos(page->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    page->ShowWindow(SW_SHOW);
    // The name is stored before the tab commands run, so that they can read which page is showing.
    global_variables().set_global_String("stab_current_tab", page->dialog_name, 0);
    auto& tab_command = page->root_item.command_list(dcl_list::tab_command);
    if (tab_command.size() > 0) tab_command.run_commands(page, &page->root_item);
    // A tab command may have closed the page, and from here on its pointer would then dangle.
    if (!*alive) return;
    update_disabled_controls(page);
    if (page->root_item.attributes.sizeable_dialog) resize_to_client(page);
    update_light_group_labels(page);
    if (!dialog->root_item.attributes.pane_dialog_global.empty()) show_paned_dlg(dialog, false);
    if (*alive) page->Invalidate(TRUE);
}

// A page shown in a system tab control lies inside the control's display area, so that the control's
// frame shows round it. A paned dialog is sized to its page instead, which may reach below the frame.
void fit_page_in_tab_frame(HWND tab_control, cl_dynamic_dialog* dialog, cl_dynamic_dialog* page) {
    if (!tab_control || !page || !page->m_hWnd || !dialog->root_item.attributes.pane_dialog_global.empty()) return;
    RECT area{};
    ::GetWindowRect(tab_control, &area);
    ::SendMessage(tab_control, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    RECT shown{};
    ::GetWindowRect(page->m_hWnd, &shown);
    // The overlap of both rectangles can only shrink the page: one spanning 100 to 400 across an
    // area of 110 to 380 becomes 110 to 380, while one of 150 to 300 stays.
    RECT fitted{std::max(shown.left, area.left), std::max(shown.top, area.top), std::min(shown.right, area.right),
                std::min(shown.bottom, area.bottom)};
    if (fitted.right <= fitted.left || fitted.bottom <= fitted.top || ::EqualRect(&fitted, &shown)) return;
    POINT origin{fitted.left, fitted.top};
    ::ScreenToClient(dialog->m_hWnd, &origin);
    ::SetWindowPos(page->m_hWnd, nullptr, origin.x, origin.y, fitted.right - fitted.left, fitted.bottom - fitted.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// The parent handle is compared as well as the name, since two tabbed dialogs may each have a page
// of the same name open.
cl_dynamic_dialog* cl_tabs_box::find_tab_page(const std::string& page_name) const {
    cl_dynamic_dialog* dialog = get_dialog();
    if (!dialog || !dialog->m_hWnd) return nullptr;
    for (auto* open : dialog_table().dialogs)
        if (open != dialog && open->dialog_name == page_name && open->parent_hwnd == dialog->m_hWnd) return open;
    return nullptr;
}

const cl_tab_entry* cl_tabs_box::selected_entry() const {
    int current = get_current_tab();
    if (current < 0 || current >= static_cast<int>(tabs.size())) return nullptr;
    return &tabs[static_cast<size_t>(current)];
}

void cl_tabs_box::show_selected_tab() {
    cl_dynamic_dialog* dialog = get_dialog();
    if (!dialog) no_valid_tab(*this);
    auto alive = dialog->lifetime();
    // The outgoing page's values go to the globals first, because the incoming page's controls are
    // loaded from them in show_page.
    if (cl_dynamic_dialog* shown = current_sub_dialog.get()) {
        shown->do_getvals(DO_DIALOG_AND_CONNECTED);
        global_variables().save_all_globals();
    }
    const int current = get_current_tab();
    // Other pages are hidden and not destroyed, so find_tab_page finds them again when their tab
    // is next selected.
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
        if (i != current)
            if (cl_dynamic_dialog* other = find_tab_page(tabs[static_cast<size_t>(i)].name)) other->ShowWindow(SW_HIDE);
    const cl_tab_entry* entry = selected_entry();
    if (!entry) no_valid_tab(*this);
    cl_dynamic_dialog* page = find_tab_page(entry->name);
    if (!page) page = dlg_load_dialog_ex(entry->name, dialog, "", 0, make_origin(sub_dialog_x, sub_dialog_y), true).dialog;
    if (!*alive) return;
    current_sub_dialog = cl_dialog_holder(page);
    // The buttons are set even when the page could not be loaded, so the user can still step to
    // another tab.
    update_wizard_buttons(dialog, current, get_tab_count(), page);
    if (dialog->root_item.attributes.sizeable_dialog) resize_to_client(dialog);
    if (!page) return;
    auto page_alive = page->lifetime();
    show_page(dialog, page);
    if (*alive && *page_alive) fit_page(page);
}

bool cl_tab_ctrl_box::add_tab(const std::string& label, const std::string& name, const std::string& image,
                              const std::string&) {
    if (!tab_ctrl.m_hWnd) return false;
    const int at = static_cast<int>(tabs.size());
    // The control is changed first and the list only on success, which keeps the two indexed
    // alike.
    if (tab_ctrl.InsertItem(at, label.c_str()) < 0) return false;
    tabs.insert(tabs.begin() + at, cl_tab_entry{label, name, image});
    return true;
}

bool cl_tab_ctrl_box::delete_tab(int index) {
    if (!tab_ctrl.m_hWnd || !tab_ctrl.DeleteItem(index)) return false;
    if (index >= 0 && index < static_cast<int>(tabs.size())) tabs.erase(tabs.begin() + index);
    return true;
}

int cl_tab_ctrl_box::get_tab_count() const { return tab_ctrl.m_hWnd ? tab_ctrl.GetItemCount() : 0; }

int cl_tab_ctrl_box::get_current_tab() const { return tab_ctrl.m_hWnd ? tab_ctrl.GetCurSel() : -1; }

void cl_tab_ctrl_box::set_current_tab(int index) {
    if (tab_ctrl.m_hWnd) tab_ctrl.SetCurSel(index);
}

std::string cl_tab_ctrl_box::get_current_tab_label() const {
    const cl_tab_entry* entry = selected_entry();
    if (!entry) no_valid_tab(*this);
    return entry->label;
}

std::string cl_tab_ctrl_box::get_current_tab_name() const {
    const cl_tab_entry* entry = selected_entry();
    if (!entry) no_valid_tab(*this);
    return entry->name;
}

// An index of -1 means the next tab and -2 the previous one, and the result is held to the
// existing tabs. With four tabs, -1 on index 3 gives 4 and then 3, and -2 on index 0 gives -1 and
// then 0.
void cl_tab_ctrl_box::select_tab(int index) {
    const int count = get_tab_count();
    if (index == -1) index = get_current_tab() + 1;
    else if (index == -2) index = get_current_tab() - 1;
    if (index >= count) index = count - 1;
    if (index < 0) index = 0;
    // A control that refuses the index, or had nothing selected, is left as it is.
    if (index >= count || !tab_ctrl.m_hWnd || tab_ctrl.SetCurSel(index) == -1) return;
    // Stored before the page is shown, so that commands run by show_page find the new index.
    set_item_variable_int(index);
    tab_ctrl.SetCurSel(index);
    show_selected_tab();
}

void cl_tab_ctrl_box::fit_page(cl_dynamic_dialog* page) {
    if (cl_dynamic_dialog* dialog = get_dialog()) fit_page_in_tab_frame(m_hWnd, dialog, page);
}

void cl_tab_ctrl_box::get_item_value(int& value) { value = get_current_tab(); }

// SetCurSel sends no TCN_SELCHANGE, so this moves the selection without running commands or
// switching the page.
void cl_tab_ctrl_box::set_item_value(int value) { set_current_tab(value); }

BOOL cl_tab_ctrl_box::create_item_control(cl_dynamic_dialog* dialog) {
    if (!dialog || !dialog->m_hWnd) return FALSE;
    RECT r = rect;
    dialog->MapDialogRect(&r);
    tab_ctrl.owner = this;
    DWORD style = window_style & ~multi_line_bit;
    DWORD ex_style = (kind_row ? kind_row->ex_style : 0) & ~multi_line_bit;
    if (!tab_ctrl.CreateEx(ex_style, WC_TABCONTROL, nullptr, style, r, dialog, static_cast<UINT>(control_id)))
        return FALSE;
    // The item borrows the control's window, so the dialog's enable, hide and move reach the control.
    m_hWnd = tab_ctrl.m_hWnd;
    // Pages start below the row of tabs: a first tab 20 pixels tall gives a y offset of 23, and
    // with no tabs yet the zeroed rectangle gives 3.
    RECT first{};
    if (!tab_ctrl.GetItemRect(0, &first)) first = RECT{};
    sub_dialog_x = 2;
    sub_dialog_y = (first.bottom - first.top) + 3;
    return TRUE;
}

const message_map* cl_dlg_tab_ctrl::GetMessageMap() const {
    static const message_map map{CTabCtrl::GetMessageMap(), {
        on_notify_reflect(TCN_SELCHANGE, &cl_dlg_tab_ctrl::on_selection_change),
    }};
    return &map;
}

// The control has already changed its selection when this arrives, so GetCurSel gives the new
// index. Nothing here switches the page itself; the index is stored and the item's commands run.
void cl_dlg_tab_ctrl::on_selection_change(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    if (!owner) return;
    owner->set_item_variable_int(GetCurSel());
    auto& command = owner->command_list(dcl_list::command);
    if (command.size() > 0) command.run_commands(owner->get_dialog(), owner);
}

}  // namespace zln
