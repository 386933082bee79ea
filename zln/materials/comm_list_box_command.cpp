// The list-box dialog command: any described dialog lets the user pick one of the application's list
// entries with it.
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/skp_ruby/application/skp_dll_app.h"

namespace zln {
namespace {

// Blank entries are left out; the others keep their index in the full list as item data, so that a
// choice names the entry it came from.
void fill_comm_list_box(cl_dialog_item& list, const std::vector<std::string>& entries) {
    list.clear_list_box();
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string label = trim_blanks(entries[i]);
        if (!label.empty()) list.add_list_box_item(label, static_cast<int>(i));
    }
}

}  // namespace

int dc_comm_list_box(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command.dialog;
    if (!dialog) return 0;
    auto& globals = global_variables();
    const std::vector<std::string>& entries = get_skp_dll_app().comm_list_box_entries;
    const std::string sub = command.get_string_parameter(1, "");
    if (sub == "init") {
        if (dialog->m_hWnd) dialog->SetWindowText(globals.get_global_String("scomm_list_box_title", 0, 0).c_str());
        if (cl_dialog_item* text = dialog->get_control("item_text"))
            text->set_item_text(globals.get_global_String("scomm_list_box_list", 0, 0));
    } else if (sub == "post_init") {
        cl_dialog_item* list = dialog->get_control("item_list");
        if (!list) return 0;
        fill_comm_list_box(*list, entries);
        const std::string selected = globals.get_global_String("scomm_list_box_list_sel", 0, 0);
        if (!selected.empty()) list->find_list_box_string(selected);
    } else if (sub == "select") {
        cl_dialog_item* list = dialog->get_control("item_list");
        if (!list) return 0;
        const int index = list->get_value_from_list_box();
        if (index >= 0 && index < static_cast<int>(entries.size()))
            globals.set_global_String("scomm_list_box_list_sel", entries[index], 0);
    }
    return 0;
}

}  // namespace zln
