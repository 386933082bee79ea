#pragma once
// Short identifying texts of the running product: application code, edition name, version line of a
// program or library file, computer name; and the command that opens the support dialog.
#include <functional>
#include <string>

namespace zln {

class cl_dynamic_dialog;

std::string get_application_code_base();
std::string get_application_code();
std::string get_edition_name();
std::string get_computer_name();
std::string get_application_version(const std::string& path, bool short_form);

// The dialog runtime fills this with its loader of a described dialog by name (parent dialog, dialog
// name, mode, sub-dialog, x and y offset, report flag); until then the command opens nothing. Its answer:
// 0 a live modeless dialog, 1 a modal dialog that ended with OK, 2 one that was cancelled, negative none.
using dialog_loader_hook = std::function<int(cl_dynamic_dialog* parent, const std::string& name,
                                             const std::string& mode, bool sub_dialog, int x, int y, bool report)>;
dialog_loader_hook& support_dialog_loader();

// Dialog command: opens the support dialog under the dialog that runs the command; always 0.
int rb_lumetra_support_dlg(cl_dynamic_dialog* running_dialog);

}  // namespace zln
