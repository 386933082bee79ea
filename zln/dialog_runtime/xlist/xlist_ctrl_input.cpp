// The interactive side of the extended list: clicks on check-box and combo cells, column clicks that
// check or clear a column, the drop-down's life on the list's timers, and the in-place edit box.
#include <algorithm>

#include "zln/dialog_runtime/xlist/xlist_ctrl.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Turns mouse presses, header clicks, messages from the drop-down and timer ticks into changes of
// the cell records, and runs the in-place edit box. A press on a combo button marks the cell as
// held and invalidates it; painting then opens the drop-down, and the combo timer follows it from
// there. The handlers for the drop-down's messages start short timers, so the drop-down is closed
// from OnTimer and not inside its own message. combo_row_ and combo_column_ name the cell that all
// these steps work on.
constexpr int scroll_bar_width = 11;

// Releasing a button redraws its cell, and the redraw must not release it again.
bool release_busy = false;

}  // namespace

// Tests the rows in order against their full-width rectangles, so the cost grows with the row
// count. An empty list, or a point below the last row, gives -1.
int CXListCtrl::row_at(CPoint point) const {
    for (int row = 0; row < GetItemCount(); ++row) {
        RECT r{};
        if (GetItemRect(row, &r, LVIR_BOUNDS) && PtInRect(&r, point)) return row;
    }
    return -1;
}

void CXListCtrl::OnLButtonDown(UINT flags, CPoint point) {
    int row = row_at(point);
    if (row >= 0 && !is_row_enabled(row)) return;  // a greyed row takes no clicks
    // Stays true unless the press lands on a check box or combo cell; a plain press cancels an
    // open drop-down.
    bool is_plain = true;
    for (int column = hit_test_column_0 ? 0 : 1; row >= 0 && column < GetColumnCount(); ++column) {
        RECT r{};
        if (!GetCellRect(row, column, LVIR_BOUNDS, r) || !PtInRect(&r, point)) continue;
        XLISTCTRLDATA* cell = GetCellData(row, column);
        // The check box is tested first, so a cell that has both a box and the combo flag reacts
        // as a check box.
        if (cell && (cell->check_state == 0 || cell->check_state == 1)) {
            cell->check_state = cell->check_state == 0 ? 1 : 0;
            InvalidateCell(row, column);
            // The record already holds the new state here, so a parent that reads the cell while
            // handling the message sees the result of the click.
            send_to_parent(WM_XLISTCTRL_CHECKBOX_CLICKED_NAME, row, column, false);
            update_header_check(column);
            is_plain = false;
        } else if (cell && cell->combo) {
            // Painting opens a drop-down only when none exists, so one left open by another cell
            // has to go first.
            close_drop_down();
            // The button zone is a square as wide as the cell is high. In a cell from x 100 to 200
            // and y 20 to 37 it begins at 200 - 17 = 183. A press left of it closes an open
            // drop-down and opens none.
            if (point.x >= r.right - (r.bottom - r.top)) {
                cl_trace trace(__FILE__, __LINE__, "CXListCtrl::OnLButtonDown");
                trace("HIT Combo box");
                cell->combo_pressed = 1;
                combo_held_ = 1;
                combo_row_ = row;
                combo_column_ = column;
                InvalidateCell(row, column);  // draws the held button, which opens the drop-down
                SetTimer(xlist_combo_timer, xlist_combo_interval);
            }
            is_plain = false;
        }
        break;
    }
    if (is_plain && drop_down_) OnComboEscape(0, 0);
    // The list's own handling selects the row, and a combo cell is drawn with its button only in a
    // selected row.
    CListCtrl::OnLButtonDown(flags, point);
}

// A double click reaches the list's own handling once, whatever the cell.
void CXListCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
    // The second press of a double click toggles no box and holds no button here. It cancels an
    // open drop-down only when it hits no cell.
    int row = row_at(point);
    if (row >= 0 && !is_row_enabled(row)) return;
    bool on_cell = false;
    for (int column = 0; row >= 0 && column < GetColumnCount() && !on_cell; ++column) {
        RECT r{};
        on_cell = GetCellRect(row, column, LVIR_BOUNDS, r) && PtInRect(&r, point);
    }
    if (!on_cell && drop_down_) OnComboEscape(0, 0);
    CListCtrl::OnLButtonDblClk(flags, point);
}

// Ends the hold when the click is complete. The drop-down stays open, and FALSE lets the
// notification go on to the parent.
BOOL CXListCtrl::OnClick(NMHDR*, LRESULT*) {
    ReleaseComboButton();
    return FALSE;
}

BOOL CXListCtrl::OnDoubleClickNotify(NMHDR*, LRESULT*) {
    SetTimer(xlist_preview_timer, xlist_short_interval);
    return FALSE;
}

// A click on a check-box column's header checks every box of the column, or clears them all when
// they were all checked; no check-box message goes out.
BOOL CXListCtrl::OnColumnClick(NMHDR* nm, LRESULT*) {
    int column = reinterpret_cast<NMLISTVIEW*>(nm)->iSubItem;
    int state = GetHeaderCheckedState(column);
    // A header without a check image has state 0, and its column is left alone.
    if (state <= 0) return FALSE;
    SetHeaderCheckedState(column, state == 1 ? 2 : 1);
    for (int row = 0; row < GetItemCount(); ++row) {
        XLISTCTRLDATA* cell = GetCellData(row, column);
        // Cells without a box must keep -1, or they would start to show one.
        if (!cell || cell->check_state == -1) continue;
        cell->check_state = state == 1 ? 1 : 0;
        InvalidateCell(row, column);
    }
    return FALSE;
}

void CXListCtrl::ReleaseComboButton() {
    if (release_busy) return;
    release_busy = true;
    if (combo_held_ && is_valid(combo_row_, combo_column_)) {
        // The flag is cleared before the cell is invalidated, so the redraw shows the raised
        // button.
        if (XLISTCTRLDATA* cell = GetCellData(combo_row_, combo_column_)) cell->combo_pressed = 0;
        InvalidateCell(combo_row_, combo_column_);
    }
    // Cleared even when the held cell no longer exists, for example after its row was deleted.
    combo_held_ = 0;
    release_busy = false;
}

// Serves both the Return key and the release of the mouse button in the drop-down. The combo timer
// stops, and commit_choice reads the selection 50 ms later, so the drop-down has to live until
// then.
LRESULT CXListCtrl::OnComboReturn(WPARAM, LPARAM) {
    KillTimer(xlist_combo_timer);
    SetTimer(xlist_commit_timer, xlist_short_interval);
    return 0;
}

LRESULT CXListCtrl::OnComboKeyDown(WPARAM, LPARAM) {
    // Setting a running timer again restarts it, so a quick burst of keys ends in one preview.
    SetTimer(xlist_preview_timer, xlist_short_interval);
    return 0;
}

LRESULT CXListCtrl::OnComboEscape(WPARAM, LPARAM) {
    KillTimer(xlist_combo_timer);
    SetTimer(xlist_escape_timer, xlist_short_interval);
    // A preview may have overwritten the cell, so the earlier text goes back at once, while the
    // drop-down closes on the timer.
    if (is_valid(combo_row_, combo_column_)) UpdateCellText(combo_row_, combo_column_, text_before_drop_down_.c_str());
    return 0;
}

// Timers 2 to 4 act once, as each is killed on its first tick; the combo timer repeats. Other ids
// belong to the list control and must reach the base class.
void CXListCtrl::OnTimer(UINT_PTR id) {
    switch (id) {
    case xlist_combo_timer: on_combo_timer(); return;
    case xlist_escape_timer:
        KillTimer(xlist_escape_timer);
        close_drop_down();
        return;
    case xlist_commit_timer: commit_choice(); return;
    case xlist_preview_timer:
        KillTimer(xlist_preview_timer);
        preview_choice();
        return;
    default: CListCtrl::OnTimer(id);
    }
}

void CXListCtrl::on_combo_timer() {
    if (combo_held_) {
        POINT p{};
        ::GetCursorPos(&p);
        ScreenToClient(&p);
        // Painting stores the button rectangle in client coordinates, so the cursor is converted
        // before the test. Leaving the button releases it but does not close the drop-down.
        if (!PtInRect(&button_rect_, p)) {
            ReleaseComboButton();
            return;
        }
    }
    if (drop_down_) {
        drop_down_->Activate(scroll_bar_width);
        return;
    }
    // With no drop-down to follow the ticks end; the next press on a combo button starts them
    // again.
    KillTimer(xlist_combo_timer);
}

// The choice goes into the cell; the parent is told with the check-box message (posted, read by
// owners as "a cell changed") and then the combo-selection message.
void CXListCtrl::commit_choice() {
    KillTimer(xlist_commit_timer);
    if (drop_down_ && drop_down_->list_box.m_hWnd) {
        int selection = drop_down_->list_box.GetCurSel();
        // Without a selection the index is negative, and the cell keeps its text and no message
        // goes out.
        if (selection >= 0 && is_valid(combo_row_, combo_column_)) {
            std::string text;
            drop_down_->list_box.GetText(selection, text);
            // The text is stored before either message leaves, so the parent reads the new choice
            // in both.
            UpdateCellText(combo_row_, combo_column_, text.c_str());
            InvalidateCell(combo_row_, combo_column_);
            send_to_parent(WM_XLISTCTRL_CHECKBOX_CLICKED_NAME, combo_row_, combo_column_, true);
            send_to_parent(WM_XLISTCTRL_COMBO_SELECTION_NAME, combo_row_, combo_column_, false);
        }
    }
    close_drop_down();
}

// Shows the selection in the cell while the drop-down stays open. The parent hears nothing, and
// text_before_drop_down_ is left alone so that Escape can still undo it.
void CXListCtrl::preview_choice() {
    if (!drop_down_ || !drop_down_->list_box.m_hWnd || !is_valid(combo_row_, combo_column_)) return;
    int selection = drop_down_->list_box.GetCurSel();
    if (selection < 0) return;
    std::string text;
    drop_down_->list_box.GetText(selection, text);
    UpdateCellText(combo_row_, combo_column_, text.c_str());
    InvalidateCell(combo_row_, combo_column_);
}

int CXListCtrl::BeginCellEdit(int row, int column) {
    if (!editing_enabled || !is_valid(row, column)) return 0;
    // Asking again for the cell being edited keeps what was typed so far.
    if (row == edit_row_ && column == edit_column_) return 1;
    // The box's window is created at the first edit, tiny and hidden, and reused later; each edit
    // moves it over its cell.
    if (!edit_->m_hWnd) {
        UINT align = (GetStyle() & LVS_NOCOLUMNHEADER) ? DT_LEFT : column_alignment(column);
        edit_alignment_ = align == DT_CENTER ? ES_CENTER : align == DT_RIGHT ? ES_RIGHT : ES_LEFT;
        RECT one{0, 0, 1, 1};
        DWORD style = WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_NOHIDESEL | static_cast<DWORD>(edit_alignment_);
        if (!edit_->Create(style, one, this, 0)) return 0;
    }
    // An edit open in another cell is committed first, while edit_row_ and edit_column_ still
    // point to that cell.
    EndCellEdit(true);
    edit_row_ = row;
    edit_column_ = column;
    for (int selected = GetNextItem(-1, LVNI_SELECTED); selected >= 0; selected = GetNextItem(selected, LVNI_SELECTED))
        SetItemState(selected, 0, LVIS_SELECTED);
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    edit_->SendMessage(WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT)), FALSE);
    RECT label{};
    GetSubItemRect(row, column, LVIR_LABEL, label);
    edit_->MoveWindow(label);
    edit_->SetWindowText(GetItemText(row, column));
    edit_->ShowWindow(SW_SHOW);
    edit_->SetSel(0, -1);
    edit_->SetFocus();
    return 1;
}

// Returns 1 only when a changed text was stored; a cancel or an unchanged text gives 0, and the
// box is hidden in both cases.
int CXListCtrl::EndCellEdit(bool commit) {
    if (!editing_enabled || !is_valid(edit_row_, edit_column_) || !edit_->m_hWnd) return 0;
    std::string typed;
    edit_->GetWindowText(typed);
    bool stored = commit && typed != GetItemText(edit_row_, edit_column_);
    if (stored) {
        SetItemText(edit_row_, edit_column_, typed.c_str());
        send_to_parent(nullptr, edit_row_, edit_column_, false);
    }
    edit_->ShowWindow(SW_HIDE);
    // -1 means that no edit is open, so a second call returns 0 without touching a cell.
    edit_row_ = edit_column_ = -1;
    return stored ? 1 : 0;
}

}  // namespace zln
