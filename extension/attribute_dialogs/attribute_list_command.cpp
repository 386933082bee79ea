// The dialog commands that manage attribute definitions from a list box of a product dialog, and the
// text window that edits a long text global.
#include <algorithm>

#include "extension/attribute_dialogs/attribute_mapping.h"
#include "extension/attribute_dialogs/attribute_windows.h"
#include "extension/attribute_dialogs/edit_attribute_dialog.h"
#include "extension/attribute_dialogs/sample_models.h"
#include "extension/reports/attribute_stores.h"
#include "extension/tarn_plan_common.h"
#include "zln/dialog_language/items/dcl_value.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/special_windows/text_box.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

constexpr const char* command_method = "cl_dialog_command::dc_attributes";

cl_report_data& definitions() { return Tarnplan_Common().report_data; }

// The definition of exactly this name, or -1.
int find_definition(const std::string& name) {
    const auto& fields = definitions().report_fields;
    for (int i = 0; i < fields.get_size(); ++i)
        if (fields.element_at(i).sname == name) return i;
    return -1;
}

void report_error(const std::string& text) {
    ZLN_TRACE(command_method, 2, 0);
    trace("%s", text);
}

// One entry per definition: "name - title", valued by its index; no entry is selected afterwards.
int refill_list_box(cl_dynamic_dialog* dialog) {
    cl_dialog_item* list = dialog ? dialog->get_control("attributes") : nullptr;
    if (!list) return -1;
    list->clear_value_table();
    const auto& fields = definitions().report_fields;
    for (int i = 0; i < fields.get_size(); ++i)
        list->add_value_table_entry(cl_dcl_value(fields.element_at(i).sname + " - " + fields.element_at(i).stitle, i));
    list->update_list_box();
    return 0;
}

// The name of the selected entry: its text up to the first " -"; false (reported) without the list box.
bool get_selected_name(cl_dynamic_dialog* dialog, std::string& name) {
    cl_dialog_item* list = dialog ? dialog->get_control("attributes") : nullptr;
    if (!list) {
        report_error("Cannot find attribute list box");
        return false;
    }
    name = list->get_item_text();
    if (size_t cut = name.find(" -"); cut != std::string::npos) name.resize(cut);
    return true;
}

// The selected name when a definition has exactly that name; otherwise the refusal of the verb's command.
bool get_selected_definition(cl_dynamic_dialog* dialog, const std::string& verb, const char* caption,
                             const std::string& not_found_mark, std::string& name) {
    if (!get_selected_name(dialog, name)) return false;
    if (name.empty()) {
        show_message_box("Cannot " + verb + " attribute. No Attribute selected.", caption, MB_OK, dialog);
        return false;
    }
    if (find_definition(name) >= 0) return true;
    report_error("Cannot " + verb + " attribute - not found" + not_found_mark + ": " + name);
    return false;
}

void enable_buttons(cl_dynamic_dialog* dialog, bool enable) {
    for (const char* sid : {"edit_button", "delete_button"})
        if (cl_dialog_item* button = dialog->get_control(sid)) button->enable_item(enable ? TRUE : FALSE);
}

// A new name, or the name that comes back from the dialog, refused as blank or taken (with the add
// command's messages); a name of blanks counts as blank.
bool is_new_name_acceptable(const std::string& name) {
    return check_new_attribute_name(trim_blanks(name).empty() ? std::string() : name, nullptr);
}

int add_attribute(cl_dynamic_dialog* dialog) {
    const std::string typed = get_global_String_value("szl_add_attr_sname", 0, 0);
    if (!is_new_name_acceptable(to_lower_ascii(typed))) return -1;
    cl_report_field field(to_lower_ascii(typed));
    // Only OK goes on: a dialog that could not be opened adds nothing either.
    if (run_edit_attribute_dialog(field, dialog, true) != IDOK) return -1;
    // The dialog lets the name be changed: what comes back is checked as the typed name was.
    if (!is_new_name_acceptable(field.sname)) return -1;
    cl_report_data& data = definitions();
    data.insert_position = std::clamp(data.insert_position + 1, 0, data.report_fields.get_size());
    data.report_fields.insert_at(data.insert_position, field);
    data.save_report_fields_in_sketchup();
    return refill_list_box(dialog);
}

int edit_attribute(cl_dynamic_dialog* dialog) {
    std::string name;
    if (!get_selected_definition(dialog, "edit", "Edit Attribute", " (1)", name)) return -1;
    // Edited as a copy: the dialog's own commands may change the list meanwhile.
    cl_report_field field = definitions().report_fields.element_at(find_definition(name));
    if (run_edit_attribute_dialog(field, dialog, false) != IDOK) return -1;
    int index = find_definition(name);
    if (index < 0) return -1;
    definitions().report_fields.element_at(index) = field;
    definitions().save_report_fields_in_sketchup();
    return refill_list_box(dialog);
}

int delete_attribute(cl_dynamic_dialog* dialog) {
    std::string name;
    if (!get_selected_definition(dialog, "delete", "Delete Attribute", "", name)) return -1;
    if (show_message_box("Delete attribute: " + name + "?", "Delete Attribute", MB_OKCANCEL, dialog) == IDOK) {
        int index = find_definition(name);
        if (index >= 0) definitions().report_fields.remove_at(index);
        definitions().save_report_fields_in_sketchup();
    }
    return refill_list_box(dialog);
}

int init_attributes(cl_dynamic_dialog* dialog) {
    definitions().report_fields.remove_all();
    definitions().insert_position = 0;
    reread_tplan_attributes_in_model();
    if (dialog) enable_buttons(dialog, false);
    return refill_list_box(dialog);
}

int click_list_box(cl_dynamic_dialog* dialog) {
    std::string name;
    if (!get_selected_name(dialog, name)) return -1;
    enable_buttons(dialog, !trim_blanks(name).empty());
    return 0;
}

}  // namespace

int dc_attributes(cl_dialog_command& command) {
    const std::string sub_command = command.get_string_parameter(3, "");
    const std::string argument = command.get_string_parameter(4, "");
    cl_dynamic_dialog* dialog = command.dialog;
    if (sub_command == "init") return init_attributes(dialog);
    if (sub_command == "add") return add_attribute(dialog);
    if (sub_command == "edit") return edit_attribute(dialog);
    if (sub_command == "delete attribute") return delete_attribute(dialog);
    if (sub_command == "click_list_box") return click_list_box(dialog);
    if (sub_command == "load") {
        run_define_attributes_dialog(dialog);
        return 0;
    }
    if (sub_command == "open_sample") return open_sample_model(dialog, argument);
    if (sub_command == "map_atttributes") {
        load_map_attributes_dialog(dialog, argument);
        return 0;
    }
    if (sub_command == "quick_guide") {
        dlg_load_dialog("tplan_attr_quick_guide", dialog);
        return 0;
    }
    return 0;
}

int dc_batch_edit(cl_dialog_command& command) {
    const std::string label = command.get_string_parameter(1, "");
    const std::string global = command.get_string_parameter(2, "");
    cl_text_box box(command.dialog, get_global_String_value(global, 0, 0), "Edit " + label + " Text");
    if (box.result == IDOK) {
        set_global_String_value(global, box.text, 0);
        if (command.dialog) update_disabled_controls(command.dialog);
    }
    return 0;
}

}  // namespace zln
