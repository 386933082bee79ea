#pragma once
// The dialog "tplan_edit_attribute" run on one attribute definition, and the checks of a name typed for a
// new report attribute. The dialog's controls are bound to the edit globals, so the user can change the
// name there too: callers check the name again on the definition that comes back.
#include <string>

class CWnd;

namespace zln {

class cl_report_field;

// Whether a definition other than the one at except_index has exactly this name.
bool is_attribute_name_taken(const std::string& name, int except_index = -1);

// Shows the refusal of a new attribute's name and answers false when the name is blank ("Attribute name
// cannot be blank.", no owner) or already defined ("... has already been defined.", owned by taken_owner);
// caption "Report Attribute". The name is checked as given.
bool check_new_attribute_name(const std::string& name, CWnd* taken_owner);

// Copies the definition into the edit globals (with viewing, editing and reporting allowed when
// allow_all is set) and runs "tplan_edit_attribute" modally under the parent. On OK the definition takes
// the globals back. The dialog's answer: 1 OK, 2 Cancel, negative when it did not open.
int run_edit_attribute_dialog(cl_report_field& field, CWnd* parent, bool allow_all);

}  // namespace zln
