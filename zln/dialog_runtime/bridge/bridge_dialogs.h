#pragma once
// Loading a support dialog by name and enabling a control of an open dialog, as the Ruby side and the
// dialog commands ask for them.
#include <string>

#include "platform/win/afx/cwnd.h"

namespace zln {

// Loads and shows the dialog under the parent (or none); the loader's result is only traced: always 0.
int load_support_dialog(const std::string& name, CWnd* parent);

// Enables or disables the control of the open dialog; a dialog that is not open is traced.
void enable_dialog_control(const std::string& name, const std::string& sid, bool on);

// Closes the "Please Wait..." window of the Ruby side, when it is open.
void close_sleep_dialog();

}  // namespace zln
