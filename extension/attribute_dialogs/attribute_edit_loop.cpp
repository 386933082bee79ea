// Adding, editing and deleting single attribute definitions from the Define Attributes window: the
// add-or-edit loop over the described attribute dialogs with its name checks and stepping, the Add,
// Edit and Delete buttons, and the grid's context menu.
#include <optional>

#include "extension/attribute_dialogs/define_attributes_dlg.h"
#include "extension/tarn_plan_common.h"
#include "platform/win/afx/menus.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Grid columns of the view, edit and report check cells; they must follow the order in which the
// grid's columns are set up.
constexpr int view_cell = 10, edit_cell = 11, report_cell = 12;

// A text shorter than the start compares as different, so short and empty names need no length
// test.
bool begins_with(const std::string& text, std::string_view start) { return text.compare(0, start.size(), start) == 0; }

cl_report_data& definitions() { return Tarnplan_Common().report_data; }

// The comparison is exact, case included, and the first of several equal names wins; -1 means
// there is none.
int index_of(const std::string& name) {
    auto& fields = definitions().report_fields;
    for (int i = 0; i < fields.get_size(); ++i)
        if (fields.element_at(i).sname == name) return i;
    return -1;
}

// The next definition from the index in the direction, wrapping, past blank names; the index itself
// when every other name is blank.
int step_index(int index, int direction) {
    auto& fields = definitions().report_fields;
    const int count = fields.get_size();
    if (count == 0) return -1;
    int at = index;
    for (int tries = 0; tries < count; ++tries) {
        // The remainder of a negative number is negative in C++, so the count is added and the
        // remainder taken again. With 5 definitions, stepping back from 0 gives -1, then 4;
        // stepping on from 4 gives 0.
        at = ((at + direction) % count + count) % count;
        if (!trim_blanks(fields.element_at(at).sname).empty()) return at;
    }
    return index;
}

void refill_open_window() {
    if (cl_define_attributes_dlg* window = cl_define_attributes_dlg::open_window(); window && window->m_hWnd)
        window->reload_and_redisplay_attributes();
}

}  // namespace

// Each pass of the outer loop handles one definition, and the inner loop repeats its dialog until
// the name is accepted. Returns -1 when the definition to edit is not found, 0 on cancel and 1
// when an edit ends without a further step. A cancel does not undo passes already saved.
int cl_define_attributes_dlg::add_or_edit_attribute(bool edit, const std::string& start_name, CWnd* parent) {
    ZLN_TRACE("cl_define_attributes_dlg::add_or_edit_attribute", 0, 0);
    std::string name = start_name;
    for (;;) {
        std::optional<cl_report_field> added;
        int current = -1;
        if (edit) {
            current = index_of(name);
            if (current < 0) {
                ZLN_TRACE("cl_define_attributes_dlg::add_or_edit_attribute", 2, 0);
                trace("Cannot edit attribute - not found (2): %s", name);
                return -1;
            }
            definitions().report_fields.element_at(current).set_edit_attribute_globals();
        } else {
            // The new definition stays a local object until its name is accepted, so a cancel
            // leaves the list untouched.
            added.emplace(name);
            added->set_add_attribute_globals();
        }
        const char* dialog = edit ? "tplan_edit_attribute" : "tplan_add_attribute";
        const std::string mode_word = edit ? "edit" : "add";

        // The dialog pass, repeated until the name is accepted or the user cancels.
        int navigate = 0;
        std::string typed;
        for (;;) {
            // Reset before each showing, since a step left from the previous pass would otherwise
            // be carried out again after a plain OK.
            set_global_int_value("itplan_navigate", 0, 0);
            const int answer = dlg_load_dialog_or_sub(dialog, parent, "", 0, 0, true).answer();
            if (answer != IDOK) return 0;
            navigate = get_global_int_value("itplan_navigate", 0, 0);
            typed = get_global_String_value("szl_add_attr_sname", 0, 0);
            // Names are kept in lower case except those starting with "DC:" in any case. The
            // changed name goes back into the global because the definition is later read from the
            // globals and not from this variable.
            if (to_upper_ascii(typed.substr(0, 3)) != "DC:") {
                typed = to_lower_ascii(typed);
                set_global_String_value("szl_add_attr_sname", typed, 0);
            }
            if (typed.empty()) {
                // After a refusal the dialog opens again without its globals being set anew, as
                // that is done before this loop.
                show_message_box("Cannot " + mode_word + " attribute.\n\nAttribute name cannot be blank.",
                                 "Report Attribute", MB_OK, nullptr);
                continue;
            }
            const int holder = index_of(typed);
            // When editing, the definition may keep its own name. When adding, current is -1, so
            // any holder of the name refuses it.
            if (holder >= 0 && holder != current) {
                show_message_box("Cannot " + mode_word + " attribute: \"" + typed + "\"\n\nAttribute name \"" + typed +
                                     "\" has already been defined.",
                                 "Report Attribute", MB_OK, nullptr);
                continue;
            }
            break;
        }

        auto& data = definitions();
        if (!edit) {
            added->get_from_edit_globals();
            added->report_order = -1;
            // The new definition goes behind the last insert position: a position of 2 becomes 3,
            // and with 3 definitions present that is the end of the list. Several added in a row
            // therefore keep the order of entry.
            ++data.insert_position;
            // A position past the end (the list shrank since it was set) appends.
            data.report_fields.insert_at(std::min(data.insert_position, data.report_fields.get_size()), *added);
            // Saving must come before the refill, which rebuilds the list from the model and would
            // otherwise drop the new definition.
            data.save_report_fields_in_sketchup();
            refill_open_window();
            // After an add the loop goes on with the edit dialog for the same definition, and the
            // step chosen in the add dialog is not looked at.
            edit = true;
            name = added->sname;
            continue;
        }
        data.report_fields.element_at(current).get_from_edit_globals();
        data.save_report_fields_in_sketchup();
        // A copy is needed: the refill rebuilds the list, and a reference into it would no longer
        // be valid.
        const std::string stored_name = data.report_fields.element_at(current).sname;
        refill_open_window();
        // The refill rebuilt the list from the model: find the definition again by its name.
        if (int again = index_of(stored_name); again >= 0) current = again;
        switch (navigate) {
        case -1:
        case 1: {
            // Negative only when the list is empty after the refill; the edit is saved by then, so
            // the result is still 1.
            const int next = step_index(current, navigate);
            if (next < 0) return 1;
            name = trim_blanks(data.report_fields.element_at(next).sname);
            break;
        }
        // 99 opens the same definition again, under its new name if it was renamed, and 98 starts
        // a blank new one.
        case 99: name = stored_name; break;
        case 98:
            edit = false;
            name.clear();
            break;
        default: return 1;
        }
    }
}

// Sets row to -1 and returns an empty name when nothing is selected, so callers test the row
// before using the name.
std::string cl_define_attributes_dlg::selected_name(int& row) const {
    row = grid.GetNextItem(-1, LVNI_SELECTED);
    return row < 0 ? std::string() : trim_blanks(grid.GetCellText(row, 0));
}

void cl_define_attributes_dlg::OnBnClickedAdd() {
    update_fields_from_list(false);
    add_or_edit_attribute(false, "", this);
}

void cl_define_attributes_dlg::OnBnClickedEdit() {
    update_fields_from_list(true);
    int row = -1;
    const std::string name = selected_name(row);
    if (row < 0) {
        ZLN_TRACE("cl_define_attributes_dlg::OnBnClickedEdit", 2, 0);
        trace("No item to edit was selected. Please select an attribute.\n");
        return;
    }
    add_or_edit_attribute(true, name, this);
}

void cl_define_attributes_dlg::OnBnClickedDelete() {
    int row = -1;
    const std::string name = selected_name(row);
    if (row < 0) return;
    // Read as signed so that the -1 stored in rows without an attribute shows up as below zero;
    // the unsigned item data would be a huge positive number.
    const auto data = static_cast<INT_PTR>(grid.GetItemData(row));
    const char* caption = "Delete Attribute";
    if (begins_with(to_upper_ascii(name), "DC: ")) {
        show_message_box("Cannot delete Dynamic Component attribute \"" + name + "\"", caption, MB_OK, this);
        return;
    }
    if (data < 0 || name.empty()) {
        show_message_box("No attribute selected to Delete", caption, MB_OK, this);
        return;
    }
    if (begins_with(name, "$")) {
        show_message_box("Cannot delete $ attribute: " + name, caption, MB_OK, this);
        return;
    }
    if (show_message_box("Delete attribute: " + name + "?", caption, MB_OKCANCEL, this) != IDOK) return;
    auto& fields = definitions().report_fields;
    // The grid can hold a name that is no longer in the list; then nothing is removed, but the
    // save and the reload still run.
    if (const int index = index_of(name); index >= 0) fields.remove_at(index);
    // The list is saved before the reload for the same reason as after an edit: the reload takes
    // the definitions from the model.
    definitions().save_report_fields_in_sketchup();
    reload_and_redisplay_attributes();
}

void cl_define_attributes_dlg::OnNMRclickList(NMHDR*, LRESULT* result) {
    *result = 0;
    int row = -1;
    const std::string name = selected_name(row);
    if (row < 0 || name.empty() || grid.GetItemData(row) == static_cast<DWORD_PTR>(-1)) return;

    CMenu menu;
    menu.CreatePopupMenu();
    // The caption names the state the click will bring, not the present one.
    menu.AppendMenu(MF_STRING, toggle_report_command, grid.GetCellCheck(row, report_cell) == 1 ? "Report: OFF" : "Report: ON");
    menu.AppendMenu(MF_STRING, all_on_command, "All On");
    menu.AppendMenu(MF_STRING, all_off_command, "All Off");
    menu.AppendMenu(MF_STRING, edit_command, "Edit");
    menu.AppendMenu(MF_STRING, delete_command, "Delete");
    menu.AppendMenu(MF_STRING, add_new_command, "Add New Attribute");
    POINT at{};
    ::GetCursorPos(&at);
    // With TPM_RETURNCMD the chosen command is returned instead of being sent as a message. A menu
    // closed without a choice returns 0, which ends in the default case.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, this));

    const bool extended = name == "extended_cost" || name == "extended_weight";
    switch (chosen) {
    case edit_command: OnBnClickedEdit(); break;
    case delete_command: OnBnClickedDelete(); break;
    case add_new_command: OnBnClickedAdd(); break;
    case all_on_command:
    case all_off_command: {
        const int state = chosen == all_on_command ? 1 : 0;
        // Cells that do not apply to an attribute are left alone: "$count" and the extended totals
        // change only their report cell, a "DC: " attribute its view and report cells, and
        // "$iname" all three.
        if (!begins_with(name, "$count") && !extended) grid.SetCellCheck(row, view_cell, state);
        // Apart from the extended totals, these are names that attr_edit_dialog_text also keeps
        // read-only, so the two rules should be changed together.
        const bool no_edit = begins_with(name, "DC: ") || (begins_with(name, "$") && name != "$iname") || extended;
        if (!no_edit) grid.SetCellCheck(row, edit_cell, state);
        grid.SetCellCheck(row, report_cell, state);
        break;
    }
    case toggle_report_command:
        grid.SetCellCheck(row, report_cell, grid.GetCellCheck(row, report_cell) == 1 ? 0 : 1);
        break;
    default: break;
    }
}

}  // namespace zln
