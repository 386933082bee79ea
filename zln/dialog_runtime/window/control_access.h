#pragma once
// Reaching the controls of an open dialog by their sid: texts and values, radio groups, and the refresh
// that reloads every control and applies the enable conditions. A null dialog or a missing control
// changes nothing.
#include <string>

namespace zln {

class cl_dynamic_dialog;

void set_control_text(cl_dynamic_dialog* dialog, const std::string& sid, const std::string& text);
// Empty when the dialog or control is missing.
std::string get_control_text(cl_dynamic_dialog* dialog, const std::string& sid);
void set_control_int_value(cl_dynamic_dialog* dialog, const std::string& sid, int value);
void set_control_double_value(cl_dynamic_dialog* dialog, const std::string& sid, double value);
// The value is left as it is when the control is missing.
void get_control_int_value(cl_dynamic_dialog* dialog, const std::string& sid, int& value);
// begin_value of the group's first button plus the position of the checked one; -1 for none.
int get_radio_value(cl_dynamic_dialog* dialog, const std::string& sid);
// Checks the group's button of that value and clears the others.
void set_radio_value(cl_dynamic_dialog* dialog, const std::string& sid, int value);
// Loads the controls from their variables and applies the disable_if_ conditions, for the dialog and
// each dynamic dialog above it.
void update_disabled_controls(cl_dynamic_dialog* dialog);

}  // namespace zln
