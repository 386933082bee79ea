#pragma once
// The attribute definition windows as other commands reach them: the Define Attributes window, its
// add-or-edit loop, the Report Format window, the model's attribute text, and the actions that the
// report set-up command runs on the Define Attributes window that owns its pane.
#include <string>

#include "platform/win/afx/cwnd.h"

namespace zln {

// Runs the Ruby command "show_attributes_for_model" and shows the string global
// tplan_model_attributes in the text box titled "Query".
void show_model_attributes(CWnd* parent);

// Runs the Define Attributes window modally; the modal result (1 OK, 2 Cancel, -1 not made).
int run_define_attributes_dialog(CWnd* parent);

// Runs the Report Format window modally; the modal result.
int run_report_format_dialog(CWnd* parent);

// The add-or-edit loop of the attribute dialogs ("tplan_add_attribute", "tplan_edit_attribute"):
// -1 when the definition to edit does not exist, 0 when a dialog was cancelled, 1 when finished. It
// refills the open Define Attributes window, when there is one, after each stored change.
int add_or_edit_attribute(bool edit, const std::string& name, CWnd* parent);

// What the report set-up command asks of the Define Attributes window that owns its pane; each acts
// exactly as the window's own button does (cancel ends the window with Cancel).
enum class attribute_window_action { add, edit, remove, load, save, ok, cancel };

// Runs the action when the owner of the pane (the dialog in which the command runs), or else its
// parent, is a Define Attributes window; false (nothing done) for any other window or none.
bool run_attribute_window_action(HWND pane, attribute_window_action action);

}  // namespace zln
