#pragma once
// Settings files (".qjs"): the model-saved globals of a report set-up, one "GLOBAL;name;value" line
// each. Reading one sets the globals, has the scripts store them in the model and refreshes an open
// text tab.
#include <string>

namespace zln {

void write_tplan_settings(const std::string& path);
void read_tplan_settings(const std::string& path);

}  // namespace zln
