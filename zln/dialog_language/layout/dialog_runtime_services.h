#pragma once
// What loading a dialog by name asks of the dialog runtime, which defines these (with the dialog table
// and the window).
#include <string>

namespace zln {

class cl_dynamic_dialog;

// The open dialog whose name equals the text exactly, or null.
cl_dynamic_dialog* find_open_dialog_exactly(const std::string& name);
// The screen's horizontal pixels per inch / 96, rounded down to a multiple of 0.5, at least 1.
double get_dpi_factor();

}  // namespace zln
