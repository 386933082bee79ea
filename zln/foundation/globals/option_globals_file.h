#pragma once
// The option-globals format: "name; value" lines for every global that is neither profile-saved nor
// purely internal. The report and PDF code writes it for the programs it starts, and 3-D PDF style
// files (".zln") use it too. Reading it changes only globals whose value differs.
#include <string>

#include "zln/foundation/files/text_file.h"

namespace zln {

void write_option_globals_to_settings_file(const std::string& path);
void write_option_globals_to_open_file(cl_output_file& file);
void read_globals_from_settings_file(const std::string& path);
// True when at least one global was set.
bool apply_option_globals_lines(cl_input_file& file);

}  // namespace zln
