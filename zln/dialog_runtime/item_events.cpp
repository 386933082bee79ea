// The events of a dialog item's own control window: clicks, arrow keys, edit changes, the combo edit
// trace, and the mouse tracking, hover and right-click tips of items and their labels.
#include "zln/dialog_language/dynamic_dialog.h"
#include "zln/dialog_runtime/dlg_label.h"

namespace zln {

const message_map* cl_dialog_item::GetMessageMap() const { return CWnd::GetMessageMap(); }
BOOL cl_dialog_item::OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    return CWnd::OnWndMsg(message, wparam, lparam, result);
}
BOOL cl_dialog_item::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    return CWnd::OnChildNotify(message, wparam, lparam, result);
}
void cl_dialog_item::OnBnClicked() {}
void cl_dialog_item::OnComboEditChange() {}
void cl_dialog_item::OnMouseMove(UINT flags, CPoint point) { CWnd::OnMouseMove(flags, point); }
void cl_dialog_item::OnMouseHover(UINT flags, CPoint point) { CWnd::OnMouseHover(flags, point); }
void cl_dialog_item::OnMouseLeave() { CWnd::OnMouseLeave(); }
void cl_dialog_item::OnRButtonUp(UINT flags, CPoint point) { CWnd::OnRButtonUp(flags, point); }
bool cl_dialog_item::show_hover_tip() { return false; }
void cl_dialog_item::start_mouse_tracking() {}
void cl_dialog_item::draw_item(cl_dynamic_dialog*, DRAWITEMSTRUCT*, int) {}

void cl_dlg_label::OnRButtonUp(UINT flags, CPoint point) { CStatic::OnRButtonUp(flags, point); }
void cl_dlg_label::OnMouseMove(UINT flags, CPoint point) { CStatic::OnMouseMove(flags, point); }
void cl_dlg_label::OnMouseHover(UINT flags, CPoint point) { CStatic::OnMouseHover(flags, point); }
void cl_dlg_label::OnMouseLeave() { CStatic::OnMouseLeave(); }

void cl_dynamic_dialog::OnHScroll(UINT code, UINT position, CWnd* scroll_bar) {
    CDialog::OnHScroll(code, position, scroll_bar);
}

}  // namespace zln
