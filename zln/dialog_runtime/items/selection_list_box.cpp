// Selection list boxes: the list view made over the item's rectangle, its row changes or clicks running
// the item's command lists; preparing the list, its rows with their checks, and the dialog command that
// toggles and clears the checks.
#include "zln/dialog_runtime/items/selection_list_box.h"

#include <string>

#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dialog_control_kinds.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/xlist/xlist_ctrl.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

// Makes the list view of a selection list box and turns its notifications into runs of the item's
// command lists. The list gets the item as its owner, and the handlers run that owner's lists.
// click_mode picks the trigger: while it is off, a change of the selected row runs the command
// list; while it is on, a click does, and a double click runs a list of its own.
// init_selection_list_box_control turns it on. Adding, toggling and clearing rows set both the
// check state and the picture, and the dialog command reaches the last two by sub-command.
BOOL dlg_selection_list_box::create_item_control(cl_dynamic_dialog* dialog) {
    RECT r = item_pixel_rect(*this, dialog);
    list.owner = this;
    DWORD ex_style = kind_row ? kind_row->ex_style : 0;
    BOOL made = list.CreateEx(ex_style, WC_LISTVIEW, nullptr, window_style, r, dialog, static_cast<UINT>(control_id));
    m_hWnd = list.m_hWnd;
    return made;
}

// Handles the list's notifications that its parent hands back to it. TRUE ends the handling here;
// other codes and messages go on to owned_control.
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
    // In click mode the click handlers run the commands, so the row changes that come with the
    // same click must not run them as well.
    if (click_mode) return;
    int row = GetNextItem(-1, LVNI_SELECTED);
    // With nothing selected, the row falls back to the last one and compares equal below, so a
    // mere deselection runs nothing.
    if (row < 0) row = last_selected_row;
    ZLN_TRACE("dlg_selection_ctrl::OnItemchanged", 0, 0);
    trace("OnSelchanged  %d  %d", last_selected_row, row);
    if (row == -1 || row == last_selected_row) return;
    // Stored before the commands run, so that a further notification they cause with the same row
    // selected is ignored.
    last_selected_row = row;
    run_item_list(owner, dcl_list::command);
}

void dlg_selection_ctrl::OnNMClickList1(NMHDR*, LRESULT* result) {
    ZLN_TRACE("dlg_selection_ctrl::OnNMClickList1", 0, 0);
    trace("OnNMClickList1 ");
    // Runs without asking which row was hit or whether the selection changed, so a second click on
    // the same row runs the commands again.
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
    // Right clicks run their list in both modes; click_mode is not asked.
    run_item_list(owner, dcl_list::right_click_command);
    if (result) *result = 0;
}

namespace {

// Pictures of bitmap 4003 in the list's small image list.
constexpr int unchecked_picture = 1;
constexpr int checked_picture = 2;
constexpr UINT focus_and_selection = LVIS_FOCUSED | LVIS_SELECTED;

// The selection list box with its window, or null; an item of another kind is traced as an error under
// the method's name.
dlg_selection_list_box* selection_list(cl_dialog_item* item, const char* method) {
    // A missing item gives null without a trace, unlike an item of another kind.
    if (!item) return nullptr;
    auto* box = dynamic_cast<dlg_selection_list_box*>(item);
    if (!box) {
        ZLN_TRACE(method, 2, 0);
        trace("Cannot load selection_list_box control.");
        return nullptr;
    }
    // Before the window is made the answer is null too, so the callers treat such a box like a
    // missing one and return -1, 0, false or an empty text.
    return box->list.m_hWnd ? box : nullptr;
}

// Toggles the check and picture of the last selected row and leaves it unselected; 0 when nothing is
// selected.
int toggle_last_selected_row(dlg_selection_ctrl& list) {
    ZLN_TRACE("cl_dialog_command::dc_selection_list_box", 0, 0);
    int row = list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        trace("No items were selected!\n");
        return 0;
    }
    // GetNextItem searches after the given row, so the loop ends on the lowest one in the list:
    // with rows 2, 5 and 7 selected, only row 7 is toggled.
    for (int next = list.GetNextItem(row, LVNI_SELECTED); next >= 0; next = list.GetNextItem(row, LVNI_SELECTED))
        row = next;
    trace("nItem %d ", row);
    const std::string text = list.GetItemText(row, 0);
    // Read before SetCheck, because everything below is chosen from the old value: a checked row
    // gets picture 1 and loses its check, an unchecked one gets picture 2 and gains it.
    const bool checked = list.GetCheck(row);
    trace("nItem %d  image %d bcheck %d", row, static_cast<int>(list.GetItemState(row, LVIS_SELECTED)), checked ? 1 : 0);
    const int picture = checked ? unchecked_picture : checked_picture;
    list.SetCheck(row, !checked);
    trace("nItem %d image %d bcheck %d", row, picture, checked ? 1 : 0);
    // A row ticked on ends focused, one ticked off selected, before its selection goes.
    const UINT state = checked ? LVIS_SELECTED : LVIS_FOCUSED;
    // The mask covers both state bits, so the one not named in the state is cleared: a row ticked
    // on already loses its selection here.
    list.SetItem(row, 0, LVIF_TEXT | LVIF_IMAGE | LVIF_STATE, text.c_str(), picture, state, focus_and_selection, 0);
    list.SetItemState(row, 0, LVIS_SELECTED);
    list.RedrawItems(row, row);
    list.UpdateWindow();
    list.SetItemState(row, 0, LVIS_SELECTED);
    // The next selection of any row, this one included, runs the item's command list.
    list.last_selected_row = -2;
    return 1;
}

void clear_all_rows(dlg_selection_ctrl& list) {
    const int count = list.GetItemCount();
    for (int row = 0; row < count; ++row) {
        list.SetCheck(row, FALSE);
        // The flags leave out the text, so the null pointer does not touch it. The mask holds both
        // bits with only the selection set, which takes the focus away.
        list.SetItem(row, 0, LVIF_IMAGE | LVIF_STATE, nullptr, unchecked_picture, LVIS_SELECTED, focus_and_selection, 0);
        // Takes back the selection set one step before, so no row stays selected.
        list.SetItemState(row, 0, LVIS_SELECTED);
    }
    list.RedrawItems(0, count - 1);
    list.UpdateWindow();
}

}  // namespace

// Appends a row and returns its index, or -1 when there is no usable list or the insertion fails.
// In a list of three rows the new one gets index 3.
int cl_dialog_item::set_selection_list_box_value(const std::string& text, bool checked) {
    auto* box = selection_list(this, "cl_dialog_item::set_selection_list_box_value");
    if (!box) return -1;
    CListCtrl& list = box->list;
    const int row = list.InsertItem(LVIF_TEXT | LVIF_IMAGE, list.GetItemCount(), text.c_str(), 0, 0,
                                    checked ? checked_picture : unchecked_picture, 0);
    // The check needs an existing row, so it follows the insertion, while the picture went in with
    // it.
    if (row >= 0) list.SetCheck(row, checked);
    return row;
}

bool cl_dialog_item::get_selection_list_box_check(int row) {
    auto* box = selection_list(this, "cl_dialog_item::get_selection_list_box_check");
    return box && box->list.GetCheck(row);
}

void cl_dialog_item::set_selection_list_box_check(int row, bool checked) {
    if (auto* box = selection_list(this, "cl_dialog_item::set_selection_list_box_check")) box->list.SetCheck(row, checked);
}

std::string cl_dialog_item::get_selection_list_box_text(int row) {
    auto* box = selection_list(this, "cl_dialog_item::get_selection_list_box_text");
    return box ? box->list.GetItemText(row, 0) : std::string();
}

int cl_dialog_item::get_selection_list_box_count() {
    auto* box = selection_list(this, "cl_dialog_item::get_selection_list_box_count");
    return box ? box->list.GetItemCount() : 0;
}

void init_selection_list_box_control(cl_dynamic_dialog*, cl_dialog_item* item, const std::string& title) {
    auto* box = selection_list(item, "init_selection_list_box_control");
    if (!box) return;
    dlg_selection_ctrl& list = box->list;
    list.click_mode = true;
    // Dropping the old pictures first lets the same image_list be filled again when the box is
    // prepared a second time.
    list.image_list.DeleteImageList();
    // The control works with this image list itself and not with a copy, so image_list has to live
    // as long as the control uses it.
    if (make_list_check_images(list.image_list)) list.SetImageList(&list.image_list, LVSIL_SMALL);
    list.ModifyStyle(0, LVS_NOCOLUMNHEADER);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT);
    RECT r{};
    list.GetWindowRect(&r);
    // Two pixels come off here and two more at the column: a window 200 pixels wide gets a column
    // of 196.
    const int width = r.right - r.left - 2;
    // The only column, so it takes the whole width.
    list.InsertColumn(0, title.c_str(), LVCFMT_IMAGE, width - 2);
}

int dc_selection_list_box(cl_dialog_command& command) {
    const std::string caller = command.get_string_parameter(1, ""), sid = command.get_string_parameter(2, ""),
                      sub_command = command.get_string_parameter(3, "");
    {
        ZLN_TRACE("cl_dialog_command::dc_selection_list_box", 0, 0);
        trace("dc_selection_list_box: %s: %s scmd  %s", caller, sid, sub_command);
    }
    // Without a dialog the item is null, which the sub-commands accept: init does nothing and
    // still answers 1, the other two answer 0.
    cl_dialog_item* item = command.dialog ? command.dialog->get_control(sid) : nullptr;
    if (sub_command == "init") {
        init_selection_list_box_control(command.dialog, item, "Attribute");
        return 1;
    }
    // An unknown sub-command answers 1 before the item's kind is checked; 0 is left for a missing
    // list or a click with no row selected.
    if (sub_command != "click_list_box" && sub_command != "clear_list_box") return 1;
    auto* box = selection_list(item, "cl_dialog_command::dc_selection_list_box");
    if (!box) return 0;
    if (sub_command == "click_list_box") return toggle_last_selected_row(box->list);
    clear_all_rows(box->list);
    return 1;
}

}  // namespace zln
