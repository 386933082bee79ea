// The argument file: the records through which the library hands a report to the converter.
// A record is "*@KEY:" at the start of a line, a name, ";" and a value that runs up to the next record.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "quillpress/conversion_settings.h"

namespace quillpress {

// Lists kept by index hold at most this many entries.
constexpr int max_argument_index = 64;

// A record that cannot be taken (a list index out of range); the run reports it and ends.
class argument_file_error : public std::runtime_error {
public:
    argument_file_error(std::string key, std::string value);
    const std::string key, value;
};

// Applies every record of the data to the settings (CR LF is taken as LF).
void parse_argument_file(std::string_view data, cl_conversion_settings& settings);

// Margins and the footer height below 0 become 0; answers the note that names them ("" when none was).
std::string take_negative_lengths_as_zero(cl_conversion_settings& settings);

// The whole reading of an argument file's data: the image size starts at 0, the records are applied,
// lengths below 0 are taken as 0, then a footer makes room for itself in the bottom margin and a missing
// image width is the width between the margins. Answers the note of the lengths taken as 0, if any.
std::string read_argument_settings(std::string_view data, cl_conversion_settings& settings);

}  // namespace quillpress
