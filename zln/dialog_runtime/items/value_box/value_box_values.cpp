// The value box's texts and values in its formats: integers, numbers, fixed, money, lengths and small
// lengths. The first value written is kept with its text, so an unedited box reads back exactly. What the
// program writes into the box is also its last value, as the box shows it, so that a value typed
// afterwards is a change whenever it differs from what the box showed, even where the user typed it
// before; but not over an edit the user typed and has not yet handed over by leaving the box, which
// stays a change whatever the program writes meanwhile.
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/items/value_box/value_box_rules.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/length_unit.h"
#include "zln/foundation/system/locale_record.h"
#include "zln/foundation/text/number_formatting.h"
#include "zln/foundation/text/number_text.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

constexpr double smallest_shown = 1e-7;

char format_letter(const cl_dcl_data& a) { return a.format.empty() ? '\0' : a.format[0]; }

void trace_not_integer_format() {
    ZLN_TRACE("cl_value_box", 4, 0);
    trace("Format must be I for integer values");
}

std::string general_number(double value) { return format("%.9g", std::fabs(value) < smallest_shown ? 0.0 : value); }

// Removes the money sign the text starts with: the product's own sign, else "$" or the locale's.
void remove_currency_sign(std::string& text) {
    auto& read_global = get_application_hooks().string_global;
    std::string sign = trim_blanks(read_global ? read_global("tplan_currency_sign") : std::string());
    replace_in_text(sign, "@", " ");
    if (!sign.empty() && text.compare(0, sign.size(), sign) == 0) {
        text.erase(0, sign.size());
        return;
    }
    std::string locale_sign = user_locale().currency_symbol;
    if (!text.empty() && (text[0] == '$' || (!locale_sign.empty() && text[0] == locale_sign[0]))) text.erase(0, 1);
}

// Groups the number of a text that may end in a unit of letters ("2540mm"): the grouping knows only a
// one-character unit mark, so the letters are set aside first.
void insert_separators_before_unit(std::string& text) {
    size_t end = text.size();
    while (end > 0 && std::isalpha(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string unit = text.substr(end);
    text.resize(end);
    insert_thousands_separators(text);
    text += unit;
}

}  // namespace

int round_value_box_integer(int value, double rounding) {
    const int step = std::abs(static_cast<int>(std::trunc(rounding)));
    if (step == 0) return value;
    return step * ((step / 2 + value) / step);
}

std::string cl_value_box::get_item_text() {
    if (!edit.m_hWnd) return {};
    int n = edit.GetWindowTextLength();
    std::string text(static_cast<size_t>(n < 0 ? 0 : n) + 1, '\0');
    text.resize(static_cast<size_t>(edit.GetWindowText(text.data(), static_cast<int>(text.size()))));
    return text;
}

void cl_value_box::set_item_text(const std::string& text) {
    const bool pending = user_edit_pending();
    show_text(text);
    remember_program_write(pending);
}

void cl_value_box::set_item_value(int value) {
    const bool pending = user_edit_pending();
    show_value(value);
    remember_program_write(pending);
}

void cl_value_box::set_item_value(double value) {
    const bool pending = user_edit_pending();
    show_value(value);
    remember_program_write(pending);
}

void cl_value_box::show_text(const std::string& text) {
    if (edit.m_hWnd) edit.SetWindowText(text.c_str());
}

// The edit part's modified mark: set by the user's typing, cleared by a text the program sets and by
// the hand-over (check_value_changed).
bool cl_value_box::user_edit_pending() { return edit.m_hWnd && edit.GetModify(); }

void cl_value_box::remember_program_write(bool edit_was_pending) {
    // A box without an edit part shows no value to read back.
    if (!edit.m_hWnd) return;
    if (edit_was_pending) {
        // Still pending, so that a further write before the box is left passes it over too.
        edit.SetModify(TRUE);
        return;
    }
    // What the box reads, not the value written: 1/3 shows as 0.33, and leaving the box untouched must
    // find no change.
    double value = 0;
    get_item_value(value);
    last_value = value;
}

void cl_value_box::show_value(int value) {
    const cl_dcl_data& a = attributes;
    if (a.rounding != 0) value = round_value_box_integer(value, a.rounding);
    if (format_letter(a) != 'I') trace_not_integer_format();
    std::string text = format("%d", value);
    if (!a.no_commas) insert_thousands_separators(text);
    if (first_text.empty()) {
        first_value = last_value = value;
        first_text = text;
    }
    show_text(text);
    if (slider.m_hWnd) {
        slider.SetPos(slider_position_for_value(value, a, false));
        slider.Invalidate(TRUE);
    }
}

void cl_value_box::show_value(double value) {
    const cl_dcl_data& a = attributes;
    if (a.rounding != 0) value = std::floor(value / a.rounding + 0.49999) * a.rounding;
    set_numeric_locale_c();
    const char letter = format_letter(a);
    const bool metric = is_metric_length_unit(get_length_unit());
    std::string text;
    std::string suffix;
    switch (letter) {
    case 'D': text = get_length_unit().format_length(value); break;
    case 'P':
        text = general_number(metric ? value * 25.4 : value);
        suffix = metric ? "mm" : "\"";
        break;
    case 'C': text = format_currency(value); break;
    case 'F': text = format("%.2f", value); break;
    default: text = general_number(value); break;
    }
    if (!a.no_commas && letter != 'C') insert_separators_before_unit(text);
    text += suffix;
    if (first_text.empty()) {
        first_value = last_value = value;
        first_text = text;
    }
    show_text(text);
    set_slider_position(value);
}

void cl_value_box::get_item_value(double& value) {
    std::string text = get_item_text();
    if (text == first_text) {
        value = first_value;
        return;
    }
    double sign = 1;
    if (!text.empty() && text[0] == '(') {
        text.erase(0, 1);
        if (!text.empty() && text.back() == ')') text.pop_back();
        sign = -1;
    }
    const char letter = format_letter(attributes);
    if (letter == 'C') remove_currency_sign(text);
    remove_thousands_separators(text);
    if (letter == 'D')
        value = get_length_unit().parse_length(text, unit_database);
    else if (letter == 'P')
        value = get_length_unit().parse_length(text, unit_database_inches);
    else
        value = string_to_double_locale(text);
    value *= sign;
}

void cl_value_box::get_item_value(int& value) {
    std::string text = get_item_text();
    if (text == first_text) {
        value = static_cast<int>(std::floor(first_value + 0.49999));
        return;
    }
    remove_thousands_separators(text);
    if (format_letter(attributes) == 'I')
        value = string_to_int_locale(text);
    else
        trace_not_integer_format();
}

}  // namespace zln
