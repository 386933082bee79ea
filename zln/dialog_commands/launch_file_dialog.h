#pragma once
// Offering a file the library has just written for opening: at once with its program, or through the
// dialog "comm_launch_file", whose buttons open the file or its folder or choose the program.
#include <string>

namespace zln {

// Starts the file's program on it when direct is set and one is known, else shows the launch dialog.
// False only when the file does not exist.
bool launch_file_dialog(const std::string& file, const std::string& kind, bool direct);

}  // namespace zln
