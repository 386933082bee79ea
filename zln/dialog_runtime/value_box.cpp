// The value box: its creation and layout, default increments, formats and value operations.
#include "zln/dialog_runtime/dialog_item_classes.h"

namespace zln {

// Hands the work of the value box and its edit, spin and slider windows to the classes they derive
// from. Text and values go to cl_dialog_item, while scroll, colour and mouse messages go to CWnd
// or the matching MFC control with their arguments unchanged.
BOOL cl_value_box::create_item_control(cl_dynamic_dialog* dialog) { return create_value_box(dialog); }
BOOL cl_value_box::create_value_box(cl_dynamic_dialog*) { return FALSE; }
void cl_value_box::set_default_increments() {}
void cl_value_box::draw_item(cl_dynamic_dialog*, DRAWITEMSTRUCT*, int) {}
// The base class is named outright because a plain call would come back to this same method and
// recurse without end; this holds for the other forwarding methods too.
std::string cl_value_box::get_item_text() { return cl_dialog_item::get_item_text(); }
void cl_value_box::set_item_text(const std::string& text) { cl_dialog_item::set_item_text(text); }
void cl_value_box::get_item_value(int& value) { cl_dialog_item::get_item_value(value); }
void cl_value_box::get_item_value(double& value) { cl_dialog_item::get_item_value(value); }
void cl_value_box::set_item_value(int value) { cl_dialog_item::set_item_value(value); }
void cl_value_box::set_item_value(double value) { cl_dialog_item::set_item_value(value); }
void cl_value_box::step_value(double) {}
void cl_value_box::check_value_changed() {}
void cl_value_box::set_slider_position(double) {}
void cl_value_box::OnHScroll(UINT code, UINT position, CWnd* scroll_bar) { CWnd::OnHScroll(code, position, scroll_bar); }
// Windows paints the control's background with the returned brush, so the base class's brush has
// to be handed back.
HBRUSH cl_value_box::OnCtlColor(HDC dc, CWnd* control, UINT type) { return CWnd::OnCtlColor(dc, control, type); }
void cl_value_box::OnMouseMove(UINT flags, CPoint point) { CWnd::OnMouseMove(flags, point); }
void cl_value_box::OnMouseHover(UINT flags, CPoint point) { CWnd::OnMouseHover(flags, point); }
void cl_value_box::OnMouseLeave() { CWnd::OnMouseLeave(); }

void cl_edit_box::OnSetFocus(CWnd* old_focus) { CEdit::OnSetFocus(old_focus); }
void cl_edit_box::OnKillFocus(CWnd* new_focus) { CEdit::OnKillFocus(new_focus); }
void cl_edit_box::OnMouseHover(UINT flags, CPoint point) { CEdit::OnMouseHover(flags, point); }
// The returned flag says whether the reflected message was handled, and result carries the
// message's own answer, so both must come from the base class.
BOOL cl_value_box_updown::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    return CSpinButtonCtrl::OnChildNotify(message, wparam, lparam, result);
}
void cl_value_box_updown::OnPaint() { CSpinButtonCtrl::OnPaint(); }
void cl_value_box_updown::OnMouseHover(UINT flags, CPoint point) { CSpinButtonCtrl::OnMouseHover(flags, point); }
void cl_slider_ctrl::OnLButtonUp(UINT flags, CPoint point) { CSliderCtrl::OnLButtonUp(flags, point); }

}  // namespace zln
