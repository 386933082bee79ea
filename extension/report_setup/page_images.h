#pragma once
// The logo step of the page set-up tabs, shared by the images sub-commands and the tabs' init.
#include <string>

#include "extension/report_setup/report_setup_handlers.h"

namespace zln {

// Shows the logo that the string global names in the image box of that sid, unless the global still
// holds the previous value (a removed logo, "no_logo_image", is always shown again): the file, or the
// blank picture without one. A logo shown gives a zero logo height 1.0 and a logo position "None" the
// entry of value 1. 1, or -1 when the box is missing.
int refresh_logo_box(report_setup_call& call, const std::string& previous, const std::string& global,
                     const std::string& box_sid);

}  // namespace zln
