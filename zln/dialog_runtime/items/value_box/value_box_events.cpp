// The value box at work: spin clicks step the value, the slider maps positions to values, the edit part
// reads its value back on leaving, and every change of value runs the item's commands once.
#include <climits>
#include <cmath>

#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/special_windows/tip_window.h"
#include "zln/dialog_runtime/items/value_box/value_box_rules.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Keeps the edit part, the spins and the slider of a value box on one value and runs the item's
// commands when it changes. Spin clicks come in through step_value, slider moves through OnHScroll
// and typed text through the edit part's OnKillFocus; all three lead to check_value_changed, which
// compares with last_value. Two functions translate between slider positions and values, with an
// optional split into two ranges of different scale. Commands may close the dialog, so handlers
// with work left take its lifetime flag beforehand and stop when it has turned false.
constexpr double near_zero = 1e-7;

int to_position(double value) {
    // Only NaN differs from itself. It and values outside the range of int have no defined cast,
    // so they are answered before the cast below.
    if (!(value == value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(std::trunc(value));
}

// An exact half goes down: 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3.
int round_to_position(double value) { return to_position(std::floor(value + 0.49999)); }

bool is_double_format(const cl_dcl_data& a) { return a.format == "R" || a.format == "F"; }

// The value of a position on the two ranges around the split position p (p > 0).
double split_value(int position, const cl_dcl_data& a) {
    const int p = a.slider_bar_split_pos;
    const double v = a.slider_bar_split_value, m = a.slider_bar_max_value;
    if (position > p) {
        // Example with the split at position 50 and value 10, top position and top value both 100:
        // position 75 gives 90 * 25 / 50 + 10 = 55, and position 25, below the split, gives 25 *
        // 10 / 50 = 5.
        double span = a.max_value - p;
        return span > 0 ? (m - v) * (position - p) / span + v : m;
    }
    return position * v / p;
}

void hide_dialog_tip(cl_dynamic_dialog* dialog) {
    if (dialog && dialog->tip_window) dialog->tip_window->hide_tip();
}

}  // namespace

int slider_position_for_value(double x, const cl_dcl_data& a, bool double_format) {
    const int p = a.slider_bar_split_pos;
    const double v = a.slider_bar_split_value, m = a.slider_bar_max_value;
    if (p > 0) {
        // A split at value 0 or at the top value leaves one range empty: its end takes the values.
        if (x <= v) return v > 0 ? to_position(p * x / v) : 0;
        if (m == v) return to_position(a.max_value);
        // Reverses the upper range of split_value: with the split at position 50 and value 10 and
        // both tops 100, value 55 gives 50 * 45 / 90 + 50 = 75. Fractions are cut off here, while
        // the range without a split rounds.
        return to_position((a.max_value - p) * (x - v) / (m - v) + p);
    }
    // With positions 10 to 110 and a top value of 5, value 2.5 lands on 10 + 2.5 * 100 / 5 = 60. A
    // top value of 0 cannot be divided by, so the value then serves as the position.
    if (double_format && m != 0) x = a.min_value + x * (a.max_value - a.min_value) / m;
    return round_to_position(x);
}

double slider_value_for_position(int position, const cl_dcl_data& a, bool double_format) {
    const bool split = a.slider_bar_split_pos > 0;
    if (!double_format) {
        double value = split ? split_value(position, a) : position;
        return round_to_position(value);
    }
    if (split) return split_value(position, a);
    const double m = a.slider_bar_max_value, span = a.max_value - a.min_value;
    // The way back: position 60 on the range 10 to 110 with a top value of 5 gives 50 * 5 / 100 =
    // 2.5. An empty range or a top value of 0 returns the position itself.
    if (m != 0 && span != 0) return (position - a.min_value) * m / span;
    return position;
}

void cl_value_box::set_slider_position(double value) {
    const cl_dcl_data& a = attributes;
    // Snaps to the nearest multiple for the slider only; the text of the box is not rewritten.
    // With a rounding of 5, 12.4 goes to 10 and 12.6 to 15.
    if (a.rounding != 0) value = std::floor(value / a.rounding + 0.49999) * a.rounding;
    if (!slider.m_hWnd) return;
    slider.SetPos(slider_position_for_value(value, a, is_double_format(a)));
    slider.Invalidate(TRUE);
}

void cl_value_box::step_value(double delta) {
    const cl_dcl_data& a = attributes;
    double value = 0;
    get_item_value(value);
    value += delta;
    bool clamped = false;
    if (value < a.min_value) {
        value = a.min_value;
        clamped = true;
    }
    // The upper limit holds only without a split; with one, max_value is the top slider position
    // and slider_bar_max_value the top value.
    if (a.slider_bar_split_pos == 0 && value > a.max_value) value = a.max_value;
    if (a.nozero && std::fabs(value) <= near_zero) {
        // A step landing on zero is dropped and the box keeps its value. Only when the minimum
        // forced the zero does the step's size replace it: 0.5 stepped by -1 with a minimum of 0
        // becomes 1.
        if (!clamped) return;
        value = std::fabs(delta);
    }
    // Shown first, because check_value_changed takes no value from here but asks get_item_value
    // for it.
    show_value(value);
    check_value_changed();
}

void cl_value_box::check_value_changed() {
    double value = 0;
    get_item_value(value);
    // The user's edit is handed over: a write the commands make into the box is its last value again.
    if (edit.m_hWnd) edit.SetModify(FALSE);
    if (value == last_value) return;
    // Stored before the commands run, so that a nested call with the same value returns above and
    // does not run them again.
    last_value = value;
    cl_dynamic_dialog* dialog = get_dialog();
    if (!dialog) return;
    auto& end_list = command_list(dcl_list::slider_end_command);
    auto& list = command_list(dcl_list::command);
    // Taken while the dialog surely exists; do_getvals may end it, and then neither the dialog nor
    // the two lists may be touched.
    auto lifetime = dialog->lifetime();
    if (end_list.size() > 0 || list.size() > 0 || attributes.getvals) dialog->do_getvals(DO_DIALOG_AND_CONNECTED);
    if (!*lifetime) return;
    // Only one list runs: the plain command list gets its turn when the slider-end list is empty.
    if (end_list.size() > 0)
        end_list.run_commands(dialog, this);
    else if (list.size() > 0)
        list.run_commands(dialog, this);
}

void cl_value_box::OnHScroll(UINT code, UINT position, CWnd* scroll_bar) {
    if (!scroll_bar || !slider.m_hWnd || scroll_bar->m_hWnd != slider.m_hWnd) {
        CWnd::OnHScroll(code, position, scroll_bar);
        return;
    }
    const cl_dcl_data& a = attributes;
    // Asked from the control, because the message's own position is filled in only for the thumb
    // codes.
    int at = slider.GetPos();
    if (is_double_format(a)) {
        show_value(slider_value_for_position(at, a, true));
    } else {
        if (a.slider_bar_split_pos > 0) {
            ZLN_TRACE("cl_value_box::OnHScroll", 0, 0);
            trace("OnHScroll I POS: %d MAX: %g SPLIT: %d dpos: %g", at, a.max_value, a.slider_bar_split_pos,
                  slider_value_for_position(at, a, true));
        }
        show_value(static_cast<int>(slider_value_for_position(at, a, false)));
    }
    auto holder = get_dialog() ? get_dialog()->lifetime() : nullptr;
    // Without plain commands the check waits for SB_ENDSCROLL; with them it is made on each scroll
    // message, and last_value keeps an unmoved slider from running them again.
    if (code == SB_ENDSCROLL || command_list(dcl_list::command).size() > 0) check_value_changed();
    // The commands may have closed the dialog and with it this box.
    if (holder && !*holder) return;
    CWnd::OnHScroll(code, position, scroll_bar);
}

void cl_dynamic_dialog::OnHScroll(UINT code, UINT position, CWnd* scroll_bar) {
    if (code > SB_ENDSCROLL) {
        ZLN_TRACE("cl_dynamic_dialog::OnHScroll", 0, 0);
        trace("Unknown (yet) value!!!: %d", position);
    }
    CDialog::OnHScroll(code, position, scroll_bar);
}

HBRUSH cl_value_box::OnCtlColor(HDC dc, CWnd* control, UINT type) {
    const bool slider_part = control && slider.m_hWnd && control->m_hWnd == slider.m_hWnd;
    // The slider and a disabled box take the dialog face colour, the rest the window colour. The
    // brush returned belongs to the system and must not be deleted.
    const int index = slider_part || !IsWindowEnabled() ? COLOR_BTNFACE : COLOR_WINDOW;
    ::SetBkColor(dc, ::GetSysColor(index));
    return ::GetSysColorBrush(index);
}

void cl_value_box::OnMouseMove(UINT flags, CPoint point) {
    // Windows sends the hover and leave messages only to a window that asked for them, so the
    // request is made on each move.
    start_mouse_tracking();
    show_hover_tip();
    CWnd::OnMouseMove(flags, point);
}

void cl_value_box::OnMouseHover(UINT, CPoint) {
    {
        ZLN_TRACE("cl_value_box::OnMouseHover", 0, 0);
        trace("cl_value_box::OnMouseHover");
    }
    hover = 1;
    show_hover_tip();
}

void cl_value_box::OnMouseLeave() {
    hover = 0;
    // Moving onto the box's own edit part or spins is no leaving.
    POINT at{};
    ::GetCursorPos(&at);
    RECT box{};
    GetWindowRect(&box);
    if (!::PtInRect(&box, at)) hide_dialog_tip(get_dialog());
}

void cl_edit_box::OnSetFocus(CWnd* old_focus) {
    if (owner) hide_dialog_tip(owner->get_dialog());
    CEdit::OnSetFocus(old_focus);
}

void cl_edit_box::OnKillFocus(CWnd* new_focus) {
    // An emptied edit part is skipped, so neither the slider nor last_value changes and no
    // commands run.
    if (owner && GetWindowTextLength() > 0) {
        double value = 0;
        owner->get_item_value(value);
        // The slider moves before the check, so commands run by it already find the slider at the
        // typed value.
        owner->set_slider_position(value);
        auto holder = owner->get_dialog() ? owner->get_dialog()->lifetime() : nullptr;
        owner->check_value_changed();
        if (holder && !*holder) return;
    }
    CEdit::OnKillFocus(new_focus);
}

void cl_edit_box::OnMouseHover(UINT, CPoint) {
    ZLN_TRACE("cl_edit_box::OnMouseHover", 0, 0);
    trace("cl_edit_box::OnMouseHover");
}

BOOL cl_value_box_updown::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (message == WM_VSCROLL && LOWORD(wparam) == SB_THUMBPOSITION && owner) {
        // The high word is a signed 16-bit position, so 0xFFFF means -1. The step is the distance
        // from the last position: from 3 to 5 with an increment of 0.5 adds 1.
        const int position = static_cast<short>(HIWORD(wparam));
        const double delta = (position - last_position) * increment;
        last_position = position;
        auto holder = owner->get_dialog() ? owner->get_dialog()->lifetime() : nullptr;
        owner->step_value(delta);
        // The dialog is gone and this control with it, so the message ends here without the base
        // class.
        if (holder && !*holder) return TRUE;
    }
    return CSpinButtonCtrl::OnChildNotify(message, wparam, lparam, result);
}

void cl_value_box_updown::OnMouseHover(UINT, CPoint) {
    ZLN_TRACE("cl_value_box_updown::OnMouseHover", 0, 0);
    trace("cl_value_box_updown::OnMouseHover");
}

void cl_slider_ctrl::OnLButtonUp(UINT flags, CPoint point) {
    // If the edit part had the focus, it loses it here and its OnKillFocus hands over the typed
    // value before the release is processed.
    SetFocus();
    CSliderCtrl::OnLButtonUp(flags, point);
}

}  // namespace zln
