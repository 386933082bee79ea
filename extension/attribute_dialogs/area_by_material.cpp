// The area-by-material list: filling it from the numbered globals (or the model), removing one entry
// with the following ones moved down, and removing all.
#include "extension/attribute_dialogs/area_by_material.h"

#include <variant>

#include "extension/tarn_plan_common.h"
#include "zln/report_docs/report_records.h"
#include "platform/win/core/win_constants.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/dialog_language/items/dcl_value.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/language_handler.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Every global written here, the count as well as the entries, gets this one save type, so a count
// cannot be kept in a different place from its entries.
constexpr int model_save_type = 3;
constexpr const char* list_name = "list_box_2";
constexpr const char* count_global = "itplan_area_matls";

using C = cl_model_area_material;
using G = area_material_globals;
using entry_member = std::variant<std::string C::*, double C::*, int C::*>;

// Each field of an entry and the member of get_area_material_globals that names its global.
struct entry_global {
    std::string G::*name;
    entry_member member;
};

// Reading, reloading and writing an entry all loop over this table. A field of the entry that has
// no row here would be lost when a removal moves entries down.
const entry_global entry_globals[] = {
    {&G::material, &C::material},
    {&G::material_name, &C::material_name},
    {&G::material_desc, &C::material_desc},
    {&G::value_per_unit, &C::value_per_unit},
    {&G::mode, &C::mode},
    {&G::name_field, &C::name_field},
    {&G::desc_field, &C::desc_field},
    {&G::value_field, &C::value_field},
    {&G::field_name, &C::field_name},
};

std::string global_name(const entry_global& row, int index) { return get_area_material_globals(index).*row.name; }

// The type of each row's member pointer picks the string, double or int getter, so the table needs
// no type column of its own.
cl_model_area_material read_entry(int index) {
    cl_model_area_material entry;
    for (const auto& row : entry_globals) {
        std::string name = global_name(row, index);
        // The type of entry.*member is a reference, so decay_t is needed for the comparisons to
        // match. The constexpr branches are needed too: the lambda is compiled once per member
        // type, and a string could not be assigned in the double branch.
        std::visit(
            [&](auto member) {
                using T = std::decay_t<decltype(entry.*member)>;
                if constexpr (std::is_same_v<T, std::string>) entry.*member = get_global_String_value(name, 0, 0);
                else if constexpr (std::is_same_v<T, double>) entry.*member = get_global_double_value(name, 0, 0);
                else entry.*member = get_global_int_value(name, 0, 0);
            },
            row.member);
    }
    return entry;
}

// The entry as the model keeps it in its dictionary of model-stored globals; the globals take it over.
cl_model_area_material reload_entry_from_model(int index) {
    cl_model_area_material entry;
    // All fields are taken from the model, not just the empty ones, and writing the entry back
    // replaces whatever its globals held before.
    for (const auto& row : entry_globals) {
        std::string text = cl_ruby::get_model_attribute("zln_globals", global_name(row, index), rb_str_new_cstr(""));
        std::visit(
            [&](auto member) {
                using T = std::decay_t<decltype(entry.*member)>;
                if constexpr (std::is_same_v<T, std::string>) entry.*member = text;
                else if constexpr (std::is_same_v<T, double>) entry.*member = atof_text(text);
                else entry.*member = atoi_text(text);
            },
            row.member);
    }
    write_area_material_entry(index, entry);
    return entry;
}

bool confirmed(const std::string& question) {
    const auto& language = language_handler();
    return show_message_box(language.translate_c_string(question.c_str()),
                            language.translate_c_string("Area Materials"), MB_OKCANCEL, nullptr) != IDCANCEL;
}

// Returns 0 only when the user declines. Without a dialog or its list the data is cleared all the
// same and just the display step is left out.
int clear_all_materials(cl_dynamic_dialog* dialog) {
    if (!confirmed("Remove all Area by Materials definitions for this model?")) return 0;
    Tarnplan_Common().area_by_material_list.remove_all();
    // The numbered globals keep their values: the count says how many of them are entries.
    set_global_int_value(count_global, 0, model_save_type);
    // The save comes after the count is set to 0; the other way round the model would be asked to
    // take the old count.
    save_area_globals_to_model();
    if (cl_dialog_item* list = dialog ? dialog->get_control(list_name) : nullptr) {
        list->clear_value_table();
        list->update_list_box();
    }
    return 1;
}

// Returns 1 after a removal and also when there is no list or no valid row, and 0 when the user
// declines or the globals no longer match the row.
int remove_selected_material(cl_dynamic_dialog* dialog) {
    cl_dialog_item* list = dialog ? dialog->get_control(list_name) : nullptr;
    if (!list) return 1;
    auto& entries = Tarnplan_Common().area_by_material_list;
    // The value of a row is its position in the common list, set by show_area_by_material_rows, so
    // it serves as the index for the entries and for the numbered globals alike.
    const int index = list->get_value_from_list_box();
    if (index < 0 || index >= entries.get_size()) return 1;
    const std::string material = entries.element_at(index).material;
    {
        ZLN_TRACE("cl_dialog_command::dc_attribute_report", 0, 0);
        trace("index: %d, %s", index, material);
        for (int i = 0; i < entries.get_size(); ++i) {
            const auto& entry = entries.element_at(i);
            trace("%d. %s, %s, %s", i, entry.material, entry.material_name, entry.material_desc);
        }
    }
    if (!confirmed(format("Remove Area by Materials definition for: %s", material))) return 0;

    // The selected row is the entry to remove, even when another entry has the same material.
    const int count = get_global_int_value(count_global, 0, 0);
    // The row comes from the common list but the removal works on the globals, so both must agree
    // on the material at this position. With a count of 3, row 3 of a longer list gives -1, and
    // nothing is changed.
    const int found = index < count && get_global_String_value(format("szl_area_matl_%d", index), 0, 0) == material
                          ? index
                          : -1;
    ZLN_TRACE("cl_dialog_command::dc_attribute_report", 0, 0);
    trace("indx: %d", found);
    trace("itplan_area_matls: %d", count);
    if (found < 0) return 0;
    // Each following entry is copied one place down, lowest first, so that none is overwritten
    // before it has been read. With count 4 and found 1, entry 2 goes to 1 and entry 3 to 2; the
    // old globals of entry 3 stay, but the new count of 3 leaves them out. For the last entry the
    // loop does not run and the count alone drops it.
    for (int k = found; k < count - 1; ++k) {
        cl_model_area_material kept = read_entry(k);
        cl_model_area_material next = read_entry(k + 1);
        trace("%d. %s <-- %s, %s <-- %s", k, kept.material, next.material, kept.material_name, next.material_name);
        write_area_material_entry(k, next);
    }
    set_global_int_value(count_global, count - 1, model_save_type);
    save_area_globals_to_model();
    // The common list is rebuilt from the moved globals, which gives the rows new positions that
    // match the numbering again.
    entries.remove_all();
    fill_area_by_material_list(dialog);
    return 1;
}

}  // namespace

void write_area_material_entry(int index, const cl_model_area_material& entry) {
    auto& table = global_variables();
    for (const auto& row : entry_globals) {
        std::string name = global_name(row, index);
        // Works like the dispatch in read_entry, but here the entry is const, so decay_t has to
        // strip the const as well as the reference.
        std::visit(
            [&](auto member) {
                using T = std::decay_t<decltype(entry.*member)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    table.preset_global_String(name, model_save_type, "", 0, 0, 0, 0);
                    table.set_global_String(name, entry.*member, model_save_type);
                } else if constexpr (std::is_same_v<T, double>) {
                    table.preset_global_double(name, model_save_type, 0.0, 0, 0, 0, 0);
                    table.set_global_double(name, entry.*member, model_save_type);
                } else {
                    table.preset_global_int(name, model_save_type, 0, 0, 0, 0, 0);
                    table.set_global_int(name, entry.*member, model_save_type);
                }
            },
            row.member);
    }
}

std::string area_material_row_text(const cl_model_area_material& entry) {
    return entry.material + " - " + entry.material_name + ", \"" + entry.material_desc + "\"";
}

void save_area_globals_to_model() {
    run_rb_command("rb_ok_to_save_globals");
    run_rb_command("rb_save_globals_to_sketchup_model");
}

// Reads the common list and not the entry globals, so that list must be filled before this is
// called.
void show_area_by_material_rows(cl_dynamic_dialog* dialog) {
    cl_dialog_item* list = dialog ? dialog->get_control(list_name) : nullptr;
    if (!list) return;
    list->clear_value_table();
    const auto& entries = Tarnplan_Common().area_by_material_list;
    const int count = get_global_int_value(count_global, 0, 0);
    // Both limits are needed because the count global and the common list can differ for a time:
    // with a count of 5 and 3 entries in the list, 3 rows are shown.
    for (int i = 0; i < count && i < entries.get_size(); ++i)
        list->add_value_table_entry(cl_dcl_value(area_material_row_text(entries.element_at(i)), i));
    list->update_list_box();
}

void fill_area_by_material_list(cl_dynamic_dialog* dialog) {
    cl_dialog_item* list = dialog ? dialog->get_control(list_name) : nullptr;
    if (!list) return;
    // The styles can be changed only once the control has a window. The first argument of both
    // calls is the style to take away, so the list loses its edge and border.
    if (list->m_hWnd) {
        list->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
        list->ModifyStyle(WS_BORDER, 0);
    }
    auto& entries = Tarnplan_Common().area_by_material_list;
    // Without emptying the list first, a second fill would append the same entries again.
    entries.remove_all();
    const int count = get_global_int_value(count_global, 0, 0);
    for (int i = 0; i < count; ++i) {
        cl_model_area_material entry = read_entry(i);
        // An entry whose material is empty in the model as well is still added, because skipping
        // it would shift the later rows away from their numbered globals.
        if (entry.material.empty()) entry = reload_entry_from_model(i);
        entries.add(std::move(entry));
    }
    show_area_by_material_rows(dialog);
    // A control missing from the dialog is passed over. The dialog itself cannot be null here,
    // since the list was found through it.
    for (const char* name : {"edit", "remove"})
        if (cl_dialog_item* item = dialog->get_control(name)) item->enable_item(FALSE);
}

// The result is set only for an action handled here; for any other it keeps the caller's value.
bool run_area_by_material_action(cl_dialog_command& command, const std::string& action, int& result) {
    if (action == "init_list_2") {
        fill_area_by_material_list(command.dialog);
        result = 1;
    } else if (action == "clear_all_matls") {
        result = clear_all_materials(command.dialog);
    } else if (action == "remove_area_by_material") {
        result = remove_selected_material(command.dialog);
    } else {
        return false;
    }
    return true;
}

}  // namespace zln
