// The area-by-material sub-commands of the report set-up command: the entry dialog's material and
// attribute choices, loading a listed entry into the dialog globals, and storing the dialog's entry
// back into the numbered model-stored globals and the attribute report's list.
#include <array>
#include <stdexcept>
#include <string>

#include "extension/attribute_dialogs/area_by_material.h"
#include "extension/report_setup/report_setup_handlers.h"
#include "extension/reports/report_field.h"
#include "extension/tarn_plan_common.h"
#include "platform/win/core/win_constants.h"
#include "zln/dialog_language/items/dcl_value.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/report_docs/report_records.h"

namespace zln {
namespace {

// Holds a position in model_material_list(), not a name. Entries store the material's name
// instead, so going from an entry to this global takes a search.
constexpr const char* area_setup_material_global = "izl_area_bymatl_matname";
constexpr const char* area_setup_label_global = "szl_add_matl_sname";
constexpr const char* area_setup_desc_global = "szl_add_matl_desc";
constexpr const char* area_setup_value_global = "rzl_cost_per_unit";
constexpr const char* area_setup_mode_global = "izl_area_bymatl_mode";
// Passed when the number of entries is stored; the other globals set in these functions are given
// 0.
constexpr int area_setup_model_save_type = 3;
constexpr int area_setup_log_kind = 9;

// The four report attributes of an entry: its member, the dialog global, the global's last stored copy
// and the combo box that offers it.
struct area_setup_attribute {
    std::string cl_model_area_material::*member;
    const char* global;
    const char* last_copy;
    const char* combo;
};

// Loading an entry, storing it, restoring the last choices and filling the combo boxes all loop
// over this table, so a further attribute needs a row here and a larger array size. The unit combo
// box belongs to field_name, not to a member named after the unit.
const std::array<area_setup_attribute, 4> area_setup_attributes{{
    {&cl_model_area_material::name_field, "szl_area_name_field", "szl_last_area_name_field", "name_field"},
    {&cl_model_area_material::desc_field, "szl_area_desc_field", "szl_last_area_desc_field", "desc_field"},
    {&cl_model_area_material::field_name, "szl_area_field_name", "szl_last_area_field_name", "unit_field"},
    {&cl_model_area_material::value_field, "szl_area_value_field", "szl_last_area_value_field", "value_field"},
}};

// Null when the call has no dialog. Callers test the result before using it.
cl_dialog_item* area_setup_control(report_setup_call& call, const char* sid) {
    return call.dialog ? call.dialog->get_control(sid) : nullptr;
}

// The control's window, when it has one.
HWND area_setup_window(cl_dialog_item* item) {
    // IsWindow also turns down a handle whose window has since been destroyed, so callers can send
    // messages to whatever is returned. A null item is accepted.
    return item && item->m_hWnd && ::IsWindow(item->m_hWnd) ? item->m_hWnd : nullptr;
}

// The chosen model material; none for -1, any other negative position, or one past the list.
const model_material* area_setup_chosen_material(int position) {
    // The result points into the material list itself, so it should be used before the materials
    // are read again. With three materials, positions 0 to 2 are accepted and 3 gives null.
    const auto& materials = model_material_list();
    if (position < 0 || position >= static_cast<int>(materials.size())) return nullptr;
    return &materials[static_cast<size_t>(position)];
}

// Proposes the material's own name and display name as the entry's label and description,
// overwriting what the two globals held.
void area_setup_take_material(const model_material& material) {
    auto& table = global_variables();
    table.set_global_String(area_setup_label_global, material.name, 0);
    table.set_global_String(area_setup_desc_global, material.display_name, 0);
}

// The selected row of "list_box_2" into the dialog globals; false when no listed entry is selected.
bool area_setup_load_selected(report_setup_call& call) {
    cl_dialog_item* list = area_setup_control(call, "list_box_2");
    if (!list) return false;
    const auto& entries = Tarnplan_Common().area_by_material_list;
    const int index = list->get_value_from_list_box();
    // The row number serves directly as the index into the stored entries, so the rows must be
    // shown in the order of that list.
    if (index < 0 || index >= entries.get_size()) return false;
    const cl_model_area_material& entry = entries.element_at(index);
    auto& table = global_variables();
    // The materials are read again before the search so that the position found belongs to the
    // model's present list. The first material with the entry's name is taken.
    read_model_materials();
    const auto& materials = model_material_list();
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i].name == entry.material) {
            table.set_global_int(area_setup_material_global, static_cast<int>(i), 0);
            break;
        }
    table.set_global_String(area_setup_label_global, entry.material_name, 0);
    table.set_global_String(area_setup_desc_global, entry.material_desc, 0);
    table.set_global_double(area_setup_value_global, entry.value_per_unit, 0);
    table.set_global_int(area_setup_mode_global, entry.mode, 0);
    ZLN_TRACE(report_setup_method, area_setup_log_kind, 0);
    for (const area_setup_attribute& attribute : area_setup_attributes) {
        table.set_global_String(attribute.global, entry.*attribute.member, 0);
        trace("%s: %s", attribute.global, entry.*attribute.member);
    }
    save_area_globals_to_model();
    return true;
}

// The dialog's entry for the material, read from the dialog globals; the attributes also become the
// last stored copies.
cl_model_area_material area_setup_entry_from_globals(const model_material& material) {
    auto& table = global_variables();
    cl_model_area_material entry;
    // The model's own name identifies the entry: rs_area_by_material compares it to find an
    // earlier entry. The label read next comes from the dialog and may differ from it.
    entry.material = material.name;
    entry.material_name = table.get_global_String(area_setup_label_global, 0, 0);
    entry.material_desc = table.get_global_String(area_setup_desc_global, 0, 0);
    entry.value_per_unit = table.get_global_double(area_setup_value_global, 0, 0);
    entry.mode = table.get_global_int(area_setup_mode_global, 0, 0);
    for (const area_setup_attribute& attribute : area_setup_attributes) {
        entry.*attribute.member = table.get_global_String(attribute.global, 0, 0);
        // rs_init_area_by_materials takes these copies for attributes that are still "not_set", so
        // the next new entry starts with the choices stored here.
        table.set_global_String(attribute.last_copy, entry.*attribute.member, 0);
    }
    ZLN_TRACE(report_setup_method, area_setup_log_kind, 0);
    trace("szl_add_matl_sname: %s", entry.material_name);
    trace("szl_add_matl_desc: %s", entry.material_desc);
    trace("rzl_cost_per_unit: %f", entry.value_per_unit);
    trace("izl_area_bymatl_mode: %d", entry.mode);
    trace("szl_area_name_field: %s", entry.name_field);
    trace("szl_area_desc_field: %s", entry.desc_field);
    trace("szl_area_value_field: %s", entry.value_field);
    trace("szl_area_field_name: %s", entry.field_name);
    return entry;
}

// The report attributes an entry can name: every definition's trimmed name but "$count".
void area_setup_fill_attribute_combo(cl_dialog_item& combo, const std::string& chosen) {
    // Emptied first so that filling the combo box again does not list the names twice. The blank
    // entry added next lets an attribute be left without a field.
    combo.clear_value_table();
    combo.add_value_table_entry(cl_dcl_value(""));
    const auto& fields = Tarnplan_Common().report_data.report_fields;
    for (int i = 0; i < fields.get_size(); ++i) {
        const std::string name = trim_blanks(fields.element_at(i).sname);
        if (!name.empty() && name != "$count") combo.add_value_table_entry(cl_dcl_value(name));
    }
    // The box must have its new entries before the chosen text can be found among them, so the
    // selection comes after the update.
    combo.update_combo_box();
    combo.select_combo_box_by_text(chosen);
    combo.Invalidate(TRUE);
}

}  // namespace

// Editing and removing need a loaded entry, so their buttons are enabled only after a successful
// load. The result is 1 in either case.
int rs_click_list_box2(report_setup_call& call) {
    if (area_setup_load_selected(call))
        for (const char* sid : {"edit", "remove"})
            if (cl_dialog_item* item = area_setup_control(call, sid)) item->enable_item(TRUE);
    return 1;
}

// The result of the load is not looked at: with no row selected, the dialog opens on the values
// the globals already hold.
int rs_area_by_material_select(report_setup_call& call) {
    area_setup_load_selected(call);
    return rs_area_by_material(call);
}

// Runs the entry dialog and stores its result. Returns 0 when the dialog is left with answer 2, -1
// when there is no usable material, and 1 once the entry is stored. Nothing is written to the list
// before those checks have passed.
int rs_area_by_material(report_setup_call& call) {
    if (dlg_load_dialog_or_sub("tplan_area_by_material", call.dialog, "", 0, 0, true).answer() == 2) return 0;
    auto& table = global_variables();
    // Looked up after the dialog has closed, because the user's choice of material reaches this
    // function through the global.
    const model_material* material = area_setup_chosen_material(table.get_global_int(area_setup_material_global, 0, 0));
    if (!material) return -1;
    if (material->name.empty()) {
        show_message_box("Cannot create Area by Material entry.\"\n\nMaterial was not selected", "Area by Material",
                         MB_OK, call.dialog);
        return -1;
    }
    const cl_model_area_material entry = area_setup_entry_from_globals(*material);

    auto& entries = Tarnplan_Common().area_by_material_list;
    // There is one entry per material. With entries for A and B, storing B stops at k = 1 and
    // replaces that entry, so the count stays 2; storing C ends at k = 2 and adds it, so the count
    // becomes 3. Either way k is the entry's index afterwards, which write_area_material_entry
    // below relies on.
    int k = 0;
    while (k < entries.get_size() && entries.element_at(k).material != entry.material) ++k;
    if (k < entries.get_size()) entries.element_at(k) = entry;
    else entries.add(entry);
    // Set after the list has changed, so that the count takes in an entry just added.
    table.set_global_int("itplan_area_matls", entries.get_size(), area_setup_model_save_type);
    write_area_material_entry(k, entry);
    save_area_globals_to_model();
    show_area_by_material_rows(call.dialog);
    update_disabled_controls(call.dialog);
    return 1;
}

int rs_area_material_value_field(report_setup_call&) { return 1; }

// Runs for the material combo box and refreshes the label and description from the chosen
// material. Without a window for the box it returns 0 and changes nothing.
int rs_area_material(report_setup_call& call) {
    cl_dialog_item* combo = area_setup_control(call, "material");
    HWND box = area_setup_window(combo);
    if (!box) return 0;
    // Used as the index of the material, which relies on the box keeping the order in which
    // rs_init_area_by_materials adds the entries. With nothing selected, Windows returns CB_ERR,
    // which is -1, and the exception below is thrown.
    const auto position = static_cast<int>(::SendMessage(box, CB_GETCURSEL, 0, 0));
    {
        ZLN_TRACE(report_setup_method, 0, 0);
        trace("cur_sel: %d", position);
    }
    const model_material* material = area_setup_chosen_material(position);
    if (!material) throw std::invalid_argument(format("material position %d outside the model's materials", position));
    area_setup_take_material(*material);
    update_disabled_controls(call.dialog);
    return 1;
}

int rs_init_area_by_materials(report_setup_call& call) {
    // Through Ruby: the active model's "materials", their "length", each one "at" its index with its
    // "name" and "display_name"; a model without materials has nothing to offer.
    const int length = read_model_materials();
    // Done before the length is tested, so the last choices are restored even for a model without
    // materials. Only the text "not_set" is replaced; an attribute left empty on purpose stays
    // empty.
    auto& table = global_variables();
    for (const area_setup_attribute& attribute : area_setup_attributes)
        if (table.get_global_String(attribute.global, 0, 0) == "not_set")
            table.set_global_String(attribute.global, table.get_global_String(attribute.last_copy, 0, 0), 0);
    if (length <= 0) return 0;
    cl_dialog_item* combo = area_setup_control(call, "material");
    HWND box = area_setup_window(combo);
    if (!box) return 0;
    ::SendMessage(box, CB_RESETCONTENT, 0, 0);
    // The item keeps its own table of entries beside the window's list, so both are emptied before
    // they are filled again.
    combo->clear_value_table();
    // Each entry shows the display name and carries the material's position as its value, the same
    // number that the material global holds.
    const auto& materials = model_material_list();
    for (size_t i = 0; i < materials.size(); ++i)
        combo->add_value_table_entry(cl_dcl_value(materials[i].display_name, static_cast<int>(i)));
    combo->update_combo_box();
    // Needs the filled box, since the position in the global is matched against its entries.
    combo->select_combo_box_from_variable();
    update_disabled_controls(call.dialog);
    return 1;
}

// Fills the four attribute boxes and sets the label and description. It should follow
// rs_init_area_by_materials, which replaces "not_set" in the globals that supply the selections
// here.
int rs_post_init_area_by_materials(report_setup_call& call) {
    auto& table = global_variables();
    for (const area_setup_attribute& attribute : area_setup_attributes)
        if (cl_dialog_item* combo = area_setup_control(call, attribute.combo))
            area_setup_fill_attribute_combo(*combo, table.get_global_String(attribute.global, 0, 0));
    // A position past the list means the first material; an empty list or a negative position, none.
    int position = table.get_global_int(area_setup_material_global, 0, 0);
    // Corrects the local copy only; the global keeps its value. With three materials, position 5
    // becomes 0. With none, 0 is still past the end, so the lookup below finds nothing and the
    // label and description stay as they were.
    if (position >= static_cast<int>(model_material_list().size())) position = 0;
    if (const model_material* material = area_setup_chosen_material(position)) area_setup_take_material(*material);
    update_disabled_controls(call.dialog);
    return 1;
}

// The new mode is not read here; the controls are just brought up to date after the change.
int rs_area_mode(report_setup_call& call) {
    update_disabled_controls(call.dialog);
    return 1;
}

}  // namespace zln
