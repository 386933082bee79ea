// The messages of a run over a JPEG file on the standard error stream.
#include <cstdio>

#include "zln/jpeg_comments/jpeg_file_state.h"

namespace zln {

void jpeg_report::write_line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void jpeg_report::write_fatal(std::string_view message) const {
    std::string text = format("\nError : %s\n", message);
    if (!current_file.empty()) text += format("in file '%s'\n", current_file);
    write_line(text);
}

void jpeg_report::fatal(std::string_view message) const {
    write_fatal(message);
    throw jpeg_fatal_error(std::string(message));
}

void jpeg_report::write_nonfatal(const std::string& message) const {
    std::string text = "\nNonfatal Error : ";
    if (!current_file.empty()) text += format("'%s' ", current_file);
    write_line(text + message + "\n");
}

}  // namespace zln
