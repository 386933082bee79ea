// The attribute report dialog's command dc_attribute_report: the list of definitions with a tick for
// each reported one, the report columns stored on OK and Close, report settings files, and the
// area-by-material actions.
#include <string>

#include "extension/attribute_dialogs/area_by_material.h"
#include "extension/reports/attribute_stores.h"
#include "extension/tarn_plan_common.h"
#include "platform/win/core/control_constants.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/items/selection_list_box.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/report_dialogs/report_style_files.h"
#include "zln/report_docs/report_records.h"

namespace zln {
namespace {

// Runs the actions of the report dialog on a list whose rows stand for attribute definitions. The
// init action fills the list and gives each row the index of its definition as item data; the
// click, check-all and clear-all actions then change the row and the definition's
// suppress_from_report together. OK and Close read the definitions, not the rows, to write the
// numbered report globals, so both sides must be kept in step. A tick means that
// suppress_from_report is false.
constexpr const char* command_name = "cl_dialog_command::dc_attribute_report";
// Pictures of the check bitmap.
constexpr int ticked_picture = 2;
constexpr int empty_box_picture = 1;

void trace_marked_title(const std::string& title) {
    if (title.find("XXX") == std::string::npos) return;
    ZLN_TRACE(command_name, 0, 0);
    trace("STITLE: %s", title);
}

// The control's name is the command's second parameter. The command must have a dialog, since it
// is used without a test; a control of another class, or one without a window, gives null.
dlg_selection_list_box* find_list(cl_dialog_command& command) {
    auto* item = dynamic_cast<dlg_selection_list_box*>(command.dialog->get_control(command.get_string_parameter(2, "")));
    return item && item->list.m_hWnd ? item : nullptr;
}

// Name "area" with title "Floor area" shows as: area - "Floor area".
std::string row_text(const cl_report_field& field) {
    return trim_blanks(field.sname) + " - \"" + field.stitle + "\"";
}

void set_row(CMyListCtrl& list, int row, bool reported) {
    // Picture and check state are set together: the user sees the picture, while click_list_box
    // reads the check state to decide which way to switch.
    list.SetItem(row, 0, LVIF_IMAGE, nullptr, reported ? ticked_picture : empty_box_picture, 0, 0, 0);
    list.SetCheck(row, reported ? TRUE : FALSE);
}

void redraw(CMyListCtrl& list) {
    // Invalidate only marks the list for painting; UpdateWindow paints it at once instead of when
    // the message queue is idle.
    list.Invalidate();
    list.UpdateWindow();
}

int init_list(cl_dialog_command& command) {
    auto& data = Tarnplan_Common().report_data;
    // The definitions are filled and the CSV file is written before the list is looked up, so both
    // happen even when the dialog has no such list.
    data.fill_report_fields_array();
    write_attribute_definitions_csv();
    dlg_selection_list_box* item = find_list(command);
    if (!item) return 1;
    CMyListCtrl& list = item->list;
    // A second init shows the same rows in the same one column, not each row twice.
    list.DeleteAllItems();
    // Deleting column 0 moves the next one into its place, so the loop runs until the call fails
    // because no column is left.
    while (list.DeleteColumn(0)) {
    }
    init_selection_list_box_control(command.dialog, item, "");
    int reported_rows = 0;
    for (int i = 0; i < data.report_fields.get_size(); ++i) {
        const auto& field = data.report_fields.element_at(i);
        trace_marked_title(field.stitle);
        // Skipped definitions make row numbers differ from definition indexes. The item data
        // therefore carries i, and the other actions must go through it.
        if (trim_blanks(field.sname).empty() || !field.allow_report) continue;
        // With A reported, B suppressed and C reported, A goes in at 0, B at 1 and C at 1, which
        // pushes B down: the list reads A, C, B.
        const bool reported = !field.suppress_from_report;
        // Reported rows come first, in definition order.
        int at = reported ? reported_rows++ : list.GetItemCount();
        int row = list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, at, row_text(field).c_str(), 0, 0,
                                  reported ? ticked_picture : empty_box_picture, i);
        if (row >= 0) list.SetCheck(row, reported ? TRUE : FALSE);
    }
    return 1;
}

int click_list_box(cl_dialog_command& command) {
    dlg_selection_list_box* item = find_list(command);
    if (!item) return 0;
    CMyListCtrl& list = item->list;
    // The helper counts from 1 and gives 0 for no selection, so -1 here means that nothing is
    // selected.
    int row = get_selected_item_number(&list) - 1;
    if (row < 0) return 0;
    // With several rows selected, only the last one is switched.
    for (int next = list.GetNextItem(row, LVNI_SELECTED); next >= 0; next = list.GetNextItem(next, LVNI_SELECTED))
        row = next;
    std::string text = list.GetItemText(row, 0);
    // Read before set_row changes it. The old tick is exactly the new suppress_from_report: a
    // ticked row becomes suppressed, an empty one reported.
    const bool was_reported = list.GetCheck(row) != FALSE;
    auto index = static_cast<int>(list.GetItemData(row));
    auto& fields = Tarnplan_Common().report_data.report_fields;
    if (index >= 0 && index < fields.get_size()) fields.element_at(index).suppress_from_report = was_reported;
    list.SetItemText(row, 0, text.c_str());
    set_row(list, row, !was_reported);
    // The highlight is removed so that the row shows its tick picture as the sign of its state
    // rather than a selection.
    list.SetItemState(row, 0, LVIS_SELECTED);
    redraw(list);
    list.SetItemState(row, 0, LVIS_SELECTED);
    // The next click on the same row must count as a new selection.
    item->list.last_selected_row = -2;
    return 1;
}

// Changes the rows alone; the caller must update the definitions to match. Painting waits until
// the loop has ended.
void set_every_row(CMyListCtrl& list, bool reported) {
    for (int row = 0; row < list.GetItemCount(); ++row) {
        set_row(list, row, reported);
        list.SetItemState(row, 0, LVIS_SELECTED);
    }
    redraw(list);
}

int check_all(cl_dialog_command& command) {
    dlg_selection_list_box* item = find_list(command);
    if (!item) return 0;
    set_every_row(item->list, true);
    for (auto& field : Tarnplan_Common().report_data.report_fields)
        if (field.allow_report) field.suppress_from_report = false;
    return 1;
}

int clear_all(cl_dialog_command& command) {
    dlg_selection_list_box* item = find_list(command);
    if (!item) return 0;
    auto& common = Tarnplan_Common();
    common.get_sorted_report_field_indexes(false);
    // Copied because sorted_field_indexes is shared working storage that the next call of
    // get_sorted_report_field_indexes fills anew.
    checked_array<int> taken = common.sorted_field_indexes;
    set_every_row(item->list, false);
    for (int index : taken) common.report_data.report_fields.element_at(index).suppress_from_report = true;
    return 1;
}

void store_report_columns(bool create_report) {
    set_report_fonts_from_lists();
    auto& common = Tarnplan_Common();
    const int count = common.get_sorted_report_field_indexes(false);
    // The globals are numbered from 1 while the index array starts at 0: with two columns,
    // tplan_report_name1 comes from element 0 and tplan_report_name2 from element 1. Globals above
    // the count are not cleared, so a reader must stop at itplan_report_fields.
    set_global_int_value("itplan_report_fields", count, 0);
    for (int k = 1; k <= count; ++k) {
        const auto& field = common.report_data.report_fields.element_at(common.sorted_field_indexes.element_at(k - 1));
        set_global_String_value(format("%s%d", "tplan_report_name", k), trim_blanks(field.sname), 0);
        set_global_String_value(format("%s%d", "tplan_report_heading", k), field.stitle, 0);
        trace_marked_title(field.stitle);
    }
    common.report_data.save_report_fields_in_sketchup();
    // Comes last, so that the columns and the saved definitions are in place when the Ruby side
    // builds the report. Close stores the same data but stops before this step.
    if (create_report) run_rb_command("tplan_create_report");
}

void save_or_load_settings(cl_dialog_command& command, bool save) {
    // The controls are refreshed only after a load that succeeded; saving or a failed run leaves
    // them as they are.
    if (run_report_style_file(command.dialog, save, "Settings File") && !save) update_disabled_controls(command.dialog);
}

}  // namespace

int dc_attribute_report(cl_dialog_command& command) {
    const std::string action = command.get_string_parameter(3, "");
    int result = 1;
    // The area-by-material actions are tried first and set the result themselves when they take
    // the action. An action that nobody knows ends with 1.
    if (run_area_by_material_action(command, action, result)) return result;
    if (action == "init_list") return init_list(command);
    if (action == "click_list_box") return click_list_box(command);
    if (action == "check_all_list_box") return check_all(command);
    if (action == "clear_list_box") return clear_all(command);
    if (action == "OnOK" || action == "Close") store_report_columns(action == "OnOK");
    else if (action == "Save" || action == "Load") save_or_load_settings(command, action == "Save");
    return 1;
}

}  // namespace zln
