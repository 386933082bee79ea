// Selection list boxes: the list view made over the item's rectangle, and its row changes or clicks
// running the item's command lists.
#include "zln/dialog_language/dialog_control_kinds.h"
#include "zln/dialog_language/dynamic_dialog.h"
#include "zln/dialog_runtime/dialog_item_classes.h"
#include "zln/foundation/trace.h"

namespace zln {

// Places a list view over the item and turns its notifications into runs of the item's command
// lists. The list gets its owner before it is created, since handlers run the lists through that
// owner. Click mode decides the trigger: with it, clicks and double clicks run their lists;
// without it, a change of the selected row does. A right click runs its list in either mode.
BOOL dlg_selection_list_box::create_item_control(cl_dynamic_dialog* dialog) {
    RECT r = item_pixel_rect(*this, dialog);
    list.owner = this;
    DWORD ex_style = kind_row ? kind_row->ex_style : 0;
    BOOL made = list.CreateEx(ex_style, WC_LISTVIEW, nullptr, window_style, r, dialog, static_cast<UINT>(control_id));
    m_hWnd = list.m_hWnd;
    return made;
}

// Handles the list's own notifications here, at the control, and passes other messages and codes
// to the base class.
BOOL dlg_selection_ctrl::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (message != WM_NOTIFY) return owned_control::OnChildNotify(message, wparam, lparam, result);
    auto* nmhdr = reinterpret_cast<NMHDR*>(lparam);
    switch (nmhdr->code) {
    case LVN_ITEMCHANGED: OnItemchanged(nmhdr, result); return TRUE;
    case NM_CLICK: OnNMClickList1(nmhdr, result); return TRUE;
    case NM_DBLCLK: OnNMDoubleClickList1(nmhdr, result); return TRUE;
    case NM_RCLICK: OnNM_RClick(nmhdr, result); return TRUE;
    default: return owned_control::OnChildNotify(message, wparam, lparam, result);
    }
}

// One click sends several changes (the old row loses the selection, the new one gains it): only a
// change to another selected row counts.
void dlg_selection_ctrl::OnItemchanged(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    if (click_mode) return;
    int row = GetNextItem(-1, LVNI_SELECTED);
    // With nothing selected the old row stands in, so the test below ends the call. Moving from
    // row 3 to row 5 may first report no selection, which counts as 3 and runs nothing; then 5
    // runs the list.
    if (row < 0) row = last_selected_row;
    ZLN_TRACE("dlg_selection_ctrl::OnItemchanged", 0, 0);
    trace("OnSelchanged  %d  %d", last_selected_row, row);
    if (row == -1 || row == last_selected_row) return;
    // Stored before the list runs, so a further notification for this row during the run is
    // ignored.
    last_selected_row = row;
    run_item_list(owner, dcl_list::command);
}

void dlg_selection_ctrl::OnNMClickList1(NMHDR*, LRESULT* result) {
    ZLN_TRACE("dlg_selection_ctrl::OnNMClickList1", 0, 0);
    trace("OnNMClickList1 ");
    if (click_mode) run_item_list(owner, dcl_list::command);
    if (result) *result = 0;
}

void dlg_selection_ctrl::OnNMDoubleClickList1(NMHDR*, LRESULT* result) {
    ZLN_TRACE("dlg_selection_ctrl::OnNMDoubleClickList1", 0, 0);
    trace("OnNMClickList1 ");
    if (click_mode) run_item_list(owner, dcl_list::double_click_command);
    if (result) *result = 0;
}

void dlg_selection_ctrl::OnNM_RClick(NMHDR* nmhdr, LRESULT* result) {
    ZLN_TRACE("dlg_selection_ctrl::OnNM_RClick", 0, 0);
    trace("dlg_selection_ctrl::OnNM_RClick code: %d ", static_cast<int>(nmhdr->code));
    run_item_list(owner, dcl_list::right_click_command);
    if (result) *result = 0;
}

}  // namespace zln
