#pragma once
// The pass after a description was parsed: included named controls resolved, the title made, every item
// laid out, given its window class, style, text and radio group, and the dialog's extent; then the
// window made.
#include "zln/dialog_language/layout/dialog_layout.h"

namespace zln {

class cl_dcl_load_state;
class cl_dynamic_dialog;

// Everything before the window is made. Errors go to the load and are counted; false when the
// expanded dialog would hold more than max_dialog_items, and nothing past that was prepared.
bool prepare_dialog(cl_dcl_load_state& load, cl_dynamic_dialog& dialog,
                    const text_width_function& text_width = get_text_width);
// prepare_dialog, then the dialog window; the window's status (-1 without a window when preparing failed).
int process_dialog(cl_dcl_load_state& load, cl_dynamic_dialog& dialog);

}  // namespace zln
