// The attribute set-up sub-commands of the report set-up command: the type-dependent options of the
// attribute being added or opened, the combo boxes of existing attributes, the calculation editor's Insert, the
// report format window, and the buttons of a Define Attributes window's panes.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "extension/attribute_dialogs/attribute_windows.h"
#include "extension/report_setup/report_setup_handlers.h"
#include "extension/reports/report_field.h"
#include "extension/tarn_plan_common.h"
#include "zln/dialog_language/items/dcl_value.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"

namespace zln {
namespace {

// What a type word sets for the attribute being added, and which of its option controls apply.
struct attribute_setup_type_row {
    std::string_view type_word;
    std::optional<int> decimals;  // none: left as it is
    int alignment;
    bool multi_line, decimals_box, blank_if_zero, show_total;
};

constexpr std::array attribute_setup_type_table = {
    attribute_setup_type_row{"Text", 0, 0, true, false, false, false},
    attribute_setup_type_row{"Numeric", std::nullopt, 1, false, true, true, true},
    attribute_setup_type_row{"Boolean", std::nullopt, 0, false, false, false, false},
    attribute_setup_type_row{"Database", std::nullopt, 1, false, false, true, true},
    attribute_setup_type_row{"Currency", 2, 1, false, true, true, true},
};

constexpr const char* attribute_setup_calculation_global = "szl_add_attr_calculation";

// The definitions the attribute combo boxes and the calculation editor offer: all but the first.
template <class F>
void attribute_setup_for_each_offered(F&& visit) {
    const auto& fields = Tarnplan_Common().report_data.report_fields;
    for (int i = 1; i < fields.get_size(); ++i) visit(fields.element_at(i));
}

int attribute_setup_fill_combo(report_setup_call& call, bool per_instance) {
    auto& table = global_variables();
    const std::string left_out = call.global_name.empty() ? "" : table.get_global_String(call.global_name, 0, 0);
    cl_dialog_item* combo = call.dialog ? call.dialog->get_control(call.control_sid) : nullptr;
    if (!combo) return 1;
    combo->clear_value_table();
    combo->add_value_table_entry(cl_dcl_value(""));
    attribute_setup_for_each_offered([&](const cl_report_field& field) {
        const std::string name = trim_blanks(field.sname);
        if (name == left_out) return;
        if (per_instance ? !field.on_instance : !field.allow_report) return;
        if (name.empty() || name == "$count" || !field.extend_from.empty()) return;
        combo->add_value_table_entry(cl_dcl_value(name));
    });
    combo->update_combo_box();
    combo->select_combo_box_from_variable();
    return 1;
}

// The row of a type code: the type word a fresh field takes from it ("Text" for a code outside the coding).
const attribute_setup_type_row* attribute_setup_row_of(int code) {
    cl_report_field fresh("");
    fresh.set_type_name(static_cast<attribute_type_code>(code));
    for (const attribute_setup_type_row& row : attribute_setup_type_table)
        if (row.type_word == fresh.sformat) return &row;
    return nullptr;
}

void attribute_setup_enable_options(report_setup_call& call, const attribute_setup_type_row& row) {
    if (!call.dialog) return;
    call.dialog->enable_control("multi_line", row.multi_line);
    call.dialog->enable_control("decimals", row.decimals_box);
    call.dialog->enable_control("blank_if_zero", row.blank_if_zero);
    call.dialog->enable_control("show_total", row.show_total);
}

int attribute_setup_forward(report_setup_call& call, attribute_window_action action) {
    if (call.dialog && call.dialog->m_hWnd) run_attribute_window_action(call.dialog->m_hWnd, action);
    return 1;
}

}  // namespace

int rs_enable_controls(report_setup_call& call) {
    auto& table = global_variables();
    const int code = table.get_global_int("izl_add_attr_format", 0, 0);
    if (const attribute_setup_type_row* row = attribute_setup_row_of(code)) {
        if (row->decimals) table.set_global_int("izl_add_attr_idecimals", *row->decimals, 0);
        table.set_global_int("izl_add_attr_just", row->alignment, 0);
        attribute_setup_enable_options(call, *row);
    }
    // Text and Boolean show every decimal; a code outside the coding, taken as Text, keeps 0.
    if (code == 0 || code == 4) table.set_global_int("izl_add_attr_idecimals", -1, 0);
    update_disabled_controls(call.dialog);
    return 1;
}

// An attribute being opened: its type's options are enabled, its stored alignment and decimals kept.
int rs_enable_type_controls(report_setup_call& call) {
    const int code = global_variables().get_global_int("izl_add_attr_format", 0, 0);
    if (const attribute_setup_type_row* row = attribute_setup_row_of(code)) attribute_setup_enable_options(call, *row);
    update_disabled_controls(call.dialog);
    return 1;
}

int rs_set_attribute_combo(report_setup_call& call) { return attribute_setup_fill_combo(call, false); }

int rs_set_attribute_combo_instance(report_setup_call& call) { return attribute_setup_fill_combo(call, true); }

int rs_add_attribute(report_setup_call& call) {
    auto& table = global_variables();
    cl_dialog_item* control = call.dialog ? call.dialog->get_control(call.control_sid) : nullptr;
    std::string calculation = table.get_global_String(attribute_setup_calculation_global, 0, 0);
    if (!control) return 1;
    const std::string name = trim_blanks(control->get_item_text());
    if (name.empty()) return -1;
    bool is_text = false;
    attribute_setup_for_each_offered([&](const cl_report_field& field) {
        if (!is_text && trim_blanks(field.sname) == name && field.sformat == "Text") is_text = true;
    });
    // A text attribute goes into the calculation as a quoted string.
    calculation += is_text ? " \"%" + name + "%\" " : " %" + name + "% ";
    table.set_global_String(attribute_setup_calculation_global, calculation, 0);
    update_disabled_controls(call.dialog);
    return 1;
}

int rs_format_report(report_setup_call& call) {
    run_report_format_dialog(find_open_dialog(call.prefix + "_attributes_tab"));
    return 1;
}

int rs_add_new_attribute(report_setup_call& call) { return attribute_setup_forward(call, attribute_window_action::add); }
int rs_delete_attribute(report_setup_call& call) { return attribute_setup_forward(call, attribute_window_action::remove); }
int rs_edit_attribute(report_setup_call& call) { return attribute_setup_forward(call, attribute_window_action::edit); }
int rs_load_style(report_setup_call& call) { return attribute_setup_forward(call, attribute_window_action::load); }
int rs_save_style(report_setup_call& call) { return attribute_setup_forward(call, attribute_window_action::save); }
int rs_on_ok(report_setup_call& call) { return attribute_setup_forward(call, attribute_window_action::ok); }
int rs_on_cancel(report_setup_call& call) { return attribute_setup_forward(call, attribute_window_action::cancel); }

}  // namespace zln
