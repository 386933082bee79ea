// A dialog item's bound variable (reads, clamped writes), its value and text operations by control type
// with the numbers in the user's form, and the exchange of one item's value with its variable.
#include <cmath>
#include <string>

#include "platform/win/afx/afx_dialog.h"
#include "zln/dialog_language/items/dialog_control_kinds.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/number_formatting.h"
#include "zln/foundation/text/number_text.h"
#include "zln/foundation/files/path_compaction.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// A number as a control shows it: the user's separators, and accounting negatives "(1,234.5)".
double shown_number(std::string text) {
    double sign = 1;
    if (!text.empty() && text[0] == '(') {
        // "(1,234.5)" loses both brackets, is read as 1234.5 and returned as -1234.5. A missing
        // closing bracket is tolerated, so "(12" gives -12.
        text.erase(0, 1);
        if (!text.empty() && text.back() == ')') text.pop_back();
        sign = -1;
    }
    return string_to_double_locale(text) * sign;
}

constexpr int check_box = 1, color_box = 2, combo_box = 4, list_box = 12, radio_button = 14, value_box = 19,
              color_button = 23, slider = 29;

// Rounds as the dialogs always have: exact halves go down.
double round_down_halves(double value) { return std::floor(value + 0.49999); }

int clamp_to_int(double value) {
    // Written as a negated comparison so that NaN, which fails every comparison, lands here too
    // and becomes 0. Converting a double outside the int range is undefined, so both ends are cut
    // off before the cast.
    if (!(value >= -2147483648.0)) return value != value ? 0 : -2147483647 - 1;
    if (value > 2147483647.0) return 2147483647;
    return static_cast<int>(value);
}

// Declares the global with the item's save type, keeping an existing value and default, then reads it.
template <class T, class Preset, class Get>
T read_declared(const std::string& name, int save_type, Preset preset, Get get, const T& zero) {
    // The preset and get methods come in as member pointers, so one template serves the int,
    // double, colour and string variables.
    cl_global_variable_array& table = global_variables();
    (table.*preset)(name, save_type, zero, 1, 0, 0, 0);
    return (table.*get)(name, 0, save_type);
}

std::string window_text(HWND hwnd) {
    int n = ::GetWindowTextLength(hwnd);
    // One extra character for the terminator that GetWindowText writes. The text is then cut to
    // the count really copied, as the announced length may be larger than the text.
    std::string text(static_cast<size_t>(n < 0 ? 0 : n) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

// Null both before the window is made and after it is destroyed, which turns the value operations
// that ask for it into quiet no-ops.
HWND cl_dialog_item::value_control() const { return m_hWnd && ::IsWindow(m_hWnd) ? m_hWnd : nullptr; }

cl_dynamic_dialog* cl_dialog_item::get_dialog() const {
    HWND control = value_control();
    if (!control) return nullptr;
    // Needs a live control, since the dialog is found as the parent of its window; an item without
    // one has no dialog here.
    return dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(::GetParent(control)));
}

// Gives the item itself when its type is one of the three accepted here; for others it traces and
// returns null, so callers must test the result.
cl_dialog_item* cl_dialog_item::get_cbutton_pointer() {
    if (control_type == check_box || control_type == 13 || control_type == radio_button) return this;
    ZLN_TRACE("cl_dialog_item::get_cbutton_pointer", 2, 0);
    trace("Cannot use control as a button: %s", attributes.sid);
    return nullptr;
}

// Binding.

int cl_dialog_item::get_variable_type() {
    std::string name = attributes.get_variable_name();
    // 0 stands for an item with no variable, which DoDataExchange takes as nothing to exchange.
    if (name.empty()) return 0;
    return global_variables().find_global(name, attributes.get_variable_save_type(), 0)->kind();
}

bool cl_dialog_item::get_dialog_control_from_item_variable(int& value) {
    std::string name = attributes.get_variable_name();
    // Without a variable the caller's value stays as it was, so callers set a default first. The
    // double, colour and text readers below do the same.
    if (name.empty()) return false;
    value = read_declared(name, attributes.get_variable_save_type(), &cl_global_variable_array::preset_global_int,
                          &cl_global_variable_array::get_global_int, 0);
    if (is_global_tracing_on(name)) {
        ZLN_TRACE("cl_dialog_item::get_dialog_control_from_item_variable", 0, 0);
        trace("get_dialog_control_from_item_variable: %s --> %d", name, value);
    }
    return true;
}

bool cl_dialog_item::get_item_variable_double(double& value) {
    std::string name = attributes.get_variable_name();
    if (name.empty()) return false;
    value = read_declared(name, attributes.get_variable_save_type(), &cl_global_variable_array::preset_global_double,
                          &cl_global_variable_array::get_global_double, 0.0);
    return true;
}

bool cl_dialog_item::get_item_variable_COLORREF(COLORREF& value) {
    std::string name = attributes.get_variable_name();
    if (name.empty()) return false;
    // The high byte is dropped, leaving a plain RGB value that compares and paints as expected.
    value = read_declared(name, attributes.get_variable_save_type(), &cl_global_variable_array::preset_global_COLORREF,
                          &cl_global_variable_array::get_global_COLORREF, COLORREF{0}) & 0x00FFFFFF;
    return true;
}

bool cl_dialog_item::get_item_variable_text(std::string& text) {
    std::string name = attributes.get_variable_name();
    if (name.empty()) return false;
    // The first letter of the variable's name picks its type: i for a whole number, r for a
    // double, otherwise text. set_item_variable_text tests the same letters, and the two must stay
    // in step.
    if (name[0] == 'i') {
        int value = 0;
        get_dialog_control_from_item_variable(value);
        text = format("%d", value);
    } else if (name[0] == 'r') {
        double value = 0;
        get_item_variable_double(value);
        text = format("%g", value);
    } else {
        text = read_declared(name, attributes.get_variable_save_type(), &cl_global_variable_array::preset_global_String,
                             &cl_global_variable_array::get_global_String, std::string());
    }
    // Shortened for display only, after the value is read; the variable keeps the full path.
    if (attributes.compact_path > 0) text = compact_path_text(text, attributes.compact_path);
    return true;
}

void cl_dialog_item::set_item_variable_int(int value) {
    const cl_dcl_data& a = attributes;
    // With a minimum of 1 and a maximum of 10, 0 is stored as 1 and 15 as 10. With nozero set, 0
    // is replaced by the minimum even when the minimum is negative, so -5 would be stored.
    if ((a.nozero && value == 0) || value < a.min_value) value = clamp_to_int(round_down_halves(a.min_value));
    // Tested after the minimum, so the maximum wins if the two limits contradict each other.
    if (a.max_value < value) value = clamp_to_int(round_down_halves(a.max_value));
    std::string name = a.get_variable_name();
    // Only the variable gets the limited value; the control keeps showing what was typed until it
    // is loaded again.
    if (!name.empty()) global_variables().set_global_int(name, value, a.get_variable_save_type());
}

void cl_dialog_item::set_item_variable_double(double value) {
    const cl_dcl_data& a = attributes;
    // Doubles are compared with zero by nearness, and the limits are used as they are, without the
    // rounding of the int version.
    if ((a.nozero && is_near_zero(value)) || value < a.min_value) value = a.min_value;
    if (value > a.max_value) value = a.max_value;
    std::string name = a.get_variable_name();
    if (!name.empty()) global_variables().set_global_double(name, value, a.get_variable_save_type());
}

void cl_dialog_item::set_item_variable_COLORREF(COLORREF value) {
    std::string name = attributes.get_variable_name();
    if (!name.empty()) global_variables().set_global_COLORREF(name, value, attributes.get_variable_save_type());
}

void cl_dialog_item::set_item_variable_text(const std::string& text) {
    // A compacted path is no longer the path: it is never written back.
    if (attributes.compact_path >= 1) return;
    std::string name = attributes.get_variable_name();
    if (name.empty()) return;
    // A number global shown as text, as get_item_variable_text shows it, takes back the number read.
    if (name[0] == 'i') return set_item_variable_int(string_to_int_locale(text));
    if (name[0] == 'r') return set_item_variable_double(shown_number(text));
    global_variables().set_global_String(name, text, attributes.get_variable_save_type());
}

// Value and text operations.

std::string cl_dialog_item::get_item_text() {
    // A list box's value is its selection and not its window text, so it has a path of its own
    // here and in set_item_text.
    if (control_type == list_box) return get_text_from_list_box();
    HWND control = value_control();
    return control ? window_text(control) : std::string();
}

void cl_dialog_item::set_item_text(const std::string& text) {
    if (control_type == list_box) return select_list_box_by_text(text);
    if (HWND control = value_control()) ::SetWindowText(control, text.c_str());
}

void cl_dialog_item::get_item_value(int& value) {
    switch (control_type) {
    case check_box:
        // The value stays unchanged if the check box has no window.
        if (cl_dialog_item* button = get_cbutton_pointer(); button && value_control())
            value = static_cast<int>(::SendMessage(button->m_hWnd, BM_GETCHECK, 0, 0));
        return;
    case combo_box: value = get_value_from_combo_box(); return;
    case list_box: value = get_value_from_list_box(); return;
    // Other types hold their number as text, with the user's separators, so it is parsed and not
    // fetched from the control.
    default: value = string_to_int_locale(get_item_text()); return;
    }
}

void cl_dialog_item::set_item_value(int value) {
    switch (control_type) {
    case check_box:
        // The value is sent as the check state itself: 0 clears the box, 1 checks it, and 2 is the
        // undetermined state of a three-state box.
        if (cl_dialog_item* button = get_cbutton_pointer(); button && value_control())
            ::SendMessage(button->m_hWnd, BM_SETCHECK, static_cast<WPARAM>(value), 0);
        return;
    case combo_box: return select_combo_box_by_value(value);
    case list_box: return select_list_box_by_value(value);
    default: {
        std::string text = format("%d", value);
        // Separators are added by default; an item must set no_commas to show the bare digits.
        if (!attributes.no_commas) insert_thousands_separators(text);
        return set_item_text(text);
    }
    }
}

// Goes by text for every control type, unlike the int overload, which asks check boxes, combos and
// lists in their own way.
void cl_dialog_item::get_item_value(double& value) {
    std::string text = get_item_text();
    ZLN_TRACE("cl_dialog_item::get_item_value", 0, 0);
    trace("get_item_value: %s", text);
    value = shown_number(text);
}

void cl_dialog_item::set_item_value(double value) {
    int places = attributes.decimal_places;
    std::string text;
    if (places == 0) {
        // Exact halves go down, so 2.5 is shown as 2 and 2.6 as 3; -2.5 becomes -3.
        double rounded = round_down_halves(value);
        // Below 9e18 the number fits a long long. Larger ones, and NaN, for which the comparison
        // is false, are printed as doubles, since casting them would be undefined.
        text = std::fabs(rounded) < 9e18 ? format("%lld", static_cast<long long>(rounded)) : format("%.0f", rounded);
    } else if (places < 0) {
        // A negative number of places means no fixed count: the text form used for global doubles
        // decides.
        text = global_double_text(value);
    } else {
        // With two places, 3.14159 is shown as "3.14".
        text = format("%.*f", places, value);
    }
    if (!attributes.no_commas) insert_thousands_separators(text);
    set_item_text(text);
}

// The exchange.

void cl_dialog_item::DoDataExchange(CDataExchange* dx) {
    // An item without a variable takes no part in either direction, so the cases below can rely on
    // a bound name.
    if (get_variable_type() == 0) return;
    const dialog_control_kind& kind = kind_row ? *kind_row : find_control_kind(control_type);
    // True moves the control's value into the variable, false loads the control from the variable.
    bool save = dx->m_bSaveAndValidate != FALSE;
    switch (kind.class_code) {
    case 128: return exchange_button(dx);
    case 129:
        if (save) {
            HWND control = dx->PrepareEditCtrl(control_id);
            // A read-only item shows its variable but does not write it back; the other saving
            // branches keep the same rule.
            if (!attributes.read_only) set_item_variable_text(window_text(control));
        } else {
            std::string text;
            get_item_variable_text(text);
            ::SetWindowText(dx->PrepareEditCtrl(control_id), text.c_str());
        }
        return;
    case 130:
        // Static text and, below, scroll bars are loaded only, so saving leaves their variables
        // alone.
        if (!save) {
            std::string text;
            get_item_variable_text(text);
            ::SetWindowText(dx->PrepareCtrl(control_id), text.c_str());
        }
        return;
    case 132:
        if (!save) {
            int position = 0;
            get_dialog_control_from_item_variable(position);
            DDX_Scroll(dx, control_id, position);
        }
        return;
    case 136:
        // The class is checked because the cases are chosen by window class code, which does not
        // prove which item class stands behind it.
        if (dynamic_cast<cl_value_box*>(this)) exchange_number_value(dx, true);
        return;
    case 140:
    case 147:
        if (dynamic_cast<cl_tabs_box*>(this)) exchange_number_value(dx, true);
        return;
    default: return;  // lists, combos and the common controls move no value here
    }
}

void cl_dialog_item::exchange_button(CDataExchange* dx) {
    bool save = dx->m_bSaveAndValidate != FALSE;
    switch (control_type) {
    case check_box: {
        int state = 0;
        // On loading, state carries the variable to the box; on saving, it starts at 0 and
        // DDX_Check fills it.
        if (!save) get_dialog_control_from_item_variable(state);
        DDX_Check(dx, control_id, state);
        if (save && !attributes.read_only) set_item_variable_int(state);
        return;
    }
    case color_box:
    case color_button:
        if (save) {
            // The colour lives in the item and not in the window, so saving copies item_color and
            // loading replaces it.
            if (!attributes.read_only) set_item_variable_COLORREF(item_color);
        } else {
            get_item_variable_COLORREF(item_color);
            // Changing item_color does not repaint anything by itself; the owner drawing shows the
            // new colour after this.
            if (HWND control = value_control()) ::InvalidateRect(control, nullptr, TRUE);
        }
        return;
    case radio_button: return exchange_radio_run(dx);
    case value_box:
    case slider:
        // Format "I" moves whole numbers; any other format uses doubles and keeps the decimals.
        if (dynamic_cast<cl_value_box*>(this)) exchange_number_value(dx, attributes.format == "I");
        return;
    default: return;
    }
}

// The run of radio buttons from this one to the end of its group, in window order. The dialog exchanges
// its items from the last to the first, so the group's first button, whose run is the whole group, decides.
void cl_dialog_item::exchange_radio_run(CDataExchange* dx) {
    HWND first = dx->PrepareCtrl(control_id);
    bool save = dx->m_bSaveAndValidate != FALSE;
    int index = -1;
    if (!save) {
        get_dialog_control_from_item_variable(index);
        // The variable counts from begin_value and the loop from 0: with begin_value 1, a variable
        // of 3 gives index 2, the third button. An index that no button has leaves the whole run
        // unchecked.
        index -= attributes.begin_value;
    }
    int checked = -1;
    int at = 0;
    for (HWND button = first; button; button = ::GetWindow(button, GW_HWNDNEXT)) {
        // The next window that starts a group ends the run, whether or not it is a radio button.
        // The first button is exempt, since it normally carries WS_GROUP itself.
        if (button != first && (::GetWindowLongPtr(button, GWL_STYLE) & WS_GROUP)) break;
        // Other controls standing between the buttons are passed over without being counted, so
        // they do not shift the positions.
        if (!(::SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
        if (save) {
            if (::SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED) checked = at;
        } else {
            ::SendMessage(button, BM_SETCHECK, at == index ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++at;
    }
    // With begin_value 1, a check on the second button stores 1 + 1 = 2. With none checked, -1 + 1
    // = 0 is handed over, and the item's limits then apply to it.
    if (save && !attributes.read_only) set_item_variable_int(checked + attributes.begin_value);
}

// Value boxes, sliders and tab boxes: through the item's own value operations.
void cl_dialog_item::exchange_number_value(CDataExchange* dx, bool as_int) {
    bool save = dx->m_bSaveAndValidate != FALSE;
    if (as_int) {
        int value = 0;
        if (save) {
            // The type of value picks the overload: here the int one, in the other branch the
            // double one, which also reads bracketed negatives.
            get_item_value(value);
            // The setter applies the item's limits, so the variable can end up different from the
            // number in the control.
            if (!attributes.read_only) set_item_variable_int(value);
        } else {
            get_dialog_control_from_item_variable(value);
            // Loading goes through set_item_value, so the number appears with the item's decimal
            // places and separators.
            set_item_value(value);
        }
    } else {
        double value = 0;
        if (save) {
            get_item_value(value);
            if (!attributes.read_only) set_item_variable_double(value);
        } else {
            get_item_variable_double(value);
            set_item_value(value);
        }
    }
}

}  // namespace zln
