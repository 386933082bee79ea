#pragma once
// The error list: a text file "error_file.txt" in the documents product folder that receives every
// trace text while the list is active. Nothing in the library activates it on its own.
#include <string>

namespace zln {

// Creates the file afresh with a header line naming the text and the time; the list is active from then on.
void start_error_list(const std::string& text);
// Appends one line (starting the list when it has no file yet); a file that cannot be opened drops it.
void append_error_list_line(const std::string& text);
// Opens the file with its program. Silent: false when the list has no content. Without a file, false
// after the box "No error file saved" (not silent).
bool show_error_file(bool silent);

}  // namespace zln
