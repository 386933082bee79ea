// The dialog "tplan_edit_attribute" run on one attribute definition, and the checks of a new name.
#include "extension/attribute_dialogs/edit_attribute_dialog.h"

#include "extension/reports/report_field.h"
#include "extension/tarn_plan_common.h"
#include "platform/win/core/win_constants.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {

// Guards the names of report attributes and runs the edit dialog on one definition. Names are
// compared exactly, including case, against the shared definition list, and a blank name is
// refused before that comparison. The dialog works on globals, so the definition is copied out
// before it opens and read back after OK.
bool is_attribute_name_taken(const std::string& name, int except_index) {
    const auto& fields = Tarnplan_Common().report_data.report_fields;
    for (int i = 0; i < fields.get_size(); ++i)
        if (i != except_index && fields.element_at(i).sname == name) return true;
    return false;
}

bool check_new_attribute_name(const std::string& name, CWnd* taken_owner) {
    const std::string first_line = "Cannot add attribute: \"" + name + "\"\n\n";
    if (name.empty()) {
        show_message_box(first_line + "Attribute name cannot be blank.", "Report Attribute", MB_OK, nullptr);
        return false;
    }
    if (is_attribute_name_taken(name)) {
        show_message_box(first_line + "Attribute name \"" + name + "\" has already been defined.", "Report Attribute",
                         MB_OK, taken_owner);
        return false;
    }
    return true;
}

int run_edit_attribute_dialog(cl_report_field& field, CWnd* parent, bool allow_all) {
    // This copy comes before the loop below; done afterwards, it could overwrite the three
    // permissions set there.
    field.set_edit_attribute_globals();
    if (allow_all) {
        for (const char* name : {"bzl_add_attr_allow_report", "bzl_add_attr_allow_view", "bzl_add_attr_allow_edit"})
            global_variables().set_global_bool(name, true, 0);
    }
    int answer = dlg_load_dialog("tplan_edit_attribute", parent).answer();
    // With any other answer this function leaves the definition as it was, even though the globals
    // may have changed.
    if (answer == IDOK) field.get_from_edit_globals();
    return answer;
}

}  // namespace zln
