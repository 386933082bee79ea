#pragma once
// The 3D-PDF page buttons of the report set-up command: the buttons tab's list box and the globals the
// Create Report dialog reads the buttons back from.
#include "extension/report_setup/report_setup_handlers.h"

namespace zln {

// Refills "button_item_list" (one entry per labelled button, appended in button order, each entry's item
// data the button's position) and writes every button's globals; selects the entry of the button at
// that position (-1: none). Without the list box the buttons and their globals are left alone.
void refresh_button_list(report_setup_call& call, int selection);

}  // namespace zln
